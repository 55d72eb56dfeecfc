// Remote control offered from the participant list: the prompts that follow
// the presenter's state machine, and the banner while a viewer controls
// this computer.

#include <QDialog>

#include "chatwindows/chatdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/remotecontrolinterface.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "shell/writelog.h"

namespace {

using Buttons = ChatPromptLook::Buttons;

const ChatPromptLook kActive{"Warning", AlertImageType::Warning, "Remote Control Session \nis already in progress.",
                             Buttons::OneButton};
// The preloader form with a way to close it: a rejection withdraws the request through
// on_remoteCtrlRequestCancelled.
const ChatPromptLook kRequest{"Info", AlertImageType::Information,
                              "Requesting Remote Control \nSession. Please wait... ", Buttons::Preloader};
// No buttons are shown, so the notice is taken down by sig_closeRemoteControlAcceptDialog. 129 is
// the panel height.
const ChatPromptLook kAccepted{"Confirmed", AlertImageType::Information,
                               "Remote control passed on.\n(Press Esc to regain control)", Buttons::None, 129};
const ChatPromptLook kRejected{"Info", AlertImageType::Information, "Remote Control Session \nrequest rejected",
                               Buttons::OneButton};
const ChatPromptLook kStopped{"Info", AlertImageType::Information, "Remote Control Session \nstopped",
                              Buttons::OneButton};
const ChatPromptLook kStopping{"Info", AlertImageType::Information,
                               "Stopping Remote Control \nSession. Please wait... ", Buttons::PreloaderWithoutClose};

}  // namespace

// Must run before remoteParticipantDidSelect, which uses remoteControlInterface without a null
// test. A second call would double the connections, and each signal would then run its slot twice.
void ChatDialog::connectRemoteControl() {
  remoteControlInterface = RemoteControlInterface::getInstance();
  remoteControlInterface->Init();
  using R = RemoteControlInterface;
  using C = ChatDialog;
  R *remote = remoteControlInterface;
  connect(remote, &R::sig_remoteControlRequestDialog, this, &C::on_remoteControlRequestDialog);
  connect(remote, &R::sig_remoteControlStopDialog, this, &C::on_remoteControlStopDialog);
  connect(remote, &R::sig_remoteControlRejectDialog, this, &C::on_remoteControlRejectDialog);
  connect(remote, &R::sig_remoteControlStoppingDialog, this, &C::on_remoteControlStoppingDialog);
  connect(remote, &R::sig_closeRemoteControlProgressDialog, this, &C::on_closeRemoteControlProgressDialog);
  connect(remote, &R::sig_closeRemoteControlRequestDialog, this, &C::on_closeRemoteControlRequestDialog);
  connect(remote, &R::sig_closeRemoteControlAcceptDialog, this, &C::on_closeRemoteControlAcceptDialog);
  connect(remote, &R::sig_closeRemoteControlStoppingDialog, this, &C::on_closeRemoteControlStoppingDialog);
  connect(remote, &R::sig_remoteControlProgress, this, &C::on_remoteControlProgress);
  connect(remote, &R::sig_displayAcceptToastMessage, this, &C::on_displayAcceptToast);
  // This one comes from the conference controller, not from the remote control interface.
  connect(controller, &PlixConference::sig_closeViewerDialog, this, &C::on_closeViewerDialog);
}

// --- Offering control -----------------------------------------------------------------------

void ChatDialog::remoteParticipantDidSelect(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "remoteParticipantDidSelect %d", participantId);
  // Stored before the start call, so that a handler run during that call could still reset it to
  // -1 without being overwritten afterwards.
  remoteControlTargetId = participantId;
  // Only the two refusals are answered here: nothing is shared, or a session with someone else is
  // running. For other results the prompts follow from the interface's signals.
  switch (remoteControlInterface->RemoteControlStart(QString::number(participantId))) {
    case RemoteControlInterface::NoShare: controller->displayToastForRemoteControl(); break;
    case RemoteControlInterface::BusyWithOther:
      showPrompt(remoteControlActivePrompt, kActive, &ChatDialog::on_OkActiveButtonPressed);
      break;
    default: break;
  }
}

void ChatDialog::on_remoteControlRequestDialog() {
  showPrompt(remoteControlRequestPrompt, kRequest, nullptr);
  // The prompt is null if no alert could be made. As an open prompt is reused, the unique
  // connection keeps one rejection from sending two cancels.
  if (remoteControlRequestPrompt)
    connect(remoteControlRequestPrompt, &QDialog::rejected, this, &ChatDialog::on_remoteCtrlRequestCancelled,
            Qt::UniqueConnection);
}

