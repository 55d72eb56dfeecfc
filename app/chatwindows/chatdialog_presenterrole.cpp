// The presenter role from the panel: passing it to a participant of the
// list, and the prompts that follow the hand-over.

#include "chatwindows/chatdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/presenterroleinterface.h"
#include "shell/launchmodes.h"
#include "shell/writelog.h"

void ChatDialog::connectPresenterRole() {
  presenterRoleInterface = PresenterRoleInterface::getInstance();
  presenterRoleInterface->init();
  using P = PresenterRoleInterface;
  using D = ChatDialog;
  connect(presenterRoleInterface, &P::sig_presenterRoleStoppingDialog, this, &D::on_passingPresenterRoleStoppingDialog);
  connect(presenterRoleInterface, &P::sig_closePresenterRoleStoppingDialog, this,
          &D::on_closePresenterRoleStoppingDialog);
  connect(presenterRoleInterface, &P::sig_presenterRoleRequestDialog, this, &D::on_presenterRoleRequestDialog);
  connect(presenterRoleInterface, &P::sig_closePresenterRoleRequestDialog, this,
          &D::on_closePresenterRoleRequestDialog);
  connect(presenterRoleInterface, &P::sig_closePresenterRoleAcceptDialog, this, &D::on_closePresenterRoleAcceptDialog);
  connect(presenterRoleInterface, &P::sig_displayAcceptPresenterMessage, this, &D::on_displayAcceptPresenterMessage);
  connect(presenterRoleInterface, &P::sig_presenterRoleRejectDialog, this, &D::on_presenterRoleRejectDialog);
  connect(presenterRoleInterface, &P::sig_presenterRoleStopDialog, this, &D::on_presenterRoleStopDialog);
  connect(presenterRoleInterface, &P::sig_screenScreenShareCanStart, this, &D::on_screenScreenShareCanStart);
  connect(controller, &PlixConference::sig_passPresenter, this, &D::on_passPresenterRole);
}

// --- Prompts ---------------------------------------------------------------------------------------

void ChatDialog::showPrompt(QPointer<QDialog> &prompt, const PromptLook &look, void (ChatDialog::*closing)()) {
  LaunchAlert *alert = nullptr;
  if (prompt) {
    alert = dynamic_cast<LaunchAlert *>(prompt.data());
  } else {
    const auto &createAlert = LaunchState::instance().windows.createAlert;
    if (!createAlert) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "%s", look.text);
      return;
    }
    alert = createAlert();
    prompt = alert->launchDialog();
    prompt->setParent(this, prompt->windowFlags());
    alert->setPanelHeight(look.height);
    if (closing) {
      connect(prompt, &QDialog::accepted, this, closing);
      connect(prompt, &QDialog::rejected, this, closing);
    }
  }
  if (!alert) return;
  alert->setTitle(look.title);
  alert->setDisplayImage(look.image);
  alert->setDescription(look.text);
  switch (look.buttons) {
    case PromptButtons::OneButton: alert->setSingleButtonMode(true); break;
    case PromptButtons::None: alert->hideAllButtons(true); break;
    case PromptButtons::Preloader: alert->showPreloader(true); break;
    case PromptButtons::PreloaderWithoutClose: alert->showPreloader(false); break;
  }
  prompt->show();
  prompt->raise();
}

// Hidden before it closes, so that closing never answers the prompt.
void ChatDialog::closePrompt(QPointer<QDialog> &prompt) {
  if (!prompt) return;
  QDialog *closing = prompt.data();
  prompt = nullptr;
  closing->disconnect(this);
  closing->hide();
  closing->close();
  closing->deleteLater();
}

// --- Passing the role ------------------------------------------------------------------------------

void ChatDialog::on_passPresenterRole(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "participant %d", participantId);
  switch (presenterRoleInterface->passPresenterRole(QString::number(participantId))) {
    case 0:
      TRACE_LOG(LOG_SEVERITY_INFO, "Screen Sharing is already in progress");
      controller->displayToastForSharePresenterRole();
      break;
    case 1:
      TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role is already passed on");
      showPrompt(presenterRoleAlreadyPassedPrompt,
                 {"Warning", AlertImageType::Warning, "Presenter Role is already passed on...",
                  PromptButtons::OneButton, 0},
                 &ChatDialog::on_okRoleAlreadyPassed);
      break;
    default: break;
  }
}

