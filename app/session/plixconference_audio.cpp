// Computer audio: forwarded to the computer-audio area; the dialogs' relays.

#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"

// Gives the rest of the program one entry point for computer audio: device, level, playback and
// call requests go with their arguments unchanged to m_audio, whose answers come back as they are.
// The on_ handlers take call events the same way, so the call state is kept there and not here.
// Hanging up is the exception, as it wraps the forwarded call in statistics work. The meeting
// queries read the current conference info instead and answer false when there is none. The
// display methods, dialInByPhone and updateAudioIcon only emit signals, so what the user sees
// depends on the connected slots.
void PlixConference::audioApplicationDestroy() { m_audio->audioApplicationDestroy(); }

void PlixConference::refreshAudioDevices() { m_audio->refreshAudioDevices(); }

int PlixConference::getAudioDevCount() { return m_audio->getAudioDevCount(); }

QList<AudioDeviceEntry> PlixConference::getAudioDevicesList(bool isInput) {
  return m_audio->getAudioDevicesList(isInput);
}

int PlixConference::getDevIDOfDevice(QString name, bool isInput) { return m_audio->getDevIDOfDevice(name, isInput); }

QString PlixConference::getDeviceNameFromID(int id, bool isInput) { return m_audio->getDeviceNameFromID(id, isInput); }

void PlixConference::getDefaultAudioDevice(int &captureId, int &playbackId) {
  m_audio->getDefaultAudioDevice(captureId, playbackId);
}

void PlixConference::setDefaultAudioDevice(int captureId, int playbackId, bool openNow) {
  m_audio->setDefaultAudioDevice(captureId, playbackId, openNow);
}

unsigned PlixConference::getAudioInputLevel() { return m_audio->getAudioInputLevel(); }

unsigned PlixConference::getAudioOutputLevel() { return m_audio->getAudioOutputLevel(); }

int PlixConference::playWaveFile(const char *path) { return m_audio->playWaveFile(path); }

void PlixConference::stopWavFilePlayback() { m_audio->stopWavFilePlayback(); }

void PlixConference::stopRecord() { m_audio->stopRecord(); }

void PlixConference::displayDeviceInformation(int deviceId) { m_audio->displayDeviceInformation(deviceId); }

void PlixConference::localMicrophoneMute(bool mute) { m_audio->localMicrophoneMute(mute); }

bool PlixConference::startAudioCall(int captureId, int playbackId) {
  return m_audio->startAudioCall(captureId, playbackId);
}

// Without a wrapper nothing happens at all, neither the hang-up nor the statistics. Otherwise the
// order matters: the statistics are fetched before the call is ended and uploaded only afterwards.
void PlixConference::hangupAudioCall() {
  if (!m_audio->wrapper()) return;
  getCallStatistics();
  m_audio->hangupAudioCall();
  uploadVOIPCallStatistics();
}

ComputerAudioState PlixConference::getComputerAudioState() const { return m_audio->getComputerAudioState(); }

void PlixConference::changeAudioCallFailed() { m_audio->changeAudioCallFailed(); }

bool PlixConference::isAudioEnabled() const { return m_audio->isAudioEnabled(); }

bool PlixConference::isVoipEnabled() const { return m_audio->isVoipEnabled(); }

void PlixConference::setVoipEnabled(bool enabled) { m_audio->setVoipEnabled(enabled); }

void PlixConference::setComputerAudioState(ComputerAudioState state) { m_audio->setComputerAudioState(state); }

// True only when all four conditions hold. With m_inMeeting set and conferenceState present, a
// host participant of 0 still gives false. The null test on info must stay ahead of the
// conferenceState read.
bool PlixConference::isMeetingStarted() const {
  const pConferenceInfo info = getConferenceInfo();
  return m_inMeeting && info && info->conferenceState && m_operations->getHostParticipant() != 0;
}

bool PlixConference::isCallMeEnabled() const {
  const pConferenceInfo info = getConferenceInfo();
  return info && info->callMeEnabled;
}

// False can mean either that no phone call is under way or that there is no conference info yet;
// callers can't tell the two apart.
bool PlixConference::isInPhoneCall() const {
  const pConferenceInfo info = getConferenceInfo();
  return info && info->properties.inPhoneCall;
}

bool PlixConference::isTollFreeEnabled() const {
  const pConferenceInfo info = getConferenceInfo();
  // Reads the settings structure as raw bytes and takes any nonzero value at this index as true.
  // The result therefore depends on the structure's memory layout: inserting or reordering fields
  // ahead of that byte would silently change what is tested.
  return info && reinterpret_cast<const uint8_t *>(&info->conferenceSettings)[kConferencePreferenceTollFreeByte];
}

void PlixConference::displayComputerAudioSettingsDialog(bool audioCall, bool videoCall) {
  // The signal's third argument is fixed to false for requests that come through here.
  emit sig_displayComputerAudioSettingsDialog(audioCall, videoCall, false);
}

void PlixConference::displayComputerAudioConnected(bool audioCall, bool videoCall) {
  emit sig_displayComputerAudioConnected(audioCall, videoCall);
}

void PlixConference::displayHangUpCallOptions() { emit sig_displayHangUpCallOptions(); }

void PlixConference::displayJoinByPhone() { emit sig_displayJoinByPhone(); }

void PlixConference::dialInByPhone() { emit sig_dialInByPhone(); }

void PlixConference::updateAudioIcon(AudioConferencing::eAudioConferencingIcon icon) { emit sig_updateAudioIcon(icon); }

void PlixConference::on_callConnecting() { m_audio->on_callConnecting(); }

void PlixConference::on_callConnected() { m_audio->on_callConnected(); }

void PlixConference::on_callDisConnected() { m_audio->on_callDisConnected(); }

void PlixConference::on_callFailed(VOIPCALL::eAudioCallFailedErrorCode reason) { m_audio->on_callFailed(reason); }

void PlixConference::on_voipCallHangup(bool hungUp) { m_audio->on_voipCallHangup(hungUp); }

void PlixConference::on_initStatus(bool started) { m_audio->on_initStatus(started); }

void PlixConference::on_uninitComplete() { m_audio->on_uninitComplete(); }
