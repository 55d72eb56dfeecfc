// The video call of the bar: the video button, the video window that takes
// the bar's place with the chat panel docked in it, the camera list kept
// fresh while it is open, the video failure alerts and their recovery
// through the settings dialog, and the video window's forwarders.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/computeraudio.h"
#include "home/confirmationdialogs.h"
#include "home/computeraudioconnected.h"
#include "home/audiosettingsmenu.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "videowindows/videoalerts.h"
#include "videowindows/videodialog.h"

namespace {

// The limit counts failures that show an alert: videoCallConnFailed raises the count before
// comparing, so the first, second and third failure each show one.
constexpr int kVideoRetryLimit = 3;

// A free function, so that onCameraCheckTimerExpired can hand it to QtConcurrent::run and have the
// device query done on a pool thread.
QList<CameraInfo> getCameraDeviceList() { return PlixConference::getInstance()->getCameraList(); }

// The video window's alerts are the program's alert boxes.
void useAlertDialogsInVideoWindows() {
  // A factory that is already set stays in place, so this can run before each new video window.
  if (VideoAlerts::factory()) return;
  VideoAlerts::factory() = [](QWidget *parent) -> LaunchAlert * { return new AlertDialog(parent); };
}

}  // namespace

// --- Video button ------------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_VideoButton_clicked() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_VideoButton_clicked");
  // These calls come before every check, so they also run when the click leads no further, as
  // during a quit or without a login.
  on_closeHangupCall();
  on_closeAudioMenuDialog();
  on_closeAudioDialog();
  resetVideoButtonLook();
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Meeting quit in progress...");
    return;
  }
  // Without a meeting id or a login there is nothing to start. While a request is in progress the
  // login dialog is held back too, so the click then does nothing more.
  if (ui.meetingId->text().isEmpty() || !conference->isLoggedIn()) {
    if (!conference->isRequestInProgress()) displayLoginDialog();
    return;
  }
  refreshShareButton();
  refreshChatButton();
  if (conference->isVideoAllowed()) {
    // Only the first argument varies below. It is false when computer audio is connected or
    // connecting, or the meeting has started, and true otherwise; audio still connecting in a
    // meeting not yet started gives (false, true, true).
    const ComputerAudioState audio = conference->getComputerAudioState();
    const bool audioRunning = audio == eComputerAudioConnected || audio == eComputerAudioConnecting;
    if (audioRunning || conference->isMeetingStarted())
      on_displayComputerAudioSettings(false, true, true);
    else
      on_displayComputerAudioSettings(true, true, true);
    return;
  }
  if (!videoAccessAlert) {
    videoAccessAlert = new AlertDialog(this, 190, 350);
    videoAccessAlert->setObjectName("videoAccessAlert");
  }
  videoAccessAlert->setTitle("Video Conference");
  videoAccessAlert->setDisplayImage(AlertImageType::Warning);
  utilities->placeDialog(videoAccessAlert);
  videoAccessAlert->setDescription("Video Conference is not enabled \nfor this account.");
  videoAccessAlert->setSingleButtonMode(true);
  videoAccessAlert->exec();
  // exec() runs its own event loop, in which the alert may be deleted, so the holder is tested
  // again before use.
  if (videoAccessAlert) videoAccessAlert->deleteLater();
  videoAccessAlert.clear();
}

void PlixConferenceHomeDialog::on_videoCallStart() { on_VideoButton_clicked(); }

// A remote camera opens the window by the same path as a local start. The window can therefore
// come up before the user has chosen how to join, a case that on_stopVideoCall takes care of.
void PlixConferenceHomeDialog::on_remoteVideoInitlaunchVideoDialog() { on_videoCallStarted(); }

// --- Opening and closing the video window -------------------------------------------------------

