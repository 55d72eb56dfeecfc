// The sharing session on the server, opened before and closed after the
// screen capture.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "sharing/screenshareoperations.h"
#include "shell/writelog.h"

void PlixConference::screenShareStart() {
  if (m_presenterRolePassed) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Presenter role passed. Can not start sharing.");
    return;
  }
  m_operations->startSession(m_remotePresenterSessionId, QString::number(m_operations->getSelfParticipantId()));
}

void PlixConference::screenShareStartAgain() {
  TRACE_LOG(LOG_SEVERITY_INFO, "isPresenterRemoteControlInProgress = %d",
            int(m_remotePresenterControlState));
  m_operations->startSession(m_remotePresenterSessionId, QString::number(m_operations->getSelfParticipantId()));
}

// The capture reports its start later through on_screenShareStartComplete.
void PlixConference::OnComplete_StartSession(bool success, QString token) {
  if (success)
    m_screenShareOperations->ScreenShareInit(m_operations->getPConferenceInfo(), m_channelTokens, token);
  else
    emit sig_sessionStarted(false);
}

void PlixConference::screenShareStop(bool stopCapture) {
  m_stopCaptureOnSessionEnd = stopCapture;
  TRACE_LOG(LOG_SEVERITY_INFO, "screenShareStop");
  m_operations->endSession(m_remotePresenterSessionId);
}

// Whatever the server answered, the capture stops when the caller asked.
void PlixConference::OnComplete_EndSession(bool) {
  if (m_stopCaptureOnSessionEnd) m_screenShareOperations->ScreenShareStop();
}
