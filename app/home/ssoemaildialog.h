#pragma once

#include "shell/pendingwindow.h"

// The single sign-on e-mail dialog. Not built yet: it shows nothing and at
// once hands the user back to the sign-in window. GUI thread.
class SSOEmailDialog : public PendingWindow {
  Q_OBJECT
 public:
  explicit SSOEmailDialog(QWidget *parent);

  // The text of the dialog's error banner.
  void showError(QString text);

 signals:
  void sig_showLoginWnd();
};
