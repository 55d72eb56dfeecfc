/*
 * Runs a remote-presenter session from launch to quit as slots driven by the controller's signals.
 * The launch asks for the viewer's details, the presenter role starts a version check, and the
 * picker's choice leads through the join to the share with its border and bar. m_awaited names the
 * one server answer expected next, and m_answerTimer limits the wait for it. Ending is a chain
 * too: endSession sets m_quitting, then remote control is shut down, the share stopped, the
 * removal from the viewer's conference asked and the application quit. Slots test m_quitting so
 * that late answers do not start anything new.
 */
#include "sharingwindows/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>

#include <memory>

#include "session/plixconference.h"
#include "session/proxyarea.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingborder.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/launchmodes.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/versioncontroller.h"
#include "shell/writelog.h"

using SettingsStores::userStore;

namespace {

// The picker's type text for a single window. storeChoice compares with it and stores a choice of
// any other type as a monitor.
const char kApplicationShare[] = "Application";
const char kTimeLimit[] = "Time Limit Reached\nYour meeting has reached the maximum time limit for a single event.";
const char kServerUnreachable[] = "Unable to connect to meeting server";
// Compared with "<", so a gap of exactly 60000 ms is still too short and 60001 ms is enough.
constexpr qint64 kServerAlertGapMs = 60001;

}  // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      m_controller(PlixConference::getInstance()),
      m_utilities(Utilities::getInstance()),
      m_border(new SharingBorder(this)),
      m_answerTimer(new QTimer(this)) {
  setObjectName("MainWindow");
  setStyleSheet("background-color:transparent;");
  auto *central = new QWidget(this);
  central->setObjectName("centralwidget");
  setCentralWidget(central);
  setWindowTitle(QString());
  // Before this window writes into the store, which start-up has already
  // written into: the home window's first start must find it prepared.
  m_utilities->writeDefaultsOnFirstStart();
  // A window id left from an earlier run would make the next share look like a window share; 0
  // stands for a whole monitor, as in storeChoice.
  SettingsStores::setUserValue("WindowID", 0);
  // Each wait runs out at most once; awaitAnswer starts the timer anew for the next one.
  m_answerTimer->setSingleShot(true);
  connect(m_answerTimer, &QTimer::timeout, this, &MainWindow::on_serverAnswerOverdue);
  connectController();
  connect(m_border, &SharingBorder::monitorResized, this, &MainWindow::on_MonitorResized);
  connectSessionEvents();
  setAttribute(Qt::WA_DeleteOnClose);
}

// The banner floats on its own; the other windows are this window's children.
MainWindow::~MainWindow() { delete m_banner; }

void MainWindow::connectController() {
  using C = PlixConference;
  using M = MainWindow;
  // Slots connected as queued run from the event loop after the controller's emit has returned, so
  // their alerts, pickers and share stops do not run in the middle of the controller's own code.
  // The others run inside the emit when it comes from this thread, so the state they test must be
  // set before the controller is called.
  PlixConference *c = m_controller;
  connect(c, &C::sig_viewerDisconnected, this, &M::on_viewerNotPresent);
  connect(c, &C::sig_startRemotePresenterApp, this, &M::on_startRemotePresenterApp);
  connect(c, &C::sig_sessionStarted, this, &M::on_sessionStarted);
  connect(c, &C::sig_sessionEnded, this, &M::on_sessionEnded);
  connect(c, &C::sig_displayAlertServerError, this, &M::on_displayAlertServerError, Qt::QueuedConnection);
  connect(c, &C::sig_displayHeaderError, this, &M::on_screenShareHeaderFailure, Qt::QueuedConnection);
  connect(c, &C::sig_displayScreenCaptureError, this, &M::on_screenShareCaptureFailure, Qt::QueuedConnection);
  connect(c, &C::sig_tokenFailed, this, &M::on_tokenExpiry, Qt::QueuedConnection);
  connect(c, &C::sig_shareStopFromBrowser, this, &M::on_shareStopFromBrowser);
  connect(c, &C::sig_addRemotePresenterDone, this, &M::on_addRemotePresenterDone);
  connect(c, &C::sig_presenterRoleCommInit, this, &M::on_presenterRoleCommInit);
  connect(c, &C::sig_invalidMeeting, this, &M::on_invalidMeeting);
  connect(c, &C::sig_monitorDisconnected, this, &M::on_monitorDisconnected);
  connect(c, &C::sig_displayRemoteControlProgress, this, &M::on_displayRemoteControlProgress);
  connect(c, &C::sig_presenterRoleRevoke, this, &M::on_revokePresenterRole);
  // The second slot on this signal. Qt runs slots in the order they were connected, so the viewer
  // is told of the capture failure before the share is stopped.
  connect(c, &C::sig_displayScreenCaptureError, this, &M::on_screenSharingExit, Qt::QueuedConnection);
  connect(c, &C::sig_stopSharingAndBorder, this, &M::on_screenSharingExit, Qt::QueuedConnection);
  connect(c, &C::sig_startSharingAndBorder, this, &M::on_startScreenSharingAgain, Qt::QueuedConnection);
  connect(c, &C::sig_remoteCtrlUninitDone, this, &M::on_remoteCtrlUninitDone);
  connect(c, &C::sig_removeUserFromConferenceViewer, this, &M::on_removeUserFromConferenceViewer);
  connect(c, &C::sig_serverConnectivityError, this, &M::on_serverConnectivityError, Qt::QueuedConnection);
  connect(c, &C::sig_restApiError, this, &M::on_restApiError, Qt::QueuedConnection);
  connect(c, &C::sig_NetworkChanged, this, &M::on_networkChanged, Qt::QueuedConnection);
  connect(c, &C::sig_RedrawBorder, this, &M::on_RedrawBorder, Qt::QueuedConnection);
  connect(c, &C::sig_destroyRemoteControlProgress, this, &M::on_destroyRemoteControlProgress);
  connect(m_utilities, &Utilities::sig_mouseMoved, this, &M::on_mouseMoved, Qt::QueuedConnection);
}

