// Presenter mode (the shared screen in the grid's main view, actual size,
// taking the role back) and the remote-control prompts of the video window.

#include <QPushButton>

#include "session/plixconference.h"
#include "sharingwindows/remotecontrolhostinterface.h"
#include "shell/writelog.h"
#include "videowindows/videoalerts.h"
#include "videowindows/videodialog.h"
#include "videowindows/videowindowlook.h"

namespace {

// Reacts to the presenter role and to remote-control offers while the video window is in use. Each
// prompt has its own QPointer: openPrompt fills and shows it, the answer comes back through a
// slot, and closePrompt discards it. The remote-control prompts are raised by signals of
// RemoteControlHostInterface, and the answers go back to it as signals of this window. The
// presenter half keeps the presenter's name and the mode flags, which decide whether incoming
// frames are drawn and at what size.
const char *kRemoteControl = "Remote Control";

}  // namespace

// --- Prompts ----------------------------------------------------------------------------------

void VideoDialog::openPrompt(QPointer<QDialog> &prompt, const QString &title, AlertImageType image,
                             const QString &text, bool singleButton, void (VideoDialog::*accepted)(),
                             void (VideoDialog::*rejected)()) {
  LaunchAlert *alert = nullptr;
  // The answer slots are connected just once, when the dialog is created. A prompt that is still
  // open is reused with fresh text; connecting again here would make one click run its slot twice.
  if (!prompt) {
    alert = VideoAlerts::create(this);
    prompt = alert->launchDialog();
    connect(prompt, &QDialog::accepted, this, accepted);
    connect(prompt, &QDialog::rejected, this, rejected);
  } else {
    alert = dynamic_cast<LaunchAlert *>(prompt.data());
  }
  if (alert) {
    alert->setTitle(title);
    alert->setDisplayImage(image);
    alert->setDescription(text);
    alert->setSingleButtonMode(singleButton);
  }
  const QRect window = geometry();
  // The size has to follow the new text before the centre is worked out. For a window at x 100 and
  // 1000 wide, center().x() is 599, so a prompt 400 wide is moved to x 399.
  prompt->adjustSize();
  prompt->move(window.center() - QPoint(prompt->width() / 2, prompt->height() / 2));
  prompt->setModal(true);
  // show() returns at once, unlike exec(), so the caller goes on while the modal prompt waits. The
  // answer arrives later through the connected slots.
  prompt->show();
}

void VideoDialog::closePrompt(QPointer<QDialog> &prompt) {
  if (!prompt) return;
  // Cutting the connections first means that a prompt closed by the program can no longer report
  // an answer to this window.
  prompt->disconnect(this);
  prompt->hide();
  // closePrompt often runs inside a slot called by the prompt's own signal, so the dialog must
  // outlive that call. Deletion waits for the event loop, and the null pointer set next makes the
  // next openPrompt build and connect a new dialog.
  prompt->deleteLater();
  prompt = nullptr;
}

QDialog *VideoDialog::openPrompt() const {
  // The first visible prompt in this order is returned when several are open; one that exists but
  // is hidden is passed over.
  for (const QPointer<QDialog> &prompt : {presenterRevokeDialog, remoteControlRequestDialog,
                                          remoteControlStartedDialog, remoteControlStoppedDialog,
                                          remoteControlCancelledDialog})
    if (prompt && prompt->isVisible()) return prompt.data();
  return nullptr;
}

void VideoDialog::on_RoleRevokeButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RoleRevokeButton_clicked");
  openPrompt(presenterRevokeDialog, "Warning", AlertImageType::Warning,
             "Presenter is sharing screen. Closing window will revoke the presenter role.", false,
             &VideoDialog::on_AcceptButtonClicked, &VideoDialog::on_RejectButtonClicked);
}

void VideoDialog::on_AcceptButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_AcceptButtonClicked");
  presenterRoleRevoke();
}

void VideoDialog::on_RejectButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RejectButtonClicked");
  closePrompt(presenterRevokeDialog);
}

void VideoDialog::on_RemoteControlRequestReceived() {
  openPrompt(remoteControlRequestDialog, kRemoteControl, AlertImageType::Information,
             "Your presenter wants to pass remote control over to you.", false,
             &VideoDialog::on_AcceptRemoteControlButtonClicked, &VideoDialog::on_RejectRemoteControlButtonClicked);
}

