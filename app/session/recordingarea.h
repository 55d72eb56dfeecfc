#pragma once

#include <QObject>

#include "records/enginemetatypes.h"
#include "session/sessioncodes.h"

class PlixConferenceOperations;

// The meeting recording: the request the user made last and the state the
// server confirmed. A confirmation takes over the last request, so a stop
// asked while a start was pending leaves the recording stopped; a failed
// request changes nothing. GUI thread.
class RecordingArea : public QObject {
  Q_OBJECT
 public:
  // operations: where the requests go; null keeps the requests only.
  RecordingArea(PlixConferenceOperations *operations, QObject *parent);

  void startMeetingRecording();
  void stopMeetingRecording();
  // True once the server confirmed a start, until it confirms a stop.
  bool isRecordingActive() const { return m_status != eRecordingStopped; }
  // A new meeting starts without a recording.
  void reset();

  void OnComplete_StartMeetingRecording(ServerResponse response);
  void OnComplete_StopMeetingRecording(ServerResponse response);
  void OnRecordingAPIFailed(ServerResponse response);

 signals:
  void sig_StartMeetingRecordingComplete(ServerResponse response);
  void sig_StopMeetingRecordingComplete(ServerResponse response);
  void sig_RecordingAPIFailed(ServerResponse response);

 private:
  PlixConferenceOperations *m_operations;
  RecordingState m_request = eRecordingStopped;
  RecordingState m_status = eRecordingStopped;
};