void ChatDialog::on_okRoleAlreadyPassed() { closePrompt(presenterRoleAlreadyPassedPrompt); }

// --- The hand-over's prompts ------------------------------------------------------------------------

void ChatDialog::on_presenterRoleRequestDialog() {
  showPrompt(presenterRoleRequestPrompt,
             {"Info", AlertImageType::Presenter, "Passing Presenter Role.\nPlease wait... ", PromptButtons::Preloader,
              0},
             nullptr);
  if (presenterRoleRequestPrompt)
    connect(presenterRoleRequestPrompt, &QDialog::rejected, this, &ChatDialog::on_presenterRoleRequestCancelled,
            Qt::UniqueConnection);
}

void ChatDialog::on_presenterRoleRequestCancelled() { presenterRoleInterface->presenterRoleRequestCancel(); }

void ChatDialog::on_closePresenterRoleRequestDialog() { closePrompt(presenterRoleRequestPrompt); }

// The presenter's name: the meeting's current presenter, or, before the
// service names one, the participant the role went to.
void ChatDialog::on_displayAcceptPresenterMessage() {
  showPrompt(presenterRoleAcceptedNotice,
             {"Confirmed", AlertImageType::Presenting, "Presenter Role passed on.", PromptButtons::None, 129},
             nullptr);
  if (const pConferenceInfo info = controller->getConferenceInfo()) {
    const QString name = participantName(info->presenterId ? info->presenterId : info->presenterRoleParticipantId);
    if (!name.isEmpty()) presenterName = name;
  }
  if (!controller->isVideoActive()) controller->notifyVideoCallStarted();
  controller->handlePresenterRoleOnVideo(presenterName);
}

QString ChatDialog::participantName(int participantId) const {
  const pConferenceInfo info = controller->getConferenceInfo();
  if (!info || participantId == 0) return QString();
  for (const ParticipantInfo &participant : info->meetingParticipants) {
    if (participant.participantId != participantId) continue;
    QString name = QString::fromStdString(participant.user.firstName);
    if (!participant.user.lastName.empty()) name += QLatin1Char(' ') + QString::fromStdString(participant.user.lastName);
    return name;
  }
  return QString();
}

void ChatDialog::on_closePresenterRoleAcceptDialog() { closePrompt(presenterRoleAcceptedNotice); }

void ChatDialog::on_presenterRoleRejectDialog() {
  showPrompt(presenterRoleRejectedPrompt,
             {"Participant Declined", AlertImageType::PresenterReturn,
              "Your invitation to present was declined.\nYou are still the presenter in this meeting.",
              PromptButtons::OneButton, 0},
             &ChatDialog::on_presenterRejectButtonPressed);
}

void ChatDialog::on_presenterRejectButtonPressed() { closePrompt(presenterRoleRejectedPrompt); }

void ChatDialog::on_presenterRoleStopDialog() {
  showPrompt(presenterRoleReturnedPrompt,
             {"Presenter Role Returned", AlertImageType::Presenting,
              "Presenter rights for this meeting have been passed back to you.", PromptButtons::OneButton, 0},
             &ChatDialog::on_presenterStopButtonPressed);
}

void ChatDialog::on_presenterStopButtonPressed() { closePrompt(presenterRoleReturnedPrompt); }

// Over the video window the home window shows this notice instead.
void ChatDialog::on_passingPresenterRoleStoppingDialog() {
  if (!presenterRoleStoppingPrompt && !controller->isVideoActive())
    showPrompt(presenterRoleStoppingPrompt,
               {"Info", AlertImageType::PresenterReturn, "Revoking Presenter Role.\nPlease wait... ",
                PromptButtons::PreloaderWithoutClose, 0},
               nullptr);
  if (controller->isVideoActive()) emit sig_displayPresenterRoleStopping();
}

// Both notices go: the video window may have closed since the notice was
// shown over it.
void ChatDialog::on_closePresenterRoleStoppingDialog() {
  closePrompt(presenterRoleStoppingPrompt);
  emit sig_closePresenterRoleStopping();
}

void ChatDialog::on_screenScreenShareCanStart() { emit sig_screenScreenShareCanStart(); }
