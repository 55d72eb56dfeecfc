// Sharing a monitor or a window from the home bar: the share button, the
// presenter warning, the picker, the start and stop of the share with the
// desktop prepared around it, the border around the shared area, the
// controller's sharing notices and failures, and the hide-all hot key.

#include <QLabel>
#include <QPushButton>

#include "home/alertdialog.h"
#include "home/generictoastdialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/preloaderdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingborder.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "videowindows/videodialog.h"
#include "shell/configfileparser.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

QVariant userSetting(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

// Does not sync the store, so the value is handed over without an explicit flush here.
void writeUserSetting(const char *key, const QVariant &value) {
  SettingsStores::open(SettingsStores::kUserStore)->setValue(key, value);
}

// One base name gives three pictures, since arg() replaces each %1. With "bt_play" the normal
// state uses bt_play.png, pressed uses bt_play_press.png and hover uses bt_play_hover.png, so a
// new base needs all three images.
QString shareButtonStyle(const char *base) {
  return QString("QPushButton {background-image: url(:/Images/images/%1.png);background-repeat: no-repeat;"
                 "background-position: center center;}QToolTip{background:white;color:black;}"
                 "QPushButton:pressed{image: url(:/Images/images/%1_press.png);border:none;}"
                 "QPushButton:hover{background-image: url(:/Images/images/%1_hover.png);}")
      .arg(base);
}

// Takes the member by reference and clears it at once, while the object itself lives until the
// event loop handles deleteLater(). This lets a slot close the dialog whose signal it is serving,
// and a later null check may already build a new one.
template <class Widget>
void closeLater(QPointer<Widget> &widget) {
  // A QPointer becomes null by itself when the widget dies with its parent, so closing twice, or
  // after the parent has gone, does nothing.
  if (!widget) return;
  widget->hide();
  widget->deleteLater();
  widget = nullptr;
}

}  // namespace

// The video window is preferred because the bar is hidden while that window exists. An alert given
// this parent is destroyed with it, so a notice that must outlive the video window needs the bar
// as parent instead.
QWidget *PlixConferenceHomeDialog::alertParent() const {
  return videoDialog ? static_cast<QWidget *>(videoDialog.data()) : const_cast<PlixConferenceHomeDialog *>(this);
}

void PlixConferenceHomeDialog::showPreloaderOverWindow() {
  const QRect area = videoDialog ? videoDialog->geometry() : geometry();
  // The last argument is the bottom edge and not a height. QRect::bottom() is top + height - 1, so
  // a window at top 100 with height 50 passes 149.
  preloader->placeNearRect(videoDialog != nullptr, area.left(), area.top(), area.width(), area.bottom());
  preloader->show();
}

// --- The share button --------------------------------------------------------

void PlixConferenceHomeDialog::refreshShareButton() {
  const bool sharing = screenShareInitiated;
  // The tooltip doubles as state: toggleScreenShare() compares it with "Stop Sharing" to choose
  // between stop and start. Changing or translating the text here without changing that test would
  // turn each click into a start attempt.
  ui.playButton->setToolTip(sharing ? "Stop Sharing" : "Begin Sharing");
  ui.playButton->setStyleSheet(shareButtonStyle(sharing ? "bt_pause" : "bt_play"));
  if (videoDialog) videoDialog->setScreenShareButtonState(sharing);
}

void PlixConferenceHomeDialog::on_PlayButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_PlayButton_clicked");
  // While the meeting is being left, a click must neither start a share nor open the sign-in
  // window.
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "on_PlayButton_clicked failed as quit meeting is in progress...");
    return;
  }
  closeMeetingDropDowns();
  // Sharing needs both a meeting number and a signed-in user. Otherwise the click leads to the
  // sign-in window, unless a request is still running whose answer may change that state.
  if (!ui.meetingId->text().isEmpty() && conference->isLoggedIn()) {
    toggleScreenShare();
    refreshChatButton();
  } else if (!conference->isRequestInProgress()) {
    displayLoginDialog();
  }
}

void PlixConferenceHomeDialog::toggleScreenShare() {
  // screenShareStop() leaves the button as it is, so the tooltip still says "Stop Sharing" until
  // on_sessionEnded() refreshes it. A click in that interval lands here and, with
  // screenShareInitiated already false, does nothing.
  if (ui.playButton->toolTip() == QLatin1String("Stop Sharing")) {
    const int crash =
        ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "GenerateCrash").toInt();
    if (crash != 0) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "GenerateCrash %d: the engine simulates a crash", crash);
      conference->simulateLibraryCrash();
    }
    // Both flags are required: between screenShareStart() and on_sessionStarted() the share is
    // initiated but not yet active, and a click then is ignored.
    if (screenShareInitiated && screenShareSessionActive) screenShareStop(true);
    return;
  }
  // Either flag alone blocks a new share. While one is stopping, screenShareInitiated is false but
  // screenShareSessionActive stays true until the session has ended.
  if (screenShareInitiated || screenShareSessionActive) return;
  if (conference->isPresenterRolePassed())
    showPresenterSharingWarning();
  else
    showSharingOptions(0);
}

