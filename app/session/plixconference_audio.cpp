// The computer-audio facade over the SIP wrapper and the computer-audio state.

#include "audio/pjsipwrapper.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// Starts of the SIP stack retried after a failure before the meeting is left.
constexpr int kVoipInitRetries = 2;

void logDeviceStatus(const char *prettyFunction, const char *text, int status) {
  if (status != 0) writeTrace(LOG_SEVERITY_WARNING, __FILE__, prettyFunction, __LINE__, "%s : %d", text, status);
}

}  // namespace

void PlixConference::audioApplicationDestroy() {
  if (m_sipWrapper) m_sipWrapper->audioApplicationDestroy();
}

void PlixConference::refreshAudioDevices() {
  if (m_sipWrapper) m_sipWrapper->refreshAudioDevices();
}

int PlixConference::getAudioDevCount() {
  if (!m_sipWrapper) return 0;
  m_sipWrapper->refreshAudioDevices();
  return m_sipWrapper->getAudioDevCount();
}

QList<AudioDeviceEntry> PlixConference::getAudioDevicesList(bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getAudioDevicesList(isInput) : QList<AudioDeviceEntry>();
}

int PlixConference::getDevIDOfDevice(QString name, bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getDevIDOfDevice(name, isInput) : 0;
}

QString PlixConference::getDeviceNameFromID(int id, bool isInput) {
  return m_sipWrapper ? m_sipWrapper->getDeviceNameFromID(id, isInput) : QString();
}

void PlixConference::getDefaultAudioDevice(int &captureId, int &playbackId) {
  if (!m_sipWrapper) return;
  logDeviceStatus(__PRETTY_FUNCTION__, "getDefaultAudioDevice failed",
                  m_sipWrapper->getDefaultAudioDevice(captureId, playbackId));
}

void PlixConference::setDefaultAudioDevice(int captureId, int playbackId, bool openNow) {
  if (!m_sipWrapper) return;
  logDeviceStatus(__PRETTY_FUNCTION__, "setDefaultAudioDevice failed",
                  m_sipWrapper->setDefaultAudioDevice(captureId, playbackId, openNow));
}

unsigned PlixConference::getAudioInputLevel() { return m_sipWrapper ? m_sipWrapper->getAudioInputLevel() : 0; }

unsigned PlixConference::getAudioOutputLevel() { return m_sipWrapper ? m_sipWrapper->getAudioOutputLevel() : 0; }

int PlixConference::playWaveFile(const char *path) { return m_sipWrapper ? m_sipWrapper->playWaveFile(path) : 0; }

void PlixConference::stopWavFilePlayback() {
  if (m_sipWrapper) m_sipWrapper->stopWavFilePlayback();
}

void PlixConference::stopRecord() {
  if (m_sipWrapper) m_sipWrapper->stopRecord();
}

void PlixConference::displayDeviceInformation(int deviceId) {
  if (m_sipWrapper) m_sipWrapper->displayDeviceInformation(deviceId);
}

void PlixConference::localMicrophoneMute(bool mute) {
  if (!m_sipWrapper) return;
  if (mute)
    m_sipWrapper->muteMicrophone();
  else
    m_sipWrapper->unmuteMicrophone();
}

void PlixConference::startAudioCall(int captureId, int playbackId) {
  if (!m_sipWrapper) return;
  m_computerAudioState = eComputerAudioConnecting;
  emit sig_updateAudioIcon(AudioConferencing::eIconComputerConnecting);
  setDefaultAudioDevice(captureId, playbackId, true);
  m_sipWrapper->audioCallStart();
}

void PlixConference::hangupAudioCall() {
  if (!m_sipWrapper) return;
  getCallStatistics();
  m_sipWrapper->endAudioCall();
  uploadVOIPCallStatistics();
}

void PlixConference::changeAudioCallFailed() {
  m_computerAudioState = eComputerAudioFailed;
  if (isVideoActive()) emit sig_audioCallFailedInVideoCall();
}

bool PlixConference::isInPhoneCall() const {
  const pConferenceInfo info = getConferenceInfo();
  return info && info->properties.inPhoneCall;
}

bool PlixConference::isTollFreeEnabled() const {
  const pConferenceInfo info = getConferenceInfo();
  return info && reinterpret_cast<const uint8_t *>(&info->conferenceSettings)[kConferencePreferenceTollFreeByte];
}

void PlixConference::displayComputerAudioSettingsDialog(bool audioCall, bool videoCall) {
  emit sig_displayComputerAudioSettingsDialog(audioCall, videoCall, false);
}

void PlixConference::displayComputerAudioConnected(bool audioCall, bool videoCall) {
  emit sig_displayComputerAudioConnected(audioCall, videoCall);
}

void PlixConference::displayHangUpCallOptions() { emit sig_displayHangUpCallOptions(); }

void PlixConference::displayJoinByPhone() { emit sig_displayJoinByPhone(); }

void PlixConference::dialInByPhone() { emit sig_dialInByPhone(); }

void PlixConference::updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon) { emit sig_updateAudioIcon(icon); }

void PlixConference::on_callConnecting() {
  m_computerAudioState = eComputerAudioConnecting;
  emit sig_updateAudioIcon(AudioConferencing::eIconComputerConnecting);
}

void PlixConference::on_callConnected() {
  m_computerAudioState = eComputerAudioConnected;
  if (isVideoActive()) emit sig_audioCallReconnected();
}

void PlixConference::on_callDisConnected() {
  m_computerAudioState = eComputerAudioNoCall;
  emit sig_callCleanup();
}

void PlixConference::on_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason) {
  emit sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode(reason));
}

void PlixConference::on_voipCallHangup(bool hungUp) {
  TRACE_LOG(LOG_SEVERITY_WARNING, "on_voipCallHangup : %d", hungUp);
  m_computerAudioState = hungUp ? eComputerAudioNoCall : eComputerAudioHangupFailed;
}

void PlixConference::on_initStatus(bool started) {
  if (started) {
    m_voipInitRetries = 0;
    TRACE_LOG(LOG_SEVERITY_INFO, "As the VOIP initialization Success...");
  } else if (m_voipInitRetries >= kVoipInitRetries) {
    TRACE_LOG(LOG_SEVERITY_INFO, "As the VOIP initialization failed... Qutting the application.");
    emit sig_quitMeeting();
  } else {
    if (m_sipWrapper) m_sipWrapper->audioApplicationInit();
    ++m_voipInitRetries;
  }
}

void PlixConference::on_uninitComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Audio Uninit Complete");
  disconnectSipWrapper();
  m_sipWrapper = nullptr;
}

void PlixConference::disconnectSipWrapper() {
  if (m_sipWrapper) disconnect(m_sipWrapper, nullptr, this, nullptr);
}