void PlixConferenceHomeDialog::on_videoCallStarted() {
  // Can be called again while the window is open. The window is built and connected only when
  // there is none, the timer is started only when there is none, and the awake request is made on
  // every call that passes this check.
  if (leave.underWay()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Meeting quit is in progress... Hence can not start video....");
    return;
  }
  if (!videoDialog) {
    useAlertDialogsInVideoWindows();
    // Created without a parent, so nothing deletes the window along with the home window;
    // on_stopVideoCall has to do it.
    videoDialog = new VideoDialog(nullptr, QString());
    conference->setVideoCallActive(true);
    on_destroyToast();
    if (chatDialog) {
      // Read before the panel is docked, because on_stopVideoCall needs to know whether it was
      // open before the call in order to put it back that way.
      chatVisibleBeforeVideo = chatDialog->isVisible();
      chatDialog->setDockedInVideoWindow(true);
    }
    const pConferenceInfo info = conference->getConferenceInfo();
    if (info) videoDialog->setLocalVideoResolution(info->videoWidth, info->videoHeight);
    videoDialog->setLockButtonState(meetingLockState);
    videoDialog->setObjectName("VideoCallingScreen");
    videoDialog->activateWindow();
    videoDialog->showNormal();
    videoDialog->attachChatDialog(chatDialog);
    videoDialog->raise();
    hide();
    if (screenShareInitiated) dismissPopup(screenShareDialog);
    // Called only for a newly built window. Connecting the same window twice would run each slot
    // twice per click.
    connectVideoWindow();
  } else if (conference->isVideoActive()) {
    videoDialog->setVideoCallButtonState(2);
  }
  if (!cameraCheckTimer) {
    cameraCheckTimer = new QTimer(this);
    connect(cameraCheckTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::onCameraCheckTimerExpired);
    // Read once directly, so that cameraNameFromList has entries to search before the first
    // timeout; later readings come from the background query.
    cameraList = conference->getCameraList();
    cameraCheckTimer->start(Timings::instance().videoCameraCheckMs);
  }
  keepAwakeFor(WallPaper::AwakeNeed::Video);
}

void PlixConferenceHomeDialog::connectVideoWindow() {
  using V = VideoDialog;
  using H = PlixConferenceHomeDialog;
  // Queued, unlike the other connections here: the slot runs from the event loop once the window's
  // emitting code has returned, and not in the middle of it.
  connect(videoDialog, &V::sig_closeVideoCallingScreen, this, &H::on_closeVideoCallingScreen, Qt::QueuedConnection);
  connect(videoDialog, &V::sig_startVideoCall, this, &H::on_videoCallStart);
  connect(videoDialog, &V::sig_audioConferenceButtonClicked, this, &H::on_audioConferenceButtonClickFromVideoDialog);
  connect(videoDialog, &V::sig_conferenceRecordButtonClicked, this,
          &H::on_conferenceRecordButtonClickFromVideoDialog);
  connect(videoDialog, &V::sig_audioConferencePopupDialogClose, this,
          &H::on_audioConferencePopupDialogCloseFromVideoDialog);
  connect(videoDialog, &V::sig_inviteParticipantButtonClicked, this,
          &H::on_inviteParticipantButtonClickFromVideoDialog);
  connect(videoDialog, &V::sig_preferencesButtonClicked, this, &H::on_preferencesButtonClickFromVideoDialog);
  connect(videoDialog, &V::sig_meetingLockButtonClicked, this, &H::on_meetingLockButtonClickFromVideoDialog);
  connect(videoDialog, &V::sig_chatButtonOnVideoCallScreen, this, &H::on_chatButtonOnVideoCallScreen);
  connect(videoDialog, &V::sig_closeVideoPresenterRole, this, &H::on_closeVideoPresenterRole);
}

