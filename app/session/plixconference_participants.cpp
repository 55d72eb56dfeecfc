// The actions on the meeting and its participants, and on the user's own
// connection: call-me, billing code, video access and the own video.

#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/tracemethod.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"

namespace {

// Writes the name of the slot prettyFunction spells, then, when the server answered with HTTP 200 or
// 204, the success text; true then.
bool logCompletion(const char *prettyFunction, const char *successText, const ServerResponse &response) {
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s", TraceMethod(prettyFunction).name());
  if (response.httpStatus != 200 && response.httpStatus != 204) return false;
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s", successText);
  return true;
}

}  // namespace

// --- Participant actions ----------------------------------------------------------

void PlixConference::muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind) {
  if (mute || kind != eMuteOneParticipant) {
    m_operations->muteUnmute(participantId, mute, kind);
    if (!mute && kind == eMuteWholeConference) m_operations->lowerAllHands();
  } else if (m_operations->isHandRaised(participantId.toInt(nullptr, 10))) {
    m_operations->unmuteParticipantWithLowerHand(participantId);
  } else {
    m_operations->muteUnmute(participantId, false, eMuteOneParticipant);
  }
}

void PlixConference::lowerAllHands() { m_operations->lowerAllHands(); }

void PlixConference::lowerParticipantHand(QString participantId) { m_operations->lowerParticipantHand(participantId); }

// The flag follows the running hang-up: one of the host's own line ends in
// the no-audio icon, any other in sig_hangupConfParticipantComplete.
void PlixConference::hangUpParticipant(QString participantId) {
  const bool hostLine = participantId == QString::number(m_operations->getHostParticipant());
  if (m_operations->hangUpParticipant(participantId)) m_hangUpInProgress = hostLine;
}

bool PlixConference::removeUser() {
  TRACE_LOG(LOG_SEVERITY_INFO, "removeUser");
  return m_operations->removeUserFromConference();
}

void PlixConference::removeUserFromConferenceParticipant(int participantId) {
  m_operations->removeUserFromConferenceParticipant(participantId);
}

void PlixConference::lockMeeting(bool lock) { m_operations->lockMeeting(lock); }

void PlixConference::lockConference(bool lock) { m_operations->lockConference(lock); }

void PlixConference::setConferenceMode(bool lectureMode) { m_operations->setConferenceMode(lectureMode); }

void PlixConference::setMeetingTopic(QString topic) { m_operations->setMeetingTopic(topic); }

void PlixConference::OnComplete_MuteUnmute(ServerResponse response) {
  if (logCompletion(__PRETTY_FUNCTION__, "MuteUnmute Success", response)) emit sig_muteUnmuteComplete();
}

void PlixConference::OnComplete_LowerAllHands(ServerResponse response) {
  logCompletion(__PRETTY_FUNCTION__, "LowerAllHands Success", response);
}

void PlixConference::OnComplete_LowerParticipantHand(ServerResponse response) {
  logCompletion(__PRETTY_FUNCTION__, "LowerParticipantHand Success", response);
}

void PlixConference::OnComplete_UnmuteParticipantWithLowerHand(ServerResponse response) {
  logCompletion(__PRETTY_FUNCTION__, "UnmuteParticipantWithLowerHand Success", response);
}

void PlixConference::OnComplete_HangUpParticipant(ServerResponse response) {
  if (!logCompletion(__PRETTY_FUNCTION__, "hangUpParticipant Success", response)) return;
  if (m_hangUpInProgress) {
    m_hangUpInProgress = false;
    emit sig_updateAudioIcon(AudioConferencing::eIconNoAudio);
  } else {
    emit sig_hangupConfParticipantComplete();
  }
}

void PlixConference::on_LockMeetingComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LockMeetingComplete");
}

void PlixConference::on_LockConferenceComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LockConferenceComplete");
}

void PlixConference::on_SetConferenceModeComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_SetConferenceModeComplete");
}

// --- Call-me, billing code and own video ---------------------------------------------

void PlixConference::callMeHost(QString phoneNumber) {
  m_operations->callMeHost(phoneNumber);
  emit sig_updateAudioIcon(AudioConferencing::eIconPhoneConnecting);
}

void PlixConference::OnComplete_CallMeHost(ServerResponse response) {
  logCompletion(__PRETTY_FUNCTION__, "callMeHost Success", response);
}

void PlixConference::callMeOptionSelected() { emit sig_callMeOptionSelected(); }

void PlixConference::updateBillingCode(QString code) {
  m_billingCode = code;
  m_audio->setBillingCode(code);
  m_operations->startConferenceMeeting();
}

// The first poll answer after this completes the entry into the meeting.
void PlixConference::OnComplete_UpdateBillingCode() {
  emit sig_BillingCodeUpdated();
  m_awaitingFirstDetails = true;
}

void PlixConference::requestVideoAccess() { m_operations->requestVideoAccess(); }

void PlixConference::OnComplete_RequestVideoAccess(ServerResponse response) { emit sig_videoAccessComplete(response); }

void PlixConference::videoStart() {
  m_operations->startVideo(QString::number(m_operations->getSelfParticipantId()));
  emit sig_displayAnimation();
}

void PlixConference::videoStop() { m_operations->stopVideo(QString::number(m_operations->getSelfParticipantId())); }

void PlixConference::OnComplete_StartVideo(bool success, QString token) {
  if (!success) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Network not available");
    emit sig_audioCallNetworkError(AudioConferencing::eVideoCallFailed);
    return;
  }
  m_videoSessionId = token;
  m_cameraOperations->CameraCaptureInit(m_operations->getPConferenceInfo(), m_videoSessionId, m_channelTokens,
                                        m_operations->getSelfParticipantId(), CameraCaptureOperations::eMeetingCamera,
                                        CameraCaptureOperations::eSendToMeeting);
  m_ownVideoActive = true;
  emit sig_videoCallStarted();
}

// The camera stops whatever the server answered; the own video counts as
// stopped only when the server confirmed.
void PlixConference::OnComplete_StopVideo(bool success) {
  m_cameraOperations->CameraCaptureStop(false);
  if (success) m_ownVideoActive = false;
}
