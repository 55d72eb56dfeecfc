/*
 * Stands between the program and the SIP wrapper and keeps the state of the computer-audio call.
 * attachWrapper connects the wrapper's signals and fills in the account's part of the call
 * configuration; applyVoipConfiguration adds the meeting's part and starts or stops the stack;
 * startAudioCall then asks for the call. The wrapper's reports come back through the on_ methods,
 * which update m_state or pass the news on as signals. on_uninitComplete lets the wrapper go, and
 * a new one must be attached before calls work again.
 */
#include "session/computeraudioarea.h"

#include <utility>

#include "audio/pjsipwrapper.h"
#include "session/plixconferenceoperations.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// Starts of the SIP stack retried after a failure before the meeting is left.
constexpr int kVoipInitRetries = 2;

// Zero means success and writes nothing. The caller passes its own function name so that the trace
// names the method that failed, not this helper.
void logDeviceStatus(const char *prettyFunction, const char *text, int status) {
  if (status != 0) writeTrace(LOG_SEVERITY_WARNING, __FILE__, prettyFunction, __LINE__, "%s : %d", text, status);
}

}  // namespace

// ownVideoActive must hold a callable: it is called without a test, and an empty std::function
// throws.
ComputerAudioArea::ComputerAudioArea(PlixConferenceOperations *operations, std::function<bool()> ownVideoActive,
                                     QObject *parent)
    : QObject(parent), m_operations(operations), m_ownVideoActive(std::move(ownVideoActive)) {}

void ComputerAudioArea::attachWrapper(PjsipWrapper *wrapper, const ConferenceInfo &account, int selfParticipantId) {
  m_sipWrapper = wrapper;
  // With null the account is not read, and the other methods fall back to their neutral answers.
  if (!m_sipWrapper) return;
  connectWrapper();
  VOIPCallConfig &call = m_sipWrapper->voipCallConfig;
  call.conferenceCode = account.conferenceCode;
  call.accountExtra = account.sipCode;
  call.hostCode = account.hostCode;
  call.sessionId = account.meetingId;
  call.operationsValue = selfParticipantId;
  call.billingCodeRequired = account.accountSetting.billingCodeRequired != 0;
}

// Each signal is connected once, however often the user signs in.
void ComputerAudioArea::connectWrapper() {
  using Area = ComputerAudioArea;
  PjsipWrapper *wrapper = m_sipWrapper;
  // Qt recognises duplicates only between member functions, so a lambda used as a slot here would
  // not be covered.
  const auto unique = Qt::UniqueConnection;
  connect(wrapper, &PjsipWrapper::sig_callConnecting, this, &Area::on_callConnecting, unique);
  connect(wrapper, &PjsipWrapper::sig_callConnected, this, &Area::on_callConnected, unique);
  connect(wrapper, &PjsipWrapper::sig_callDisConnected, this, &Area::on_callDisConnected, unique);
  // Forced to be queued, so the failure is handled from the event loop and not inside the
  // wrapper's emit. The other connections leave the type automatic. The cast is needed because
  // combining the two enum values gives an int.
  connect(wrapper, &PjsipWrapper::sig_callFailed, this, &Area::on_callFailed,
          Qt::ConnectionType(Qt::QueuedConnection | unique));
  connect(wrapper, &PjsipWrapper::sig_playbackComplete, this, &Area::sig_playbackComplete, unique);
  connect(wrapper, &PjsipWrapper::sig_callHangup, this, &Area::on_voipCallHangup, unique);
  connect(wrapper, &PjsipWrapper::sig_initStatus, this, &Area::on_initStatus, unique);
  connect(wrapper, &PjsipWrapper::sig_uninitComplete, this, &Area::on_uninitComplete, unique);
}

void ComputerAudioArea::applyVoipConfiguration(const VOIPConfig &config) {
  // Both flags are stored even without a wrapper, so the getters still report the last
  // configuration. setVoipEnabled can later change the second flag alone.
  m_audioEnabled = config.voipEnabled;
  m_voipEnabled = config.voipEnabled;
  if (!m_sipWrapper) return;
  // Comes before the init call so that the stack starts with the new hosts and credentials in
  // place.
  handVoipConfigurationToWrapper(config);
  if (config.voipEnabled) {
    m_sipWrapper->audioApplicationInit();
  } else {
    TRACE_LOG(LOG_SEVERITY_INFO, "VOIP not enabled");
    m_sipWrapper->audioApplicationDestroy();
  }
}