// Passes the cancel on and leaves the prompt's pointer alone; on_closeRemoteControlRequestDialog
// is what clears it.
void ChatDialog::on_remoteCtrlRequestCancelled() { remoteControlInterface->RemoteControlRequestCancel(); }

void ChatDialog::on_closeRemoteControlRequestDialog() { closePrompt(remoteControlRequestPrompt); }

void ChatDialog::on_displayAcceptToast() {
  showPrompt(remoteControlAcceptedNotice, kAccepted, nullptr);
}

void ChatDialog::on_closeRemoteControlAcceptDialog() { closePrompt(remoteControlAcceptedNotice); }

void ChatDialog::on_remoteControlRejectDialog() {
  // -1 stands for no target. Rejecting, stopping and having stopped all reset it.
  remoteControlTargetId = -1;
  showPrompt(remoteControlRejectedPrompt, kRejected, &ChatDialog::on_OkRejectButtonPressed);
}

void ChatDialog::on_remoteControlStopDialog() {
  remoteControlTargetId = -1;
  showPrompt(remoteControlStoppedPrompt, kStopped, &ChatDialog::on_OkStopButtonPressed);
}

void ChatDialog::on_remoteControlStoppingDialog() {
  // The target is dropped as soon as stopping begins, not when it has finished.
  remoteControlTargetId = -1;
  showPrompt(remoteControlStoppingPrompt, kStopping, nullptr);
}

void ChatDialog::on_closeRemoteControlStoppingDialog() {
  // Without an open stopping prompt nothing changes here, and the Esc hot key in particular is
  // left as it was.
  if (!remoteControlStoppingPrompt) return;
  remoteControlTargetId = -1;
  closePrompt(remoteControlStoppingPrompt);
  // The accepted notice offers Esc for regaining control, so the hot key is given up once the
  // stopping is over.
  controller->registerHotKeyEscEvent(false);
}

void ChatDialog::on_OkActiveButtonPressed() { closePrompt(remoteControlActivePrompt); }
void ChatDialog::on_OkRejectButtonPressed() { closePrompt(remoteControlRejectedPrompt); }
void ChatDialog::on_OkStopButtonPressed() { closePrompt(remoteControlStoppedPrompt); }

// --- The banner -------------------------------------------------------------------------------

void ChatDialog::on_remoteControlProgress(QString viewerName, QString viewerIPAdress) {
  // Name and address are handed over only when the banner is made. A progress signal that arrives
  // while one exists brings that banner to the front with the details it already has.
  if (!remoteControlProgressBanner) {
    // Having no parent makes the banner a window of its own, which the panel does not delete as a
    // child; on_destroyProgress has to do it.
    remoteControlProgressBanner = new RemoteSharingProgressDialog(nullptr, viewerName, viewerIPAdress);
    connect(remoteControlProgressBanner, &RemoteSharingProgressDialog::sig_destroyRemoteProgress, this,
            &ChatDialog::on_destroyProgress);
  }
  // Also brings the banner back if it was minimised.
  remoteControlProgressBanner->showNormal();
  remoteControlProgressBanner->raise();
  remoteControlProgressBanner->activateWindow();
}

void ChatDialog::on_closeRemoteControlProgressDialog() {
  // The hot key is released only when there was a banner to close, so a repeated signal has no
  // effect.
  if (!remoteControlProgressBanner) return;
  on_destroyProgress();
  controller->registerHotKeyEscEvent(false);
}

// Reached from the banner's own signal as well as from on_closeRemoteControlProgressDialog, hence
// the deferred deletion. Clearing the pointer lets the next progress signal build a new banner
// with fresh details. The Esc hot key is not touched on this path.
void ChatDialog::on_destroyProgress() {
  if (!remoteControlProgressBanner) return;
  remoteControlProgressBanner->close();
  remoteControlProgressBanner->deleteLater();
  remoteControlProgressBanner = nullptr;
}

// --- The viewer's window --------------------------------------------------------------------

void ChatDialog::on_closeViewerDialog() {
  // Puts the state machine straight back to Idle; no prompt is opened or closed here.
  if (remoteControlInterface) remoteControlInterface->setState(RemoteControlInterface::Idle);
}
