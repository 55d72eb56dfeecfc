// The Esc hot key, in a meeting and in the remote-presenter mode.

#include "session/plixconference.h"
#include "sharing/remotecontroloperations.h"
#include "shell/pendingfeature.h"

namespace {

// The remote-presenter control state while the viewer controls the screen.
constexpr int kRemotePresenterControlInProgress = 3;

}  // namespace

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
  if (m_remotePresenterControlState != kRemotePresenterControlInProgress) {
    emit sig_escapeKeyPressed();
  } else if (m_remoteControlOperations->isEscapeStopRequested()) {
    m_remoteControlOperations->clearEscapeStopRequest();
  } else {
    // Telling the viewer "REMOTE_CONTROL_ESCAPE" comes with the presenter-role channel.
    logPendingFeature(TRACE_FUNCTION);
  }
}
