// The home bar's first screen: the result of an update that has just been
// installed, the configuration and version checks, the update offer, the
// sign-in (single sign-on token, remembered credentials or the sign-in
// dialog) and what follows a completed sign-in.

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "chatwindows/chatdialog.h"
#include "home/alertdialog.h"
#include "home/loginscreen.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "home/quicktourdialog.h"
#include "home/toastdialog.h"
#include "home/versionupdatedialog.h"
#include "home/preferenceswindow.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/installerlauncher.h"
#include "shell/launchmodes.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/versioncontroller.h"
#include "shell/writelog.h"
#include "videowindows/videodialog.h"

namespace {

// AlertDialog takes the height before the width, so these two are passed in that order: 216 high
// and 342 wide.
const int kResultAlertHeight = 216;
const int kResultAlertWidth = 342;

// Success means exactly 200 or 204. Other codes such as 206 or 302, and 0 when no answer came,
// count as failure.
bool isHttpSuccess(int status) { return status == 200 || status == 204; }

}  // namespace

// Uses the frame geometry, which includes the window frame, and passes the bottom edge as last
// argument instead of a height.
void PlixConferenceHomeDialog::showPreloaderBelowBar() {
  const QRect frame = frameGeometry();
  preloader->placeNearRect(false, frame.x(), frame.y(), frame.width(), frame.bottom());
  preloader->show();
}

void PlixConferenceHomeDialog::runAlert(QWidget *parent, const QString &title, AlertImageType image,
                                        const QString &text, bool resultSize) {
  auto *alert = resultSize ? new AlertDialog(parent, kResultAlertHeight, kResultAlertWidth) : new AlertDialog(parent);
  alert->setTitle(title);
  alert->setDisplayImage(image);
  alert->setDescription(text);
  alert->setSingleButtonMode(true);
  alert->setAttribute(Qt::WA_ShowModal);
  // Blocks in a nested event loop until the user closes the alert. Callers rely on this: what they
  // do next, such as quitting, happens only after the text has been read. Other slots can still
  // run meanwhile.
  alert->exec();
  alert->deleteLater();
}

void PlixConferenceHomeDialog::showConfigFileMissingAlert(QWidget *parent) {
  runAlert(parent, "Error", AlertImageType::ConnectionError, "Plix Conference configuration\n file not found",
           true);
}

// --- Update result, configuration and version checks ------------------------------------

void PlixConferenceHomeDialog::showLoginDialog() {
  // An open preferences window would be covered by the bar, so the bar is not kept above in that
  // case.
  if (!preferencesDialog) keepAbove();
  bool showNotification = false;
  // True means that settings were waiting from an update. The call also fills showNotification,
  // which decides whether the result is displayed.
  if (utilities->migrateTempSettings(showNotification)) {
    // Defaults come first and the saved preferences are laid over them. Swapping the two calls
    // would overwrite what the user had chosen.
    utilities->setDefaultPreferences();
    const QString oldVersion = utilities->restorePreferencesAfterUpdate();
    const QString runningVersion = QCoreApplication::applicationVersion();
    const QString outcome = Utilities::updateOutcome(oldVersion, runningVersion);
    // The outcome text itself is the success flag, and showUpdateResult() compares the same
    // string. A changed wording has to change in each of these places.
    const bool updated = outcome == QLatin1String("Update Completed");
    if (!updated)
      TRACE_LOG(LOG_SEVERITY_INFO, "UPDATE_FAILED_MSG %s %s",
                oldVersion.toUtf8().constData(), runningVersion.toUtf8().constData());
    if (showNotification) showUpdateResult(outcome);
    // After a successful update the version check is skipped and sign-in begins. After a failed
    // one the check runs again, so the update can be offered once more.
    startUp(updated);
    return;
  }
  // Checked before the version check is started; without the configuration the program says so and
  // quits.
  if (!isConfigFilePresent()) {
    showConfigFileMissingAlert(popupParent());
    quitApplication();
    return;
  }
  startVersionCheck();
}

