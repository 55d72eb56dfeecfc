#pragma once

#include <QFutureWatcher>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <QLibrary>
#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <string>

#include "engine/quorvantis_chat_entrypoints.h"

// The chat's binding to the engine library: loads it by base name, resolves
// the chat entry points, and runs each request either on the caller's
// thread or on Qt's global thread pool.
//
// The asynchronous starters (run...) are called on the GUI thread; each
// worker's result reaches the given completion on the receiver's thread,
// that worker's own result, so a completion never waits for a newer
// request. A missing library or entry point fails only its own request: the
// worker returns a null result (a response code of 0 for the file unshare)
// and the synchronous calls return 0.
//
// The pool workers run on the binding's entry points and signals: the
// destructor waits for every worker still running (prompting no more), so
// none outlives the binding.
//
// A send or presence worker answered with HTTP 407 emits sig_ProxyRequired
// (connected blocking queued to the proxy prompt), hands the current proxy
// to the engine and calls again, with the same time stamp, only when the
// user was asked since the call went out (ProxyPromptLedger) and at most
// kProxyAttempts times in all; otherwise it ends with the 407 answer.
class ChatInterface : public QObject {
  Q_OBJECT
 public:
  static constexpr int kProxyAttempts = 5;

  ChatInterface();
  ~ChatInterface() override;

  // Loads the engine and resolves the entry points (GUI thread). Always
  // true; a failed load is logged.
  bool Init();

  using Done = std::function<void()>;
  template <class Result>
  using DoneWith = std::function<void(Result)>;

  void runChatInit(const ChatConfig &config, QObject *receiver, Done done);
  void runChatUnInit(QObject *receiver, Done done);
  void runChatSendMessage(QString message, std::list<std::string> recipients, QObject *receiver,
                          DoneWith<ChatAPIResponse *> done);
  // Only a status equal to "Online" (any letter case) reports its result.
  void runChatSetPresenceStatus(QString status, QString recipient, QObject *receiver,
                                DoneWith<ChatAPIResponse *> done);
  void runChatGetStatusHistory(QObject *receiver, DoneWith<HistoryStatusList *> done);
  void runChatGetLimitedPublicMessageHistory(int count, QObject *receiver, DoneWith<HistoryMessageList *> done);
  // The result is copied on the pool thread.
  void runChatFileUnShare(QString fileId, QString fileName, std::list<std::string> recipients, QObject *receiver,
                          DoneWith<ChatAPIResponse> done);

  int chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients);
  int chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath);
  int chatFileDownloadAbort(QString fileId);
  int chatFileShareAbort(QString fileId);
  void chatChangeProxySettings(ChatProxySetting *proxy);
  void chatReconnectCallbacks();
  // Any thread.
  qint64 chatCurrentTimestamp();

  // The proxy of NetworkInterface as the engine's chat takes it. Any thread.
  static ChatProxySetting getChatProxySetting();

 signals:
  // Pool thread, HTTP 407: two empty texts.
  void sig_ProxyRequired(QString userName, QString password);

 private:
  struct EntryPoints {
#define QV_CHAT_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
    QV_CHAT_ENTRY_POINTS(QV_CHAT_ENTRY_POINTER)
#undef QV_CHAT_ENTRY_POINTER
  };

  template <class Result, class Work, class Completion>
  void startWorker(QObject *receiver, Completion done, Work work);
  // Calls the engine again after a 407 as described above.
  template <class Call>
  ChatAPIResponse *withProxyRetry(Call call);

  QLibrary m_library;
  EntryPoints m_entry;
  // Workers running now; no prompt is raised once the binding closes.
  std::atomic<int> m_running{0};
  std::atomic<bool> m_closing{false};
  std::mutex m_runningMutex;
  std::condition_variable m_workerDone;
};
