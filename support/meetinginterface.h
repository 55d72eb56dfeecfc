#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "engine/quorvantis_entrypoints.h"

// The support program's binding to the engine library "quorvantis" in the
// program's folder: the one REST handle, the trace log, and the two calls a
// crash report needs, the account details (the sign-in) and the crash-log
// upload.
//
// Threads: construction, init, ScreenShareLoggingStart and
// changeProxySettings run on the GUI thread. The two calls run on Qt's
// global pool; their watchers (created without parent, owned by the caller)
// report on the GUI thread. A call that the proxy refuses (HTTP 407) asks the
// proxy prompt on the GUI thread while the pool thread waits; when the user
// gave credentials the current proxy goes to the engine and the call is made
// again, at most kMaxProxyPrompts times. Once the program ends (close(), at
// the application's aboutToQuit) no prompt is asked for and a waiting call
// ends with its 407 answer, so the exit, which waits for the pool, ends.
// Without the engine or one of its entry points nothing is called and a
// call ends with a null result.
class MeetingInterface : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxProxyPrompts = 3;

  MeetingInterface();

  // Loads the engine and resolves the entry points; always true.
  bool LibInit();
  // Whether the engine is loaded with every entry point a report needs.
  bool isUsable() const;

  // Keeps the configuration and opens the REST handle.
  bool init(RestHandleConfig config);
  // Starts the engine's trace log into the file; false without the engine.
  bool ScreenShareLoggingStart(int severity, const QString &logFilePath);

  QFutureWatcher<ConferenceInfo *> *startGetAccountDetails(std::string userName, std::string credential,
                                                          std::string token);
  QFutureWatcher<ServerResponse *> *startUploadCrashLog(std::string zipPath, std::string description);

  void changeProxySettings(RestProxySetting proxy);

  // The program ends: calls under way ask for no proxy prompt from now on.
  // GUI thread.
  void close();

  // Asked on the GUI thread when the proxy demands authentication; true
  // when the user gave credentials. Set before the first call. Without a
  // prompt a refused call is not repeated.
  void setProxyPrompt(std::function<bool()> prompt) { m_proxyPrompt = std::move(prompt); }

 private:
  // Workers (pool threads).
  ConferenceInfo *GetAccountDetails(std::string userName, std::string credential, std::string token);
  ServerResponse *UploadCrashLog(std::string zipPath, std::string description);
  template <class Result, class Call>
  Result *callWithProxyPrompts(Call call);
  bool askForProxyCredentials();

  QLibrary m_library;
  int m_handle = 0;
  RestHandleConfig m_config;
  decltype(&::GetRestHandle) m_GetRestHandle = nullptr;
  decltype(&::GetAccountDetails) m_GetAccountDetails = nullptr;
  decltype(&::ChangeProxySettings) m_ChangeProxySettings = nullptr;
  decltype(&::UploadCrashLog) m_UploadCrashLog = nullptr;
  decltype(&::ScreenShareLoggingStart) m_ScreenShareLoggingStart = nullptr;
  std::function<bool()> m_proxyPrompt;

  // A prompt asked for by a pool thread, answered on the GUI thread.
  struct PendingPrompt {
    bool answered = false;
    bool given = false;
  };
  std::mutex m_promptMutex;
  std::condition_variable m_promptAnswered;
  bool m_closing = false;
};