void PlixConferenceHomeDialog::showUpdateResult(const QString &outcome) {
  const bool updated = outcome == QLatin1String("Update Completed");
  auto *alert = new AlertDialog(popupParent(), kResultAlertHeight, kResultAlertWidth);
  alert->setTitle(outcome);
  alert->setDisplayImage(updated ? AlertImageType::Information : AlertImageType::ConnectionError);
  utilities->placeDialog(alert);
  alert->setDescription(QString());
  alert->setUpdateResultLayout();
  alert->setSingleButtonMode(true);
  // Waits until the user closes the result, so the sign-in or the version check starts only
  // afterwards.
  alert->exec();
  alert->deleteLater();
}

bool PlixConferenceHomeDialog::isConfigFilePresent() {
  QFile file(AppPaths::programFolder() + "/configuration" + "/PlixConferenceConfig.xml");
  // Tries to open the file instead of asking whether it exists, so an unreadable file counts as
  // missing too. The QFile closes itself on return.
  return file.open(QIODevice::ReadOnly);
}

// With true it goes straight to the sign-in, also when an optional update was declined or could
// not be run. With false the configuration is looked for first and then the version is checked.
void PlixConferenceHomeDialog::startUp(bool skipVersionCheck) {
  if (skipVersionCheck) {
    signInWithoutDialog();
    return;
  }
  if (!isConfigFilePresent()) {
    preloader->hide();
    showConfigFileMissingAlert(this);
    quitApplication();
    return;
  }
  startVersionCheck();
}

void PlixConferenceHomeDialog::startVersionCheck() {
  // The controller exists only while a check is outstanding. Calling this again in that time
  // reuses it, so its signals are not connected twice.
  if (!versionController) {
    versionController = new VersionController(nullptr, conference);
    connect(versionController, &VersionController::sig_VersionCheck, this, &PlixConferenceHomeDialog::on_VersionCheck);
    connect(versionController, &VersionController::sig_VersionCheckFailed, this,
            &PlixConferenceHomeDialog::on_VersionCheckFailed);
  }
  showPreloaderBelowBar();
  versionController->checkVersion();
}

void PlixConferenceHomeDialog::on_VersionCheck(QString updateUrl, bool mandatory) {
  // Must be read before the controller is deleted below. The digest is needed much later, when the
  // download has finished and is compared with it.
  installerDigest = versionController->getInstallerDigest();
  versionController->disconnect(this);
  delete versionController;
  versionController = nullptr;
  preloader->hide();
  // An empty address means there is no update to offer, and the start continues with the sign-in.
  if (updateUrl.isEmpty()) {
    startUp(true);
    return;
  }
  if (versionUpdateDialog) return;
  // Clears the mark of an earlier cancelled offer. Otherwise the completion of this download would
  // be taken for a late one and its file removed.
  updateCancelled = false;
  versionUpdateDialog = new VersionUpdateDialog(this, updateUrl, mandatory);
  connect(versionUpdateDialog, &VersionUpdateDialog::sig_versionUpdateCancel, this,
          &PlixConferenceHomeDialog::on_ApplicationVersionUpdateCancel);
  versionUpdateDialog->setAttribute(Qt::WA_ShowModal);
  // Returns at once. The flow goes on in on_ApplicationVersionUpdateCancel() or
  // on_ApplicationVersionUpdateComplete().
  versionUpdateDialog->show();
}

