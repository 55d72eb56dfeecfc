#pragma once

#include "shell/pendingwindow.h"

// The floating control of a running screen share. Not built yet: it answers
// what the home window asks of it and shows nothing. GUI thread.
class ScreenShareDialog : public PendingWindow {
  Q_OBJECT
 public:
  // Who shows the control: the home window, or the remote presenter's main
  // window (which adds the button that hands the presenter role back).
  enum Mode { eHomeMode = 0, ePresenterMode = 1 };

  ScreenShareDialog(QWidget *parent, Mode mode);

  // True while the home window is at its own place (not moved away by the
  // control's hide action).
  bool isMainDialogVisible() const { return true; }
  // Hides the home window to a corner of the screen or brings it back.
  void screenSharingOnButtonAction();
  // Resets the hide and pause button looks after the home window came back.
  void updateHideButton();

 signals:
  void sig_stopScreenSharing();
};