// The video window's start request. Unlike toggleScreenShare() it never stops a share, so it does
// not look at the tooltip and just returns when a share is starting or running.
void PlixConferenceHomeDialog::on_screenShareStartInVideo() {
  if (screenShareInitiated || screenShareSessionActive) return;
  closeMeetingDropDowns();
  if (conference->isPresenterRolePassed())
    showPresenterSharingWarning();
  else
    showSharingOptions(0);
}

void PlixConferenceHomeDialog::showPresenterSharingWarning() {
  // A second request while the question is open keeps the existing alert, so its two signals stay
  // connected once.
  if (presenterRoleAlert) return;
  presenterRoleAlert = new AlertDialog(alertParent(), 0, 0);
  presenterRoleAlert->setTitle("Warning");
  presenterRoleAlert->setDisplayImage(AlertImageType::Warning);
  presenterRoleAlert->setDescription("Presenter is sharing screen. Starting screen share will revoke the presenter role.");
  presenterRoleAlert->setSingleButtonMode(false);
  presenterRoleAlert->setModal(true);
  connect(presenterRoleAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_AcceptButtonClicked);
  connect(presenterRoleAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_RejectButtonClicked);
  // show() returns at once although the alert is modal. The answer comes through accepted or
  // rejected, and nothing may be assumed about it here.
  presenterRoleAlert->show();
}

void PlixConferenceHomeDialog::on_AcceptButtonClicked() {
  closeLater(presenterRoleAlert);
  // The picker is not opened here. It follows when the chat dialog emits
  // sig_screenScreenShareCanStart, which createChatDialog() connects to
  // on_screenScreenShareCanStart().
  conference->revokePresenterRole(true);
}

// Declining only closes the question: the presenter role stays where it is and no share starts.
void PlixConferenceHomeDialog::on_RejectButtonClicked() { closeLater(presenterRoleAlert); }

void PlixConferenceHomeDialog::on_screenScreenShareCanStart() { showSharingOptions(0); }

void PlixConferenceHomeDialog::showSharingOptions(int mode) {
  // Drops the window chosen for an earlier share. Zero means that no single window is shared,
  // which is how on_sessionStarted() reads it.
  writeUserSetting("WindowID", 0);
  // The mode counts only when the picker is created. A picker that is still open keeps the mode it
  // was built with and is just brought to the front.
  if (!sharingOptionsDialog) {
    sharingOptionsDialog = new SharingOptionsDialog(alertParent(), mode != 0);
    connect(sharingOptionsDialog, &SharingOptionsDialog::sig_shareScreenOrApp, this,
            &PlixConferenceHomeDialog::on_shareScreenOrApp);
    connect(sharingOptionsDialog, &SharingOptionsDialog::sig_closeSharingOptionsDialog, this,
            &PlixConferenceHomeDialog::on_closeSharingOptionsDialog);
  }
  sharingOptionsDialog->show();
  sharingOptionsDialog->activateWindow();
  sharingOptionsDialog->raise();
  sharingOptionsDialog->setFocus(Qt::OtherFocusReason);
}

// The id is a window handle for the type "Application" and a monitor number for everything else.
// The choice travels to the rest of the share through the user settings, not through arguments.
void PlixConferenceHomeDialog::on_shareScreenOrApp(int id, QString type) {
  if (type == QLatin1String("Application")) {
    // Going through unsigned prevents sign extension. A handle that arrives as -2 is stored as
    // 4294967294, whereas a direct cast to quint64 would give 18446744073709551614.
    writeUserSetting("WindowID", quint64(unsigned(id)));
  } else {
    writeUserSetting("MonitorID", id);
    // Must be cleared along with the monitor choice, or on_sessionStarted() would still treat the
    // share as that of a window and create the hook.
    writeUserSetting("WindowID", 0);
  }
  closeLater(sharingOptionsDialog);
  screenShareStart();
}

void PlixConferenceHomeDialog::on_closeSharingOptionsDialog() { closeLater(sharingOptionsDialog); }

// --- Start and stop ----------------------------------------------------------

