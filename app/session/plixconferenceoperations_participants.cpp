// The actions on the meeting and its participants: mute, hands, phone lines,
// removal, locks, conference mode and topic; and the check of a completion's
// ServerResponse that every operation of this kind shares.

#include <cstring>
#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// The service's status for a participant or line it does not know.
constexpr int kInvalidParticipantStatus = 5;

}  // namespace

// Turns a completion's answer into yes or no for its caller. Tracing and reporting are separate
// choices: a null completion leaves out the trace line, and reportFailure false keeps a failure
// from checkServerResponseError, yet neither changes the returned value.
bool PlixConferenceOperations::acceptServerResponse(const ServerResponse &response, const char *completion,
                                                    bool reportFailure, const char *lineName) {
  if (completion) {
    const TraceFunction qualified(completion);
    // The line name is what follows the last colon, so "A::B" is logged as "B"; a text without a
    // colon is used whole. The pointer leads into qualified, so the line has to be written before
    // this block ends.
    const char *name = std::strrchr(qualified, ':');
    if (!lineName) lineName = name ? name + 1 : static_cast<const char *>(qualified);
    // Called directly so that the line carries the completion's function name; file and line
    // number are those of this helper.
    writeTrace(LOG_SEVERITY_INFO, __FILE__, completion, __LINE__, "%s HTTP_Response_Code %d %d", lineName,
               response.httpStatus, response.status);
  }
  const bool success = OperationRequest::isSuccess(response);
  if (!success && reportFailure) checkServerResponseError(response);
  return success;
}

// One request object serves all participants, and the result of start is dropped, so the caller is
// not told whether the request began.
void PlixConferenceOperations::muteUnmute(QString participantId, bool mute, MuteUnmuteKind kind) {
  m_muteAndUnmute.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    const MuteUnmuteInfo info{participantId.toStdString(), mute, kind};
    return api->start(&MeetingInterface::MuteUnMute, done, m_currentInfo->meetingId, m_currentInfo->conferenceCode,
                      info, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_MuteAndUnmute(ServerResponse *result) {
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_MuteUnmuteComplete(response);
}

// With no answer there is no ServerResponse to judge, so a default-constructed one takes the path
// of a failed answer.
void PlixConferenceOperations::meetingCallUnanswered() { checkServerResponseError(ServerResponse()); }

void PlixConferenceOperations::lowerAllHands() {
  m_lowerAllHands.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::LowerAllHands, done, m_currentInfo->meetingId, m_currentInfo->conferenceCode,
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_LowerAllHands(ServerResponse *result) {
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_LowerAllHandsComplete(response);
}

void PlixConferenceOperations::lowerParticipantHand(QString participantId) {
  m_lowerParticipantHand.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::LowerParticipantHand, done, m_currentInfo->meetingId,
                      m_currentInfo->conferenceCode, participantId.toStdString(), CallbackInfo_s());
  });
}

// The lines of these two completions name the request's watcher, not the completion.
void PlixConferenceOperations::OnComplete_LowerParticipantHand(ServerResponse *result) {
  const ServerResponse response = *result;
  // reportFailure is spelled out because the line name comes after it in the parameter list.
  if (acceptServerResponse(response, __PRETTY_FUNCTION__, true, "pWatcher_LowerParticipantHand"))
    emit sig_LowerParticipantHandComplete(response);
}

void PlixConferenceOperations::unmuteParticipantWithLowerHand(QString participantId) {
  m_unmuteParticipantWithLowerHand.start(
      __PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::UnmuteParticipantWithLowerHand, done, m_currentInfo->meetingId,
                          m_currentInfo->conferenceCode, participantId.toStdString(), CallbackInfo_s());
      });
}

void PlixConferenceOperations::OnComplete_UnmuteParticipantWithLowerHand(ServerResponse *result) {
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__, true, "pWatcher_UnmuteParticipantWithLowerHand"))
    emit sig_UnmuteParticipantWithLowerHandComplete(response);
}

