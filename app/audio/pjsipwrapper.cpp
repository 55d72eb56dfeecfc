#include "audio/pjsipwrapper.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "audio/bridgeaddress.h"
#include "audio/sipsecretmasker.h"
#include "audio/sipstack.h"
#include "shell/writelog.h"

namespace {

PjsipWrapper *g_instance = nullptr;

const int kRegisteredMetaTypes = [] {
  qRegisterMetaType<VOIPCALL::eAudioCallFailedErrorCode>("VOIPCALL::eAudioCallFailedErrorCode");
  qRegisterMetaType<AudioDeviceEntry>("AudioDeviceEntry");
  qRegisterMetaType<CallStatisticsSnapshot>("CallStatisticsSnapshot");
  return 0;
}();

}  // namespace

PjsipWrapper *PjsipWrapper::getInstance() {
  if (!g_instance) g_instance = new PjsipWrapper();
  return g_instance;
}

PjsipWrapper::PjsipWrapper() : QObject(nullptr) {
  Q_UNUSED(kRegisteredMetaTypes);
  TRACE_LOG(LOG_SEVERITY_INFO, "PjsipWrapper");
  // The stack and its protocol thread must be gone before the process exits:
  // a stack still starting up while the program's libraries unload aborts.
  // The application's end tears it down; the post routine covers an
  // application that ends without running its event loop's quit.
  if (QCoreApplication *app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, &PjsipWrapper::audioApplicationDestroy);
  static const bool kPostRoutineAdded = [] {
    qAddPostRoutine(destroyAtApplicationEnd);
    return true;
  }();
  Q_UNUSED(kPostRoutineAdded);
  createPJSIP();
}

void PjsipWrapper::destroyAtApplicationEnd() {
  if (g_instance) g_instance->audioApplicationDestroy();
}

PjsipWrapper::~PjsipWrapper() {
  setState(eDestroying);
  m_stack.reset();
  TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP Destroyed");
  setState(eDestroyed);
  if (g_instance == this) g_instance = nullptr;
}

// Creation: the protocol thread with its event loop; the stack itself is
// made by the start, which needs the call configuration.
void PjsipWrapper::createPJSIP() {
  TRACE_LOG(LOG_SEVERITY_INFO, "createPJSIP Entered");
  m_callPending = false;
  m_srtpKeyNotReadyCount = 0;
  m_stack.reset(new SipStack(this));
  if (!m_stack->startThread()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "createPJSIP Entered [Status = %d]", -1);
    setState(eCreateFailed);
    return;
  }
  setState(eCreated);
  TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP Default Configured");
  TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP Thread started.");
}

int PjsipWrapper::audioApplicationInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "audioApplicationInit [ pjsip state = %d ]",
            pjsipState());
  if (pjsipState() == eDestroyed) createPJSIP();
  const int state = pjsipState();
  if (state != eStartFailed && state != eCreated) return state;
  setState(eStartRequested);
  takeConfiguration();
  m_stack->thread().post([this] { runCommand(); });
  return 0;
}

// The command waits for the bridge's address off the protocol thread: a slow
// resolver must not hold up the thread the callers' questions go to.
void PjsipWrapper::runCommandAtBridge() {
  m_stack->resolveBridgeThen(requestedConfiguration().sipHost, [this](const MediaRoute::BridgeTarget &target) {
    m_stack->setBridgeTarget(target);
    runCommand();
  });
}

// Protocol thread.
void PjsipWrapper::failStart(int status) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "audioInit: %d ", status);
  m_stack->destroyCore();
  setState(eStartFailed);
  emit sig_initStatus(false);
}

// The protocol thread's dispatch on the state the command was requested in.
void PjsipWrapper::runCommand() {
  switch (pjsipState()) {
    case eStartRequested: {
      const int status = audioInit();
      if (status != 0) {
        failStart(status);
        return;
      }
      // The transports follow the bridge address's family: the rest of the
      // start waits for the address, which is resolved off this thread.
      m_stack->resolveBridgeThen(requestedConfiguration().sipHost, [this](const MediaRoute::BridgeTarget &target) {
        m_stack->setBridgeTarget(target);
        const int status = completeAudioInit();
        if (status != 0) {
          failStart(status);
          return;
        }
        emit sig_initStatus(true);
        placePendingCall();
      });
      break;
    }
    case eCallRequested: {
      const int status = startAudioCall();
      if (status != 0) {
        TRACE_LOG(LOG_SEVERITY_ERROR, "startAudioCall: %d ", status);
        emit sig_callFailed(VOIPCALL::eCallFailed);
        setState(eNoCallAfterFailure);
      }
      break;
    }
    case eHangupRequested:
      hangupAudioCall();
      break;
    default:
      break;
  }
}

