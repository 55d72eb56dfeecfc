#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The proxy authentication dialog: asks for the proxy user name and password
// when a proxy refuses the program's requests (HTTP 407) and stores them in
// the keyring through NetworkInterface::setProxyCredentials. Login accepts
// the dialog; Cancel, the close warning's answers and Escape reject it and
// store nothing. The caller runs it modally and deletes it. GUI thread.
class Proxyscreen : public QDialog {
  Q_OBJECT
 public:
  explicit Proxyscreen(QWidget *parent);

  // Longest texts accepted.
  static constexpr int kMaxUserNameLength = 320;
  static constexpr int kMaxPasswordLength = 20;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private slots:
  void on_closeButton_clicked();
  void on_loginButton_clicked();
  void on_cancelButton_clicked();
  void errorOKButton();
  void errorCancelButton();
  void showContextMenu(QPoint pt);
  void passwordEditFocusOut();
  void on_passwordTextChanged(QString text);

 private:
  void buildForm();
  void showError(const QString &text);
  void setFieldBackgrounds(bool error);

  QFrame *backgroundFrame;
  QPushButton *closeButton;
  QLabel *loginLbl;
  QLabel *errorBannerLbl;
  QLabel *usernameBGImgLbl;
  QLineEdit *userNameEdit;
  QLabel *passwordBGImgLbl;
  QLineEdit *passwordEdit;
  QLabel *capsLockAlertLbl;
  QPushButton *loginButton;
  QPushButton *cancelButton;
};