void PlixConferenceHomeDialog::screenShareStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "screenShareStart");
  // Set from the moment a start is accepted until a stop or the end of the session, so repeated
  // start requests collapse into one.
  if (screenShareInitiated) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen share start is already in progress");
    return;
  }
  // The end of the last share is still to come and would end this one.
  if (screenShareStopPending) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen share stop in progress: the share starts once it has ended");
    // Only the wish is remembered. The chosen window or monitor is already in the settings, so
    // on_sessionEnded() can simply call this method again.
    screenShareStartAfterStop = true;
    return;
  }
  // Set before the button is refreshed, since refreshShareButton() derives its picture and tooltip
  // from this flag.
  screenShareInitiated = true;
  refreshShareButton();
  if (userSetting("DisableDesktopBackground").toBool()) {
    std::string copy;
    // The current wallpaper is copied and its location saved before the conference background
    // replaces it. In the other order the copy would be taken of the replacement.
    wallPaper.copyCurrentWallpaper(copy);
    writeUserSetting("WallpaperLocation", QString::fromStdString(copy));
    wallPaper.setPlixConferenceBackground();
  }
  if (userSetting("DisableAeroTheme").toBool()) utilities->disableDesktopComposition();
  // Paired with stopKeepingAwakeFor() in on_sessionEnded(). The need is named, so ending the share
  // withdraws just the sharing one.
  keepAwakeFor(WallPaper::AwakeNeed::Sharing);
  // Each share may report one error. Without this reset, an alert from an earlier share would
  // silence the failures of this one.
  shareErrorAlertShown = false;
  // This is only the request. The session counts as running once on_sessionStarted(true) has set
  // screenShareSessionActive.
  conference->screenShareStart();
  if (!screenShareDialog && !videoDialog) showFloatingShareControl();
}

// The floating sharing control of a share while no video window is open;
// its stop button ends the share.
void PlixConferenceHomeDialog::showFloatingShareControl() {
  // Reuses a control that is still there. on_sessionEnded() and on_monitorDisconnected() dispose
  // of it, so the next share normally builds a new one.
  if (!screenShareDialog) {
    screenShareDialog = new ScreenShareDialog(this, ScreenShareDialog::eHomeMode);
    connect(screenShareDialog, &ScreenShareDialog::sig_stopScreenSharing, this,
            &PlixConferenceHomeDialog::on_screenSharingEnd);
  }
  screenShareDialog->showNormal();
  screenShareDialog->show();
  screenShareDialog->activateWindow();
}

// The argument is ignored. This method only asks for the end; restoring the desktop, the button
// and the windows is left to on_sessionEnded().
void PlixConferenceHomeDialog::screenShareStop(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "screenShareStop");
  // Comes before the check below, so a stop also cancels a share that is merely waiting for the
  // previous one to end.
  screenShareStartAfterStop = false;
  if (!screenShareInitiated) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen share stop is already in progress");
    return;
  }
  screenShareInitiated = false;
  // From here until on_sessionEnded(), a start is queued instead of run. screenShareSessionActive
  // stays true meanwhile, because the session has not ended yet.
  screenShareStopPending = true;
  shareBorder()->stopFollowing();
  // The busy indicator stays up until on_sessionEnded() hides it.
  showPreloaderOverWindow();
  utilities->destroyHook();
  // Remote control is ended before the share it works on is asked to stop.
  conference->endRemoteControl();
  conference->screenShareStop(true);
}

void PlixConferenceHomeDialog::screenSharePause() { conference->screenSharePause(); }

void PlixConferenceHomeDialog::screenShareResume() { conference->screenShareResume(); }

void PlixConferenceHomeDialog::on_screenSharingEnd() { screenShareStop(true); }

void PlixConferenceHomeDialog::on_sessionStarted(bool started) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_sessionStarted");
  preloader->hide();
  if (!started) {
    screenShareInitiated = false;
    // A start that failed has already changed the desktop and the button, so it goes through the
    // same cleanup as a finished session, with the notice shown.
    on_sessionEnded(true, true);
    return;
  }
  screenShareSessionActive = true;
  // The hook is created only when a window is shared. The stop and end paths destroy it without
  // asking which kind of share it was.
  if (userSetting("WindowID").toULongLong() != 0) utilities->createHook();
  shareBorder()->draw();
  // Moves the video window behind the others so that it does not cover the window being shared. A
  // shared monitor leaves the stacking alone.
  if (conference->isVideoActive() && videoDialog && userSetting("WindowID").toULongLong() != 0) videoDialog->lower();
}

