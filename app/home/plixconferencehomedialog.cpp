// The home bar: construction, wiring to the session controller, timers,
// dragging, keys, the meeting-ID menu, minimising and the preferences.

#include "home/plixconferencehomedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/formwiring.h"
#include "home/loginscreen.h"
#include "home/popupholder.h"
#include "home/preferenceswindow.h"
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/quicktourdialog.h"
#include "home/versionupdatedialog.h"
#include "platform/windowsystem.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/versioncontroller.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

namespace {

const char kBackgroundStyle[] =
    ".QFrame{background-color: rgb(37,31,74); border: 1px solid rgb(37,31,74); border-radius: 0px;}";
const char kContextMenuStyle[] =
    "QMenu {background-color: rgb(255, 255, 255);margin: 0px;}QMenu::item{padding: 2px 25px 5px 20px;border: 1px "
    "solid transparent;}QMenu::item:selected{background-color: rgb(128, 128, 128);border-color: rgb(128, 128, "
    "128);}QMenu::item:disabled{background-color: rgb(255, 255, 255);}";

// Writes the pairs as one batch and syncs before the store is closed, so that other readers of the
// store see them straight away.
void writeSettings(std::initializer_list<std::pair<const char *, QVariant>> values) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  for (const auto &value : values) store->setValue(value.first, value.second);
  store->sync();
}

}  // namespace

// The order of the steps matters. buildForm() comes before everything that uses ui, utilities is
// fetched before placeDialog(), and the controller before connectController(), which uses it as
// the sender. The pointers are null until then, so no step may be moved above the one that fills
// what it needs.
PlixConferenceHomeDialog::PlixConferenceHomeDialog(QWidget *parent)
    : QDialog(parent),
      conference(nullptr),
      preloader(nullptr),
      utilities(nullptr),
      wallPaper((AppPaths::programFolder() + "/resource/SolidAquaBlue.bmp").toStdString()) {
  ProgramLook::loadImages();
  buildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
  // The window itself paints no background; the visible body of the bar is backgroundFrame, made
  // below.
  setAttribute(Qt::WA_TranslucentBackground);
  // Qt shows tool tips only in the active window by default. The bar stays on top while the user
  // works in other windows, so its buttons need them when it is inactive too.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  // An accepted close event deletes the bar, so code that closes it must not touch it once control
  // has returned to the event loop.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(ProgramLook::imagePath("plixconference-256x256.png")));

  utilities = Utilities::getInstance();
  preloader = PreloaderDialog::getInstance();

  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(rect());
  // The frame is made after the form's widgets and would stack above them; lowering it puts it
  // behind.
  backgroundFrame->lower();
  backgroundFrame->setStyleSheet(kBackgroundStyle);
  utilities->placeDialog(this);
  // Set on the application and not on the bar, so it styles the tool tips of all the program's
  // windows.
  qApp->setStyleSheet("QToolTip {font-family:Arial;font-size:12px}");

  // Comes ahead of the reads of the user store below, so that a first start finds its defaults
  // there.
  utilities->writeDefaultsOnFirstStart();
  wallPaper.restoreAfterUnfinishedShare(SettingsStores::userStore()->value("WallpaperLocation").toString());
  applyButtonLooks();
  // The user store outlives the program, so values left by an earlier run are reset at every
  // start. The background replacement is reset in the same way further down.
  writeSettings({{"WindowID", 0}, {"MeetingNotification", 0}});

  conference = PlixConference::getInstance();
  // The signal connected below reports later changes only, so the starting value has to be asked
  // for.
  networkConnected = conference->isNetworkAvailable();
  connectController();
  connectButtons();
  connectSystemEvents();
  connect(&leave, &MeetingLeave::stepTimedOut, this, &PlixConferenceHomeDialog::on_leaveStepTimedOut);
  // Lets eventFilter() see the meeting ID's key presses before the label does.
  ui.meetingId->installEventFilter(this);

  disableSleepTimer = new QTimer(this);
  // Only the interval is set here. Unlike zOrderTimer this timer is not started, so the display is
  // not kept on from the moment the bar opens.
  disableSleepTimer->setInterval(Timings::instance().homeKeepAwakePeriodMs);
  connect(disableSleepTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::onDisableSleepTimerExpired);
  zOrderTimer = new QTimer(this);
  connect(zOrderTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::onSetZOrder);
  zOrderTimer->start(Timings::instance().homeZOrderPeriodMs);

  writeSettings({{"BackgroundReplacementType", "None"}, {"BackgroundReplacementImage", "none.png"}});
  TRACE_LOG(LOG_SEVERITY_INFO, "home window created");
  // The delay runs in the event loop, so the sign-in window appears after the constructor has
  // returned. With the bar as context object the call is dropped if the bar is destroyed first.
  QTimer::singleShot(Timings::instance().homeFirstScreenDelayMs, this, &PlixConferenceHomeDialog::showLoginDialog);
}

