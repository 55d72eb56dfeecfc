// The actions on the meeting and its participants: mute, hands, phone lines,
// removal, locks, conference mode and topic; and the check of a completion's
// ServerResponse that every operation of this kind shares.

#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

bool isHttpSuccess(int httpStatus) { return httpStatus == 200 || httpStatus == 204; }

}  // namespace

bool PlixConferenceOperations::acceptServerResponse(const ServerResponse &response, const char *completion,
                                                    const char *logName, bool reportFailure) {
  if (logName) {
    const std::string function = std::string("PlixConferenceOperations::") + completion;
    writeLog(LOG_SEVERITY_INFO, __FILE__, function.c_str(), __LINE__, "%s HTTP_Response_Code %d %d", logName,
             response.httpStatus, response.status);
  }
  const bool success = isHttpSuccess(response.httpStatus) && response.status == 1;
  if (!success && reportFailure) checkServerResponseError(response);
  return success;
}

void PlixConferenceOperations::muteUnmute(QString participantId, bool mute, int kind) {
  TRACE_LOG(LOG_SEVERITY_INFO, "muteUnmute");
  startOperation("PlixConferenceOperations::muteUnmute", meetingBinding(), m_watcherMuteAndUnmute,
                 [&](MeetingInterface *api) {
                   const MuteUnmuteInfo info{participantId.toStdString(), mute, kind};
                   return api->startMuteAndUnmute(
                       m_currentInfo->meetingId, m_currentInfo->conferenceCode, info, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_MuteAndUnmute));
                 });
}

void PlixConferenceOperations::OnComplete_MuteAndUnmute() {
  const ServerResponse response = *takeResult(m_watcherMuteAndUnmute);
  if (acceptServerResponse(response, "OnComplete_MuteAndUnmute", "OnComplete_MuteAndUnmute"))
    emit sig_MuteUnmuteComplete(response);
}

void PlixConferenceOperations::lowerAllHands() {
  TRACE_LOG(LOG_SEVERITY_INFO, "lowerAllHands");
  startOperation(
      "PlixConferenceOperations::lowerAllHands", meetingBinding(), m_watcherLowerAllHands, [&](MeetingInterface *api) {
        return api->startLowerAllHands(m_currentInfo->meetingId, m_currentInfo->conferenceCode, CallbackInfo_s(),
                                       Completion(this, &PlixConferenceOperations::OnComplete_LowerAllHands));
      });
}

void PlixConferenceOperations::OnComplete_LowerAllHands() {
  const ServerResponse response = *takeResult(m_watcherLowerAllHands);
  if (acceptServerResponse(response, "OnComplete_LowerAllHands", "OnComplete_LowerAllHands"))
    emit sig_LowerAllHandsComplete(response);
}

void PlixConferenceOperations::lowerParticipantHand(QString participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "lowerParticipantHand");
  startOperation("PlixConferenceOperations::lowerParticipantHand", meetingBinding(), m_watcherLowerParticipantHand,
                 [&](MeetingInterface *api) {
                   return api->startLowerParticipantHand(
                       m_currentInfo->meetingId, m_currentInfo->conferenceCode, participantId.toStdString(),
                       CallbackInfo_s(), Completion(this, &PlixConferenceOperations::OnComplete_LowerParticipantHand));
                 });
}

void PlixConferenceOperations::OnComplete_LowerParticipantHand() {
  const ServerResponse response = *takeResult(m_watcherLowerParticipantHand);
  if (acceptServerResponse(response, "OnComplete_LowerParticipantHand",
                         "pWatcher_LowerParticipantHand"))
    emit sig_LowerParticipantHandComplete(response);
}

void PlixConferenceOperations::unmuteParticipantWithLowerHand(QString participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "unmuteParticipantWithLowerHand");
  startOperation("PlixConferenceOperations::unmuteParticipantWithLowerHand", meetingBinding(),
                 m_watcherUnmuteParticipantWithLowerHand, [&](MeetingInterface *api) {
                   return api->startUnmuteParticipantWithLowerHand(
                       m_currentInfo->meetingId, m_currentInfo->conferenceCode, participantId.toStdString(),
                       CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_UnmuteParticipantWithLowerHand));
                 });
}

void PlixConferenceOperations::OnComplete_UnmuteParticipantWithLowerHand() {
  const ServerResponse response = *takeResult(m_watcherUnmuteParticipantWithLowerHand);
  if (acceptServerResponse(response, "OnComplete_UnmuteParticipantWithLowerHand",
                           "pWatcher_UnmuteParticipantWithLowerHand"))
    emit sig_UnmuteParticipantWithLowerHandComplete(response);
}