// Undoes on_videoCallStarted and brings the home window back. The timer and the awake request are
// ended even when there is no video window; the steps after that need one. The chat panel is taken
// out and given back to the home window before the video window is deleted, since Qt deletes child
// widgets along with their parent.
void PlixConferenceHomeDialog::on_stopVideoCall() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_stopVideoCall");
  if (cameraCheckTimer) {
    cameraCheckTimer->stop();
    cameraCheckTimer->deleteLater();
    cameraCheckTimer.clear();
  }
  stopKeepingAwakeFor(WallPaper::AwakeNeed::Video);
  if (!videoDialog) return;
  // After a disconnect the button keeps the picture that videoDisconnectError gave it.
  if (videoDialog->getVideoCallState() != kVideoStateDisconnected) resetVideoButtonLook();
  videoDialog->removeChatFromVideo();
  // A user still choosing how to join (the window came with a remote camera
  // before that) is asked again once the meeting's pop-ups are closed.
  const bool choosingHowToJoin = !userHasJoined() && (voiceConnectionDialog || computerAudioDialog);
  // choosingHowToJoin has to be worked out before this call, as it depends on the join dialogs
  // still being held.
  closeMeetingPopups();
  on_destroyToast();
  on_closeHangupCall();
  if (chatDialog) {
    // Changing the parent or the window flags makes Qt hide the panel, so it has to be shown again
    // below if it is wanted.
    chatDialog->setParent(this, chatDialog->windowFlags());
    chatDialog->setAttribute(Qt::WA_TranslucentBackground);
    chatDialog->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    chatDialog->setDockedInVideoWindow(false);
    chatDialog->on_destroyAllToastMessages();
    chatDialog->resize(chatDialog->width(), 600);
    // The panel is hidden at this point, so the toggle opens it. A panel that was closed before
    // the call stays closed.
    if (chatVisibleBeforeVideo) toggleChatPanel();
    chatDialog->moveToTopRightCorner();
    chatDialog->repaint();
  }
  // Cut before the clean-up, so that a signal given off while the videos are cleared or the window
  // is hidden starts no slot here.
  videoDialog->disconnect(this);
  videoDialog->clearAllVideos();
  videoDialog->hide();
  // Deletion is deferred because this method can be running inside one of the window's own
  // signals, as with on_closeVideoPresenterRole. Clearing the holder at once lets the next call
  // build a new window even if the old one is still waiting to be deleted.
  videoDialog->deleteLater();
  videoDialog.clear();
  isVideoCallAttempted = false;
  if (conference->isScreenShareActive()) showFloatingShareControl();
  show();
  preloader->hide();
  conference->setVideoCallActive(false);
  // Comes last, when the home window is visible again and the conference no longer counts a video
  // call as active.
  if (choosingHowToJoin) displayCallSelectionDialog();
}

void PlixConferenceHomeDialog::on_closeVideoPresenterRole() { on_stopVideoCall(); }

// A window in the disconnected state is not closed here, but the awake request ends in either
// case.
void PlixConferenceHomeDialog::on_destroyVideoCallingScreen() {
  if (videoDialog && videoDialog->getVideoCallState() != kVideoStateDisconnected) on_stopVideoCall();
  stopKeepingAwakeFor(WallPaper::AwakeNeed::Video);
}

// Goes by the panel's visibility alone, so a caller that wants it open has to be sure that it is
// hidden. Opening it also resets the chat button and removes the message toasts.
void PlixConferenceHomeDialog::toggleChatPanel() {
  if (!chatDialog) return;
  if (chatDialog->isVisible()) {
    chatDialog->hide();
    chatDialog->on_destroySymbolsDialog();
    return;
  }
  chatDialog->show();
  chatDialog->raise();
  chatDialog->activateWindow();
  resetChatButton();
  chatDialog->on_destroyAllToastMessages();
}

void PlixConferenceHomeDialog::on_setVideoCallingDimensions() {
  if (videoDialog) conference->setVideoCallingDimensions(videoDialog->getContentRect());
}

