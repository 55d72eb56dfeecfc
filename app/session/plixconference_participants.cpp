// The actions on the meeting and its participants (ParticipantsArea), and on
// the user's own connection: call-me, billing code, video access and the own
// video.

#include "session/computeraudioarea.h"
#include "session/participantsarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"

// --- Participant actions ----------------------------------------------------------

void PlixConference::muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind) {
  m_participants->muteUnmute(participantId, mute, kind);
}

void PlixConference::lowerAllHands() { m_participants->lowerAllHands(); }

void PlixConference::lowerParticipantHand(QString participantId) {
  m_participants->lowerParticipantHand(participantId);
}

void PlixConference::hangUpParticipant(QString participantId) { m_participants->hangUpParticipant(participantId); }

bool PlixConference::removeUser() { return m_participants->removeUser(); }

void PlixConference::removeUserFromConferenceParticipant(int participantId) {
  m_participants->removeUserFromConferenceParticipant(participantId);
}

void PlixConference::lockMeeting(bool lock) { m_participants->lockMeeting(lock); }

void PlixConference::lockConference(bool lock) { m_participants->lockConference(lock); }

bool PlixConference::isLockSettled() const { return m_operations->isLockSettled(); }

void PlixConference::setConferenceMode(bool lectureMode) { m_participants->setConferenceMode(lectureMode); }

void PlixConference::setMeetingTopic(QString topic) { m_participants->setMeetingTopic(topic); }

void PlixConference::OnComplete_MuteUnmute(ServerResponse response) { m_participants->OnComplete_MuteUnmute(response); }

void PlixConference::OnComplete_LowerAllHands(ServerResponse response) {
  m_participants->OnComplete_LowerAllHands(response);
}

void PlixConference::OnComplete_LowerParticipantHand(ServerResponse response) {
  m_participants->OnComplete_LowerParticipantHand(response);
}

void PlixConference::OnComplete_UnmuteParticipantWithLowerHand(ServerResponse response) {
  m_participants->OnComplete_UnmuteParticipantWithLowerHand(response);
}

void PlixConference::OnComplete_HangUpParticipant(ServerResponse response) {
  m_participants->OnComplete_HangUpParticipant(response);
}

void PlixConference::on_LockMeetingComplete() { m_participants->on_LockMeetingComplete(); }

void PlixConference::on_LockConferenceComplete() { m_participants->on_LockConferenceComplete(); }

void PlixConference::on_SetConferenceModeComplete() { m_participants->on_SetConferenceModeComplete(); }

// --- Call-me, billing code and own video ---------------------------------------------

void PlixConference::callMeHost(QString phoneNumber) {
  m_operations->callMeHost(phoneNumber);
  emit sig_updateAudioIcon(AudioConferencing::eIconPhoneConnecting);
}

void PlixConference::OnComplete_CallMeHost(ServerResponse response) {
  logParticipantCompletion(__PRETTY_FUNCTION__, "callMeHost Success", response);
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

// The code goes to the server once the user has been added to the meeting,
// so a code the server did not take leaves the user there, never entered:
// the poll stops and the user leaves the meeting again, and the windows,
// told of the failure as a server error, lead back to the sign-in.
void PlixConference::OnBillingCodeFailed() {
  TRACE_LOG(LOG_SEVERITY_ERROR, "The billing code was not taken: the meeting is left again");
  stopMeetingTimer();
  removeUser();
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
