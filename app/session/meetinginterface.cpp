/*
 * Loads the engine library, resolves its entry points into m_entry and obtains the engine handle
 * that later calls pass. The set-ups run LibInit first, because the functions that create handles
 * are themselves resolved pointers; where a pointer is null the call is skipped. Workers are
 * counted here, and that count decides whether dispose deletes at once or leaves it to the last
 * worker. The proxy source is shared by all bindings under a global mutex.
 */
#include "session/meetinginterface.h"

#include <QMutexLocker>

#include "shell/engineloader.h"
#include "shell/proxyprompt.h"
#include "shell/writelog.h"

namespace {

// Workers waiting for a proxy prompt hold their thread; enough threads remain
// for every other operation of a meeting.
constexpr int kWorkerThreads = 64;

// Guards g_proxySource, which pool threads read while another thread may replace it.
QMutex g_proxySourceMutex;
std::function<RestProxySetting()> g_proxySource;

}  // namespace

MeetingInterface::MeetingInterface() : QObject(nullptr) {}

MeetingInterface::~MeetingInterface() = default;

QThreadPool *MeetingInterface::workerPool() {
  static QThreadPool *pool = [] {
    auto *p = new QThreadPool();
    // A 65th worker waits in the pool's queue until one of the 64 threads is free.
    p->setMaxThreadCount(kWorkerThreads);
    return p;
  }();
  return pool;
}

void MeetingInterface::setProxySettingsSource(std::function<RestProxySetting()> source) {
  QMutexLocker lock(&g_proxySourceMutex);
  g_proxySource = std::move(source);
}

RestProxySetting MeetingInterface::getRestProxySetting() {
  std::function<RestProxySetting()> source;
  {
    // Only the copy is made under the lock; the source itself runs after it, so a slow source
    // holds up no other thread here.
    QMutexLocker lock(&g_proxySourceMutex);
    source = g_proxySource;
  }
  return source ? source() : RestProxySetting();
}

void MeetingInterface::dispose() {
  {
    // The lock must be released before the delete, as the mutex is a member. With two workers
    // running, the flag is set; the first end leaves the count at 1, the second brings it to 0 and
    // asks for the deletion.
    QMutexLocker lock(&m_workerMutex);
    if (m_runningWorkers > 0) {
      m_disposeRequested = true;
      return;
    }
  }
  delete this;
}

int MeetingInterface::runningWorkers() const {
  QMutexLocker lock(&m_workerMutex);
  return m_runningWorkers;
}

void MeetingInterface::workerStarted() {
  QMutexLocker lock(&m_workerMutex);
  ++m_runningWorkers;
}

// The deletion is decided under the lock and asked for after it: the GUI
// thread may delete the object, and its mutex, as soon as it is asked.
void MeetingInterface::workerEnded() {
  bool lastOfDisposed = false;
  {
    QMutexLocker lock(&m_workerMutex);
    lastOfDisposed = --m_runningWorkers == 0 && m_disposeRequested;
  }
  if (lastOfDisposed) deleteLater();
}

bool MeetingInterface::LibInit() {
  if (!EngineLoader::load(m_library)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library failed to load - %s",
              m_library.errorString().toStdString().c_str());
    return true;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Quorvantis library loaded successfully");
// resolve() gives null for a symbol the library lacks, which is why the pointers are tested before
// use.
#define QV_RESOLVE_ENTRY(name) m_entry.name = reinterpret_cast<decltype(m_entry.name)>(m_library.resolve(#name));
  QV_SESSION_ENTRY_POINTS(QV_RESOLVE_ENTRY)
#undef QV_RESOLVE_ENTRY
  return true;
}

bool MeetingInterface::init(RestHandleConfig config) {
  m_restConfig = config;
  LibInit();
  // The entry point takes a writable pointer; the copy keeps m_restConfig as the caller gave it.
  RestHandleConfig copy = m_restConfig;
  if (m_entry.GetRestHandle) m_handle = m_entry.GetRestHandle(&copy);
  return true;
}

template <class Channel, class Entry>
void MeetingInterface::openChannelHandle(const RestHandleConfig &config, const Channel &channel, Channel &stored,
                                         Entry MeetingEntryPoints::*entry) {
  m_restConfig = config;
  stored = channel;
  LibInit();
  RestHandleConfig restCopy = m_restConfig;
  Channel channelCopy = stored;
  // entry selects the pointer in m_entry; when that is null, m_handle keeps its value, 0 on a new
  // binding.
  if (m_entry.*entry) m_handle = (m_entry.*entry)(&restCopy, &channelCopy);
}

bool MeetingInterface::initInterruptChannel(RestHandleConfig config, InterruptChannelConfig channel) {
  openChannelHandle(config, channel, m_interruptConfig, &MeetingEntryPoints::GetCtrlIntrpRestHandle);
  return true;
}

bool MeetingInterface::initPresenterRoleChannel(RestHandleConfig config, PresenterRoleChannelConfig channel) {
  openChannelHandle(config, channel, m_presenterRoleConfig, &MeetingEntryPoints::GetPresenterRoleRestHandle);
  return true;
}

bool MeetingInterface::initKeyFrameRequestChannel(RestHandleConfig config, ChannelHandleConfig channel) {
  openChannelHandle(config, channel, m_keyFrameConfig, &MeetingEntryPoints::GetKeyFrameRequestRestHandle);
  return true;
}

void MeetingInterface::releaseRestHandle() {
  if (m_entry.ReleaseRestHandle) m_entry.ReleaseRestHandle(m_handle);
}

bool MeetingInterface::fileDownloadAbort() {
  return m_entry.FileDownloadAbort ? m_entry.FileDownloadAbort(m_handle) != 0 : false;
}

void MeetingInterface::changeProxySettings(RestProxySetting proxy) {
  if (m_entry.ChangeProxySettings) m_entry.ChangeProxySettings(m_handle, &proxy);
}

void MeetingInterface::changeAuthToken(AuthTokenInfo token) {
  if (m_entry.ChangeAuthToken) m_entry.ChangeAuthToken(m_handle, &token);
}

bool MeetingInterface::answerProxyRequest(quint64 promptsBeforeCall) {
  emit sig_ProxyRequired(QString(), QString());
  // Read after the signal: a blocking queued handler has finished by then, so settings it changed
  // are included.
  RestProxySetting proxy = getRestProxySetting();
  if (m_entry.ChangeProxySettings) m_entry.ChangeProxySettings(m_handle, &proxy);
  return ProxyPromptLedger::promptsShown() != promptsBeforeCall;
}

void MeetingInterface::logMissingEntryPoint(const char *name) const {
  TRACE_LOG(LOG_SEVERITY_ERROR, "Quorvantis entry point %s is not available",
            name);
}