void PlixConferenceHomeDialog::on_VersionCheckFailed(int httpStatus) {
  preloader->hide();
  QString text = "Plix Conference update check failed";
  // Status 0 together with no network gives the Internet text, or the proxy text if a proxy is
  // set. Something like a 500, or a 0 while the network is up, keeps this general text.
  if (httpStatus == 0 && !NetworkInterface::getInstance()->isNetworkAvailable()) {
    text = "Unable to connect to the Internet.\nPlease check and try again.";
    TRACE_LOG(LOG_SEVERITY_ERROR, "%s", text.toUtf8().constData());
    if (NetworkInterface::getInstance()->getProxySettings().hasProxy)
      text = "Unable to connect to meeting server.\nPlease check proxy server settings\nand try again.";
  }
  runAlert(this, "Warning", AlertImageType::Warning, text, false);
  // A failed check ends the program; there is no sign-in without a completed check on this path.
  quitApplication();
}

void PlixConferenceHomeDialog::on_ApplicationVersionUpdateCancel(bool mandatory) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ApplicationVersionUpdateCancel");
  preloader->hide();
  // Set before the dialog is dismissed, so a completion that still arrives only cleans up and
  // starts nothing.
  updateCancelled = true;
  // A cancelled download leaves nothing behind, also when its end still comes.
  cancelledInstaller = versionUpdateDialog ? versionUpdateDialog->installerPath() : QString();
  // The path stays in cancelledInstaller, because the download may still end after this and
  // on_ApplicationVersionUpdateComplete() then removes the file again.
  if (!cancelledInstaller.isEmpty()) QFile::remove(cancelledInstaller);
  dismissPopup(versionUpdateDialog);
  // Declining a mandatory update closes the program, while an optional one lets the sign-in go on
  // with the installed version.
  if (mandatory)
    quitApplication();
  else
    startUp(true);
}

void PlixConferenceHomeDialog::on_ApplicationVersionUpdateComplete(int httpStatus) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ApplicationVersionUpdateComplete");
  if (updateCancelled) {
    if (!cancelledInstaller.isEmpty()) QFile::remove(cancelledInstaller);
    return;
  }
  preloader->hide();
  // The path has to be fetched before dismissPopup() takes the dialog away, since the steps below
  // still need it.
  const QString installer = versionUpdateDialog ? versionUpdateDialog->installerPath() : QString();
  dismissPopup(versionUpdateDialog);
  if (!isHttpSuccess(httpStatus)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "setup download failed");
    QFile::remove(installer);
    runAlert(this, "Warning", AlertImageType::Warning, "Unable to download Plix Conference\nupdate", false);
    // A failed download ends the program, unlike the failed digest check below, which continues to
    // the sign-in.
    quitApplication();
    return;
  }
  // Only an installer with the digest the version file gave is run.
  if (!InstallerLauncher::matchesDigest(installer, installerDigest)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "setup verification failed");
    QFile::remove(installer);
    runAlert(this, "Warning", AlertImageType::Warning, "Plix Conference update could not\nbe verified", false);
    // The rejected file is already deleted, and the version check is skipped so that the same
    // update is not offered again in this run.
    startUp(true);
    return;
  }
  startDownloadedInstaller(installer);
}

// The preferences travel to the next start through the temporary store; the
// single sign-on values go only there, so that they never stay behind in the
// user's store.
void PlixConferenceHomeDialog::startDownloadedInstaller(const QString &installer) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("AutoUpdateComplete", true);
  store->setValue("ShowUpdateNotification", true);
  // Written out explicitly because this process is about to quit and the next start has to find
  // these values.
  store->sync();
  utilities->savePreferencesForUpdate();
  // Without a keyring the single sign-on is not kept: the next start asks again.
  if (!ssoIdpToken.isEmpty()) keepSingleSignOnForUpdate(ssoIdpToken, ssoUserEmail, ssoIdpId);
  if (!InstallerLauncher::start(installer)) {
    // The installer did not start, so no update follows. The values laid aside for it are dropped
    // here and the temporary store is emptied, so they do not wait there for a later start.
    forgetSingleSignOnForUpdate();
    SettingsStores::empty(*SettingsStores::open(SettingsStores::kTempStore));
    QFile::remove(installer);
    runAlert(this, "Warning", AlertImageType::Warning, "Unable to start the Plix Conference\nupdate", false);
    startUp(true);
    return;
  }
  quitApplication();
}