// The z-order timer is stopped first so that no tick can reach a bar being torn down.
// versionController is deleted at once, and delete accepts null if it was never made, while
// deleteLater() only queues the video dialog's deletion.
PlixConferenceHomeDialog::~PlixConferenceHomeDialog() {
  zOrderTimer->stop();
  delete versionController;
  if (videoDialog) videoDialog->deleteLater();
}

// The wiring of the bar: the controller's signals in the order the bar takes
// them, queued where the controller may emit from its worker threads.
void PlixConferenceHomeDialog::connectController() {
  using C = PlixConference;
  using H = PlixConferenceHomeDialog;
  // A queued slot runs later than a direct one, so the order of emission is not kept across the
  // two kinds. If the GUI thread emits sig_removedByServer and then sig_meetingEnded,
  // on_EndMeeting() runs first and on_removedByServer() follows from the event loop. Queued slots
  // therefore have to check the state they find, and their argument types must be known to Qt's
  // meta-type system.
  connect(conference, &C::sig_updateMeetingDetails, this, &H::on_UpdateMeetingDetails, Qt::QueuedConnection);
  connect(conference, &C::sig_restApiError, this, &H::on_RestApiError, Qt::QueuedConnection);
  connect(conference, &C::sig_meetingAlreadyInProgress, this, &H::on_MeetingAlreadyInProgress, Qt::QueuedConnection);
  connect(conference, &C::sig_meetingRequestReceived, this, &H::on_MeetingRequestReceived, Qt::QueuedConnection);
  connect(conference, &C::sig_BillingCodeRequired, this, &H::on_BillingCodeRequired);
  connect(conference, &C::sig_listenNodeStopped, this, &H::on_ListenNodeStopped, Qt::QueuedConnection);
  connect(conference, &C::sig_removedUser, this, &H::on_RemovedUser);
  connect(conference, &C::sig_removeUserFailed, this, &H::on_removeUserFailed);
  connect(conference, &C::sig_meetingRequestStatusNotified, this, &H::on_meetingRequestStatusNotified);
  connect(conference, &C::sig_serverConnectivityError, this, &H::on_serverConnectivityError, Qt::QueuedConnection);
  connect(conference, &C::sig_NetworkChanged, this, &H::on_networkChanged, Qt::QueuedConnection);
  connect(conference, &C::sig_removedByServer, this, &H::on_removedByServer, Qt::QueuedConnection);
  connect(conference, &C::sig_unhideAllWindows, this, &H::on_unhideAllWindows);
  connect(conference, &C::sig_meetingEnded, this, &H::on_EndMeeting);
  connect(conference, &C::sig_chatInitCompleted, this, &H::on_chatInitCompleted);
  connect(conference, &C::sig_chatInitFailed, this, &H::on_chatInitFailed);
  connect(conference, &C::sig_chatUnInitCompleted, this, &H::on_chatUnInitCompleted);
  connect(conference, &C::sig_displayHistory, this, &H::on_chatHistoryFetchCompleted);
  // A failed request for the accounts is handled as a failed sign-in.
  connect(conference, &C::sig_getAccountsError, this, &H::on_LoginError);
  connect(conference, &C::sig_loginComplete, this, &H::on_LoginCompleted);
  connect(conference, &C::sig_getAccountsSuccess, this, &H::on_getAccountsAPISuccess);
  connect(conference, &C::sig_BillingCodeUpdated, this, &H::on_BillingCodeUpdated);
  connect(conference, &C::sig_displayAlertServerError, this, &H::on_displayAlertServerError, Qt::QueuedConnection);
  connect(conference, &C::sig_displayHeaderError, this, &H::on_screenShareHeaderFailure, Qt::QueuedConnection);
  connect(conference, &C::sig_displayScreenCaptureError, this, &H::on_screenShareCaptureFailure, Qt::QueuedConnection);
  connect(conference, &C::sig_tokenFailed, this, &H::on_tokenExpiry, Qt::QueuedConnection);
  connect(conference, &C::sig_sessionStarted, this, &H::on_sessionStarted);
  connect(conference, &C::sig_screenShareInvalidConfig, this, &H::on_screenShareInvalidConfig);
  connect(conference, &C::sig_monitorDisconnected, this, &H::on_monitorDisconnected);
  connect(conference, &C::sig_sessionEnded, this, &H::on_sessionEnded);
  connect(conference, &C::sig_escapeKeyPressed, this, &H::on_hotKeyEvent);
  connect(conference, &C::sig_updateCustCompleted, this, &H::on_updateCustCompleted);
  connect(conference, &C::sig_latestSetupDownloaded, this, &H::on_ApplicationVersionUpdateComplete);
  connect(conference, &C::sig_hostPresenceStatus, this, &H::on_hostPresenceStatus);
  connect(conference, &C::sig_chatHTTPError, this, &H::on_chatHTTPError);
  connect(conference, &C::sig_chatBubble, this, &H::on_chatBubble);
  connect(conference, &C::sig_StartRecordingComplete, this, &H::on_StartRecordingComplete);
  connect(conference, &C::sig_StopRecordingComplete, this, &H::on_StopRecordingComplete);
  connect(conference, &C::sig_StartMeetingRecordingComplete, this, &H::on_StartMeetingRecordingComplete);
  connect(conference, &C::sig_StopMeetingRecordingComplete, this, &H::on_StopMeetingRecordingComplete);
  connect(conference, &C::sig_RecordingAPIFailed, this, &H::on_RecordingAPIFailed);
  connect(conference, &C::sig_displayToastForSharePresenterRole, this, &H::on_displayToastForSharePresenterRole);
  connect(conference, &C::sig_displayToastForRemoteControl, this, &H::on_displayToastForRemoteControl);
  connect(conference, &C::sig_conferenceStarted, this, &H::on_conferenceStarted);
  connect(conference, &C::sig_hideChatDialog, this, &H::on_hideChatDialog);
  connect(conference, &C::sig_closeChatDialog, this, &H::on_closeChatDialog);
  connect(conference, &C::sig_mouseDragged, this, &H::on_mouseMoved, Qt::QueuedConnection);
  connect(conference, &C::sig_RedrawBorder, this, &H::on_RedrawBorder, Qt::QueuedConnection);
  connect(conference, &C::sig_displayComputerAudioSettingsDialog, this, &H::on_displayComputerAudioSettings);
  connect(conference, &C::sig_displayHangUpCallOptions, this, &H::on_displayHangUpCallOptions);
  connect(conference, &C::sig_updateAudioIcon, this, &H::on_updateAudioIcon);
  connect(conference, &C::sig_displayAudioMenuDialog, this, &H::on_displayAudioMenuDialog);
  connect(conference, &C::sig_displayComputerAudioConnected, this, &H::on_displayComputerAudioConnected);
  connect(conference, &C::sig_callMeOptionSelected, this, &H::on_callMeOptionSelected);
  connect(conference, &C::sig_dialInByPhoneOptionSelected, this, &H::on_dialInByPhoneOptionSelected);
  connect(conference, &C::sig_displayJoinByPhone, this, &H::on_displayJoinByPhone);
  // Two signals share this slot, so a change to its parameters has to suit both of them.
  connect(conference, &C::sig_dialInByPhone, this, &H::on_displayJoinByPhone);
  connect(conference, &C::sig_audioCallNetworkError, this, &H::on_AudioCallNetworkError);
  connect(conference, &C::sig_phoneAudioEndConferenceComplete, this, &H::on_phoneAudioEndConferenceComplete);
  connect(conference, &C::sig_endConferenceFailed, this, &H::on_endConferenceFailed);
  connect(conference, &C::sig_callCleanup, this, &H::on_callCleanup);
  connect(conference, &C::sig_quitMeeting, this, &H::on_quitMeeting);
  connect(conference, &C::sig_screenShareStartInVideo, this, &H::on_screenShareStartInVideo);
  connect(conference, &C::sig_screenShareStopInVideo, this, &H::on_screenShareStopInVideo);
  connect(conference, &C::sig_videoCallStarted, this, &H::on_videoCallStarted);
  connect(conference, &C::sig_setVideoCallingDimensions, this, &H::on_setVideoCallingDimensions);
  connect(conference, &C::sig_displayAlertVideoError, this, &H::on_displayAlertVideoError);
  connect(conference, &C::sig_cameraCaptureError, this, &H::on_cameraCaptureError);
  connect(conference, &C::sig_videoAccessComplete, this, &H::on_videoAccessComplete);
  connect(conference, &C::sig_displayWebView, this, &H::on_displayWebView);
  connect(conference, &C::sig_validateIDPToken, this, &H::on_validateIDPToken);
  connect(ui.meetingId, &QWidget::customContextMenuRequested, this, &H::showContextMenu);
  // Mouse movement has two sources, the controller's sig_mouseDragged above and this one, and both
  // end in on_mouseMoved().
  connect(utilities, &Utilities::sig_mouseMoved, this, &H::on_mouseMoved, Qt::QueuedConnection);
}

