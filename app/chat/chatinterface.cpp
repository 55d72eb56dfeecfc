/*
 * Loads the engine library, keeps a table of its entry points and runs chat requests against it.
 * The run... methods pass a lambda to startWorker, which runs it on the global pool and brings the
 * result back through a QFutureWatcher. Sends and presence changes also go through withProxyRetry,
 * which repeats a call answered with 407. Init has to run before the first request, because the
 * workers read the entry point table without a lock. The destructor and the workers share
 * m_running, m_closing, the mutex and the condition variable.
 */
#include "chat/chatinterface.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include "shell/apppaths.h"
#include "shell/networkinterface.h"
#include "shell/proxyprompt.h"
#include "shell/writelog.h"

ChatInterface::ChatInterface() : QObject(nullptr) {
  // No suffix is given: QLibrary tries the platform's own library suffixes.
  m_library.setFileName(AppPaths::programFolder() + "/quorvantis");
  m_library.setLoadHints(QLibrary::PreventUnloadHint);
}

// The library stays loaded: the engine's chat threads run into it until
// the process ends. A worker held in a proxy prompt needs this (the GUI)
// thread: the prompt's queued call is delivered while waiting.
ChatInterface::~ChatInterface() {
  // Set before the wait, so a worker that gets a 407 from now on returns it from withProxyRetry
  // and raises no further prompt.
  m_closing = true;
  std::unique_lock<std::mutex> lock(m_runningMutex);
  // The wait ends at once when the last worker signals; the 20 ms limit only sets how often queued
  // calls are delivered in between.
  while (!m_workerDone.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_running == 0; })) {
    // Released while events run, since a finishing worker needs this mutex to lower the count.
    lock.unlock();
    // A null receiver means every object of this thread, and the MetaCall filter leaves other
    // posted events, such as deferred deletes, in the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    lock.lock();
  }
}

bool ChatInterface::Init() {
  if (!m_library.load()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library failed to load - %s", m_library.errorString().toUtf8().constData());
    // The entry points keep their null defaults here, and each request checks its own pointer
    // before the call.
    return true;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library loaded successfully");
// Resolves each symbol by its declared name and casts it to the declared function's type. A symbol
// the library lacks leaves a null pointer.
#define QV_CHAT_RESOLVE(name) m_entry.name = reinterpret_cast<decltype(&::name)>(m_library.resolve(#name));
  QV_CHAT_ENTRY_POINTS(QV_CHAT_RESOLVE)
#undef QV_CHAT_RESOLVE
  return true;
}

template <class Result, class Work, class Completion>
void ChatInterface::startWorker(QObject *receiver, Completion done, Work work) {
  auto *watcher = new QFutureWatcher<Result>();
  // An empty std::function tests false, so a caller can drop the report while the work still runs.
  if (done) {
    // With the receiver as context, the completion runs on the receiver's thread and is dropped if
    // the receiver is destroyed first.
    connect(watcher, &QFutureWatcherBase::finished, receiver, [watcher, done] {
      if constexpr (std::is_void_v<Result>)
        done();
      else
        done(watcher->result());
    });
  }
  // Connected after the completion, and the deletion is deferred, so the completion can still read
  // the watcher's result. Both connections precede setFuture, so a worker that finishes quickly is
  // not missed.
  connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
  // Counted before the job is queued; otherwise the destructor could see 0 while a job still waits
  // for a pool thread.
  ++m_running;
  watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [this, work = std::move(work)]() mutable {
    // The destructor of this guard runs after work() on every way out, an exception included.
    // Lowering the count and notifying under the mutex keeps the binding alive until notify_all
    // has returned, because the waiting destructor needs the same mutex to go on.
    struct Done {
      ChatInterface *binding;
      ~Done() {
        std::lock_guard<std::mutex> lock(binding->m_runningMutex);
        --binding->m_running;
        binding->m_workerDone.notify_all();
      }
    } done{this};
    return work();
  }));
}

template <class Call>
ChatAPIResponse *ChatInterface::withProxyRetry(Call call) {
  for (int attempt = 1;; ++attempt) {
    // Read before the call, so a prompt shown while the call is in progress also counts as the
    // user having been asked.
    const quint64 promptsBefore = ProxyPromptLedger::promptsShown();
    ChatAPIResponse *result = call();
    // With five attempts there are at most four prompts here: a 407 on attempt 5 is returned as it
    // is. A null result ends the loop before its response code is read.
    if (!result || result->responseCode != 407 || attempt == kProxyAttempts || m_closing) return result;
    emit sig_ProxyRequired(QString(), QString());
    ChatProxySetting proxy = getChatProxySetting();
    chatChangeProxySettings(&proxy);
    // An unchanged count means nobody was asked, so the same settings would only bring the same
    // answer.
    if (ProxyPromptLedger::promptsShown() == promptsBefore) return result;
  }
}

void ChatInterface::runChatInit(const ChatConfig &config, QObject *receiver, Done done) {
  // Read on the caller's thread, so the worker starts with the proxy as it was when the start was
  // requested.
  const ChatProxySetting proxy = getChatProxySetting();
  auto init = m_entry.ChatInit;
  startWorker<void>(receiver, std::move(done), [init, config, proxy] {
    // Captures are const inside the lambda, and the engine takes pointers to modifiable
    // structures, so each worker passes its own copies.
    ChatConfig configCopy = config;
    ChatProxySetting proxyCopy = proxy;
    // A missing entry point still lets the worker finish, so the completion runs and the
    // controller's state moves on.
    if (init) init(&configCopy, &proxyCopy);
  });
}