// With ended false only the busy indicator is touched and the share's state stays as it was. The
// second flag decides just whether the user sees the notice.
void PlixConferenceHomeDialog::on_sessionEnded(bool ended, bool notify) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_sessionEnded");
  // While the meeting is being left the indicator stays, since the leaving is still under way.
  if (!leave.underWay()) preloader->hide();
  if (!ended) return;
  // The session is over, whoever ended it: the bar is idle again.
  screenShareSessionActive = false;
  screenShareInitiated = false;
  screenShareStopPending = false;
  on_destroyToast();
  if (notify) showGenericToast("SCREEN SHARING STOPPED", "Your screen is not being shown.");
  if (userSetting("DisableDesktopBackground").toBool()) wallPaper.setOSBackground();
  if (userSetting("DisableAeroTheme").toBool()) utilities->enableDesktopComposition();
  stopKeepingAwakeFor(WallPaper::AwakeNeed::Sharing);
  // However the session ended (also without the bar's stop): nothing
  // follows the shared window any more, or the border would come back
  // with its next move.
  utilities->destroyHook();
  shareBorder()->stopFollowing();
  shareBorder()->remove();
  // Has to follow the clearing of screenShareInitiated above, or the button would keep saying
  // "Stop Sharing".
  refreshShareButton();
  if (screenShareDialog) {
    // Hidden first, because deleteLater() acts only when control is back in the event loop.
    screenShareDialog->hide();
    screenShareDialog->deleteLater();
    screenShareDialog = nullptr;
  }
  // The bar stays hidden as long as the video window exists.
  if (videoDialog) {
    if (videoDialog->isHidden()) videoDialog->show();
  } else if (isHidden()) {
    show();
  }
  // A share asked for while this one ended, unless the meeting is being left.
  if (screenShareStartAfterStop) {
    screenShareStartAfterStop = false;
    // Must stay last: screenShareStart() turns back while the old flags are set, and cleanup
    // running after it would undo the desktop changes of the new share.
    if (!leave.underWay()) screenShareStart();
  }
}

// --- Failures ------------------------------------------------------------------

void PlixConferenceHomeDialog::showShareErrorAlert(const QString &title, const QString &text) {
  // Blocks further share errors until the next screenShareStart() or the next sign-in window
  // resets it.
  shareErrorAlertShown = true;
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", text.toUtf8().constData());
  auto *alert = new AlertDialog(alertParent(), 0, 0);
  // No member holds this alert, so it deletes itself on closing. show() does not wait, which lets
  // the callers stop the share while the alert is still open.
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setTitle(title);
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription(text);
  alert->setSingleButtonMode(true);
  alert->show();
}

void PlixConferenceHomeDialog::on_screenShareHeaderFailure() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenShareHeaderFailure [%d]", int(shareErrorAlertShown));
  // Shares its flag with on_displayAlertServerError(). If both failures arrive for one share, the
  // first shows its text and stops the share, and the second returns here.
  if (leave.underWay() || shareErrorAlertShown) return;
  showShareErrorAlert("Error", "Unable to start Screen Sharing");
  screenShareStop(true);
}

void PlixConferenceHomeDialog::on_displayAlertServerError() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_displayAlertServerError [%d]", int(shareErrorAlertShown));
  if (leave.underWay() || shareErrorAlertShown) return;
  showShareErrorAlert("Network Issues Exist", "Your connection is poor and will affect screen share quality.");
  screenShareStop(true);
}

void PlixConferenceHomeDialog::on_screenShareCaptureFailure() {
  const QString text = "Screen sharing has stopped as the shared window capture failed.";
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", text.toUtf8().constData());
  // With the bar hidden, some window of the program is brought up first: the floating control if
  // there is one, else the video window, else the bar.
  if (isHidden()) {
    if (screenShareDialog)
      screenShareDialog->screenSharingOnButtonAction();
    else if (videoDialog)
      videoDialog->show();
    else
      show();
  }
  // A repeated failure while the alert is open adds neither a second alert nor a second stop.
  if (shareCaptureFailureAlert) return;
  shareCaptureFailureAlert = new AlertDialog(alertParent(), 0, 0);
  shareCaptureFailureAlert->setTitle("Error");
  shareCaptureFailureAlert->setDisplayImage(AlertImageType::ConnectionError);
  shareCaptureFailureAlert->setDescription(text);
  shareCaptureFailureAlert->setSingleButtonMode(true);
  connect(shareCaptureFailureAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_applicationSharingStop);
  connect(shareCaptureFailureAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_applicationSharingStop);
  shareCaptureFailureAlert->show();
  // The stop does not wait for the user to close the alert, and on_applicationSharingStop()
  // afterwards only disposes of it.
  screenShareStop(true);
}

