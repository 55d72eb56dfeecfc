#pragma once

#include "shell/pendingwindow.h"

// The preferences dialog. Not built yet: the home window creates, connects,
// centres and shows it; it shows nothing. GUI thread.
class PreferencesDialog : public PendingWindow {
  Q_OBJECT
 public:
  explicit PreferencesDialog(QWidget *parent);

  // Centres the dialog on its screen before it is shown.
  void centerOnScreen();

 signals:
  void sig_updateCustomizeData();
  void sig_logoutComplete();
  void sig_updateConnectionSettings();
  void sig_destroyPreferenceDialog();
  void sig_initiateLogout();
};
