#pragma once

#include <QDialog>
#include <QString>

#include "shell/framelessdrag.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks the user to sign in when the crash report cannot be sent with what
// the main program remembered: it kept no credential (the user did not tick
// "Keep me signed in", or signed in through single sign-on), or the service
// refused the one it kept. The user name comes filled in, with the reason
// (the service's answer) in the banner. Login checks the fields as the
// sign-in window does and hands the credential it derives from the password,
// as the sign-in window does, over with sig_signIn; the dialog keeps none of
// it. Cancel, the close button, Esc and the window manager's close emit
// sig_cancelled. Either ends the dialog; its owner deletes it. Centred on
// its parent, or at the top of the screen without one. GUI thread.
class SignInPrompt : public QDialog {
  Q_OBJECT
 public:
  SignInPrompt(QWidget *parent, const QString &userName, const QString &reason);

 signals:
  void sig_signIn(QString userName, QString credential);
  void sig_cancelled();

 private slots:
  void on_loginButton_clicked();
  void on_cancelButton_clicked();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void showError(const QString &text);
  void setFieldBackgrounds(bool error);

  QLabel *errorBannerLbl;
  QLabel *usernameBGImgLbl;
  QLineEdit *userNameEdit;
  QLabel *passwordBGImgLbl;
  QLineEdit *passwordEdit;
  QPushButton *loginButton;
  QPushButton *cancelButton;
  FramelessDrag m_drag;
};