void MainWindow::escapeHotKeyPressed() { m_controller->on_hotKeyForRemotePresenter(); }

void MainWindow::setAppHideState(bool hide) { m_controller->setAppHideState(hide ? 1 : 0, false); }

// --- Launch -----------------------------------------------------------------------------------

void MainWindow::startRemotePresenter(QString sessionId, QString meetingId, QString viewerId, QString applicationId,
                                      QString authToken) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Start Remote presenter");
  migrateAfterUpdate();
  m_sessionId = sessionId;
  m_meetingId = meetingId;
  m_viewerId = viewerId;
  m_applicationId = applicationId;
  m_authToken = authToken;
  {
    // From here the launch lives in the members and the controller. The stored copies are emptied
    // so that a later start does not find this session's ids and token.
    auto store = userStore();
    for (const char *key : {"SessionID", "MeetingID", "RemotePresenterViewerID", "AuthToken", "ApplicationID"})
      store->setValue(key, QString());
    store->sync();
  }
  m_controller->setRemotePresenterDetails(authToken, viewerId, applicationId);
  // The wait is set before the request goes out, so an answer or error that comes back during the
  // call already finds the right state. The other steps keep this order too.
  awaitAnswer(AwaitedAnswer::ViewerDetails);
  m_controller->getMeetingDetailsViewer(sessionId.toStdString());
}

void MainWindow::migrateAfterUpdate() {
  bool showNotification = false;
  if (!m_utilities->migrateTempSettings(showNotification)) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Start Remote presenter");
  // The defaults go in before the saved preferences are restored; in the other order they could
  // overwrite what was just restored.
  m_utilities->setDefaultPreferences();
  const QString saved = m_utilities->restorePreferencesAfterUpdate();
  const QString running = QCoreApplication::applicationVersion();
  // By numbers, as the home window tells it: the installer's stamp has four.
  if (Utilities::updateOutcome(saved, running) != QLatin1String("Update Completed"))
    TRACE_LOG(LOG_SEVERITY_INFO, "UPDATE_FAILED_MSG %s %s", qUtf8Printable(saved), qUtf8Printable(running));
}

// --- The meeting --------------------------------------------------------------------------------

