// The presenter role, remote control and the remote presenter's messages, as
// the façade forwards them to PresenterArea.

#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/presenterarea.h"
#include "sharing/remotecontroloperations.h"

// --- Presenter role ------------------------------------------------------------------------

void PlixConference::changePresenterRoleState(int state, QString viewerId) {
  // The state travels as a plain int and is not checked here, so PresenterArea gets exactly the
  // number the caller passed, together with the viewer's id.
  m_presenter->changePresenterRoleState(state, viewerId);
}

void PlixConference::endPresenterRole() { m_presenter->endPresenterRole(); }

// Nothing is revoked in this method. The flag leaves with the signal, so whether a screen share
// follows the revocation is up to the connected slots.
void PlixConference::revokePresenterRole(bool screenShareStartOnceRevoked) {
  emit sig_revokePresenterRole(screenShareStartOnceRevoked);
}

// A separate signal without an argument: a slot connected to sig_revokePresenterRole does not hear
// this one, and the other way round.
void PlixConference::presenterRoleRevoke() { emit sig_presenterRoleRevoke(); }

void PlixConference::handlePresenterRoleOnVideo(QString text) { emit sig_handlePresenterRoleOnVideo(text); }

void PlixConference::displayToastForSharePresenterRole() { emit sig_displayToastForSharePresenterRole(); }

void PlixConference::on_returnPresenterRole(PresenterRoleState state) { m_presenter->on_returnPresenterRole(state); }

// --- Remote control ------------------------------------------------------------------------------

void PlixConference::remoteControlReset(QString viewerId) { m_operations->remoteControlReset(viewerId); }
// These steps bypass PresenterArea and go to the operations object with the viewer's id, while
// getRemoteControlState asks PresenterArea. They return nothing, so a caller cannot read from the
// call itself whether the step was taken.
void PlixConference::remoteControlRequest(QString viewerId) { m_operations->remoteControlRequest(viewerId); }
void PlixConference::remoteControlAccept(QString viewerId) { m_operations->remoteControlAccept(viewerId); }
void PlixConference::remoteControlReject(QString viewerId) { m_operations->remoteControlReject(viewerId); }
void PlixConference::remoteControlStart(QString viewerId) { m_operations->remoteControlStart(viewerId); }
void PlixConference::remoteControlStop(QString viewerId) { m_operations->remoteControlStop(viewerId); }

void PlixConference::on_returnRemoteControl(RemoteControlState state) { m_presenter->on_returnRemoteControl(state); }

// Unlike the requests above, the set-up and tear-down of the receiving and the sending side are
// PresenterArea's work, the same object that answers for the remote control state.
void PlixConference::RemoteControlInitRecv() { m_presenter->RemoteControlInitRecv(); }
void PlixConference::RemoteControlInitSend() { m_presenter->RemoteControlInitSend(); }
void PlixConference::RemoteUnInitRecv() { m_presenter->RemoteUnInitRecv(); }
void PlixConference::RemoteUnInitSend() { m_presenter->RemoteUnInitSend(); }
void PlixConference::on_remoteCtrlUninitDone() { m_presenter->on_remoteCtrlUninitDone(); }

// The body is empty and the parameter unnamed: a report that arrives here is dropped and changes
// no state.
void PlixConference::on_RemoteStats(RemoteCtrlStatistics) {}

int PlixConference::getRemoteControlState() const { return m_presenter->getRemoteControlState(); }

bool PlixConference::isRemoteControlSending() const { return m_presenter->isRemoteControlSending(); }

void PlixConference::setRemoteControlSending(bool sending) { m_presenter->setRemoteControlSending(sending); }

void PlixConference::updateScreenSharingText(bool show) { m_presenter->updateScreenSharingText(show); }

// Input events go to the remote control operations, not to m_operations, which carries the
// request, accept and stop steps. isRemoteControlSending is not consulted on the way, so the event
// is handed on in whatever state the session is.
void PlixConference::remoteControlSendKeyMousePressEvent(RemoteCtrlEvents event) {
  m_remoteControlOperations->sendKeyMousePressEvent(event);
}

void PlixConference::remoteControlSendMouseMoveEvent(RemoteCtrlEvents event) {
  m_remoteControlOperations->sendMouseMoveEvent(event);
}

