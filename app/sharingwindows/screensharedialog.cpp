#include "sharingwindows/screensharedialog.h"

#include "shell/pendingfeature.h"

ScreenShareDialog::ScreenShareDialog(QWidget *parent, int) : PendingWindow(parent, "ScreenShareDialog") {}

void ScreenShareDialog::screenSharingOnButtonAction() {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenShareDialog::updateHideButton() { logPendingFeature(TRACE_FUNCTION); }
