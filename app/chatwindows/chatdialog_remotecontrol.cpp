// Remote control offered from the participant list: the prompts that follow
// the presenter's state machine, and the banner while a viewer controls
// this computer.

#include <QDialog>

#include "chatwindows/chatdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/remotecontrolinterface.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "shell/launchmodes.h"
#include "shell/launchwindows.h"
#include "shell/writelog.h"

// Title, icon, text and buttons of one prompt.
struct RemoteControlPromptLook {
  enum class Buttons { OneCentre, None, PreloaderWithClose, Preloader };
  const char *title;
  AlertImageType image;
  const char *text;
  Buttons buttons;
};

namespace {

using PromptLook = RemoteControlPromptLook;
using Buttons = RemoteControlPromptLook::Buttons;

const PromptLook kActive{"Warning", AlertImageType::Warning, "Remote Control Session \nis already in progress.",
                         Buttons::OneCentre};
const PromptLook kRequest{"Info", AlertImageType::Information, "Requesting Remote Control \nSession. Please wait... ",
                          Buttons::PreloaderWithClose};
const PromptLook kAccepted{"Confirmed", AlertImageType::Information,
                           "Remote control passed on.\n(Press Esc to regain control)", Buttons::None};
const PromptLook kRejected{"Info", AlertImageType::Information, "Remote Control Session \nrequest rejected",
                           Buttons::OneCentre};
const PromptLook kStopped{"Info", AlertImageType::Information, "Remote Control Session \nstopped", Buttons::OneCentre};
const PromptLook kStopping{"Info", AlertImageType::Information, "Stopping Remote Control \nSession. Please wait... ",
                           Buttons::Preloader};

}  // namespace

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
  connect(controller, &PlixConference::sig_closeViewerDialog, this, &C::on_closeViewerDialog);
}

// --- Prompts ------------------------------------------------------------------------------------

// Reused while it exists; one-button prompts close through the slot.
void ChatDialog::showRemoteControlPrompt(QPointer<QDialog> &prompt, const RemoteControlPromptLook &look,
                                         void (ChatDialog::*closing)()) {
  if (!prompt) {
    const auto &createAlert = LaunchState::instance().windows.createAlert;
    if (!createAlert) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "%s", look.text);
      return;
    }
    LaunchAlert *alert = createAlert();
    prompt = alert->launchDialog();
    prompt->setParent(this, prompt->windowFlags());
    prompt->setObjectName("remoteControlPrompt");
    if (closing) {
      connect(prompt, &QDialog::accepted, this, closing);
      connect(prompt, &QDialog::rejected, this, closing);
    }
  }
  if (auto *alert = dynamic_cast<LaunchAlert *>(prompt.data())) {
    alert->setTitle(look.title);
    alert->setDisplayImage(look.image);
    alert->setDescription(look.text);
    switch (look.buttons) {
      case Buttons::OneCentre: alert->setSingleButtonMode(true); break;
      case Buttons::None: alert->hideAllButtons(true); break;
      case Buttons::PreloaderWithClose: alert->showPreloader(true); break;
      case Buttons::Preloader: alert->showPreloader(false); break;
    }
  }
  prompt->show();
  prompt->raise();
}

void ChatDialog::closeRemoteControlPrompt(QPointer<QDialog> &prompt) {
  if (!prompt) return;
  QDialog *closing = prompt.data();
  prompt = nullptr;
  closing->disconnect(this);
  closing->hide();
  closing->close();
  closing->deleteLater();
}

// --- Offering control -----------------------------------------------------------------------

void ChatDialog::remoteParticipantDidSelect(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "remoteParticipantDidSelect %d", participantId);
  remoteControlTargetId = participantId;
  switch (remoteControlInterface->RemoteControlStart(QString::number(participantId))) {
    case RemoteControlInterface::NoShare: controller->displayToastForRemoteControl(); break;
    case RemoteControlInterface::BusyWithOther:
      showRemoteControlPrompt(remoteControlActivePrompt, kActive, &ChatDialog::on_OkActiveButtonPressed);
      break;
    default: break;
  }
}

