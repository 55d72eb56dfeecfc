#pragma once

#include <QPointer>

#include "home/addressrequestdialog.h"

// The notice that a password-reset link is on its way. Its close button
// and the global escape key emit sig_closeConfirmation(); Esc in the notice
// does the same, so the user always gets back to the sign-in window.
// GUI thread.
class LoginPwdRecoveryConfirmationDialog : public FramelessDialog {
  Q_OBJECT
 public:
  explicit LoginPwdRecoveryConfirmationDialog(QWidget *parent);

 signals:
  void sig_closeConfirmation();

 public slots:
  void on_closeButton_clicked();
  void on_hotKeyEvent();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// Password recovery: asks the service to mail a reset link for a user name.
// A success replaces the dialog by the confirmation notice, whose end (like
// this dialog's close) brings the sign-in window back through
// sig_showLoginWnd(). GUI thread.
class ForgotDialog : public AddressRequestDialog {
  Q_OBJECT
 public:
  explicit ForgotDialog(QWidget *parent);

 public slots:
  void on_submitBtn_clicked();
  void on_closeButton();
  void on_passwordLinkComplete(ServerResponse response);

 protected:
  void submit() override { on_submitBtn_clicked(); }

 private:
  QPointer<LoginPwdRecoveryConfirmationDialog> confirmationDialog;
};
