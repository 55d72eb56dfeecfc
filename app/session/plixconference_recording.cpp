// Recording of the meeting: the request the user made and the state the
// server confirmed.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

namespace {

// The recording request of a start; a stop asks for 0.
constexpr int kRecordingRequested = 3;

}  // namespace

void PlixConference::startMeetingRecording() {
  TRACE_LOG(LOG_SEVERITY_INFO, "startMeetingRecording");
  m_recordingRequest = kRecordingRequested;
  m_operations->startMeetingRecording();
}

void PlixConference::stopMeetingRecording() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopMeetingRecording");
  m_recordingRequest = 0;
  m_operations->stopMeetingRecording();
}

// A confirmation takes over the last request, so a stop asked while a start
// was pending leaves the recording stopped.
void PlixConference::OnComplete_StartMeetingRecording(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConference::OnComplete_StartMeetingRecording finished");
  m_recordingStatus = m_recordingRequest;
  emit sig_StartMeetingRecordingComplete(response);
}

void PlixConference::OnComplete_StopMeetingRecording(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConference::OnComplete_StopMeetingRecording finished");
  m_recordingStatus = m_recordingRequest;
  emit sig_StopMeetingRecordingComplete(response);
}

void PlixConference::OnRecordingAPIFailed(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "PlixConference::OnRecordingAPIFailed finished");
  emit sig_RecordingAPIFailed(response);
}

// The older recording answers: nothing requests them any more.
void PlixConference::OnComplete_StartRecording(ServerResponse response) { emit sig_StartRecordingComplete(response); }

void PlixConference::OnComplete_StopRecording(ServerResponse response) { emit sig_StopRecordingComplete(response); }