void MainWindow::on_presenterRoleCommInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Presenter Role Channel Init");
  // Ends just the wait for the viewer's details. The role channel can open again later, for
  // instance after a switch back to the login session, and must not cancel the time limit of
  // another step.
  if (m_awaited == AwaitedAnswer::ViewerDetails) awaitAnswer(AwaitedAnswer::None);
  m_controller->sendApplicationLaunchMessage();
  m_controller->startRemotePresenterMeetingTimer();
  TRACE_LOG(LOG_SEVERITY_INFO, "Check Update");
  // One check as long as the checker exists: a repeated role signal sends the launch message and
  // starts the meeting timer, but does not start a second update check in a running session.
  if (m_versionChecker) return;
  m_versionChecker = new VersionController(nullptr, m_controller);
  connect(m_versionChecker, &VersionController::sig_VersionCheck, this, &MainWindow::on_VersionCheck);
  connect(m_versionChecker, &VersionController::sig_VersionCheckFailed, this, &MainWindow::on_VersionCheckFailed);
  awaitAnswer(AwaitedAnswer::VersionCheck);
  m_versionChecker->checkVersion();
}

// The first share's choice goes to on_shareScreenOrApp, which leads to the join. A share after a
// pause uses on_shareScreenOrAppAfterPause instead, as this computer is already in the conference.
void MainWindow::startMeeting() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Start Meeting");
  openPicker(&MainWindow::on_shareScreenOrApp);
}

// The picker names the viewer from the service's details: nothing is shared
// before the user confirms whom the share goes to.
void MainWindow::openPicker(void (MainWindow::*onChoice)(int, QString)) {
  // An open picker is reused. dismiss clears the pointer, so the next opening after a choice makes
  // a new one.
  if (!m_picker) {
    m_picker = new SharingOptionsDialog(this, false, true);
    connect(m_picker, &SharingOptionsDialog::sig_closeSharingOptionsDialog, this,
            &MainWindow::on_closeSharingOptionsDialog);
  }
  // A reused picker may still be connected to the other choice slot, or to the same one. Without
  // this disconnect one click could both join and restart, or run the same slot twice.
  disconnect(m_picker, &SharingOptionsDialog::sig_shareScreenOrApp, this, nullptr);
  connect(m_picker, &SharingOptionsDialog::sig_shareScreenOrApp, this, onChoice);
  m_picker->setAudience(m_controller->getParticipantDisplayName(m_viewerId));
  SettingsStores::setUserValue("WindowID", 0);
  m_picker->show();
  m_picker->raise();
  m_picker->activateWindow();
  m_picker->setFocusPolicy(Qt::StrongFocus);
  m_picker->setFocus();
}

// Keeps the rule that a non-zero WindowID means a single window is shared. Choosing window 52
// stores WindowID 52 and leaves MonitorID alone; choosing monitor 1 afterwards stores MonitorID 1
// and sets WindowID back to 0, so on_sessionStarted creates no hook.
void MainWindow::storeChoice(int windowId, const QString &type) {
  auto store = userStore();
  if (type == QLatin1String(kApplicationShare)) {
    store->setValue("WindowID", windowId);
  } else {
    store->setValue("MonitorID", windowId);
    store->setValue("WindowID", 0);
  }
  // Written out at once, because the share is started right after this and the choice is read back
  // from the settings.
  store->sync();
}

void MainWindow::on_shareScreenOrApp(int windowId, QString type) {
  storeChoice(windowId, type);
  dismiss(m_picker);
  m_controller->startRemotePresenterApp(windowId);
}

void MainWindow::on_startRemotePresenterApp(int monitorId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Start Remote presenter application Monitor [%d]", monitorId);
  // The tray icon comes before the window is hidden, as its Exit entry is a way for the user to
  // end the session from then on.
  displayApplicationIconInSystemTray();
  hide();
  awaitAnswer(AwaitedAnswer::Join);
  m_controller->addUserToConferenceViewer();
}

// The join also starts the sharing session.
void MainWindow::on_addRemotePresenterDone(QString participantID) {
  if (m_quitting) return;  // a join answered after the session gave up on it
  // Moves on from Join alone. A join signal in any other state still sends the add-user message,
  // but does not start a time limit that no request belongs to.
  if (m_awaited == AwaitedAnswer::Join) awaitAnswer(AwaitedAnswer::ShareStart);
  m_controller->sendAddUserMessage(participantID);
}

