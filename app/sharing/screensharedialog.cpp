/*
 * A window built on PendingWindow whose two actions do nothing but log their own names through
 * logPendingFeature.
 */
#include "sharing/screensharedialog.h"

#include "session/pendingfeature.h"

ScreenShareDialog::ScreenShareDialog(QWidget *parent, int) : PendingWindow(parent, "ScreenShareDialog") {}

void ScreenShareDialog::screenSharingOnButtonAction() {
  logPendingFeature("ScreenShareDialog::screenSharingOnButtonAction");
}

void ScreenShareDialog::updateHideButton() { logPendingFeature("ScreenShareDialog::updateHideButton"); }
