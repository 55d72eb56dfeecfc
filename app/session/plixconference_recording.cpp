// Recording of the meeting: forwarded to the recording area.

#include "session/plixconference.h"
#include "session/recordingarea.h"

// Passes the start and stop of a recording, the server's answers and a failed request to the
// recording area, which also answers whether a recording is active. The controller keeps no
// recording state of its own here, and the two older answers at the end skip the area and become
// signals.
void PlixConference::startMeetingRecording() { m_recording->startMeetingRecording(); }

void PlixConference::stopMeetingRecording() { m_recording->stopMeetingRecording(); }

bool PlixConference::isRecordingActive() const { return m_recording->isRecordingActive(); }

void PlixConference::OnComplete_StartMeetingRecording(ServerResponse response) {
  m_recording->OnComplete_StartMeetingRecording(response);
}

void PlixConference::OnComplete_StopMeetingRecording(ServerResponse response) {
  m_recording->OnComplete_StopMeetingRecording(response);
}

void PlixConference::OnRecordingAPIFailed(ServerResponse response) { m_recording->OnRecordingAPIFailed(response); }

// The older recording answers: nothing requests them any more.
void PlixConference::OnComplete_StartRecording(ServerResponse response) { emit sig_StartRecordingComplete(response); }

// As this bypasses the recording area, the answer of isRecordingActive is not touched here.
void PlixConference::OnComplete_StopRecording(ServerResponse response) { emit sig_StopRecordingComplete(response); }