void PlixConferenceHomeDialog::on_applicationSharingStop() { closeLater(shareCaptureFailureAlert); }

// Only reports the text it is given. It neither stops the share nor sets shareErrorAlertShown, so
// a later share error can still be shown.
void PlixConferenceHomeDialog::on_screenShareInvalidConfig(QString invalidSettings) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", invalidSettings.toUtf8().constData());
  auto *alert = new AlertDialog(alertParent(), 0, 0);
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setTitle("Error");
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription(invalidSettings);
  alert->setSingleButtonMode(true);
  alert->show();
}

void PlixConferenceHomeDialog::on_monitorDisconnected() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_monitorDisconnected");
  // The control goes at once instead of waiting for on_sessionEnded(), which then finds a null
  // pointer and skips it. This happens even if the stop below returns early.
  if (screenShareDialog) {
    screenShareDialog->hide();
    screenShareDialog->deleteLater();
    screenShareDialog = nullptr;
  }
  screenShareStop(true);
}

// --- Hiding the program's windows ------------------------------------------------

void PlixConferenceHomeDialog::setHideAllWindows(bool hide) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setHideAllWindows[%d]", hide);
  // Outside a running session the request is dropped and not remembered for the next share.
  if (screenShareSessionActive) conference->setAppHideState(hide, false);
}

void PlixConferenceHomeDialog::on_unhideAllWindows(bool appHidden) {
  // While the video window exists the bar must stay hidden, so it is neither restored nor
  // minimised here.
  if (videoDialog) return;
  if (screenShareDialog) screenShareDialog->setUnhideFlag();
  // True restores the bar and updates the control's hide button; false minimises the bar and
  // leaves the control to its own action.
  if (appHidden) {
    showNormal();
    if (screenShareDialog) screenShareDialog->updateHideButton();
  } else {
    showMinimized();
    if (screenShareDialog) screenShareDialog->screenSharingOnButtonAction();
  }
}

// --- Notices -------------------------------------------------------------------

void PlixConferenceHomeDialog::on_displayToastForRemoteControl() {
  showGenericToast("SCREEN SHARING NOT IN PROGRESS", "Control cannot be passed when off.");
}

void PlixConferenceHomeDialog::on_displayToastForSharePresenterRole() {
  showGenericToast("SCREEN SHARING IN PROGRESS", "Control cannot be passed while on.");
}

// --- The border around the shared area ------------------------------------------

SharingBorder *PlixConferenceHomeDialog::shareBorder() {
  // Created on first use, so callers never get null. Ending a share only removes the drawn border
  // and keeps the object, which is why the signal is connected here just once.
  if (!sharingBorder) {
    sharingBorder = new SharingBorder(this, SharingBorder::kHomeCaption);
    connect(sharingBorder, &SharingBorder::monitorResized, this, &PlixConferenceHomeDialog::on_MonitorResized);
  }
  return sharingBorder;
}

// The timer and the mouse notice share this path, so both move the border in the same way.
void PlixConferenceHomeDialog::onBorderUpdateTimer() { shareBorder()->follow(); }

void PlixConferenceHomeDialog::on_mouseMoved() { onBorderUpdateTimer(); }

void PlixConferenceHomeDialog::on_MonitorResized(int monitor) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_MonitorResized %d", monitor);
  on_RedrawBorder();
}

void PlixConferenceHomeDialog::on_RedrawBorder() {
  // The old border is taken away first, so that drawing starts afresh for the changed monitor.
  shareBorder()->remove();
  shareBorder()->draw();
}

// --- The presenter role being taken back (video window only) ---------------------

void PlixConferenceHomeDialog::on_displayPresenterRoleStopping() {
  // Without a video window there is nothing to announce, and an open notice is not doubled.
  if (!videoDialog || presenterRoleStoppingAlert) return;
  // Not a child of the video window: revoking the role ends the viewing,
  // which may close that window while the notice is still needed.
  presenterRoleStoppingAlert = new AlertDialog(this, 0, 0);
  presenterRoleStoppingAlert->setTitle("Info");
  presenterRoleStoppingAlert->setDisplayImage(AlertImageType::PresenterReturn);
  presenterRoleStoppingAlert->setDescription("Revoking Presenter Role.\nPlease wait... ");
  presenterRoleStoppingAlert->showPreloader(false);
  // Shown without waiting. The notice goes away when the chat dialog emits
  // sig_closePresenterRoleStopping.
  presenterRoleStoppingAlert->show();
}

void PlixConferenceHomeDialog::on_closePresenterRoleStopping() { closeLater(presenterRoleStoppingAlert); }
