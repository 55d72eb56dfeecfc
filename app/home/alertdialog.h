#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"
#include "shell/launchwindows.h"

class BusyAnimationLabel;
class QFrame;
class QLabel;
class QPushButton;

// The information, warning, error and confirmation box of the program: a
// frameless rounded purple panel with a title, a description, an optional
// icon, either OK and Cancel or one centre button, and a close button.
//
// Results: OK and the centre button end it with 1 (exec() returns 1,
// accepted() is emitted), Cancel and the close button with 0 (rejected()).
// Esc only emits sig_handleEscKeyOnAlert(); the window manager's close
// (Alt+F4) is the close button's and refused while the close button is
// hidden, and a close() is refused, so only the buttons or the owner end it. It never grabs the
// pointer or keyboard of the desktop, shown modally or not. Title and
// description are plain text. The caller owns it: deleteLater() after
// exec(), or keep it in a QPointer while it is shown without blocking.
// GUI thread.
// The layouts of a failed call's alert.
enum class CallFailureLayout {
  ContinueOrSwitch = 1,  // continue with computer media or switch to the phone
  ConnectionFailed = 2,  // try again to connect
  DeviceProblem = 3,     // the selected device has an issue
};

class AlertDialog : public QDialog, public LaunchAlert {
  Q_OBJECT
 public:
  // Height 0 keeps 387 x 198; a height resizes to it and to the width (387
  // when 0). Widths 530 and 456 choose the two wide layouts.
  explicit AlertDialog(QWidget *parent, int height = 0, int width = 0);

  QDialog *launchDialog() override { return this; }
  // An active alert hidden (answered) hands the keyboard back to the window
  // it came from, whatever the window manager does with the activation.
  void setVisible(bool visible) override;

  // Also the window title. An empty title moves the description 20 px up.
  void setTitle(QString title) override;
  void setDescription(QString description) override;
  // A value outside AlertImageType leaves the icon as it is.
  void setDisplayImage(AlertImageType imageType) override;
  // True hides OK and Cancel, false the centre button; called once, after
  // the texts and any layout.
  void setSingleButtonMode(bool single) override;
  // True hides every answer button (a notice its owner removes).
  void hideAllButtons(bool hide) override;
  // A waiting notice: the answer buttons (and the close button unless kept)
  // give way to the busy animation.
  void showPreloader(bool keepCloseButton) override;
  // The panel keeps its width.
  void setPanelHeight(int height) override;
  // Centres the box on the rectangle; the centre button, when not hidden,
  // takes the keyboard focus. Nothing when enable is false.
  void centerOnRect(bool enable, int x, int y, int width, int height);

  // Alternative layouts (alertdialog_layouts.cpp).
  void setYesNoLayout();
  // OK saves, Cancel discards; the close button then emits
  // sig_handleEscKeyOnAlert() instead of ending the box.
  void setSaveCancelLayout();
  void setUpdateResultLayout();
  // audio and video say what the call carried, attempts how many attempts
  // failed so far; another layout value only moves the texts.
  void setCallFailureLayout(CallFailureLayout layout, int attempts, bool audio, bool video);

 signals:
  void sig_handleEscKeyOnAlert();

 private slots:
  void on_closeButton_clicked();
  void on_okButton_clicked();
  void on_cancelButton_clicked();
  void on_centerButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

 private:
  void buildForm();
  void applyWideLayout(int width);
  void setButtonImage(QPushButton *button, const QString &base, const QString &toolTip);

  QLabel *titleLabel = nullptr;
  QPushButton *closeButton = nullptr;
  QPushButton *displayImage = nullptr;
  QLabel *description = nullptr;
  QPushButton *okButton = nullptr;
  QPushButton *cancelButton = nullptr;
  QPushButton *centerButton = nullptr;
  BusyAnimationLabel *progressBar = nullptr;
  QFrame *backgroundFrame = nullptr;
  FramelessDrag drag;
  bool closeEmitsEscape = false;
};
