// The home bar: construction, wiring to the session controller, timers,
// dragging, keys, the meeting-ID menu, minimising and the preferences.

#include "home/plixconferencehomedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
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
#include "home/preloaderdialog.h"
#include "home/programlook.h"
#include "home/quicktourdialog.h"
#include "home/versionupdatedialog.h"
#include "platform/windowsystem.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "shell/apppaths.h"
#include "shell/pendingfeature.h"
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

void writeSettings(std::initializer_list<std::pair<const char *, QVariant>> values) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  for (const auto &value : values) store->setValue(value.first, value.second);
  store->sync();
}

}  // namespace

PlixConferenceHomeDialog::PlixConferenceHomeDialog(QWidget *parent)
    : QDialog(parent),
      conference(nullptr),
      preloader(nullptr),
      utilities(nullptr),
      wallPaper((AppPaths::programFolder() + "/resource/SolidAquaBlue.bmp").toStdString()) {
  ProgramLook::loadImages();
  buildForm();
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(QIcon(ProgramLook::imagePath("plixconference-256x256.png")));

  utilities = Utilities::getInstance();
  preloader = PreloaderDialog::getInstance();

  backgroundFrame = new QFrame(this);
  backgroundFrame->setGeometry(rect());
  backgroundFrame->lower();
  backgroundFrame->setStyleSheet(kBackgroundStyle);
  utilities->placeDialog(this);
  qApp->setStyleSheet("QToolTip {font-family:Arial;font-size:12px}");

  if (SettingsStores::open(SettingsStores::kUserStore)->allKeys().isEmpty()) {
    qDebug() << "Setting Default Preferences as Launch after first installation";
    utilities->setDefaultPreferences();
  }
  applyButtonLooks();
  writeSettings({{"WindowID", 0}, {"MeetingNotification", 0}});

  conference = PlixConference::getInstance();
  networkConnected = conference->isNetworkAvailable();
  connectController();
  connectButtons();
  ui.meetingId->installEventFilter(this);

  disableSleepTimer = new QTimer(this);
  disableSleepTimer->setInterval(Timings::instance().homeKeepAwakePeriodMs);
  connect(disableSleepTimer, SIGNAL(timeout()), this, SLOT(onDisableSleepTimerExpired()));
  zOrderTimer = new QTimer(this);
  connect(zOrderTimer, SIGNAL(timeout()), this, SLOT(onSetZOrder()));
  zOrderTimer->start(Timings::instance().homeZOrderPeriodMs);

  writeSettings({{"BackgroundReplacementType", "None"}, {"BackgroundReplacementImage", "none.png"}});
  TRACE_LOG(LOG_SEVERITY_INFO, "home window created");
  QTimer::singleShot(Timings::instance().homeFirstScreenDelayMs, this, SLOT(showLoginDialog()));
}

PlixConferenceHomeDialog::~PlixConferenceHomeDialog() {
  zOrderTimer->stop();
  delete versionController;
  if (videoDialog) videoDialog->deleteLater();
}

