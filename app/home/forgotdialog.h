#pragma once

#include "shell/pendingwindow.h"

// Password recovery. Not built yet: it shows nothing and at once hands the
// user back to the sign-in window. GUI thread.
class ForgotDialog : public PendingWindow {
  Q_OBJECT
 public:
  explicit ForgotDialog(QWidget *parent);

 signals:
  void sig_showLoginWnd();
};