// The return value tells only whether the request started; the server's verdict comes later,
// through OnComplete_HangUpParticipant.
bool PlixConferenceOperations::hangUpParticipant(QString participantId) {
  return m_hangUpParticipant.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::HangUpParticipant, done, m_currentInfo->meetingId,
                      m_currentInfo->conferenceCode, participantId.toStdString(), CallbackInfo_s());
  });
}

// A line the service no longer knows ("Invalid Meeting Participant") has
// already gone: the hang-up is done, and no alert says otherwise.
void PlixConferenceOperations::OnComplete_HangUpParticipant(ServerResponse *result) {
  const ServerResponse response = *result;
  const bool lineGone =
      OperationRequest::isHttpSuccess(response.httpStatus) && response.status == kInvalidParticipantStatus;
  // With an HTTP success and status 5, lineGone is true: reporting is switched off, and the method
  // goes on to the signal even if acceptServerResponse returns false. With another failure
  // lineGone is false and the method returns here. acceptServerResponse stands first in the
  // condition so that its trace line is written in both cases.
  if (!acceptServerResponse(response, __PRETTY_FUNCTION__, !lineGone) && !lineGone) return;
  if (lineGone) TRACE_LOG(LOG_SEVERITY_INFO, "hangUpParticipant: the line had already gone");
  emit sig_HangUpParticipantComplete(response);
}

// Shares the running request and the completion of the user's own leaving.
void PlixConferenceOperations::removeUserFromConferenceParticipant(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::removeUserFromConferenceParticipant ParticipantID %d", participantId);
  const bool started = m_removeUserFromConference.start(
      __PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
        return api->start(&MeetingInterface::RemoveUserFromConference, done, m_currentInfo->meetingId,
                          std::to_string(participantId), CallbackInfo_s());
      });
  // The completion is shared, and this flag tells it whose removal was answered. True makes it ask
  // for isSuccess and emit the participant signal; false lets it accept any HTTP success and mark
  // the user as having left.
  if (started) m_removalTarget = true;
}

void PlixConferenceOperations::lockMeeting(bool lock) {
  m_lockMeeting.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::LockMeeting, done, m_currentInfo->meetingId, lock, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_LockMeeting(ServerResponse *result) {
  // Taken before the answer is checked, so a refused lock moves the mark too. It holds the count
  // of details requests asked so far, which isLockSettled compares with the request behind the
  // current record.
  m_lockAnsweredAt = meetingDetailsAsked();
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_LockMeetingComplete();
}

void PlixConferenceOperations::lockConference(bool lock) {
  m_lockConference.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    // Names the conference by its code besides the meeting id, which lockMeeting does without.
    return api->start(&MeetingInterface::LockConference, done, m_currentInfo->meetingId, m_currentInfo->conferenceCode,
                      lock, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_LockConference(ServerResponse *result) {
  // Both locks write the same mark, so the later answer sets it.
  m_lockAnsweredAt = meetingDetailsAsked();
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_LockConferenceComplete();
}

bool PlixConferenceOperations::isLockSettled() const {
  // Settled means that no lock request runs and the record stems from a request asked after the
  // last lock answer. With 8 requests asked at that moment, a record of request 8 may show the
  // state before the lock and does not count; one of request 9 does.
  return m_lockMeeting.isIdle() && m_lockConference.isIdle() && m_recordRequest > m_lockAnsweredAt;
}

void PlixConferenceOperations::setConferenceMode(bool lectureMode) {
  m_setConferenceMode.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::SetConferenceMode, done, m_currentInfo->meetingId,
                      m_currentInfo->conferenceCode, lectureMode, CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_SetConferenceMode(ServerResponse *result) {
  const ServerResponse response = *result;
  if (acceptServerResponse(response, __PRETTY_FUNCTION__))
    emit sig_SetConferenceModeComplete();
}

void PlixConferenceOperations::setMeetingTopic(QString topic) {
  m_setMeetingTopic.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::SetMeetingTopic, done, m_currentInfo->meetingId, topic.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_SetMeetingTopic(ServerResponse *result) {
  const ServerResponse response = *result;
  // The signal carries no text, and this completion does not write the new topic into the record.
  if (acceptServerResponse(response))
    emit sig_MeetingTopicUpdated();
}
