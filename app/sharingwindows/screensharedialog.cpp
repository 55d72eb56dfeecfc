#include "sharingwindows/screensharedialog.h"

#include "shell/pendingfeature.h"

ScreenShareDialog::ScreenShareDialog(QWidget *parent, Mode) : PendingWindow(parent, "ScreenShareDialog") {}

void ScreenShareDialog::screenSharingOnButtonAction() {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenShareDialog::updateHideButton() { logPendingFeature(TRACE_FUNCTION); }