// The form's buttons reach the slots named after them.
void PlixConferenceHomeDialog::connectButtons() {
  using H = PlixConferenceHomeDialog;
  FormWiring::connectClicks(this, {{ui.closeButton, &H::on_CloseButton_clicked},
                                  {ui.minimizeButton, &H::on_MinimizeButton_clicked},
                                  {ui.preferencesButton, &H::on_PreferencesButton_clicked},
                                  {ui.playButton, &H::on_PlayButton_clicked},
                                  {ui.conferenceServiceInfoButton, &H::on_ConferenceServiceInfoButton_clicked},
                                  {ui.recordMeetingButton, &H::on_RecordMeetingButton_clicked},
                                  {ui.videoButton, &H::on_VideoButton_clicked},
                                  {ui.chatButton, &H::on_ChatButton_clicked},
                                  {ui.presenceStatus, &H::on_PresenceStatus_clicked},
                                  {ui.lockMenu, &H::on_LockMenu_clicked},
                                  {ui.participantList, &H::on_ParticipantList_clicked}});
}

// Dialogs such as MeetingInvite listen to the controller's sig_escapeKeyPressed, so the key goes
// to the controller and the bar need not know which dialogs are open.
void PlixConferenceHomeDialog::escapeHotKeyPressed() { conference->on_hotKeyPressed(); }

