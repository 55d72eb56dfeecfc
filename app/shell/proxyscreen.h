#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

class LaunchAlert;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The proxy authentication dialog: asks for the proxy user name and password
// when a proxy refuses the program's requests (HTTP 407) and stores them in
// the keyring through NetworkInterface::setProxyCredentials. Login accepts
// the dialog; Cancel, the close warning's closing answers and Escape reject
// it and store nothing. The caller runs it modally and deletes it. The main
// program and the support program both show it; where they differ is
// Behaviour. It is dragged with the left button anywhere on its surface.
// GUI thread.
class Proxyscreen : public QDialog {
  Q_OBJECT
 public:
  struct Behaviour {
    // The close button's warning "Proxy Authentication is required".
    enum class CloseWarning {
      OneAnswer,   // one button; any answer closes the dialog
      OkOrCancel,  // OK and the warning's close button close the dialog;
                   // Cancel (and Esc) go back to it with the inputs kept
    } closeWarning;
    enum class Placement {
      BelowParent,     // as the program's dialogs (Utilities::placeDialog)
      CentredOnParent  // (Utilities::centerDialog)
    } placement;
    // Cancel's image under the pointer.
    const char *cancelHover;
    // The height of Login and Cancel.
    int buttonHeight;
    // The size in pixels of the text of the two fields and of the error
    // banner; 0: Arial at its default size.
    int textPixelSize;
  };
  static constexpr Behaviour kMainProgram{Behaviour::CloseWarning::OneAnswer, Behaviour::Placement::BelowParent,
                                          "cancel_hover1.png", 46, 0};
  static constexpr Behaviour kSupportProgram{Behaviour::CloseWarning::OkOrCancel,
                                             Behaviour::Placement::CentredOnParent, "cancel_hover.png", 50, 15};

  Proxyscreen(QWidget *parent, Behaviour behaviour);
  ~Proxyscreen() override;

  // Longest texts accepted.
  static constexpr int kMaxUserNameLength = 320;
  static constexpr int kMaxPasswordLength = 20;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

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
  void onWarningRejected(const LaunchAlert *warning);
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
  const Behaviour m_behaviour;
  FramelessDrag m_drag;
};