// Every text but the second goes to the same position of the call
// configuration.
void ComputerAudioArea::handVoipConfigurationToWrapper(const VOIPConfig &config) {
  VOIPCallConfig &call = m_sipWrapper->voipCallConfig;
  call.attendeePin = config.attendeePin;
  call.sipHost = config.sipHost;
  call.sipUser = config.sipUser;
  call.sipAccountExtra = config.sipAccountExtra;
  call.sipUserPassword = config.sipUserPassword;
  call.conferenceInfoKey = config.conferenceInfoKey;
  call.stunServer = config.stunServer;
  call.turnServer = config.turnServer;
  call.turnUser = config.turnUser;
  call.turnPassword = config.turnPassword;
  // Taken from sipFlag, not from voipEnabled, which goes to the wrapper itself below.
  call.voipFlag = config.sipFlag;
  m_sipWrapper->voipEnabled = config.voipEnabled;
}

// Needs an attached wrapper, because the code is stored only in the wrapper's call configuration.
void ComputerAudioArea::setBillingCode(const QString &code) {
  if (m_sipWrapper) m_sipWrapper->voipCallConfig.billingCode = code.toStdString();
}

void ComputerAudioArea::audioApplicationDestroy() {
  if (m_sipWrapper) m_sipWrapper->audioApplicationDestroy();
}

// The device list is rebuilt at most once per period, however often the
// windows ask (the settings dialog asks twenty times a second); the wrapper
// itself never rebuilds it while a call or the sound test holds the devices.
void ComputerAudioArea::refreshAudioDevices() {
  if (!m_sipWrapper) return;
  // The timer is invalid until the first listing, so the first request always goes through. It
  // restarts after the rebuild, so the period counts from the end of the last one.
  if (m_deviceRelist.isValid() && m_deviceRelist.elapsed() < Timings::instance().audioDeviceRelistMs) return;
  m_sipWrapper->refreshAudioDevices();
  m_deviceRelist.start();
}

// Asking for the count may rebuild the list, whereas getAudioDevicesList only reads it. Ask for
// the count first when a current list is needed.
int ComputerAudioArea::getAudioDevCount() {
  if (!m_sipWrapper) return 0;
  refreshAudioDevices();
  return m_sipWrapper->getAudioDevCount();
}

QList<AudioDeviceEntry> ComputerAudioArea::getAudioDevicesList(bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getAudioDevicesList(isInput) : QList<AudioDeviceEntry>();
}

int ComputerAudioArea::getDevIDOfDevice(QString name, bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getDevIDOfDevice(name, isInput) : 0;
}

QString ComputerAudioArea::getDeviceNameFromID(int id, bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getDeviceNameFromID(id, isInput) : QString();
}

// Without a wrapper both references keep the caller's values, so initialise them before the call.
void ComputerAudioArea::getDefaultAudioDevice(int &captureId, int &playbackId) {
  if (!m_sipWrapper) return;
  logDeviceStatus(__PRETTY_FUNCTION__, "getDefaultAudioDevice failed",
                  m_sipWrapper->getDefaultAudioDevice(captureId, playbackId));
}

void ComputerAudioArea::setDefaultAudioDevice(int captureId, int playbackId, bool openNow) {
  if (!m_sipWrapper) return;
  logDeviceStatus(__PRETTY_FUNCTION__, "setDefaultAudioDevice failed",
                  m_sipWrapper->setDefaultAudioDevice(captureId, playbackId, openNow));
}

unsigned ComputerAudioArea::getAudioInputLevel() { return m_sipWrapper ? m_sipWrapper->getAudioInputLevel() : 0; }

unsigned ComputerAudioArea::getAudioOutputLevel() { return m_sipWrapper ? m_sipWrapper->getAudioOutputLevel() : 0; }