// The start sequence (protocol thread), up to the stack's creation, which
// also lists the sound devices. A failure here or in completeAudioInit
// leaves nothing behind: the caller destroys what was made, so a new start
// begins afresh.
int PjsipWrapper::audioInit() {
  const VOIPCallConfig config = requestedConfiguration();
  setState(eStarting);
  TRACE_LOG(LOG_SEVERITY_INFO, "audioInit");

  if (BridgeAddress::bridgeUri(config).empty()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "sip URL is wrong [Status = %d]", -1);
    return -1;
  }
  const int created = m_stack->createCore(config);
  if (created != 0) {
    setState(eStartFailed);
    TRACE_LOG(LOG_SEVERITY_ERROR, "Sorry we've had error in pjsua_init(): [%d]",
              created);
    return created;
  }
  setState(eStackInitialized);
  TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP Initialized");
  return 0;
}

// The rest of the start, once the bridge's address is known (protocol
// thread).
int PjsipWrapper::completeAudioInit() {
  const VOIPCallConfig config = requestedConfiguration();
  setState(eMakingTransports);
  const int transports = m_stack->makeTransports(config);
  if (transports != 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "TLS pjsua_transport_create failed [%d]", transports);
    return transports;
  }
  if (!config.turnServer.empty()) {
    const int account = m_stack->addTurnAccount(config);
    if (account != 0) return account;
  }
  int capture = -1, playback = -2;
  m_stack->currentDevices(capture, playback);
  TRACE_LOG(LOG_SEVERITY_INFO, "Capture Device: %d Playback Device: %d", capture,
            playback);

  TRACE_LOG(LOG_SEVERITY_INFO, "pjsua_start");
  const int started = m_stack->startCore();
  if (started != 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "pjsua_start failed [%d]", started);
    m_callPending = false;
    return started;
  }
  setState(eStarted);
  TRACE_LOG(LOG_SEVERITY_INFO, "pjsua_start Complete");
  return 0;
}

void PjsipWrapper::audioApplicationDestroy() {
  m_callPending = false;
  TRACE_LOG(LOG_SEVERITY_INFO, "PJSIPAppDestroy start[%d]", pjsipState());
  if (pjsipState() != eDestroyed) {
    stopRecord();
    // Waits for the command the protocol thread runs, then stops the stack
    // and the thread.
    m_stack->stopThread();
    TRACE_LOG(LOG_SEVERITY_INFO, "PJSIP Worker Thread destroyed");
    setState(eDestroyed);
    if (g_instance == this) g_instance = nullptr;
    deleteLater();
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "In PJSIPAppDestroy exit[PJSIPState = %d]",
            pjsipState());
  TRACE_LOG(LOG_SEVERITY_INFO, "audioApplicationDestroy");
  emit sig_uninitComplete();
}

void PjsipWrapper::setState(State state) {
  const int previous = m_state.exchange(state);
  TRACE_LOG(LOG_SEVERITY_DEBUG, "PJSIPState %d -> %d", previous, state);
}

void PjsipWrapper::takeConfiguration() {
  QMutexLocker lock(&m_configMutex);
  m_requestedConfig = voipCallConfig;
  SipSecretMasker::instance().setSecretsOf(m_requestedConfig);
}

VOIPCallConfig PjsipWrapper::requestedConfiguration() const {
  QMutexLocker lock(&m_configMutex);
  return m_requestedConfig;
}

bool PjsipWrapper::isStackReady(const char *caller, const char *notReadyText, int severity) {
  const bool ready = m_stack->isReady();
  if (!ready) writeTrace(severity, __FILE__, caller, __LINE__, "%s", notReadyText);
  return ready;
}
