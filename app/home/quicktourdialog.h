#pragma once

#include "shell/pendingwindow.h"

// The quick tour. Not built yet: the home window creates, places and shows
// it after a sign-in; it shows nothing. GUI thread.
class QuickTourDialog : public PendingWindow {
  Q_OBJECT
 public:
  explicit QuickTourDialog(QWidget *parent);

 signals:
  void sig_closeQuickTourDialog();
};