// The wiring table of the bar: the controller's signals in the order the bar
// takes them, queued where the controller may emit from its worker threads.
void PlixConferenceHomeDialog::connectController() {
  struct Wire {
    const char *signal;
    const char *slot;
    bool queued;
  };
  static const Wire wires[] = {
      {SIGNAL(sig_updateMeetingDetails(pConferenceInfo)), SLOT(on_UpdateMeetingDetails(pConferenceInfo)), true},
      {SIGNAL(sig_restApiError(QString)), SLOT(on_RestApiError(QString)), true},
      {SIGNAL(sig_meetingAlreadyInProgress(bool, bool)), SLOT(on_MeetingAlreadyInProgress(bool, bool)), true},
      {SIGNAL(sig_meetingRequestReceived()), SLOT(on_MeetingRequestReceived()), true},
      {SIGNAL(sig_BillingCodeRequired()), SLOT(on_BillingCodeRequired()), false},
      {SIGNAL(sig_listenNodeStopped()), SLOT(on_ListenNodeStopped()), true},
      {SIGNAL(sig_removedUser()), SLOT(on_RemovedUser()), false},
      {SIGNAL(sig_meetingRequestStatusNotified(bool)), SLOT(on_meetingRequestStatusNotified(bool)), false},
      {SIGNAL(sig_serverConnectivityError(int)), SLOT(on_serverConnectivityError(int)), true},
      {SIGNAL(sig_NetworkChanged(bool, bool)), SLOT(on_networkChanged(bool, bool)), true},
      {SIGNAL(sig_removedByServer()), SLOT(on_removedByServer()), true},
      {SIGNAL(sig_unhideAllWindows(bool)), SLOT(on_unhideAllWindows(bool)), false},
      {SIGNAL(sig_meetingEnded()), SLOT(on_EndMeeting()), false},
      {SIGNAL(sig_chatInitCompleted()), SLOT(on_chatInitCompleted()), false},
      {SIGNAL(sig_chatUnInitCompleted()), SLOT(on_chatUnInitCompleted()), false},
      {SIGNAL(sig_displayHistory()), SLOT(on_chatHistoryFetchCompleted()), false},
      {SIGNAL(sig_getAccountsError(QString)), SLOT(on_LoginError(QString)), false},
      {SIGNAL(sig_loginComplete(QString)), SLOT(on_LoginCompleted(QString)), false},
      {SIGNAL(sig_getAccountsSuccess(QString)), SLOT(on_getAccountsAPISuccess(QString)), false},
      {SIGNAL(sig_handleLockScreen()), SLOT(on_handleLockScreen()), false},
      {SIGNAL(sig_switchUser()), SLOT(on_handleSwitchUserDisconnect()), false},
      {SIGNAL(sig_switchUserRecovered()), SLOT(on_handleSwitchUserConnect()), false},
      {SIGNAL(sig_handleSleepMode()), SLOT(on_handleSleepMode()), false},
      {SIGNAL(sig_handleWakeupMode()), SLOT(on_handleWakeupMode()), false},
      {SIGNAL(sig_BillingCodeUpdated()), SLOT(on_BillingCodeUpdated()), false},
      {SIGNAL(sig_displayAlertServerError()), SLOT(on_displayAlertServerError()), true},
      {SIGNAL(sig_displayHeaderError()), SLOT(on_screenShareHeaderFailure()), true},
      {SIGNAL(sig_displayScreenCaptureError()), SLOT(on_screenShareCaptureFailure()), true},
      {SIGNAL(sig_tokenFailed()), SLOT(on_tokenExpiry()), true},
      {SIGNAL(sig_sessionStarted(bool)), SLOT(on_sessionStarted(bool)), false},
      {SIGNAL(sig_screenShareInvalidConfig(QString)), SLOT(on_screenShareInvalidConfig(QString)), false},
      {SIGNAL(sig_monitorDisconnected()), SLOT(on_monitorDisconnected()), false},
      {SIGNAL(sig_sessionEnded(bool, bool)), SLOT(on_sessionEnded(bool, bool)), false},
      {SIGNAL(sig_escapeKeyPressed()), SLOT(on_hotKeyEvent()), false},
      {SIGNAL(sig_updateCustCompleted()), SLOT(on_updateCustCompleted()), false},
      {SIGNAL(sig_latestSetupDownloaded(int)), SLOT(on_ApplicationVersionUpdateComplete(int)), false},
      {SIGNAL(sig_hostPresenceStatus(bool)), SLOT(on_hostPresenceStatus(bool)), false},
      {SIGNAL(sig_chatHTTPError(QString)), SLOT(on_chatHTTPError(QString)), false},
      {SIGNAL(sig_chatBubble(bool)), SLOT(on_chatBubble(bool)), false},
      {SIGNAL(sig_StartRecordingComplete(ServerResponse)), SLOT(on_StartRecordingComplete(ServerResponse)), false},
      {SIGNAL(sig_StopRecordingComplete(ServerResponse)), SLOT(on_StopRecordingComplete(ServerResponse)), false},
      {SIGNAL(sig_StartMeetingRecordingComplete(ServerResponse)),
       SLOT(on_StartMeetingRecordingComplete(ServerResponse)), false},
      {SIGNAL(sig_StopMeetingRecordingComplete(ServerResponse)),
       SLOT(on_StopMeetingRecordingComplete(ServerResponse)), false},
      {SIGNAL(sig_RecordingAPIFailed(ServerResponse)), SLOT(on_RecordingAPIFailed(ServerResponse)), false},
      {SIGNAL(sig_displayToastForSharePresenterRole()), SLOT(on_displayToastForSharePresenterRole()), false},
      {SIGNAL(sig_displayToastForRemoteControl()), SLOT(on_displayToastForRemoteControl()), false},
      {SIGNAL(sig_conferenceStarted()), SLOT(on_conferenceStarted()), false},
      {SIGNAL(sig_hideChatDialog(bool)), SLOT(on_hideChatDialog(bool)), false},
      {SIGNAL(sig_closeChatDialog()), SLOT(on_closeChatDialog()), false},
      {SIGNAL(sig_mouseDragged()), SLOT(on_mouseMoved()), true},
      {SIGNAL(sig_RedrawBorder()), SLOT(on_RedrawBorder()), true},
      {SIGNAL(sig_displayComputerAudioSettingsDialog(bool, bool, bool)),
       SLOT(on_displayComputerAudioSettings(bool, bool, bool)), false},
      {SIGNAL(sig_displayHangUpCallOptions()), SLOT(on_displayHangUpCallOptions()), false},
      {SIGNAL(sig_updateAudioIcon(AudioConferencing::eAudioConferencingIcon)),
       SLOT(on_updateAudioIcon(AudioConferencing::eAudioConferencingIcon)), false},
      {SIGNAL(sig_displayAudioMenuDialog()), SLOT(on_displayAudioMenuDialog()), false},
      {SIGNAL(sig_displayComputerAudioConnected(bool, bool)), SLOT(on_displayComputerAudioConnected(bool, bool)),
       false},
      {SIGNAL(sig_callMeOptionSelected()), SLOT(on_callMeOptionSelected()), false},
      {SIGNAL(sig_dialInByPhoneOptionSelected()), SLOT(on_dialInByPhoneOptionSelected()), false},
      {SIGNAL(sig_displayJoinByPhone()), SLOT(on_displayJoinByPhone()), false},
      {SIGNAL(sig_dialInByPhone()), SLOT(on_displayJoinByPhone()), false},
      {SIGNAL(sig_audioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode)),
       SLOT(on_AudioCallNetworkError(AudioConferencing::eAudioCallFailedErrorCode)), false},
      {SIGNAL(sig_phoneAudioEndConferenceComplete()), SLOT(on_phoneAudioEndConferenceComplete()), false},
      {SIGNAL(sig_callCleanup()), SLOT(on_callCleanup()), false},
      {SIGNAL(sig_quitMeeting()), SLOT(on_quitMeeting()), false},
      {SIGNAL(sig_screenShareStartInVideo()), SLOT(on_screenShareStartInVideo()), false},
      {SIGNAL(sig_screenShareStopInVideo()), SLOT(on_screenShareStopInVideo()), false},
      {SIGNAL(sig_videoCallStarted()), SLOT(on_videoCallStarted()), false},
      {SIGNAL(sig_setVideoCallingDimensions()), SLOT(on_setVideoCallingDimensions()), false},
      {SIGNAL(sig_displayAlertVideoError()), SLOT(on_displayAlertVideoError()), false},
      {SIGNAL(sig_cameraCaptureError(QString)), SLOT(on_cameraCaptureError(QString)), false},
      {SIGNAL(sig_videoAccessComplete(ServerResponse)), SLOT(on_videoAccessComplete(ServerResponse)), false},
      {SIGNAL(sig_displayWebView(QString)), SLOT(on_displayWebView(QString)), false},
      {SIGNAL(sig_validateIDPToken(SSOUser)), SLOT(on_validateIDPToken(SSOUser)), false},
  };
  for (const Wire &wire : wires)
    connect(conference, wire.signal, this, wire.slot, wire.queued ? Qt::QueuedConnection : Qt::AutoConnection);
  connect(ui.meetingId, SIGNAL(customContextMenuRequested(const QPoint &)), this,
          SLOT(showContextMenu(const QPoint &)));
  connect(utilities, SIGNAL(sig_mouseMoved()), this, SLOT(on_mouseMoved()), Qt::QueuedConnection);
}