int ComputerAudioArea::playWaveFile(const char *path) { return m_sipWrapper ? m_sipWrapper->playWaveFile(path) : 0; }

void ComputerAudioArea::stopWavFilePlayback() {
  if (m_sipWrapper) m_sipWrapper->stopWavFilePlayback();
}

void ComputerAudioArea::stopRecord() {
  if (m_sipWrapper) m_sipWrapper->stopRecord();
}

void ComputerAudioArea::displayDeviceInformation(int deviceId) {
  if (m_sipWrapper) m_sipWrapper->displayDeviceInformation(deviceId);
}

void ComputerAudioArea::localMicrophoneMute(bool mute) {
  if (!m_sipWrapper) return;
  if (mute)
    m_sipWrapper->muteMicrophone();
  else
    m_sipWrapper->unmuteMicrophone();
}

// State and icon change at once, before the wrapper reports anything. The devices are set before
// the call starts; a failure there is only logged and the call is still requested. True therefore
// means that the call was asked for, not that it connected.
bool ComputerAudioArea::startAudioCall(int captureId, int playbackId) {
  if (!m_sipWrapper) return false;
  m_state = eComputerAudioConnecting;
  emit sig_updateAudioIcon(AudioConferencing::eIconComputerConnecting);
  setDefaultAudioDevice(captureId, playbackId, true);
  m_sipWrapper->audioCallStart();
  return true;
}

// Leaves m_state alone: the wrapper's later report of the hangup or disconnection changes it.
void ComputerAudioArea::hangupAudioCall() {
  if (m_sipWrapper) m_sipWrapper->endAudioCall();
}

// The state changes in any case, but the signal goes out only while the user's own video runs.
void ComputerAudioArea::changeAudioCallFailed() {
  m_state = eComputerAudioFailed;
  if (m_ownVideoActive()) emit sig_audioCallFailedInVideoCall();
}

void ComputerAudioArea::on_callConnecting() {
  m_state = eComputerAudioConnecting;
  emit sig_updateAudioIcon(AudioConferencing::eIconComputerConnecting);
}

void ComputerAudioArea::on_callConnected() {
  m_state = eComputerAudioConnected;
  if (m_ownVideoActive()) emit sig_audioCallReconnected();
}

void ComputerAudioArea::on_callDisConnected() {
  // Set before the signal, so a directly connected cleanup slot already reads that there is no
  // call.
  m_state = eComputerAudioNoCall;
  emit sig_callCleanup();
}

// Converts by number between the two enums, so code 2 arrives as eCallNetworkIssue. The call state
// is not changed here.
void ComputerAudioArea::on_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason) {
  emit sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode(reason));
}

// A failed hangup gets a state of its own, so it is not mistaken for an ended call.
void ComputerAudioArea::on_voipCallHangup(bool hungUp) {
  TRACE_LOG(LOG_SEVERITY_WARNING, "on_voipCallHangup : %d", hungUp);
  m_state = hungUp ? eComputerAudioNoCall : eComputerAudioHangupFailed;
}

// Traced from a count of 0: the first failure starts the stack again and makes it 1, the second
// makes it 2, and the third finds 2 >= kVoipInitRetries and emits sig_quitMeeting. A success
// resets the count, so only failures in a row add up.
void ComputerAudioArea::on_initStatus(bool started) {
  if (started) {
    m_initRetries = 0;
    TRACE_LOG(LOG_SEVERITY_INFO, "As the VOIP initialization Success...");
  } else if (m_initRetries >= kVoipInitRetries) {
    TRACE_LOG(LOG_SEVERITY_INFO, "As the VOIP initialization failed... Qutting the application.");
    emit sig_quitMeeting();
  } else {
    if (m_sipWrapper) m_sipWrapper->audioApplicationInit();
    ++m_initRetries;
  }
}

void ComputerAudioArea::on_uninitComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Audio Uninit Complete");
  // Removes the links from the wrapper to this object while the pointer is still known. The
  // wrapper is released, not deleted, here.
  if (m_sipWrapper) disconnect(m_sipWrapper, nullptr, this, nullptr);
  m_sipWrapper = nullptr;
}
