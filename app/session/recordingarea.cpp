/*
 * Forwards start and stop requests to the server operations and passes their answers on as
 * signals. Each request is noted in m_request before it is sent, and a confirmation copies it into
 * m_status.
 */
#include "session/recordingarea.h"

#include "session/plixconferenceoperations.h"
#include "shell/writelog.h"

RecordingArea::RecordingArea(PlixConferenceOperations *operations, QObject *parent)
    : QObject(parent), m_operations(operations) {}

void RecordingArea::startMeetingRecording() {
  TRACE_LOG(LOG_SEVERITY_INFO, "startMeetingRecording");
  m_request = eRecordingRequested;
  if (m_operations) m_operations->startMeetingRecording();
}

void RecordingArea::stopMeetingRecording() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopMeetingRecording");
  m_request = eRecordingStopped;
  if (m_operations) m_operations->stopMeetingRecording();
}

// Both fields are cleared, so a confirmation arriving late from the last meeting copies a stopped
// request.
void RecordingArea::reset() {
  m_request = eRecordingStopped;
  m_status = eRecordingStopped;
}

void RecordingArea::OnComplete_StartMeetingRecording(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConference::OnComplete_StartMeetingRecording finished");
  // Start then stop leaves m_request at 0, so the start's late answer sets 0, not 3.
  m_status = m_request;
  emit sig_StartMeetingRecordingComplete(response);
}

void RecordingArea::OnComplete_StopMeetingRecording(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_INFO, "PlixConference::OnComplete_StopMeetingRecording finished");
  m_status = m_request;
  emit sig_StopMeetingRecordingComplete(response);
}

// m_status is kept: after a failed stop, isRecordingActive() still returns true.
void RecordingArea::OnRecordingAPIFailed(ServerResponse response) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "PlixConference::OnRecordingAPIFailed finished");
  emit sig_RecordingAPIFailed(response);
}
