#pragma once

#include <QDialog>

#include "shell/framelessdrag.h"

// The built-in privacy policy over the crash report window, centred on the
// primary screen. The close button and Esc emit destroyPrivacyScreen() and
// close it; other keys are swallowed. Closing hides it; its parent deletes
// it. GUI thread.
class PrivacyPolicyScreen : public QDialog {
  Q_OBJECT
 public:
  explicit PrivacyPolicyScreen(QWidget *parent);

 signals:
  void destroyPrivacyScreen();

 public slots:
  void on_closeButton_clicked();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  FramelessDrag drag;
};
