// The presenter role from the panel: passing it to a participant of the
// list, and the prompts that follow the hand-over.

#include "chatwindows/chatdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/presenterroleinterface.h"
#include "shell/writelog.h"

namespace {

using Buttons = ChatPromptLook::Buttons;

// The values are title, image, text, buttons and panel height, as showPrompt reads them. Looks
// that leave out the last one take the height ChatPromptLook gives by default.
const ChatPromptLook kAlreadyPassed{"Warning", AlertImageType::Warning, "Presenter Role is already passed on...",
                                    Buttons::OneButton};
// The preloader form is shown while the hand-over waits for an answer. Dismissing this prompt
// counts as cancelling the request, see on_presenterRoleRequestDialog.
const ChatPromptLook kPassing{"Info", AlertImageType::Presenter, "Passing Presenter Role.\nPlease wait... ",
                              Buttons::Preloader};
// With every button hidden the user has nothing to press, so this notice relies on
// sig_closePresenterRoleAcceptDialog to take it down. 129 is its panel height.
const ChatPromptLook kPassedOn{"Confirmed", AlertImageType::Presenting, "Presenter Role passed on.", Buttons::None,
                               129};
const ChatPromptLook kDeclined{"Participant Declined", AlertImageType::PresenterReturn,
                               "Your invitation to present was declined.\nYou are still the presenter in this meeting.",
                               Buttons::OneButton};
const ChatPromptLook kReturned{"Presenter Role Returned", AlertImageType::Presenting,
                               "Presenter rights for this meeting have been passed back to you.", Buttons::OneButton};
// Unlike the passing prompt, this one has its preloader shown without the close option, and no
// handler is attached for dismissing it.
const ChatPromptLook kRevoking{"Info", AlertImageType::PresenterReturn, "Revoking Presenter Role.\nPlease wait... ",
                               Buttons::PreloaderWithoutClose};

}  // namespace

// Must run before a participant can be picked, because on_passPresenterRole uses
// presenterRoleInterface without a null test. Run it once only: these are plain connections, so a
// second call would make each signal reach its slot twice.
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
  // The wish to pass the role comes from the conference controller; the signals above report how
  // the hand-over then proceeds.
  connect(controller, &PlixConference::sig_passPresenter, this, &D::on_passPresenterRole);
}

// --- Passing the role ------------------------------------------------------------------------------

void ChatDialog::on_passPresenterRole(int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "participant %d", participantId);
  // The id travels as decimal text, so 42 becomes "42". Only the results 0 and 1 are answered
  // here. Any other result shows nothing at this point, and the later prompts come from the
  // interface's signals.
  switch (presenterRoleInterface->passPresenterRole(QString::number(participantId))) {
    case 0:
      TRACE_LOG(LOG_SEVERITY_INFO, "Screen Sharing is already in progress");
      controller->displayToastForSharePresenterRole();
      break;
    case 1:
      TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role is already passed on");
      // The OK handler is attached to both accepted and rejected, so pressing the button and
      // dismissing the prompt both end in closePrompt.
      showPrompt(presenterRoleAlreadyPassedPrompt, kAlreadyPassed, &ChatDialog::on_okRoleAlreadyPassed);
      break;
    default: break;
  }
}

void ChatDialog::on_okRoleAlreadyPassed() { closePrompt(presenterRoleAlreadyPassedPrompt); }

// --- The hand-over's prompts ------------------------------------------------------------------------

void ChatDialog::on_presenterRoleRequestDialog() {
  // No closing handler is passed, since a rejection here must cancel the request and not merely
  // close the prompt.
  showPrompt(presenterRoleRequestPrompt, kPassing, nullptr);
  // The pointer stays null when showPrompt has no alert factory. An open prompt is reused, so the
  // unique connection keeps a repeated request signal from cancelling twice on one rejection.
  if (presenterRoleRequestPrompt)
    connect(presenterRoleRequestPrompt, &QDialog::rejected, this, &ChatDialog::on_presenterRoleRequestCancelled,
            Qt::UniqueConnection);
}

// Only the interface is told. The prompt's pointer is left set until closePrompt clears it, so a
// new request before then shows the same dialog again.
void ChatDialog::on_presenterRoleRequestCancelled() { presenterRoleInterface->presenterRoleRequestCancel(); }

// closePrompt cuts the dialog's connections to the panel first, so a close that comes from the
// interface is not taken for a cancel by the user.
void ChatDialog::on_closePresenterRoleRequestDialog() { closePrompt(presenterRoleRequestPrompt); }

// The presenter's name: the meeting's current presenter, or, before the
// service names one, the participant the role went to.
void ChatDialog::on_displayAcceptPresenterMessage() {
  showPrompt(presenterRoleAcceptedNotice, kPassedOn, nullptr);
  if (const pConferenceInfo info = controller->getConferenceInfo()) {
    // A presenterId of 0 means none is named yet: with presenterId 0 and
    // presenterRoleParticipantId 7, participant 7 is looked up.
    const QString name = participantName(info->presenterId ? info->presenterId : info->presenterRoleParticipantId);
    // A failed lookup keeps the earlier presenterName, which is then what the video side receives
    // below.
    if (!name.isEmpty()) presenterName = name;
  }
  if (!controller->isVideoActive()) controller->notifyVideoCallStarted();
  controller->handlePresenterRoleOnVideo(presenterName);
}

// Joins first and last name with a space, "Ann" and "Lee" giving "Ann Lee", or returns the first
// name alone if there is no last name. The result is empty without conference info, for id 0, or
// when the id is not in the participant list.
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
  showPrompt(presenterRoleRejectedPrompt, kDeclined, &ChatDialog::on_presenterRejectButtonPressed);
}

void ChatDialog::on_presenterRejectButtonPressed() { closePrompt(presenterRoleRejectedPrompt); }

void ChatDialog::on_presenterRoleStopDialog() {
  showPrompt(presenterRoleReturnedPrompt, kReturned, &ChatDialog::on_presenterStopButtonPressed);
}

void ChatDialog::on_presenterStopButtonPressed() { closePrompt(presenterRoleReturnedPrompt); }

// Over the video window the home window shows this notice instead.
void ChatDialog::on_passingPresenterRoleStoppingDialog() {
  // A prompt that is already open is left as it is. The signal below does not depend on it and
  // goes out on each call made while video is active.
  if (!presenterRoleStoppingPrompt && !controller->isVideoActive())
    showPrompt(presenterRoleStoppingPrompt, kRevoking, nullptr);
  if (controller->isVideoActive()) emit sig_displayPresenterRoleStopping();
}

// Both notices go: the video window may have closed since the notice was
// shown over it.
void ChatDialog::on_closePresenterRoleStoppingDialog() {
  // closePrompt does nothing for a null pointer, so this also holds when the notice was shown only
  // over the video.
  closePrompt(presenterRoleStoppingPrompt);
  emit sig_closePresenterRoleStopping();
}

void ChatDialog::on_screenScreenShareCanStart() { emit sig_screenScreenShareCanStart(); }
