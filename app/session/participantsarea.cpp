/*
 * Turns the user's actions on participants and on the meeting into requests to the operations
 * object, and the server's answers into signals. Nothing here connects the two ends: the
 * completion functions have to be called with the response. A hang-up is the one action that keeps
 * state in between, a flag set when the request is made and read when its answer arrives. Without
 * an operations object the requests do nothing.
 */
#include "session/participantsarea.h"

#include "session/plixconferenceoperations.h"
#include "session/tracemethod.h"
#include "shell/writelog.h"

bool logParticipantCompletion(const char *prettyFunction, const char *successText, const ServerResponse &response) {
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s", TraceMethod(prettyFunction).name());
  if (response.httpStatus != 200 && response.httpStatus != 204) return false;
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s", successText);
  return true;
}

ParticipantsArea::ParticipantsArea(PlixConferenceOperations *operations, QObject *parent)
    : QObject(parent), m_operations(operations) {}

void ParticipantsArea::muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind) {
  if (!m_operations) return;
  // Only the unmuting of a single participant needs a look at the hand. Muting "12" goes straight
  // to muteUnmute; unmuting "12" with a raised hand takes the combined request below, so that one
  // call does both.
  if (mute || kind != eMuteOneParticipant) {
    m_operations->muteUnmute(participantId, mute, kind);
    // Hands are lowered by a second request, sent without waiting for the unmute's answer; it has
    // a completion of its own.
    if (!mute && kind == eMuteWholeConference) m_operations->lowerAllHands();
  } else if (m_operations->isHandRaised(participantId.toInt(nullptr, 10))) {
    m_operations->unmuteParticipantWithLowerHand(participantId);
  } else {
    m_operations->muteUnmute(participantId, false, eMuteOneParticipant);
  }
}

void ParticipantsArea::lowerAllHands() {
  if (m_operations) m_operations->lowerAllHands();
}

void ParticipantsArea::lowerParticipantHand(QString participantId) {
  if (m_operations) m_operations->lowerParticipantHand(participantId);
}

// The flag follows the running hang-up: one of the host's own line ends in
// the no-audio icon, any other in sig_hangupConfParticipantComplete.
void ParticipantsArea::hangUpParticipant(QString participantId) {
  if (!m_operations) return;
  // Compared as text, so the id must be spelled as QString::number spells it: host 7 matches "7"
  // but not "07".
  const bool hostLine = participantId == QString::number(m_operations->getHostParticipant());
  // The flag changes only when the call returns true. A refused hang-up leaves it alone, because
  // it still describes the earlier hang-up whose answer is to come.
  if (m_operations->hangUpParticipant(participantId)) m_hangUpInProgress = hostLine;
}

bool ParticipantsArea::removeUser() {
  TRACE_LOG(LOG_SEVERITY_INFO, "removeUser");
  return m_operations && m_operations->removeUserFromConference();
}

void ParticipantsArea::removeUserFromConferenceParticipant(int participantId) {
  if (m_operations) m_operations->removeUserFromConferenceParticipant(participantId);
}

void ParticipantsArea::lockMeeting(bool lock) {
  if (m_operations) m_operations->lockMeeting(lock);
}

void ParticipantsArea::lockConference(bool lock) {
  if (m_operations) m_operations->lockConference(lock);
}

void ParticipantsArea::setConferenceMode(bool lectureMode) {
  if (m_operations) m_operations->setConferenceMode(lectureMode);
}

void ParticipantsArea::setMeetingTopic(QString topic) {
  if (m_operations) m_operations->setMeetingTopic(topic);
}

void ParticipantsArea::OnComplete_MuteUnmute(ServerResponse response) {
  // A failed answer emits nothing: only the slot's name is logged, and listeners keep the state
  // they had.
  if (logParticipantCompletion(__PRETTY_FUNCTION__, "MuteUnmute Success", response)) emit sig_muteUnmuteComplete();
}

void ParticipantsArea::OnComplete_LowerAllHands(ServerResponse response) {
  logParticipantCompletion(__PRETTY_FUNCTION__, "LowerAllHands Success", response);
}

void ParticipantsArea::OnComplete_LowerParticipantHand(ServerResponse response) {
  logParticipantCompletion(__PRETTY_FUNCTION__, "LowerParticipantHand Success", response);
}

// The unmute that muteUnmute sent for a raised hand completes as a mute
// change too.
void ParticipantsArea::OnComplete_UnmuteParticipantWithLowerHand(ServerResponse response) {
  if (logParticipantCompletion(__PRETTY_FUNCTION__, "UnmuteParticipantWithLowerHand Success", response))
    emit sig_muteUnmuteComplete();
}

void ParticipantsArea::OnComplete_HangUpParticipant(ServerResponse response) {
  if (!logParticipantCompletion(__PRETTY_FUNCTION__, "hangUpParticipant Success", response)) return;
  // The flag is cleared before the signal goes out, so a slot that starts another hang-up at once
  // can set it anew without losing it here.
  if (m_hangUpInProgress) {
    m_hangUpInProgress = false;
    emit sig_updateAudioIcon(AudioConferencing::eIconNoAudio);
  } else {
    emit sig_hangupConfParticipantComplete();
  }
}

void ParticipantsArea::on_LockMeetingComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LockMeetingComplete");
}

void ParticipantsArea::on_LockConferenceComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LockConferenceComplete");
}

void ParticipantsArea::on_SetConferenceModeComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_SetConferenceModeComplete");
}