// quit() returns to its caller and the event loop ends afterwards, so the statements after a call
// to this method still run.
void PlixConferenceHomeDialog::quitApplication() { QCoreApplication::quit(); }

// While the video dialog exists it is the parent of new popups, which keeps them above it. A child
// is destroyed with its parent, so such a popup can disappear before the bar dismisses it.
QWidget *PlixConferenceHomeDialog::popupParent() {
  if (videoDialog) return videoDialog;
  return this;
}

// --- Staying on top and awake -------------------------------------------------

// The window manager may have let another window above the bar; while no
// preferences dialog is open the bar asks to be kept above again.
void PlixConferenceHomeDialog::onSetZOrder() {
  if (!preferencesDialog) keepAbove();
}

void PlixConferenceHomeDialog::keepAbove() {
  // winId() creates a native window for a widget that has none yet, so a hidden bar is left alone.
  if (!isVisible()) return;
  Platform::WindowSystem *windows = Platform::windowSystem();
  const Platform::WindowId window = winId();
  // The state is asked for first because the timer calls this again and again. As long as the bar
  // is still kept above, a tick sends the window manager no new request.
  if (!windows->isKeptAbove(window)) windows->keepAbove(window);
}

void PlixConferenceHomeDialog::onDisableSleepTimerExpired() { wallPaper.keepDisplayOn(); }

