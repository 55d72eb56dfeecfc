// Recording of the meeting on the server.

#include <string>

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"

// Asks the server to start or stop recording the meeting and turns the answer into a signal. Both
// requests go out on the meeting binding and name the meeting twice, by its id and by its number
// written as text. Both answers meet in completeRecording, which is handed the signal to emit on
// success, so starting and stopping share one rule for success and failure.
void PlixConferenceOperations::startMeetingRecording() {
  m_startMeetingRecording.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StartMeetingRecording, done, m_currentInfo->meetingId,
                      std::to_string(m_currentInfo->properties.meetingNumericId), CallbackInfo_s());
  });
}

void PlixConferenceOperations::stopMeetingRecording() {
  m_stopMeetingRecording.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::StopMeetingRecording, done, m_currentInfo->meetingId,
                      std::to_string(m_currentInfo->properties.meetingNumericId), CallbackInfo_s());
  });
}

// A failure reaches the home window as sig_RecordingAPIFailed before the
// general error texts.
void PlixConferenceOperations::completeRecording(const ServerResponse &response,
                                                 void (PlixConferenceOperations::*success)(ServerResponse)) {
  if (acceptServerResponse(response, nullptr, false)) {
    (this->*success)(response);
    // Leaves here so that a confirmed answer reaches neither of the failure calls below.
    return;
  }
  emit sig_RecordingAPIFailed(response);
  checkServerResponseError(response);
}

void PlixConferenceOperations::OnComplete_StartMeetingRecording(ServerResponse *result) {
  // A Qt signal is an ordinary member function, so its address can be passed on and called later,
  // which emits it.
  completeRecording(*result, &PlixConferenceOperations::sig_StartMeetingRecording);
}

void PlixConferenceOperations::OnComplete_StopMeetingRecording(ServerResponse *result) {
  completeRecording(*result, &PlixConferenceOperations::sig_StopMeetingRecording);
}
