#include "session/meetinginterface.h"

#include <QMutexLocker>

#include "session/engineloader.h"
#include "session/proxyprompt.h"
#include "shell/writelog.h"

namespace {

// Workers waiting for a proxy prompt hold their thread; enough threads remain
// for every other operation of a meeting.
constexpr int kWorkerThreads = 64;

QMutex g_proxySourceMutex;
std::function<RestProxySetting()> g_proxySource;

}  // namespace

MeetingInterface::MeetingInterface() : QObject(nullptr) {}

MeetingInterface::~MeetingInterface() = default;

QThreadPool *MeetingInterface::workerPool() {
  static QThreadPool *pool = [] {
    auto *p = new QThreadPool();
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
    QMutexLocker lock(&g_proxySourceMutex);
    source = g_proxySource;
  }
  return source ? source() : RestProxySetting();
}

void MeetingInterface::dispose() {
  {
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

void MeetingInterface::workerEnded() {
  QMutexLocker lock(&m_workerMutex);
  if (--m_runningWorkers == 0 && m_disposeRequested) deleteLater();
}

bool MeetingInterface::LibInit() {
  if (!EngineLoader::load(m_library)) {
    WRITE_LOG(LOG_SEVERITY_INFO, "MeetingInterface::LibInit", "Quorvantis library failed to load - %s",
              m_library.errorString().toStdString().c_str());
    return true;
  }
  WRITE_LOG(LOG_SEVERITY_INFO, "MeetingInterface::LibInit", "Quorvantis library loaded successfully");
#define QV_RESOLVE_ENTRY(name) m_entry.name = reinterpret_cast<decltype(m_entry.name)>(m_library.resolve(#name));
  QV_SESSION_ENTRY_POINTS(QV_RESOLVE_ENTRY)
#undef QV_RESOLVE_ENTRY
  return true;
}

bool MeetingInterface::init(RestHandleConfig config) {
  m_restConfig = config;
  LibInit();
  RestHandleConfig copy = m_restConfig;
  if (m_entry.GetRestHandle) m_handle = m_entry.GetRestHandle(&copy);
  return true;
}

bool MeetingInterface::initInterruptChannel(RestHandleConfig config, InterruptChannelConfig channel) {
  m_restConfig = config;
  m_interruptConfig = channel;
  LibInit();
  RestHandleConfig restCopy = m_restConfig;
  InterruptChannelConfig channelCopy = m_interruptConfig;
  if (m_entry.GetCtrlIntrpRestHandle) m_handle = m_entry.GetCtrlIntrpRestHandle(&restCopy, &channelCopy);
  return true;
}

bool MeetingInterface::initPresenterRoleChannel(RestHandleConfig config, PresenterRoleChannelConfig channel) {
  m_restConfig = config;
  m_presenterRoleConfig = channel;
  LibInit();
  RestHandleConfig restCopy = m_restConfig;
  PresenterRoleChannelConfig channelCopy = m_presenterRoleConfig;
  if (m_entry.GetPresenterRoleRestHandle)
    m_handle = m_entry.GetPresenterRoleRestHandle(&restCopy, &channelCopy);
  return true;
}

bool MeetingInterface::initKeyFrameRequestChannel(RestHandleConfig config, ChannelHandleConfig channel) {
  m_restConfig = config;
  m_keyFrameConfig = channel;
  LibInit();
  RestHandleConfig restCopy = m_restConfig;
  ChannelHandleConfig channelCopy = m_keyFrameConfig;
  if (m_entry.GetKeyFrameRequestRestHandle)
    m_handle = m_entry.GetKeyFrameRequestRestHandle(&restCopy, &channelCopy);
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

bool MeetingInterface::answerProxyRequest() {
  const quint64 promptsBefore = ProxyPromptLedger::promptsShown();
  emit sig_ProxyRequired(QString(), QString());
  RestProxySetting proxy = getRestProxySetting();
  if (m_entry.ChangeProxySettings) m_entry.ChangeProxySettings(m_handle, &proxy);
  return ProxyPromptLedger::promptsShown() != promptsBefore;
}

void MeetingInterface::logMissingEntryPoint(const char *name) const {
  WRITE_LOG(LOG_SEVERITY_ERROR, "MeetingInterface::callServer", "Quorvantis entry point %s is not available",
            name);
}