void ChatInterface::runChatUnInit(QObject *receiver, Done done) {
  auto uninit = m_entry.ChatUnInit;
  startWorker<void>(receiver, std::move(done), [uninit] {
    if (uninit) uninit();
  });
}

void ChatInterface::runChatSendMessage(QString message, std::list<std::string> recipients, QObject *receiver,
                                       DoneWith<ChatAPIResponse *> done) {
  startWorker<ChatAPIResponse *>(receiver, std::move(done), [this, message, recipients] {
    if (!m_entry.ChatSendMessage) return static_cast<ChatAPIResponse *>(nullptr);
    // Taken once, outside the retried call, so each attempt carries the same stamp.
    const qint64 stamp = chatCurrentTimestamp();
    const std::string text = message.toStdString();
    std::list<std::string> to = recipients;
    return withProxyRetry([&] { return m_entry.ChatSendMessage(text, to, stamp); });
  });
}

void ChatInterface::runChatSetPresenceStatus(QString status, QString recipient, QObject *receiver,
                                             DoneWith<ChatAPIResponse *> done) {
  // "ONLINE" keeps the completion; another status such as "Busy" loses it, but the request still
  // goes out with its 407 retries.
  if (status.compare("Online", Qt::CaseInsensitive) != 0) done = nullptr;
  startWorker<ChatAPIResponse *>(receiver, std::move(done), [this, status, recipient] {
    if (!m_entry.ChatSetPresenceStatus) return static_cast<ChatAPIResponse *>(nullptr);
    const qint64 stamp = chatCurrentTimestamp();
    return withProxyRetry(
        [&] { return m_entry.ChatSetPresenceStatus(status.toStdString(), stamp, recipient.toStdString()); });
  });
}

void ChatInterface::runChatGetStatusHistory(QObject *receiver, DoneWith<HistoryStatusList *> done) {
  auto history = m_entry.ChatGetStatusHistory;
  startWorker<HistoryStatusList *>(receiver, std::move(done),
                                   [history] { return history ? history() : nullptr; });
}

void ChatInterface::runChatGetLimitedPublicMessageHistory(int count, QObject *receiver,
                                                          DoneWith<HistoryMessageList *> done) {
  auto history = m_entry.ChatGetLimitedPublicMessageHistory;
  startWorker<HistoryMessageList *>(receiver, std::move(done),
                                    [history, count] { return history ? history(count) : nullptr; });
}

void ChatInterface::runChatFileUnShare(QString fileId, QString fileName, std::list<std::string> recipients,
                                       QObject *receiver, DoneWith<ChatAPIResponse> done) {
  startWorker<ChatAPIResponse>(receiver, std::move(done), [this, fileId, fileName, recipients] {
    ChatAPIResponse copy;
    if (!m_entry.ChatFileUnShare) return copy;
    const qint64 stamp = chatCurrentTimestamp();
    std::list<std::string> to = recipients;
    // A null answer leaves the default response in place, which the controller handles as a failed
    // unshare.
    if (ChatAPIResponse *result = m_entry.ChatFileUnShare(fileId.toStdString(), fileName.toStdString(), to, stamp))
      copy = *result;
    return copy;
  });
}

// Runs on the caller's thread without the 407 retry, as do the other synchronous calls below.
int ChatInterface::chatFileShare(QString fileId, QString filePath, std::list<std::string> &recipients) {
  if (!m_entry.ChatFileShare) return 0;
  return m_entry.ChatFileShare(fileId.toStdString(), filePath.toStdString(), recipients, chatCurrentTimestamp());
}

int ChatInterface::chatFileDownload(QString fileId, qint64 fileSize, QString fileUrl, QString savePath) {
  if (!m_entry.ChatFileDownload) return 0;
  return m_entry.ChatFileDownload(fileId.toStdString(), fileSize, fileUrl.toStdString(), savePath.toStdString());
}

int ChatInterface::chatFileDownloadAbort(QString fileId) {
  return m_entry.ChatFileDownloadAbort ? m_entry.ChatFileDownloadAbort(fileId.toStdString()) : 0;
}

int ChatInterface::chatFileShareAbort(QString fileId) {
  return m_entry.ChatFileShareAbort ? m_entry.ChatFileShareAbort(fileId.toStdString()) : 0;
}

void ChatInterface::chatChangeProxySettings(ChatProxySetting *proxy) {
  if (m_entry.ChatChangeProxySettings) m_entry.ChatChangeProxySettings(proxy);
}

void ChatInterface::chatReconnectCallbacks() {
  if (m_entry.ChatReconnectCallbacks) m_entry.ChatReconnectCallbacks();
}

qint64 ChatInterface::chatCurrentTimestamp() {
  return m_entry.ChatCurrentTimestamp ? m_entry.ChatCurrentTimestamp() : 0;
}

ChatProxySetting ChatInterface::getChatProxySetting() {
  const ProxyInfo info = NetworkInterface::getInstance()->getProxySettings();
  ChatProxySetting proxy;
  proxy.proxyHostPort = info.hostPort;
  proxy.proxyUser = info.userName;
  proxy.proxyPassword = info.password;
  proxy.proxyEnabled = info.hasProxy;
  return proxy;
}
