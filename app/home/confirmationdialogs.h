#pragma once

#include "home/framelessdialog.h"

// The thanks after video access was requested: the close button, "OK", Esc
// and the global escape key all accept it. Placed centred under the home
// bar; the bar runs it with exec() and deletes it. GUI thread.
class VideoAccessConfirmationDialog : public FramelessDialog {
  Q_OBJECT
 public:
  explicit VideoAccessConfirmationDialog(QWidget *parent);

 signals:
  void sig_closeConfirmation();

 public slots:
  void on_closeButton_clicked();
  void on_closeButton1_clicked();
  void on_hotKeyEvent();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};

// The built-in privacy policy, centred on the parent's own parent window
// (else on the primary screen). The close button and Esc emit
// sig_destroyPrivacyScreen() and close it; other keys are swallowed.
// GUI thread.
class PrivacyPolicy : public FramelessDialog {
  Q_OBJECT
 public:
  explicit PrivacyPolicy(QWidget *parent);

  static QString policyText();

 signals:
  void sig_destroyPrivacyScreen();

 public slots:
  void on_closeButton_clicked();

 protected:
  void keyPressEvent(QKeyEvent *event) override;
};
