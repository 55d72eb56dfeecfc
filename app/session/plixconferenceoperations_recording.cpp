// Recording of the meeting on the server.

#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

void PlixConferenceOperations::startMeetingRecording() {
  startOperation("PlixConferenceOperations::startMeetingRecording", meetingBinding(), m_watcherStartMeetingRecording,
                 [&](MeetingInterface *api) {
                   return api->startStartMeetingRecording(
                       m_currentInfo->meetingId, std::to_string(m_currentInfo->properties.meetingNumericId),
                       CallbackInfo_s(), Completion(this, &PlixConferenceOperations::OnComplete_StartMeetingRecording));
                 });
}

void PlixConferenceOperations::stopMeetingRecording() {
  startOperation("PlixConferenceOperations::stopMeetingRecording", meetingBinding(), m_watcherStopMeetingRecording,
                 [&](MeetingInterface *api) {
                   return api->startStopMeetingRecording(
                       m_currentInfo->meetingId, std::to_string(m_currentInfo->properties.meetingNumericId),
                       CallbackInfo_s(), Completion(this, &PlixConferenceOperations::OnComplete_StopMeetingRecording));
                 });
}

// A failure reaches the home window as sig_RecordingAPIFailed before the
// general error texts.
void PlixConferenceOperations::completeRecording(QFutureWatcher<ServerResponse *> *&watcher, const char *completion,
                                                 void (PlixConferenceOperations::*success)(ServerResponse)) {
  const ServerResponse response = *takeResult(watcher);
  if (acceptServerResponse(response, completion, nullptr, false)) {
    (this->*success)(response);
    return;
  }
  emit sig_RecordingAPIFailed(response);
  checkServerResponseError(response);
}

void PlixConferenceOperations::OnComplete_StartMeetingRecording() {
  completeRecording(m_watcherStartMeetingRecording, "OnComplete_StartMeetingRecording",
                    &PlixConferenceOperations::sig_StartMeetingRecording);
}

void PlixConferenceOperations::OnComplete_StopMeetingRecording() {
  completeRecording(m_watcherStopMeetingRecording, "OnComplete_StopMeetingRecording",
                    &PlixConferenceOperations::sig_StopMeetingRecording);
}