void MainWindow::on_sessionStarted(bool started) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Session Started...");
  if (m_quitting) {
    // A start answered while the session ends shares nothing.
    if (started) m_controller->screenShareStop(true);
    return;
  }
  // giveUpAwaitedAnswer logs the reason itself when it acts. It returns false when no answer was
  // awaited, and then the failure is logged here.
  if (!started) {
    if (!giveUpAwaitedAnswer("The screen share did not start", "Error", kServerUnreachable))
      TRACE_LOG(LOG_SEVERITY_ERROR, "The screen share did not start");
    return;
  }
  awaitAnswer(AwaitedAnswer::None);
  // The hook is created just for a window share, where WindowID is not 0. on_screenSharingExit and
  // the quit sequence destroy it.
  if (SettingsStores::sharedWindowId() != 0) m_utilities->createHook();
  removeSharingBorder();
  drawSharingBorder();
  // Read before replaceBar, which sets m_bar; tested afterwards it would be false each time and
  // the start message would not go out. On a restart after a pause the old bar still exists, so
  // the message is not sent again.
  const bool first = !m_bar;
  replaceBar();
  if (first) m_controller->sendScreenShareStartMessage();
}

void MainWindow::replaceBar() {
  // A restart gets a fresh bar, as the old one may be showing the share paused.
  dismiss(m_bar);
  m_bar = new ScreenShareDialog(this, ScreenShareDialog::ePresenterMode);
  m_bar->show();
  m_bar->setHideButtonEnabled(true);
}

void MainWindow::on_sessionEnded(bool, bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share Session ended");
  // Set by on_handleSleepMode while a bar exists. The sleep is let go before anything else, and
  // clearing the flag makes sure it is released once for each suspend.
  if (m_sleepWaitsForShareEnd) {
    m_sleepWaitsForShareEnd = false;
    m_systemEvents.sleepMayGoOn();
  }
  // The same signal ends a pause and a quit. While quitting it leads on to the removal; otherwise
  // the bar stays, so that the share can be started again.
  if (m_quitting)
    leaveViewerConference();
  else if (m_bar)
    m_bar->setHideButtonEnabled(true);
}

// The session ending again while quitting asks for no second removal, so
// the window quits once.
void MainWindow::leaveViewerConference() {
  if (m_viewerRemovalAsked) return;
  m_viewerRemovalAsked = true;
  m_controller->stopRemotePresenterMeetingTimer();
  // If the removal is not answered in time, on_serverAnswerOverdue quits without it.
  awaitAnswer(AwaitedAnswer::Removal);
  m_controller->removeUserFromConferenceViewer();
}

// --- Pause and resume from the bar ----------------------------------------------------------------

void MainWindow::on_screenSharingExit() {
  // Stops what belongs to the share but leaves the bar and m_quitting alone, so on_sessionEnded
  // treats it as a pause. System events use it as well, through stopShareForSystemEvent.
  TRACE_LOG(LOG_SEVERITY_INFO, "on_screenSharingExit");
  m_border->stopFollowing();
  removeSharingBorder();
  m_utilities->destroyHook();
  m_controller->screenShareStop(true);
}

void MainWindow::on_startScreenSharingAgain() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_startScreenSharingAgain");
  openPicker(&MainWindow::on_shareScreenOrAppAfterPause);
}

void MainWindow::on_shareScreenOrAppAfterPause(int windowId, QString type) {
  storeChoice(windowId, type);
  dismiss(m_picker);
  // ShareRestart is the one awaited answer whose failure does not end the session:
  // giveUpAwaitedAnswer shows the share paused on the bar instead.
  awaitAnswer(AwaitedAnswer::ShareRestart);
  m_controller->screenShareStartAgain();
}

// --- Engine problems ------------------------------------------------------------------------------

void MainWindow::on_displayAlertServerError() {
  // This slot and the next three just pass a message on through the controller and leave the
  // session running. Only the capture failure also stops the share, through the second slot on its
  // signal.
  TRACE_LOG(LOG_SEVERITY_INFO, "Server Connection Error...");
  m_controller->sendServerConnectionErrorMessage();
}

void MainWindow::on_screenShareHeaderFailure() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share Header failure");
  m_controller->sendHeaderFailureMessage();
}

void MainWindow::on_screenShareCaptureFailure() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share Capture failure");
  m_controller->sendScreenCaptureFailureMessage();
}

void MainWindow::on_tokenExpiry() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Share Token expired");
  m_controller->sendServerPermissionDeniedMessage();
}

// --- Network and server -----------------------------------------------------------------------------