// --- Sign-in -------------------------------------------------------------------------------

void PlixConferenceHomeDialog::signInWithoutDialog() {
  // The order is the priority: a single sign-on token wins over a remembered profile, and the
  // dialog is the last resort. A token that fails validation leads to the sign-in window, not to
  // the remembered profile.
  if (!ssoIdpToken.isEmpty()) {
    validateLaunchToken();
    return;
  }
  if (SettingsStores::open(SettingsStores::kUserStore)->value("RememberMe").toBool()) {
    QString userName, credential;
    utilities->readProfileCredentials(userName, credential);
    // Both parts are needed. A stored name without a credential falls through to the sign-in
    // dialog, with a warning in the log.
    if (!userName.isEmpty() && !credential.isEmpty()) {
      // A remembered profile passes name and credential with an empty token. Single sign-on uses
      // the same method the other way round, with just the token filled.
      startSignIn(userName, credential, QString());
      return;
    }
    TRACE_LOG(LOG_SEVERITY_WARNING, "No remembered profile to sign in with");
  }
  preloader->hide();
  displayLoginDialog();
}

// The account request runs with the busy indicator below the bar; its
// answer comes to on_getAccountsAPISuccess or on_LoginError.
void PlixConferenceHomeDialog::startSignIn(const QString &userName, const QString &credential, const QString &token) {
  conference->login(userName, credential, token, false);
  showPreloaderBelowBar();
}

// Besides showing the window, this resets the state of the previous user: alerts are dismissed and
// the flags that allow each alert or the quick tour once are set back.
void PlixConferenceHomeDialog::displayLoginDialog() {
  TRACE_LOG(LOG_SEVERITY_INFO, "displayLoginDialog");
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("MeetingNotification", 0);
  store->sync();
  timeLimitAlertShown = false;
  shareErrorAlertShown = false;
  quitApplicationOnLeave = true;
  // on_LoginCompleted() requires this as well as the user's setting before it shows the tour.
  quickTourPending = true;
  for (QPointer<AlertDialog> *alert :
       {&endMeetingAlert, &serverErrorAlert, &meetingInProgressAlert, &removedByServerAlert, &invalidMeetingAlert})
    dismissPopup(*alert);

  // An existing window is reused, so this method may run several times for one window, for
  // instance after each failed attempt.
  if (!loginScreen) loginScreen = new Loginscreen(this);
  utilities->placeDialog(loginScreen);
  loginScreen->setLoginControlsVisible(true);
  loginScreen->setAttribute(Qt::WA_ShowModal);
  loginScreen->show();
  loginScreen->raise();
  loginScreen->activateWindow();
  loginScreen->showLoginError(loginErrorText);
  // The text is cleared once it has been handed over, so an error is displayed a single time.
  // Opening the window later without a new error passes an empty text.
  loginErrorText.clear();
  // Needed because the same window can come through here repeatedly. Without the unique connection
  // one close signal would call the slot several times.
  connect(loginScreen, &Loginscreen::sig_destroyLoginWindow, this, &PlixConferenceHomeDialog::on_destroyLoginWindow,
          Qt::UniqueConnection);
}

void PlixConferenceHomeDialog::on_destroyLoginWindow() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_destroyLoginWindow");
  TRACE_LOG(LOG_SEVERITY_INFO, "destroyLoginDialog");
  dismissPopup(loginScreen);
}

// The accounts arriving is not yet the end of the sign-in, so the busy indicator is shown again.
// The argument is not used.
void PlixConferenceHomeDialog::on_getAccountsAPISuccess(QString) { showPreloaderBelowBar(); }

void PlixConferenceHomeDialog::on_LoginError(QString errorText) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LoginError");
  // Must be set before displayLoginDialog(), which reads the text and empties it.
  loginErrorText = errorText;
  preloader->hide();
  displayLoginDialog();
}