// --- Camera list ------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::onCameraCheckTimerExpired() {
  // A tick that arrives while a query is still running is dropped, so slow queries do not pile up.
  if (cameraListWatcher && cameraListWatcher->isRunning()) return;
  // Here the watcher is null or has finished. Deleting a finished one whose signal was not yet
  // handled loses only a result that the new query replaces.
  delete cameraListWatcher;
  cameraListWatcher = new QFutureWatcher<QList<CameraInfo>>(this);
  // Connected before setFuture, so that a query that ends at once is not missed.
  connect(cameraListWatcher, &QFutureWatcher<QList<CameraInfo>>::finished, this,
          &PlixConferenceHomeDialog::OnComplete_GetCameraDeviceList);
  cameraListWatcher->setFuture(QtConcurrent::run(getCameraDeviceList));
}

// Runs in the GUI thread, where the watcher lives, so cameraList is not written from the pool
// thread. It can still arrive after on_stopVideoCall, which stops the timer but not a running
// query.
void PlixConferenceHomeDialog::OnComplete_GetCameraDeviceList() {
  if (!cameraListWatcher) return;
  cameraList = cameraListWatcher->result();
  // The watcher is the sender of the signal being handled, so it must not be deleted directly
  // here.
  cameraListWatcher->deleteLater();
  cameraListWatcher = nullptr;
}

// Searches the latest finished list and returns the first match, ignoring case: "CAM-a1" finds
// "cam-A1". An id that is not listed gives the fixed text at the end and not an empty string, so
// callers have to compare against that text.
QString PlixConferenceHomeDialog::cameraNameFromList(const QString &cameraId) const {
  for (const CameraInfo &camera : cameraList) {
    if (QString::fromUtf8(camera.id).compare(cameraId, Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(camera.name);
  }
  return "CAMERA_NOT_AVAILABLE";
}

// --- Failures ------------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::videoCallConnFailed() {
  // A failure reported while the alert is still up is neither shown nor counted.
  if (videoCallRetryAlert) return;
  // With the count at 3, the next failure makes it 4: no alert appears, the count returns to 0,
  // and the failure after that is shown as the first again.
  if (++videoCallRetryCount > kVideoRetryLimit) {
    TRACE_LOG(LOG_SEVERITY_INFO, "videoCallConnFailed %d", videoCallRetryCount);
    videoCallRetryCount = 0;
    return;
  }
  videoCallRetryAlert = new AlertDialog(this, 184, 450);
  videoCallRetryAlert->setObjectName("videoCallRetryAlert");
  videoCallRetryAlert->setTitle("Your connection has failed");
  utilities->placeDialog(videoCallRetryAlert);
  videoCallRetryAlert->setDescription("We attempted to connect you to video call.\n" +
                                      QString::number(videoCallRetryCount) + " failed attempt.");
  videoCallRetryAlert->setSingleButtonMode(true);
  videoCallRetryAlert->setCallFailureLayout(CallFailureLayout::ConnectionFailed, videoCallRetryCount, false, true);
  videoCallRetryAlert->show();
  // show() does not wait for an answer, so connecting after it misses nothing. Esc has a signal of
  // its own and counts as a cancel.
  connect(videoCallRetryAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_videoCallRetryConnection);
  connect(videoCallRetryAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_videoCallCancelConnection);
  connect(videoCallRetryAlert, &AlertDialog::sig_handleEscKeyOnAlert, this,
          &PlixConferenceHomeDialog::on_videoCallCancelConnection);
}

void PlixConferenceHomeDialog::on_videoCallRetryConnection() {
  // The holder is emptied before the new call starts; otherwise videoCallConnFailed would ignore a
  // failure of that call.
  dismissPopup(videoCallRetryAlert);
  // Counts 1 and 2 start another call. At 3 no call is made and the count goes back to 0.
  if (videoCallRetryCount < kVideoRetryLimit)
    startVOIPAudioCall(false, true);
  else
    videoCallRetryCount = 0;
}

void PlixConferenceHomeDialog::on_displayAlertVideoError() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_displayAlertVideoError");
  if (leave.underWay() || videoErrorAlert) return;
  // The home window is hidden during a video call, so the alert then belongs to the video window.
  // If that window is deleted, the alert goes with it and the holder becomes null.
  videoErrorAlert = new AlertDialog(videoDialog ? static_cast<QWidget *>(videoDialog.data()) : this, 185, 450);
  videoErrorAlert->setObjectName("videoErrorAlert");
  videoErrorAlert->setTitle("Network Issues Exist");
  utilities->placeDialog(videoErrorAlert);
  videoErrorAlert->setDescription("Your connection is poor and will affect video quality.");
  videoErrorAlert->setSingleButtonMode(false);
  videoErrorAlert->setCallFailureLayout(CallFailureLayout::ContinueOrSwitch, 0, false, true);
  videoErrorAlert->show();
  // Both answers lead to the same slot, so either one opens the audio and video settings.
  connect(videoErrorAlert, &QDialog::rejected, this, &PlixConferenceHomeDialog::on_closeVideoError);
  connect(videoErrorAlert, &QDialog::accepted, this, &PlixConferenceHomeDialog::on_closeVideoError);
  // The video is stopped while the alert is still showing; the settings wait for
  // on_closeVideoError.
  videoDisconnectError(true, false);
}