void MainWindow::on_networkChanged(bool status, bool) {
  if (!status) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Internet connectivity lost");
    // Repeated loss signals count once: loss, loss, restored gives one alert, one pause and one
    // resume.
    if (m_networkLost) return;
    m_networkLost = true;
    // Not modal, so the share is paused at once and not after the user has closed the alert.
    showAlert("Error", "Unable to connect to the Internet.\nPlease check and try again.", false);
    m_controller->screenSharePause();
    m_controller->stopRemotePresenterMeetingTimer();
    return;
  }
  // Without a loss before it, a good status has nothing to resume, and the meeting timer is not
  // started again.
  if (!m_networkLost) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Internet connectivity restored OR IP changed");
  m_networkLost = false;
  m_controller->screenShareResume();
  m_controller->startRemotePresenterMeetingTimer();
}

// Every code is logged; an error on the way to the first share ends the
// session, since nothing would go on from there. While the share runs the
// next answer of the details poll counts.
void MainWindow::on_serverConnectivityError(int httpError) {
  if (httpError == 401 || httpError == 403) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s Received", kTimeLimit);
    // Several requests can be refused one after another; the flag stays set, so the alert is shown
    // and the session ended once.
    if (m_quitting || m_timeLimitAlertShown) return;
    m_timeLimitAlertShown = true;
    showAlert(QString(), kTimeLimit, false);
    TRACE_LOG(LOG_SEVERITY_INFO, "%s", kTimeLimit);
    endSession("Persmission error. Quit application.");
    return;
  }
  // Taken before giveUpAwaitedAnswer resets m_awaited. With Join awaited it is true and the alert
  // is not modal, so the quit is not held up; with None or ShareRestart the session goes on and
  // the alert is modal.
  const bool sessionEnds = m_awaited != AwaitedAnswer::None && m_awaited != AwaitedAnswer::ShareRestart;
  if (httpError == 0) {
    if (!m_quitting) reportServerUnreachable(!sessionEnds);
    // The alert text is empty because reportServerUnreachable has its own alert, and the user
    // should not see two for one failure.
    giveUpAwaitedAnswer("No answer from the meeting server", QString(), QString());
    return;
  }
  TRACE_LOG(LOG_SEVERITY_ERROR, "Meeting server error: HTTP %d", httpError);
  giveUpAwaitedAnswer(QString("The meeting server answered HTTP %1").arg(httpError), "Error", kServerUnreachable);
}

void MainWindow::reportServerUnreachable(bool modal) {
  // One alert a minute at most; a clock that went back counts as too soon.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // With the last alert at 100000, one at 160000 is dropped (60000 is less than 60001) and one at
  // 160001 is shown. The start value 0 lets the first alert through.
  if (now - m_lastServerAlertMs < kServerAlertGapMs) return;
  // Set before the alert, because a modal one runs an event loop in which the next error can
  // arrive; it would otherwise open a second alert on top.
  m_lastServerAlertMs = now;
  const bool proxy = NetworkInterface::getInstance()->getProxySettings().hasProxy;
  const QString text = proxy ? "Unable to connect to meeting server.\nSwitching to Automatic proxy detection \nand "
                               "trying again."
                             : kServerUnreachable;
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", qUtf8Printable(text));
  showAlert("Error", text, modal);
  if (!proxy) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Proxy Type - Automatic Proxy Detection");
  auto store = userStore();
  // Type 0 goes with empty host and port, and is synced before changeProxySettings so that the new
  // values are in the store when the controller is told. With a modal alert this happens after the
  // user has closed it.
  store->setValue("ProxyType", 0);
  store->setValue("ProxyHost", QString());
  store->setValue("ProxyPort", QString());
  store->sync();
  m_controller->changeProxySettings();
}

// A refusal on the way to the first share ends the session; later ones
// (the details poll) are only logged.
void MainWindow::on_restApiError(QString error) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "The meeting server refused: %s", qUtf8Printable(error));
  giveUpAwaitedAnswer("The meeting server refused: " + error, "Warning", error);
}

// There is one wait at a time. A new answer replaces the old one and start() restarts the timer
// with the full limit, so time used by the join is not taken from the share start. None stops the
// timer, so no overdue call follows.
void MainWindow::awaitAnswer(AwaitedAnswer answer) {
  m_awaited = answer;
  if (answer == AwaitedAnswer::None)
    m_answerTimer->stop();
  else
    m_answerTimer->start(Timings::instance().remotePresenterAnswerTimeoutMs);
}