void ChatDialog::on_remoteControlRequestDialog() {
  showRemoteControlPrompt(remoteControlRequestPrompt, kRequest, nullptr);
  if (remoteControlRequestPrompt)
    connect(remoteControlRequestPrompt, &QDialog::rejected, this, &ChatDialog::on_remoteCtrlRequestCancelled,
            Qt::UniqueConnection);
}

void ChatDialog::on_remoteCtrlRequestCancelled() { remoteControlInterface->RemoteControlRequestCancel(); }

void ChatDialog::on_closeRemoteControlRequestDialog() { closeRemoteControlPrompt(remoteControlRequestPrompt); }

void ChatDialog::on_displayAcceptToast() {
  showRemoteControlPrompt(remoteControlAcceptedNotice, kAccepted, nullptr);
}

void ChatDialog::on_closeRemoteControlAcceptDialog() { closeRemoteControlPrompt(remoteControlAcceptedNotice); }

void ChatDialog::on_remoteControlRejectDialog() {
  remoteControlTargetId = -1;
  showRemoteControlPrompt(remoteControlRejectedPrompt, kRejected, &ChatDialog::on_OkRejectButtonPressed);
}

void ChatDialog::on_remoteControlStopDialog() {
  remoteControlTargetId = -1;
  showRemoteControlPrompt(remoteControlStoppedPrompt, kStopped, &ChatDialog::on_OkStopButtonPressed);
}

void ChatDialog::on_remoteControlStoppingDialog() {
  remoteControlTargetId = -1;
  showRemoteControlPrompt(remoteControlStoppingPrompt, kStopping, nullptr);
}

void ChatDialog::on_closeRemoteControlStoppingDialog() {
  if (!remoteControlStoppingPrompt) return;
  remoteControlTargetId = -1;
  closeRemoteControlPrompt(remoteControlStoppingPrompt);
  controller->registerHotKeyEscEvent(false);
}

void ChatDialog::on_OkActiveButtonPressed() { closeRemoteControlPrompt(remoteControlActivePrompt); }
void ChatDialog::on_OkRejectButtonPressed() { closeRemoteControlPrompt(remoteControlRejectedPrompt); }
void ChatDialog::on_OkStopButtonPressed() { closeRemoteControlPrompt(remoteControlStoppedPrompt); }

// --- The banner -------------------------------------------------------------------------------

void ChatDialog::on_remoteControlProgress(QString viewerName, QString viewerIPAdress) {
  if (!remoteControlProgressBanner) {
    remoteControlProgressBanner = new RemoteSharingProgressDialog(nullptr, viewerName, viewerIPAdress);
    connect(remoteControlProgressBanner, &RemoteSharingProgressDialog::sig_destroyRemoteProgress, this,
            &ChatDialog::on_destroyProgress);
  }
  remoteControlProgressBanner->showNormal();
  remoteControlProgressBanner->raise();
  remoteControlProgressBanner->activateWindow();
}

void ChatDialog::on_closeRemoteControlProgressDialog() {
  if (!remoteControlProgressBanner) return;
  on_destroyProgress();
  controller->registerHotKeyEscEvent(false);
}

void ChatDialog::on_destroyProgress() {
  if (!remoteControlProgressBanner) return;
  remoteControlProgressBanner->close();
  remoteControlProgressBanner->deleteLater();
  remoteControlProgressBanner = nullptr;
}

// --- The viewer's window --------------------------------------------------------------------

void ChatDialog::on_closeViewerDialog() {
  if (remoteControlInterface) remoteControlInterface->setState(RemoteControlInterface::Idle);
}

void ChatDialog::on_closeVideoDialog() {
  on_closeViewerDialog();
  controller->revokePresenterRole(false);
}