// --- After the sign-in ------------------------------------------------------------------------

void PlixConferenceHomeDialog::on_LoginCompleted(QString) {
  conference->initMeetingState();
  on_conferenceStarted();
  const bool quickTour =
      SettingsStores::open(SettingsStores::kUserStore)->value("ShowQuickTourOnStart", false).toBool();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_LoginCompleted quickTour [%d]",
            quickTour);
  // Both the setting and the pending flag have to hold. In that case the next step waits for the
  // tour to close; otherwise it follows at once, so continueAfterQuickTourChoice() runs on either
  // path.
  if (quickTour && quickTourPending) {
    preloader->hide();
    if (!quickTourDialog) quickTourDialog = new QuickTourDialog(this);
    utilities->placeDialog(quickTourDialog);
    quickTourDialog->setAttribute(Qt::WA_ShowModal);
    quickTourDialog->show();
    // The tour window may be reused by a later sign-in, and a doubled connection would continue
    // twice when it closes.
    connect(quickTourDialog, &QuickTourDialog::sig_closeQuickTourDialog, this,
            &PlixConferenceHomeDialog::on_closeQuickTourDialog, Qt::UniqueConnection);
  } else {
    continueAfterQuickTourChoice();
  }
  // Runs without waiting for the tour to close, as show() does not block. An existing chat dialog
  // is kept, so its signals are not connected again.
  if (!chatDialog) createChatDialog();
  chatStart = ChatStart::Pending;
}

// Call only when chatDialog is null, since the pointer is overwritten. Besides chat, the dialog
// carries signals for the presenter role, the share start and the video window, so those flows
// depend on these connections.
void PlixConferenceHomeDialog::createChatDialog() {
  chatDialog = new ChatDialog(this);
  // Hands over the function that builds toasts, so the chat dialog can create them through it.
  chatDialog->setToastFactory(&ToastDialog::create);
  using H = PlixConferenceHomeDialog;
  connect(chatDialog, &ChatDialog::sig_chatHTTPError, this, &H::on_chatHTTPError);
  connect(chatDialog, &ChatDialog::sig_chatBubble, this, &H::on_chatBubble);
  connect(chatDialog, &ChatDialog::sig_screenScreenShareCanStart, this, &H::on_screenScreenShareCanStart);
  connect(chatDialog, &ChatDialog::sig_displayPresenterRoleStopping, this, &H::on_displayPresenterRoleStopping);
  connect(chatDialog, &ChatDialog::sig_closePresenterRoleStopping, this, &H::on_closePresenterRoleStopping);
  connect(chatDialog, &ChatDialog::sig_restoreChatButton, this, &H::on_restoreChatButton);
  connect(chatDialog, &ChatDialog::sig_remoteVideoInitlaunchVideoDialog, this, &H::on_remoteVideoInitlaunchVideoDialog);
  connect(chatDialog, &ChatDialog::sig_destroyVideoCallingScreen, this, &H::on_destroyVideoCallingScreen);
}

void PlixConferenceHomeDialog::on_closeQuickTourDialog() {
  dismissPopup(quickTourDialog);
  // Picks up the step that on_LoginCompleted() put off while the tour was open.
  continueAfterQuickTourChoice();
}

bool PlixConferenceHomeDialog::hasCustomConferenceText() const {
  return !conference->getMeetingCustomInfo().customInfo.isEmpty();
}

// A meeting with its own conference-call text shows that text; any other
// goes on to the choice of audio.
void PlixConferenceHomeDialog::continueAfterQuickTourChoice() {
  if (hasCustomConferenceText()) {
    preloader->hide();
    displayCustomConfInfoDialog();
  } else {
    // The busy indicator is shown before the audio choice is requested, while the custom text
    // above hides it first.
    preloader->show();
    displayCallSelectionDialog();
  }
}