// The time the user spends in a proxy prompt of the request is not the
// server's: it gets its time again after.
void MainWindow::on_serverAnswerOverdue() {
  if (ProxyArea::isPromptOpen()) {
    m_answerTimer->start(Timings::instance().remotePresenterAnswerTimeoutMs);
    return;
  }
  // A quit goes on without the answer: the share counts as ended, the
  // removal as done.
  if (m_awaited == AwaitedAnswer::ShareEnd || m_awaited == AwaitedAnswer::Removal) {
    // Kept before the wait is cleared, since it decides the next step. After a missing share end,
    // leaveViewerConference starts a second wait for the removal; after a missing removal the
    // application quits.
    const bool shareEnd = m_awaited == AwaitedAnswer::ShareEnd;
    TRACE_LOG(LOG_SEVERITY_ERROR, "No answer from the meeting server within %d ms to the %s",
              Timings::instance().remotePresenterAnswerTimeoutMs,
              shareEnd ? "end of the share" : "removal from the viewer's conference");
    awaitAnswer(AwaitedAnswer::None);
    if (shareEnd)
      leaveViewerConference();
    else
      quitApplication();
    return;
  }
  giveUpAwaitedAnswer(
      QString("No answer from the meeting server within %1 ms").arg(Timings::instance().remotePresenterAnswerTimeoutMs),
      "Error", kServerUnreachable);
}

bool MainWindow::giveUpAwaitedAnswer(const QString &why, const QString &alertTitle, const QString &alertText) {
  const AwaitedAnswer awaited = m_awaited;
  // The result tells the caller whether the failure was acted on. With nothing awaited, as in a
  // running share, or while quitting, the state stays as it is, so an HTTP 500 ends the session
  // during the join but is merely logged during the share.
  if (awaited == AwaitedAnswer::None || m_quitting) return false;
  awaitAnswer(AwaitedAnswer::None);
  TRACE_LOG(LOG_SEVERITY_ERROR, "%s", qUtf8Printable(why));
  if (m_versionChecker) {
    // Its late answer starts nothing.
    m_versionChecker->disconnect(this);
    m_versionChecker->deleteLater();
    m_versionChecker.clear();
  }
  if (awaited == AwaitedAnswer::ShareRestart) {
    // Nothing is shared: the bar offers the start again.
    if (m_bar) m_bar->showSharePaused();
    return true;
  }
  m_controller->sendServerConnectionErrorMessage();
  // Not modal, so endSession follows at once and the quit does not wait for the user.
  if (!alertText.isEmpty()) showAlert(alertTitle, alertText, false);
  endSession("The session could not start. Quit application.");
  return true;
}

void MainWindow::showAlert(const QString &title, const QString &description, bool modal) {
  const auto &createAlert = LaunchState::instance().windows.createAlert;
  // Without an alert factory nothing is shown and the callers carry on, so ending a session does
  // not depend on the alert.
  if (!createAlert) return;
  LaunchAlert *alert = createAlert();
  alert->setTitle(title);
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription(description);
  alert->setSingleButtonMode(true);
  QDialog *dialog = alert->launchDialog();
  // No pointer to the dialog is kept, so it deletes itself when closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  if (modal) {
    // exec() runs its own event loop, so other slots of this window can run before it returns.
    // Callers must have their state settled by then.
    dialog->exec();
    return;
  }
  dialog->show();
}

// --- Ending ------------------------------------------------------------------------------------------

void MainWindow::endSession(const char *reason) {
  TRACE_LOG(LOG_SEVERITY_INFO, "%s", reason);
  // Drops the time limit of the interrupted step, so it cannot run out during the quit. The quit
  // sets its own waits, ShareEnd and Removal.
  awaitAnswer(AwaitedAnswer::None);
  // Must come before the call below: quitRemotePresenterMeeting takes down the bar, picker and
  // tray icon just while this is set, and on_remoteCtrlUninitDone returns early without it, so the
  // application would not quit.
  m_quitting = true;
  quitRemotePresenterMeeting();
}

// These endings differ in the logged reason alone; all go through endSession and show no alert of
// their own.
void MainWindow::on_viewerNotPresent() { endSession("Viewer is absent. Quit application."); }
void MainWindow::on_invalidMeeting() { endSession("Invalid Meeting. Quit application."); }
void MainWindow::on_monitorDisconnected() {
  endSession("Selected monitor is removed hence revoke the presenter role.");
}
void MainWindow::on_revokePresenterRole() { endSession("Revoke via Reutrn button click. Quit application "); }
void MainWindow::on_shareStopFromBrowser() { endSession("Screen Share Stop from Browser"); }
void MainWindow::on_closeSharingOptionsDialog() {
  endSession("Screen share option dialog cancel. Quit application.");
}
void MainWindow::on_systemTrayQuit() { endSession("System Tray Quit application"); }