// Emits the signal and sends nothing to the server; remoteControlStop is the call that reaches the
// operations object with a viewer's id.
void PlixConference::endRemoteControl() { emit sig_endRemoteControl(); }

void PlixConference::displayToastForRemoteControl() { emit sig_displayToastForRemoteControl(); }

// --- Remote presenter -------------------------------------------------------------------------------

void PlixConference::startRemotePresenterMeetingTimer() {
  // Logged ahead of the call, so the line records that the start was asked for, not that the timer
  // runs.
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer started");
  m_operations->startRemotePresenterMeetingTimer();
}

void PlixConference::stopRemotePresenterMeetingTimer() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer stopped");
  m_operations->stopRemotePresenterMeetingTimer();
}

// The monitor id is passed on untested; the slot that receives it has to cope with a monitor that
// is no longer there.
void PlixConference::startRemotePresenterApp(int monitorId) { emit sig_startRemotePresenterApp(monitorId); }

void PlixConference::on_PresenterRoleInit() { m_presenter->on_PresenterRoleInit(); }

void PlixConference::OnComplete_GetConferenceMeetingDetailsViewerTimer(pConferenceInfo pInfo) {
  m_presenter->OnComplete_GetConferenceMeetingDetailsViewerTimer(pInfo);
}

void PlixConference::on_MessageReceivedFromViewer(QString message, QString senderId) {
  m_presenter->on_MessageReceivedFromViewer(message, senderId);
}

// A message to the viewer is a pair of strings, the text and a kind, STATUS or ERROR. Both are
// plain literals, so a changed spelling changes what the viewer receives. The kind does not follow
// from the text: HEADER_SEND_FAILED goes out as ERROR, APPLICATION_UPDATE_FAILED as STATUS.
void PlixConference::sendApplicationLaunchMessage() { m_presenter->sendMessageToViewer("APPLICATION_LAUNCH", "STATUS"); }

void PlixConference::sendAddUserMessage(QString participantId) {
  // The id is appended right after the colon with no further separator: participant "42" gives
  // "ADD_USER:42", and an empty id gives "ADD_USER:" with nothing behind it.
  m_presenter->sendMessageToViewer("ADD_USER:" + participantId, "STATUS");
}

void PlixConference::sendScreenShareStartMessage() {
  m_presenter->sendMessageToViewer("SCREEN_SHARE_STARTED", "STATUS");
  // The 3 is a fixed literal, so the line reads the same at each call and does not count messages.
  TRACE_LOG(LOG_SEVERITY_INFO, "sendScreenShareStartMessage %d", 3);
}

void PlixConference::sendScreenShareStopMessage() { m_presenter->sendMessageToViewer("SCREEN_SHARE_STOPPED", "STATUS"); }
// Tells the viewer; the windows here learn of the same failure through on_screenShareEvents, which
// emits sig_displayHeaderError and does not call this method.
void PlixConference::sendHeaderFailureMessage() { m_presenter->sendMessageToViewer("HEADER_SEND_FAILED", "ERROR"); }
void PlixConference::sendScreenCaptureFailureMessage() {
  m_presenter->sendMessageToViewer("SCREEN_CAPTURE_FAILED", "ERROR");
}
void PlixConference::sendServerConnectionErrorMessage() {
  m_presenter->sendMessageToViewer("SERVER_CONNECTION_ERROR", "STATUS");
}
void PlixConference::sendServerPermissionDeniedMessage() {
  m_presenter->sendMessageToViewer("SERVER_PERMISSION_DENIED", "ERROR");
}
// The three update messages are independent calls. No state here ties them together, so the caller
// keeps their order and sends either the complete or the failed one.
void PlixConference::sendUpdateStartMessage() { m_presenter->sendMessageToViewer("APPLICATION_UPDATE_START", "STATUS"); }
void PlixConference::sendUpdateCompleteMessage() {
  m_presenter->sendMessageToViewer("APPLICATION_UPDATE_COMPLETE", "STATUS");
}
void PlixConference::sendUpdateFailedMessage() { m_presenter->sendMessageToViewer("APPLICATION_UPDATE_FAILED", "STATUS"); }