bool PlixConferenceOperations::hangUpParticipant(QString participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "hangUpParticipant");
  return startOperation("PlixConferenceOperations::hangUpParticipant", meetingBinding(), m_watcherHangUpParticipant,
                        [&](MeetingInterface *api) {
                          return api->startHangUpParticipant(
                              m_currentInfo->meetingId, m_currentInfo->conferenceCode, participantId.toStdString(),
                              CallbackInfo_s(),
                              Completion(this, &PlixConferenceOperations::OnComplete_HangUpParticipant));
                        });
}

void PlixConferenceOperations::OnComplete_HangUpParticipant() {
  const ServerResponse response = *takeResult(m_watcherHangUpParticipant);
  if (acceptServerResponse(response, "OnComplete_HangUpParticipant",
                         "OnComplete_HangUpParticipant"))
    emit sig_HangUpParticipantComplete(response);
}

// Shares the running request and the completion of the user's own leaving.
void PlixConferenceOperations::removeUserFromConferenceParticipant(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConferenceOperations::removeUserFromConferenceParticipant ParticipantID %d", participantId);
  const bool started =
      startOperation("PlixConferenceOperations::removeUserFromConferenceParticipant", meetingBinding(),
                     m_watcherRemoveUserFromConference, [&](MeetingInterface *api) {
                       return api->startRemoveUserFromConference(
                           m_currentInfo->meetingId, std::to_string(participantId), CallbackInfo_s(),
                           Completion(this, &PlixConferenceOperations::OnComplete_RemoveUserFromConference));
                     });
  if (started) m_removalTarget = true;
}

void PlixConferenceOperations::lockMeeting(bool lock) {
  TRACE_LOG(LOG_SEVERITY_INFO, "lockMeeting");
  startOperation("PlixConferenceOperations::lockMeeting", meetingBinding(), m_watcherLockMeeting,
                 [&](MeetingInterface *api) {
                   return api->startLockMeeting(m_currentInfo->meetingId, lock, CallbackInfo_s(),
                                                Completion(this, &PlixConferenceOperations::OnComplete_LockMeeting));
                 });
}

void PlixConferenceOperations::OnComplete_LockMeeting() {
  if (!m_watcherLockMeeting) {
    TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_LockMeeting is nullptr");
    return;
  }
  const ServerResponse response = *takeResult(m_watcherLockMeeting);
  if (acceptServerResponse(response, "OnComplete_LockMeeting", "OnComplete_LockMeeting"))
    emit sig_LockMeetingComplete();
}

void PlixConferenceOperations::lockConference(bool lock) {
  TRACE_LOG(LOG_SEVERITY_INFO, "lockConference");
  startOperation("PlixConferenceOperations::lockConference", meetingBinding(), m_watcherLockConference,
                 [&](MeetingInterface *api) {
                   return api->startLockConference(
                       m_currentInfo->meetingId, m_currentInfo->conferenceCode, lock, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_LockConference));
                 });
}

void PlixConferenceOperations::OnComplete_LockConference() {
  if (!m_watcherLockConference) {
    TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_LockConference Return nullptr");
    return;
  }
  const ServerResponse response = *takeResult(m_watcherLockConference);
  if (acceptServerResponse(response, "OnComplete_LockConference", "OnComplete_LockConference"))
    emit sig_LockConferenceComplete();
}

void PlixConferenceOperations::setConferenceMode(bool lectureMode) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setConferenceMode");
  startOperation("PlixConferenceOperations::setConferenceMode", meetingBinding(), m_watcherSetConferenceMode,
                 [&](MeetingInterface *api) {
                   return api->startSetConferenceMode(
                       m_currentInfo->meetingId, m_currentInfo->conferenceCode, lectureMode, CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_SetConferenceMode));
                 });
}

void PlixConferenceOperations::OnComplete_SetConferenceMode() {
  if (!m_watcherSetConferenceMode) {
    TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_SetConferenceMode Return nullptr");
    return;
  }
  const ServerResponse response = *takeResult(m_watcherSetConferenceMode);
  if (acceptServerResponse(response, "OnComplete_SetConferenceMode",
                         "OnComplete_SetConferenceMode"))
    emit sig_SetConferenceModeComplete();
}

void PlixConferenceOperations::setMeetingTopic(QString topic) {
  startOperation("PlixConferenceOperations::setMeetingTopic", meetingBinding(), m_watcherSetMeetingTopic,
                 [&](MeetingInterface *api) {
                   return api->startSetMeetingTopic(
                       m_currentInfo->meetingId, topic.toStdString(), CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_SetMeetingTopic));
                 });
}

void PlixConferenceOperations::OnComplete_SetMeetingTopic() {
  const ServerResponse response = *takeResult(m_watcherSetMeetingTopic);
  if (acceptServerResponse(response, "OnComplete_SetMeetingTopic", nullptr))
    emit sig_MeetingTopicUpdated();
}