void MainWindow::closeEvent(QCloseEvent *event) {
  // Ignored so that Qt does not close the window now. Leaving the conference takes several
  // controller answers, which this object must still be there to receive.
  event->ignore();
  if (m_quitting) return;
  endSession("System Tray Quit application");
}

void MainWindow::quitRemotePresenterMeeting() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Quit Remote Presenter");
  m_border->stopFollowing();
  removeSharingBorder();
  m_utilities->destroyHook();
  if (m_quitting) {
    if (m_downloadInProgress) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Setup download abort - %d", 1);
      m_controller->fileDownloadAbort();
    }
    dismiss(m_bar);
    dismiss(m_picker);
    dismiss(m_trayIcon);
  }
  // Last, because the sequence goes on in on_remoteCtrlUninitDone when the controller reports
  // back, and the windows should be gone by then.
  m_controller->RemoteUnInitRecv();
}

void MainWindow::on_remoteCtrlUninitDone() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Remote control uninit complete");
  on_destroyRemoteControlProgress();
  m_controller->registerHotKeyEscEvent(false);
  // Remote control can end while the share goes on; then the banner and the escape hot key go and
  // nothing else changes.
  if (!m_quitting) return;
  // Set before the stop, whose end signal leads to leaveViewerConference. Once the removal has
  // been asked, the wait is left as it is, since on_removeUserFromConferenceViewer accepts its
  // answer just while Removal is awaited.
  if (!m_viewerRemovalAsked) awaitAnswer(AwaitedAnswer::ShareEnd);
  m_controller->screenShareStop(true);
  m_controller->sendScreenShareStopMessage();
}

// An answer that comes after the quit went on without it changes nothing.
void MainWindow::on_removeUserFromConferenceViewer() {
  if (m_awaited != AwaitedAnswer::Removal) return;
  awaitAnswer(AwaitedAnswer::None);
  TRACE_LOG(LOG_SEVERITY_INFO, "User removed from Meeting. Quitting Application...");
  quitApplication();
}

// --- Border ---------------------------------------------------------------------------------------------

void MainWindow::drawSharingBorder() { m_border->draw(); }
void MainWindow::removeSharingBorder() { m_border->remove(); }
// Driven in this class by mouse moves through on_mouseMoved, not by a timer.
void MainWindow::on_borderUpdateTimer() { m_border->follow(); }
void MainWindow::on_mouseMoved() { on_borderUpdateTimer(); }

void MainWindow::on_MonitorResized(int) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_MonitorResized");
  on_RedrawBorder();
}

void MainWindow::on_RedrawBorder() {
  // The border is taken down and drawn anew rather than adjusted, so a changed monitor size is
  // picked up by the drawing.
  removeSharingBorder();
  drawSharingBorder();
}

// --- Tray --------------------------------------------------------------------------------------------------

void MainWindow::displayApplicationIconInSystemTray() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Display PlixConference application in system tray.");
  if (m_trayIcon) return;
  m_trayIcon = new QSystemTrayIcon(QIcon(":/Images/images/plixconference-256x256.png"), this);
  m_trayIcon->setObjectName("systemTrayIcon");
  m_trayIcon->setToolTip("Plix Conference");
  // setContextMenu does not take ownership, so the menu is given this window as parent. It
  // outlives the icon that dismiss deletes.
  auto *menu = new QMenu(this);
  menu->setObjectName("systemTrayMenu");
  QAction *exit = menu->addAction("Exit");
  connect(exit, &QAction::triggered, this, &MainWindow::on_systemTrayQuit);
  m_trayIcon->setContextMenu(menu);
  m_trayIcon->setVisible(true);
}

// The window never comes back on screen: restoring it minimises it again.
void MainWindow::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // showMinimized below causes another state change; the isMinimized test lets that one pass, so
  // the call does not repeat itself. A hidden window is left hidden.
  if (event->type() != QEvent::WindowStateChange || isMinimized() || isHidden()) return;
  showMinimized();
  event->ignore();
}

void MainWindow::quitApplication() { QCoreApplication::quit(); }
