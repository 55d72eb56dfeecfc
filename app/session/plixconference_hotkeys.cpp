// The Esc hot key, in a meeting and in the remote-presenter mode.

#include "session/plixconference.h"
#include "session/sharingsessionarea.h"
#include "sharing/remotecontroloperations.h"
#include "shell/pendingfeature.h"

// An Esc that the controlling viewer injected never stops remote control.
void PlixConference::on_hotKeyPressed() {
  if (!m_remoteControlGranted) {
    emit sig_escapeKeyPressed();
  } else if (m_remoteControlOperations->isEscapeStopRequested()) {
    m_remoteControlOperations->clearEscapeStopRequest();
  } else {
    emit sig_hotKeyEvent();
  }
}

void PlixConference::on_hotKeyForRemotePresenter() {
  if (m_sharing->remotePresenterControlState() != eRemotePresenterControlInProgress) {
    emit sig_escapeKeyPressed();
  } else if (m_remoteControlOperations->isEscapeStopRequested()) {
    m_remoteControlOperations->clearEscapeStopRequest();
  } else {
    // Telling the viewer "REMOTE_CONTROL_ESCAPE" comes with the presenter-role channel.
    logPendingFeature(TRACE_FUNCTION);
  }
}
