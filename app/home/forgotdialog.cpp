/*
 * Handles a password recovery request and the notice that follows a successful one. A user name
 * that passes the check puts up the waiting state and goes to the conference object, whose answer
 * comes back later as a signal. That answer either swaps the dialog for the notice or shows the
 * failure text in place. The notice only emits sig_closeConfirmation(), and the dialog responds by
 * disposing of it and emitting sig_showLoginWnd().
 */
#include "home/forgotdialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "home/busyanimationlabel.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/windowmanagerclose.h"

// --- The notice ----------------------------------------------------------------------------------

LoginPwdRecoveryConfirmationDialog::LoginPwdRecoveryConfirmationDialog(QWidget *parent)
    : FramelessDialog(parent, "LoginPwdRecoveryConfirmationDialog", QSize(518, 243)) {
  DialogForm::label(this, "titleLbl", QRect(24, 24, 460, 30), "Reset Password Link Sent", 24);
  DialogForm::label(this, "emailSentTxtLbl", QRect(24, 66, 470, 22),
                    "An email with your password recovery link is on its way.", 15);
  DialogForm::label(this, "descriptionTxtLbl", QRect(24, 94, 470, 62),
                    "If you do not receive an email within  10 minutes, check your spam folder first, then try "
                    "again. If the issue persists, please contact us.",
                    15)
      ->setWordWrap(true);
  DialogForm::label(this, "regardTxtLbl", QRect(24, 168, 470, 22), "Thank you,", 15);
  QLabel *sign = DialogForm::label(this, "signTxtLbl", QRect(24, 194, 470, 22), "The Plix Conference Team", 15);
  QFont italic = sign->font();
  italic.setItalic(true);
  sign->setFont(italic);
  QPushButton *close = DialogForm::closeButton(this, QRect(494, 10, 16, 16));
  connect(close, &QPushButton::clicked, this, &LoginPwdRecoveryConfirmationDialog::on_closeButton_clicked);
  connect(PlixConference::getInstance(), &PlixConference::sig_escapeKeyPressed, this,
          &LoginPwdRecoveryConfirmationDialog::on_hotKeyEvent);
  WindowManagerClose::route(this, &LoginPwdRecoveryConfirmationDialog::on_closeButton_clicked);
  // Centred under the home bar, the sign-in window's parent.
  const QWidget *signIn = parent ? parent->parentWidget() : nullptr;
  // Two steps up from the recovery dialog; if either parent is missing, the place given by the
  // FramelessDialog constructor stays. For a bar with left 100, width 800 and bottom 59, the 518
  // wide notice goes to x = 100 + 400 - 259 = 241 and y = 69.
  if (const QWidget *bar = signIn ? signIn->parentWidget() : nullptr) {
    const QRect b = bar->frameGeometry();
    move(b.left() + b.width() / 2 - width() / 2, b.bottom() + 10);
  }
}

void LoginPwdRecoveryConfirmationDialog::on_closeButton_clicked() { emit sig_closeConfirmation(); }

void LoginPwdRecoveryConfirmationDialog::on_hotKeyEvent() { emit sig_closeConfirmation(); }

// Does not pass keys on to QDialog, whose Escape handling would hide the notice without
// sig_closeConfirmation() and leave the user with no window to go back to.
void LoginPwdRecoveryConfirmationDialog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) emit sig_closeConfirmation();
  event->accept();
}

// --- Password recovery ---------------------------------------------------------------------------

ForgotDialog::ForgotDialog(QWidget *parent)
    : AddressRequestDialog(parent, "ForgotDialog", QSize(530, 230),
                           {"Username cannot be empty", "User Name maximum character limit exceeded [max 320 char].",
                            "Invalid Username"}) {
  buildField("Recover Your Login Information", "Please enter your username", 70, 128);
  QPushButton *submit = DialogForm::button(this, "submitBtn", QRect(346, 172, 160, 40), "Submit");
  submit->setStyleSheet(ProgramLook::imageButtonStyle({"submit_default", "submit_hover", QString(), true}));
  setSubmitButton(submit);
  // Queued, so the slot runs from the event loop after the emitter has returned; ServerResponse
  // must be known to Qt's meta-type system for that.
  connect(conference, &PlixConference::sig_passwordLinkcomplete, this, &ForgotDialog::on_passwordLinkComplete,
          Qt::QueuedConnection);
  const QRect frame = frameGeometry();
  preloader->placeNearRect(true, frame.x(), frame.y(), frame.width(), frame.height());
}

void ForgotDialog::on_submitBtn_clicked() {
  const QString userName = checkedAddress();
  // Ends the attempt before the waiting state is shown, so there is nothing to undo.
  if (userName.isEmpty()) return;
  showWaiting(true);
  conference->recoverPasswordfromUsername(userName);
}

void ForgotDialog::on_passwordLinkComplete(ServerResponse response) {
  showWaiting(false);
  if (isSuccess(response) && errorBannerLbl->isHidden()) {
    hide();
    // A notice that still exists is used again. It is a window of its own, so it can be shown
    // although its parent has just been hidden.
    if (!confirmationDialog) confirmationDialog = new LoginPwdRecoveryConfirmationDialog(this);
    confirmationDialog->show();
    clearError();
    // A second success with the same notice must not add a second link, or one close would run
    // on_closeButton() twice.
    connect(confirmationDialog, &LoginPwdRecoveryConfirmationDialog::sig_closeConfirmation, this,
            &ForgotDialog::on_closeButton, Qt::UniqueConnection);
    return;
  }
  showError(failureText(response));
}

void ForgotDialog::on_closeButton() {
  if (confirmationDialog) {
    confirmationDialog->close();
    // Deferred, because this slot can be running inside a signal of the notice itself. Clearing
    // the pointer below makes the next success build a fresh one.
    confirmationDialog->deleteLater();
  }
  confirmationDialog.clear();
  preloaderAnimation->hide();
  emit sig_showLoginWnd();
}
