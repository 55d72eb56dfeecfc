#include "sharingwindows/screensharedialog.h"

#include "shell/pendingfeature.h"

ScreenShareDialog::ScreenShareDialog(QWidget *parent, int) : PendingWindow(parent, "ScreenShareDialog") {}

void ScreenShareDialog::screenSharingOnButtonAction() {
  logPendingFeature("ScreenShareDialog::screenSharingOnButtonAction");
}

void ScreenShareDialog::updateHideButton() { logPendingFeature("ScreenShareDialog::updateHideButton"); }