// The form's buttons reach the slots named after them.
void PlixConferenceHomeDialog::connectButtons() {
  FormWiring::connectClicks(this, {{ui.closeButton, SLOT(on_CloseButton_clicked())},
                                  {ui.minimizeButton, SLOT(on_MinimizeButton_clicked())},
                                  {ui.preferencesButton, SLOT(on_PreferencesButton_clicked())},
                                  {ui.playButton, SLOT(on_PlayButton_clicked())},
                                  {ui.conferenceServiceInfoButton, SLOT(on_ConferenceServiceInfoButton_clicked())},
                                  {ui.recordMeetingButton, SLOT(on_RecordMeetingButton_clicked())},
                                  {ui.videoButton, SLOT(on_VideoButton_clicked())},
                                  {ui.chatButton, SLOT(on_ChatButton_clicked())},
                                  {ui.presenceStatus, SLOT(on_PresenceStatus_clicked())},
                                  {ui.lockMenu, SLOT(on_LockMenu_clicked())},
                                  {ui.participantList, SLOT(on_ParticipantList_clicked())}});
}

void PlixConferenceHomeDialog::escapeHotKeyPressed() { conference->on_hotKeyPressed(); }

void PlixConferenceHomeDialog::setHideAllWindows(bool hide) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setHideAllWindows[%d]", hide);
}