void PlixConferenceHomeDialog::on_closeVideoError() {
  dismissPopup(videoErrorAlert);
  videoDisconnectError(false, true);
}

// The two flags are independent steps. The video error path uses them in turn: (true, false) when
// its alert appears, then (false, true) when it is closed.
void PlixConferenceHomeDialog::videoDisconnectError(bool markDisconnected, bool openSettings) {
  TRACE_LOG(LOG_SEVERITY_INFO, "videoDisconnectError [%d, %d]", markDisconnected, openSettings);
  if (markDisconnected) {
    ui.videoButton->setStyleSheet(
        "QPushButton {background-image: url(:/Images/images/bt_video_disconnected.png);background-repeat: "
        "no-repeat;background-position: center center;}QToolTip{background:white;color:black;}QPushButton:pressed{"
        "image:url(:/Images/images/bt_video_disconnected_press.png);border:none;}QPushButton:hover{"
        "background-image: url(:/Images/images/bt_video_disconnected_hover.png);}");
    if (videoDialog) videoDialog->setVideoCallButtonState(kVideoStateDisconnected);
    conference->videoStop();
  }
  // A settings dialog that is already open is left as it is.
  if (openSettings && !computerAudioDialog)
    openComputerAudioDialog(eConnectActionStart, false, true, videoDialog ? popupParent() : this);
}

void PlixConferenceHomeDialog::on_videoDeviceFailed() { openDeviceChange(false, true); }

// --- Video access ------------------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_videoAccessComplete(ServerResponse) {
  auto *confirmation = new VideoAccessConfirmationDialog(this);
  confirmation->exec();
  confirmation->deleteLater();
}

// --- The video window's forwarders -----------------------------------------------------------------

void PlixConferenceHomeDialog::on_audioConferenceButtonClickFromVideoDialog() {
  // The forwarders call the slots of the home window's own buttons, so a click in either window
  // takes the same path.
  on_ConferenceServiceInfoButton_clicked();
}

void PlixConferenceHomeDialog::on_audioConferencePopupDialogCloseFromVideoDialog() {
  on_closeAudioMenuDialog();
  on_closeAudioDialog();
  on_closeHangupCall();
}

void PlixConferenceHomeDialog::on_chatButtonOnVideoCallScreen() {
  // Only the audio pop-ups are closed here; toggleChatPanel is not called.
  on_audioConferencePopupDialogCloseFromVideoDialog();
}

void PlixConferenceHomeDialog::on_inviteParticipantButtonClickFromVideoDialog() { on_ParticipantList_clicked(); }

void PlixConferenceHomeDialog::on_preferencesButtonClickFromVideoDialog() { on_PreferencesButton_clicked(); }

void PlixConferenceHomeDialog::on_meetingLockButtonClickFromVideoDialog() { on_LockMenu_clicked(); }
