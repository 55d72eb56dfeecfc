// The sharing session on the server (SharingSessionArea), opened before and
// closed after the screen capture.

#include "session/plixconference.h"
#include "session/sharingsessionarea.h"
#include "shell/writelog.h"

void PlixConference::screenShareStart() { m_sharing->screenShareStart(); }

void PlixConference::screenShareStartAgain() { m_sharing->screenShareStartAgain(); }

void PlixConference::OnComplete_StartSession(bool success, QString token) {
  m_sharing->OnComplete_StartSession(success, token);
}

void PlixConference::screenShareStop(bool stopCapture) {
  TRACE_LOG(LOG_SEVERITY_INFO, "screenShareStop");
  m_sharing->screenShareStop(stopCapture);
}

void PlixConference::OnComplete_EndSession(bool success) { m_sharing->OnComplete_EndSession(success); }
