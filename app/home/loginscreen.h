#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "shell/framelessdrag.h"
#include "shell/windowheight.h"

class AlertDialog;
class BusyAnimationLabel;
class ForgotDialog;
class PlixConference;
class PreloaderDialog;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SSOEmailDialog;

// The sign-in window: user name and password, "Keep me signed in", and the
// ways to password recovery, single sign-on and the provider's sign-up page.
// It checks the input itself, sends a credential derived from the password
// (never the password), asks the session controller for the account, and
// on success remembers the profile in the keyring when asked to. The home
// bar creates it, hands it the last sign-in error, and deletes it when it
// emits sig_destroyLoginWindow(). Texts are plain text. GUI thread.
class Loginscreen : public QDialog {
  Q_OBJECT
 public:
  explicit Loginscreen(QWidget *parent);
  ~Loginscreen() override;

  // Shows an error under the field(s) it concerns, or in an alert when the
  // server did not answer; an empty text does nothing.
  void showLoginError(QString message);
  // Shows or hides the input widgets (hidden while the sign-in runs).
  void setLoginControlsVisible(bool visible);
  // Back to the resting state: no errors, the remembered profile or empty fields.
  void restoreLogin();

  // The error for an identity of the provider that has no account with the
  // service; it opens the single sign-on e-mail dialog in place of this window.
  static constexpr char kNoAccountForSingleSignOn[] = "Plix Conference user does not exists for this SSO user";
  // The white edit menu of the sign-in family's fields.
  static constexpr char kEditMenuStyle[] =
      "QMenu {background-color: rgb(255, 255, 255);border: 1px solid black;}QMenu::item{background-color: rgb(255, "
      "255, 255);color: rgb(0, 0, 0);}QMenu::item:selected{background-color: rgb(128, 128, 128);color: rgb(0, 0, "
      "0);}QMenu::item:disabled{background-color: rgb(255, 255, 255);color: rgb(128, 128, 128);}";

 signals:
  void sig_destroyLoginWindow();

 public slots:
  void on_closeButton_clicked();
  void on_rememberMeChkButton_stateChanged(int state);
  void on_loginButton_clicked();
  void on_cancelButton_clicked();
  void on_forgotPwdButton_clicked();
  void on_needAccountButton_clicked();
  void on_loginComplete(QString signInName);
  void on_loginError(QString message);
  void on_showLoginWnd();
  void on_rememberMeChkButton_clicked();
  void on_hotKeyEvent();
  void showContextMenu(const QPoint &pos);
  void passwordEditFocusOut();
  void on_passwordTextChanged(QString text);
  void on_loginWithOctaButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  // The widgets of the form (loginscreen_form.cpp).
  struct Form {
    QPushButton *closeButton, *usernameImage, *passwordImage, *forgotPwdButton, *cancelButton, *loginButton;
    QPushButton *loginWithOctaButton, *needAccountButton;
    QLabel *loginLbl, *usernameBGImgLbl, *errorNameLbl, *passwordBGImgLbl, *errorPasswordLbl, *capsLockAlertLbl;
    QLabel *needAccountLabel;
    QLineEdit *userNameEdit, *passwordEdit;
    QCheckBox *rememberMeChkButton;
    BusyAnimationLabel *preloaderAnimation;
  };
  void buildForm();
  void applyLooks();
  void connectButtons();
  // Which fields the message concerns, and the messages shown under them.
  void showFieldErrors(const QString &message);
  // A sign-in the server did not answer: an alert over the window, which
  // stays usable.
  void showNoAnswerAlert(const QString &message);
  void expandForError();
  void collapseErrors();
  void clearLoginErrors();
  // Moves the rows below the user name by the given steps.
  void shiftRows(int passwordRow, int belowPassword);
  void setFieldBackground(QLabel *background, bool error);
  // The remembered credential when the entered pair is the remembered one,
  // else the credential derived from the password.
  QString credentialFor(const QString &userName, const QString &password);
  void fillRememberedProfile();
  void connectResultSignals(bool connectThem);
  // Replaces this window by a child dialog until it asks to show it again.
  template <class Child>
  void replaceBy(QPointer<Child> &child);

  Form ui{};
  QPointer<AlertDialog> noAnswerAlert;
  QFrame *backgroundFrame = nullptr;
  int baseFrameHeight = 0;
  bool userNameError = false;
  bool passwordError = false;
  QString userName;
  QString credential;
  QPointer<ForgotDialog> forgotDialog;
  QPointer<SSOEmailDialog> ssoEmailDialog;
  PlixConference *conference;
  PreloaderDialog *preloader;
  FramelessDrag drag;
  WindowHeight windowHeight{this};
};
