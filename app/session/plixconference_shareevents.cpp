// The screen share's completions and events as the controller turns them
// into signals for the windows.

#include "session/plixconference.h"
#include "session/sharingsessionarea.h"
#include "sharing/screenshareoperations.h"
#include "shell/writelog.h"

void PlixConference::on_screenShareStartComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenShareStartComplete");
  m_screenShareActive = true;
  // Stopped while the capture started (a lock, a sleep): the end follows at
  // once, and the windows, which already stop, are not told of a start.
  if (m_sharing->isStopAsked()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "The screen share started after its stop was asked for");
    return;
  }
  emit sig_sessionStarted(true);
  if (m_sharing->remotePresenterControlState() != eRemotePresenterControlInProgress) return;
  m_screenShareOperations->ScreenShareSetAppHideState(ScreenShareOperations::eAppWindowsShown);
  emit sig_unhideAllWindows(false);
}

void PlixConference::on_screenShareEndComplete() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenShareEndComplete");
  m_screenShareActive = false;
  emit sig_sessionEnded(true, true);
}

void PlixConference::on_screenShareEvents(ScreenShareMessage message) {
  const char *name = screenShareEventName(message.eventCode);
  if (!name || message.eventCode == CAMERA_CAPTURE_FAILED) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", name);
  switch (message.eventCode) {
    case SCREEN_CAPTURE_FAILED: emit sig_displayScreenCaptureError(); break;
    case SERVER_PERMISSION_DENIED: emit sig_tokenFailed(); break;
    case HEADER_SEND_FAILED: emit sig_displayHeaderError(); break;
    case SERVER_CONNECTION_ERROR: emit sig_displayAlertServerError(); break;
    case PROXY_AUTH_INFO:
      message.proxyUser[sizeof message.proxyUser - 1] = '\0';
      message.proxyPassword[sizeof message.proxyPassword - 1] = '\0';
      m_screenShareOperations->ScreenSharePause();
      on_ProxyError(QString::fromUtf8(message.proxyUser), QString::fromUtf8(message.proxyPassword));
      m_screenShareOperations->ScreenShareConfiguration(ScreenShareOperations::eConfigProxy, nullptr, {});
      m_screenShareOperations->ScreenShareResume();
      break;
    default: break;
  }
}
