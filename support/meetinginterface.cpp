/*
 * Loads a shared library at run time, keeps the addresses of five of its functions, and runs two
 * of them as blocking calls on pool threads. A start method returns a watcher whose future carries
 * the result pointer; the worker behind it repeats its call while the answer is HTTP 407 and the
 * proxy prompt succeeds. m_promptMutex guards m_closing and the PendingPrompt records, and
 * m_promptAnswered wakes the pool threads waiting on either. init() has to run before the two
 * calls, because they pass on the m_handle it sets.
 */
#include "support/meetinginterface.h"

#include <QCoreApplication>
#include <QtConcurrent>

#include <memory>

#include "shell/engineloader.h"
#include "shell/writelog.h"

namespace {

// The two result types keep the HTTP status in different places; these overloads let one retry
// template read both. A null result counts as 0, which is not 407, so it ends the retry loop.
int httpStatusOf(const ServerResponse *result) { return result ? result->httpStatus : 0; }
int httpStatusOf(const ConferenceInfo *result) { return result ? result->response.httpStatus : 0; }

// Entry is deduced from the member pointer, so the cast always matches its declared signature. A
// symbol the library lacks resolves to null, which is what the callers test for.
template <class Entry>
void resolve(QLibrary &library, Entry &entry, const char *name) {
  entry = reinterpret_cast<Entry>(library.resolve(name));
}

}  // namespace

MeetingInterface::MeetingInterface() {
  LibInit();
  if (QCoreApplication *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &MeetingInterface::close);
}

bool MeetingInterface::LibInit() {
  if (!EngineLoader::load(m_library)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library failed to load - %s", qPrintable(m_library.errorString()));
    // The return value does not tell whether loading worked. The entry points simply stay null,
    // and isUsable() reports that.
    return true;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library loaded successfully");
  resolve(m_library, m_GetRestHandle, "GetRestHandle");
  resolve(m_library, m_GetAccountDetails, "GetAccountDetails");
  resolve(m_library, m_ChangeProxySettings, "ChangeProxySettings");
  resolve(m_library, m_UploadCrashLog, "UploadCrashLog");
  resolve(m_library, m_ScreenShareLoggingStart, "ScreenShareLoggingStart");
  return true;
}

bool MeetingInterface::isUsable() const {
  // ScreenShareLoggingStart is left out on purpose of the test: a library without it can still
  // sign in and upload.
  return m_GetRestHandle && m_GetAccountDetails && m_ChangeProxySettings && m_UploadCrashLog;
}

bool MeetingInterface::init(RestHandleConfig config) {
  m_config = config;
  if (m_GetRestHandle) m_handle = m_GetRestHandle(&config);
  return true;
}

bool MeetingInterface::ScreenShareLoggingStart(int severity, const QString &logFilePath) {
  if (!m_ScreenShareLoggingStart) return false;
  m_ScreenShareLoggingStart(severity, logFilePath.toUtf8().constData());
  return true;
}

QFutureWatcher<ConferenceInfo *> *MeetingInterface::startGetAccountDetails(std::string userName,
                                                                           std::string credential,
                                                                           std::string token) {
  // The future is set before the caller can connect to the watcher. The watcher reports through
  // events of the thread that made it, so a connect made before returning to the event loop still
  // gets finished.
  auto *watcher = new QFutureWatcher<ConferenceInfo *>();
  watcher->setFuture(QtConcurrent::run(this, &MeetingInterface::GetAccountDetails, std::move(userName),
                                       std::move(credential), std::move(token)));
  return watcher;
}

QFutureWatcher<ServerResponse *> *MeetingInterface::startUploadCrashLog(std::string zipPath,
                                                                        std::string description) {
  auto *watcher = new QFutureWatcher<ServerResponse *>();
  watcher->setFuture(
      QtConcurrent::run(this, &MeetingInterface::UploadCrashLog, std::move(zipPath), std::move(description)));
  return watcher;
}

void MeetingInterface::changeProxySettings(RestProxySetting proxy) {
  if (m_ChangeProxySettings) m_ChangeProxySettings(m_handle, &proxy);
}

ConferenceInfo *MeetingInterface::GetAccountDetails(std::string userName, std::string credential,
                                                    std::string token) {
  if (!m_GetAccountDetails) return nullptr;
  // Capturing by reference works because the strings are parameters of this frame, which outlives
  // every repeat of the call.
  return callWithProxyPrompts<ConferenceInfo>(
      [&] { return m_GetAccountDetails(m_handle, userName, credential, token, nullptr, nullptr); });
}

ServerResponse *MeetingInterface::UploadCrashLog(std::string zipPath, std::string description) {
  if (!m_UploadCrashLog) return nullptr;
  return callWithProxyPrompts<ServerResponse>(
      [&] { return m_UploadCrashLog(m_handle, zipPath, description, nullptr, nullptr); });
}

template <class Result, class Call>
Result *MeetingInterface::callWithProxyPrompts(Call call) {
  Result *result = call();
  // With the limit of 3, a proxy that keeps refusing sees four calls, the first and three repeats,
  // and the last 407 is returned.
  for (int prompt = 0; httpStatusOf(result) == 407 && prompt < kMaxProxyPrompts; ++prompt) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Proxy authentication required");
    if (!askForProxyCredentials()) break;
    // Read after the prompt, so that the repeat uses what the prompt changed.
    RestProxySetting proxy = EngineLoader::currentProxySetting();
    if (m_ChangeProxySettings) m_ChangeProxySettings(m_handle, &proxy);
    result = call();
  }
  return result;
}

// The prompt runs on the GUI thread while this pool thread waits for its
// answer, or for the program's end: once the event loop has ended nobody
// answers, and the program's exit waits for this thread.
bool MeetingInterface::askForProxyCredentials() {
  if (!m_proxyPrompt) return false;
  // Shared with the queued lambda, since close() can end the wait below while the lambda is still
  // queued; a record on this stack would be gone by then.
  auto prompt = std::make_shared<PendingPrompt>();
  {
    std::lock_guard<std::mutex> lock(m_promptMutex);
    if (m_closing) return false;
  }
  QMetaObject::invokeMethod(
      this,
      [this, prompt] {
        bool closing;
        {
          std::lock_guard<std::mutex> lock(m_promptMutex);
          closing = m_closing;
        }
        // Called without the mutex: the prompt may run a nested event loop, and a close() arriving
        // there locks the same non-recursive mutex.
        const bool given = !closing && m_proxyPrompt();
        {
          std::lock_guard<std::mutex> lock(m_promptMutex);
          prompt->answered = true;
          prompt->given = given;
        }
        // Several pool threads can wait here, each on its own record, so waking just one might
        // wake the wrong one.
        m_promptAnswered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(m_promptMutex);
  // The predicate also covers an answer given before the wait began, and spurious wake-ups.
  m_promptAnswered.wait(lock, [&] { return prompt->answered || m_closing; });
  if (m_closing) TRACE_LOG(LOG_SEVERITY_INFO, "The program ends: the proxy is not asked for");
  return prompt->given && !m_closing;
}

void MeetingInterface::close() {
  {
    // Set under the mutex so that a waiter cannot test the old value and then fall asleep after
    // the notification. Nothing sets the flag back.
    std::lock_guard<std::mutex> lock(m_promptMutex);
    m_closing = true;
  }
  m_promptAnswered.notify_all();
}