// --- Dragging, keys and window state ---------------------------------------------

void PlixConferenceHomeDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  // Clears a selection left by the A key or by a context menu closed without copying.
  ui.meetingId->setSelection(0, 0);
  drag.press(this, event);
  if (ui.lockFrame->isVisible()) ui.lockFrame->hide();
}

void PlixConferenceHomeDialog::mouseMoveEvent(QMouseEvent *event) {
  // A move event carries no button() of its own, so this looks at buttons(), the ones held down,
  // while the press handler asks which button went down.
  if (!(event->buttons() & Qt::LeftButton)) return;
  drag.move(this, event);
  if (screenShareDialog) screenShareDialog->updateHideButton();
  // The preloader is a window of its own placed relative to the bar, so it has to be placed again
  // with every move.
  if (preloader->isVisible()) preloader->placeBelow(this);
}

// Accepts every key without calling QDialog. Otherwise Esc would reject the dialog and make the
// bar disappear, and Enter could press a default button.
void PlixConferenceHomeDialog::keyPressEvent(QKeyEvent *event) { event->accept(); }

void PlixConferenceHomeDialog::changeEvent(QEvent *event) {
  if (event->type() == QEvent::WindowStateChange) {
    // The event arrives after the change: oldState() is the state before it, and windowState()
    // already returns the new one.
    const Qt::WindowStates previous = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    // Tests a single flag, so a bar that was both maximised and minimised counts as coming back
    // too.
    if ((previous & Qt::WindowMinimized) && screenShareDialog && !screenShareDialog->isMainDialogVisible())
      screenShareDialog->screenSharingOnButtonAction();
    // Compares the whole old state, so this is the step from normal to maximised only; a bar
    // restored from minimised straight to maximised does not get here.
    if (previous == Qt::WindowNoState && (windowState() & Qt::WindowMaximized) && screenShareDialog)
      screenShareDialog->updateHideButton();
  }
  QDialog::changeEvent(event);
}

// Both popups close in either case. While a screen share exists with its main dialog hidden, the
// button triggers the share's own action and the bar's window state stays as it is. Otherwise the
// minimised flag is added to the present state, so a maximised bar is maximised again when
// restored.
void PlixConferenceHomeDialog::on_MinimizeButton_clicked() {
  on_closeHangupCall();
  on_closeAudioMenuDialog();
  if (screenShareDialog && !screenShareDialog->isMainDialogVisible())
    screenShareDialog->screenSharingOnButtonAction();
  else
    setWindowState(windowState() | Qt::WindowMinimized);
}

// --- The meeting ID ----------------------------------------------------------------