void VideoDialog::on_AcceptRemoteControlButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_AcceptRemoteControlButtonClicked");
  // The prompt is closed before the answer is emitted, so the receiver already finds the request
  // gone. The reject slot keeps the same order.
  closePrompt(remoteControlRequestDialog);
  emit sig_remoteControlOfferAnswered(true);
}

void VideoDialog::on_RejectRemoteControlButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RejectRemoteControlButtonClicked");
  closePrompt(remoteControlRequestDialog);
  emit sig_remoteControlOfferAnswered(false);
}

// Both outcomes of this one-button prompt lead to the same slot, so dismissing it with Escape
// counts as pressing OK. That slot emits sig_remoteControlStartNoticed, which connectRemoteControl
// ties to stopRemoteStartTimer.
void VideoDialog::on_RemoteControlSessionStartReceived() {
  openPrompt(remoteControlStartedDialog, kRemoteControl, AlertImageType::Information,
             "You are now remotely controlling the presenter computer.", true,
             &VideoDialog::on_RemoteControlStartedOkButtonClicked, &VideoDialog::on_RemoteControlStartedOkButtonClicked);
}

void VideoDialog::on_RemoteControlStartedOkButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoteControlStartedOkButtonClicked");
  closePrompt(remoteControlStartedDialog);
  emit sig_remoteControlStartNoticed();
}

void VideoDialog::on_RemoteControlSessionStopReceived() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoteControlSessionStopReceived");
  openPrompt(remoteControlStoppedDialog, kRemoteControl, AlertImageType::Information,
             "Remote control session stopped and taken back by the presenter. You can continue viewing the "
             "presenter screen.",
             true, &VideoDialog::on_RemoteControlStoppedOkButtonClicked,
             &VideoDialog::on_RemoteControlStoppedOkButtonClicked);
}

void VideoDialog::on_RemoteControlStoppedOkButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoteControlStoppedOkButtonClicked");
  closePrompt(remoteControlStoppedDialog);
}

void VideoDialog::on_RemoteControlSessionCancelReceived() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoteControlSessionCancelReceived");
  // A cancelled offer can no longer be answered: the request prompt goes first, without emitting
  // sig_remoteControlOfferAnswered, and the notice then takes its place.
  closePrompt(remoteControlRequestDialog);
  openPrompt(remoteControlCancelledDialog, kRemoteControl, AlertImageType::Information,
             "Remote control session cancelled by the presenter.You can continue viewing the presenter screen.", true,
             &VideoDialog::on_RemoteControlCancelledOkButtonClicked,
             &VideoDialog::on_RemoteControlCancelledOkButtonClicked);
}

void VideoDialog::on_RemoteControlCancelledOkButtonClicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_RemoteControlCancelledOkButtonClicked");
  closePrompt(remoteControlCancelledDialog);
}

void VideoDialog::on_destroyConfirmationDialog() {}

void VideoDialog::on_setScreenSharingStatus(bool) {}

// --- Presenter mode -------------------------------------------------------------------------------

void VideoDialog::on_handlePresenterRoleOnVideo(QString name) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_handlePresenterRoleOnVideo");
  // The name is kept because on_displayScreenSharingText passes it to the view again whenever
  // sharing starts or pauses.
  presenterName = name;
  ui->RoleRevokeButton->show();
  ui->actualSize->show();
  ui->videoViewFrame->setPresenterName(name);
  ui->videoViewFrame->setPresenterTilePresent(true);
  // The mode is set before the meeting box rule and the layout run, so both work with the new
  // state.
  presenterMode = true;
  applyMeetingBoxRule();
  layOut();
}