void PlixConferenceHomeDialog::quitApplication() { QCoreApplication::quit(); }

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
  if (!isVisible()) return;
  Platform::WindowSystem *windows = Platform::windowSystem();
  const Platform::WindowId window = winId();
  if (!windows->windowInfo(window).keptAbove) windows->keepAbove(window);
}

void PlixConferenceHomeDialog::onDisableSleepTimerExpired() { wallPaper.keepDisplayOn(); }

// --- Dragging, keys and window state ---------------------------------------------

void PlixConferenceHomeDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  ui.meetingId->setSelection(0, 0);
  drag.press(this, event);
  if (ui.lockFrame->isVisible()) ui.lockFrame->hide();
}

void PlixConferenceHomeDialog::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  drag.move(this, event);
  if (screenShareDialog) screenShareDialog->updateHideButton();
  if (preloader->isVisible()) preloader->placeBelow(this);
}

void PlixConferenceHomeDialog::keyPressEvent(QKeyEvent *event) { event->accept(); }

// The bar never closes by a close event: leaving ends the process.
void PlixConferenceHomeDialog::closeEvent(QCloseEvent *event) {
  event->ignore();
  on_CloseButton_clicked();
}

void PlixConferenceHomeDialog::changeEvent(QEvent *event) {
  if (event->type() == QEvent::WindowStateChange) {
    const Qt::WindowStates previous = static_cast<QWindowStateChangeEvent *>(event)->oldState();
    if ((previous & Qt::WindowMinimized) && screenShareDialog && !screenShareDialog->isMainDialogVisible())
      screenShareDialog->screenSharingOnButtonAction();
    if (previous == Qt::WindowNoState && (windowState() & Qt::WindowMaximized) && screenShareDialog)
      screenShareDialog->updateHideButton();
  }
  QDialog::changeEvent(event);
}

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
  ui.meetingId->setSelection(0, ui.meetingId->text().size());
  QMenu menu("Context Menu", this);
  menu.setStyleSheet(kContextMenuStyle);
  menu.setMinimumSize(0, 24);
  menu.addAction("Copy", this, SLOT(copyMeetingID()));
  menu.exec(mapToGlobal(pos) + QPoint(90, 20));
}

// The meeting ID is shown with dashes and copied without them.
void PlixConferenceHomeDialog::copyMeetingID() {
  QApplication::clipboard()->setText(ui.meetingId->text().remove('-'));
  ui.meetingId->setSelection(0, 0);
}

// --- Preferences -------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_PreferencesButton_clicked() {
  on_closeHangupCall();
  on_closeAudioMenuDialog();
  on_closeAudioDialog();
  if (conference->isRequestInProgress() || meetingQuit) return;

  // The default camera comes with the controller's camera list.
  if (conference->isVideoAllowed() &&
      SettingsStores::open(SettingsStores::kUserStore)->value("CameraID").toString().isEmpty())
    logPendingFeature("PlixConference::getCameraList");
  if (!preferencesDialog) {
    preferencesDialog = new PreferencesDialog(popupParent());
    connect(preferencesDialog, SIGNAL(sig_updateCustomizeData()), this, SLOT(on_updateCustomizeData()));
    connect(preferencesDialog, SIGNAL(sig_logoutComplete()), this, SLOT(on_logoutComplete()), Qt::QueuedConnection);
    connect(preferencesDialog, SIGNAL(sig_updateConnectionSettings()), this, SLOT(on_updateConnectionSettings()));
    connect(preferencesDialog, SIGNAL(sig_destroyPreferenceDialog()), this, SLOT(on_destroyPreferenceDialog()));
    connect(preferencesDialog, SIGNAL(sig_initiateLogout()), this, SLOT(on_preferenceLogout()), Qt::QueuedConnection);
  }
  preferencesDialog->centerOnScreen();
  preferencesDialog->setAttribute(Qt::WA_ShowModal);
  preferencesDialog->show();
  preferencesDialog->raise();
  preferencesDialog->activateWindow();
}

void PlixConferenceHomeDialog::on_destroyPreferenceDialog() { dismissPopup(preferencesDialog); }

void PlixConferenceHomeDialog::on_updateCustomizeData() { conference->updateCustomInformation(); }

void PlixConferenceHomeDialog::on_updateConnectionSettings() { conference->changeProxySettings(); }

void PlixConferenceHomeDialog::on_updateCustCompleted() {}

void PlixConferenceHomeDialog::on_hotKeyEvent() {}