// Plain A and C on the meeting ID select it and copy it.
bool PlixConferenceHomeDialog::eventFilter(QObject *watched, QEvent *event) {
  // Returning true swallows the key and false passes it on to the label. Modifiers are not looked
  // at, so Ctrl+C is caught here as well; the label's own copy would leave the dashes in the text.
  if (watched != ui.meetingId || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent *>(event)->key();
  if (key == Qt::Key_A) {
    ui.meetingId->setSelection(0, ui.meetingId->text().size());
    return true;
  }
  if (key == Qt::Key_C) {
    copyMeetingID();
    return true;
  }
  return false;
}

void PlixConferenceHomeDialog::showContextMenu(const QPoint &pos) {
  // Selects the whole ID to show what Copy will take. If the menu is closed without a choice, the
  // selection stays until the next left press on the bar.
  ui.meetingId->setSelection(0, ui.meetingId->text().size());
  QMenu menu("Context Menu", this);
  menu.setStyleSheet(kContextMenuStyle);
  menu.setMinimumSize(0, 24);
  menu.addAction("Copy", this, &PlixConferenceHomeDialog::copyMeetingID);
  // exec() returns once the menu has closed, which is why the menu can live on the stack. The
  // position arrives relative to the label but is mapped from the bar's corner and then shifted: a
  // click at (10, 5) in the label opens the menu at (100, 25) in the bar.
  menu.exec(mapToGlobal(pos) + QPoint(90, 20));
}

// The meeting ID is shown with dashes and copied without them.
void PlixConferenceHomeDialog::copyMeetingID() {
  // text() returns a copy, so the label keeps its dashes: "123-456-789" on the bar becomes
  // "123456789" on the clipboard.
  QApplication::clipboard()->setText(ui.meetingId->text().remove('-'));
  ui.meetingId->setSelection(0, 0);
}

// --- Preferences -------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_PreferencesButton_clicked() {
  on_closeHangupCall();
  on_closeAudioMenuDialog();
  on_closeAudioDialog();
  // No preferences while a request or a leave is running, as a logout can be started from them.
  // The popups above are closed even when the click ends here.
  if (conference->isRequestInProgress() || leave.underWay()) return;

  // Without a chosen camera the default one is taken (or none is recorded).
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  if (conference->isVideoAllowed() && store->value("CameraID").toString().isEmpty()) selectFirstCamera(*store);
  // Released now and not at the end of the method, so the store is not held open while the dialog
  // is made and shown.
  store.reset();
  // The meeting's own conference-call text counts as read, and the dial-in
  // numbers give way, as when the user closes them.
  if (customConfInfoDialog) {
    sendJoinNotifications();
    dismissPopup(customConfInfoDialog);
  }
  if (conferenceCallInfoDialog) on_destroyConferenceCallInfo();
  // Created and connected once. A click while the dialog exists skips this block and only brings
  // it forward; connecting again would make every slot run twice.
  if (!preferencesDialog) {
    preferencesDialog = PreferencesWindow::create(popupParent());
    if (!preferencesDialog) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "No preferences dialog in this program");
      return;
    }
    using P = PreferencesWindow;
    using H = PlixConferenceHomeDialog;
    connect(preferencesDialog, &P::sig_updateCustomizeData, this, &H::on_updateCustomizeData);
    // Both logout signals are queued, so their slots run after the dialog's own handler has
    // returned and may remove the dialog.
    connect(preferencesDialog, &P::sig_logoutComplete, this, &H::on_logoutComplete, Qt::QueuedConnection);
    connect(preferencesDialog, &P::sig_updateConnectionSettings, this, &H::on_updateConnectionSettings);
    connect(preferencesDialog, &P::sig_destroyPreferenceDialog, this, &H::on_destroyPreferenceDialog);
    connect(preferencesDialog, &P::sig_initiateLogout, this, &H::on_preferenceLogout, Qt::QueuedConnection);
  }
  preferencesDialog->centerOnScreen();
  // Modality has to be set before show(), as it has no effect on a visible window. show() returns
  // at once, unlike exec(), so the dialog's results come back through the signals connected above.
  preferencesDialog->setAttribute(Qt::WA_ShowModal);
  preferencesDialog->show();
  preferencesDialog->raise();
  preferencesDialog->activateWindow();
}

// onSetZOrder() holds back while preferencesDialog is set; once that pointer is empty, the next
// tick can keep the bar above again.
void PlixConferenceHomeDialog::on_destroyPreferenceDialog() { dismissPopup(preferencesDialog); }

void PlixConferenceHomeDialog::on_updateCustomizeData() { conference->updateCustomInformation(); }

void PlixConferenceHomeDialog::on_updateConnectionSettings() { conference->changeProxySettings(); }

void PlixConferenceHomeDialog::on_updateCustCompleted() {}

void PlixConferenceHomeDialog::on_hotKeyEvent() {}