void VideoDialog::on_updatePresenterRoleStateClosed() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_updatePresenterRoleStateClosed");
  presenterMode = false;
  ui->videoViewFrame->setPresenterTilePresent(false);
  ui->videoViewFrame->clearPresenterState();
  ui->videoViewFrame->setPresenterName(QString());
  ui->RoleRevokeButton->hide();
  // The next presenter starts scaled to fit: the flag, the picture and the tool tip go back
  // together, so that the first click on the button switches to actual size again.
  actualSizeMode = false;
  ui->actualSize->setStyleSheet(VideoWindowLook::stillPictureButton("ic-nav-actualsize"));
  ui->actualSize->setToolTip("Actual Size");
  ui->actualSize->hide();
  // With the role gone there is nothing left to take back, so an open revoke question is closed as
  // if it had been declined.
  on_RejectButtonClicked();
  for (Conf_Meeting_Participant &entry : videoParticipants) {
    if (entry.participantRoleId != ParticipantRole::kPresenter) continue;
    Conf_Meeting_Participant changed = entry;
    changed.participantRoleId = ParticipantRole::kAttendee;
    // The carousel is told from six video participants on; the fixed layouts cover one to five.
    // The list entry is overwritten after this call, so it still holds the presenter role while
    // the view is updated.
    if (countVideoCapable() > 5) ui->videoViewFrame->updateCarousel(changed, VideoFrame::StateChange);
    entry = changed;
  }
  const bool remoteVideo = std::any_of(videoParticipants.begin(), videoParticipants.end(),
                                       [](const Conf_Meeting_Participant &p) {
                                         return p.videoCapable && !ParticipantRole::isHost(p);
                                       });
  applyMeetingBoxRule();
  // The window stays while the local video runs or a participant other than the host has video.
  // With neither, it asks to be closed instead of laying out an empty grid.
  if (controller->isVideoActive() || remoteVideo)
    layOut();
  else
    emit sig_closeVideoPresenterRole();
}

void VideoDialog::on_displayScreenSharingText(bool sharing) {
  presenterNotSharing = !sharing;
  ui->videoViewFrame->updatePresenterView(sharing, presenterName);
}

void VideoDialog::on_displayViewerFrame(QSharedPointer<unsigned char> frame, int width, int height) {
  // Frames that arrive after sharing has paused are dropped here, so they cannot paint over the
  // view set by updatePresenterView(false, ...).
  if (presenterNotSharing) return;
  // The check of isRemoteControlSending lets the first drawn frame switch sending on without
  // repeating the call for every later frame.
  if (controller->getRemoteControlState() == 1 && !controller->isRemoteControlSending())
    controller->setRemoteControlSending(true);
  const QSharedPointer<QImage> image = wrapFrame(frame, width, height);
  if (image) ui->videoViewFrame->displayPresenterFrame(width, height, image, actualSizeMode);
  // Viewer 0 is reported as displayed even when wrapFrame gave no image, so the report does not
  // depend on a successful draw.
  controller->frameDisplayed(0);
}

void VideoDialog::on_actualSize_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_actualSize_clicked");
  // Picture and tool tip name what the next click does, not the present mode: in actual size the
  // button offers "Scale To Fit". Later frames carry the flag too, through on_displayViewerFrame.
  actualSizeMode = !actualSizeMode;
  ui->actualSize->setStyleSheet(VideoWindowLook::stillPictureButton(actualSizeMode ? "ic-nav-scaletofit" : "ic-nav-actualsize"));
  ui->actualSize->setToolTip(actualSizeMode ? "Scale To Fit" : "Actual Size");
  ui->actualSize->show();
  ui->videoViewFrame->setMainViewActualSize(actualSizeMode);
}

// The question, when open, is answered by this: the role, when it is with
// another participant, is taken back, and the share of this user is not
// started afterwards.
void VideoDialog::presenterRoleRevoke() {
  TRACE_LOG(LOG_SEVERITY_INFO, "presenterRoleRevoke");
  closePrompt(presenterRevokeDialog);
  // The role is checked at the moment of the answer, since it may have come back while the
  // question was open.
  if (controller->isPresenterRolePassed()) controller->revokePresenterRole(false);
}

// The viewer's remote-control state machine asks, the window answers.
void VideoDialog::connectRemoteControl() {
  using H = RemoteControlHostInterface;
  using V = VideoDialog;
  // Run this once per window. Qt adds a new connection on each call, so a second run would deliver
  // each signal twice and answer an offer twice.
  H *host = H::getInstance();
  connect(host, &H::sig_displayRemoteControlSelection, this, &V::on_RemoteControlRequestReceived);
  connect(host, &H::sig_displayRemoteControlStarts, this, &V::on_RemoteControlSessionStartReceived);
  connect(host, &H::sig_displayRemoteControlStop, this, &V::on_RemoteControlSessionStopReceived);
  connect(host, &H::sig_displayRemoteControlCancel, this, &V::on_RemoteControlSessionCancelReceived);
  connect(host, &H::sig_destroyConfirmationDialog, this, &V::on_destroyConfirmationDialog);
  connect(this, &V::sig_remoteControlOfferAnswered, host, &H::answerOffer);
  connect(this, &V::sig_remoteControlStartNoticed, host, &H::stopRemoteStartTimer);
}
