// The remote presenter's update: the version check before the first share,
// and the self-update. The installer is downloaded into the user's private
// folder and run only when its SHA-256 is the one the version file gave; the
// launch values go to the next start through the temporary store, the token
// through the keyring.

#include <QCoreApplication>
#include <QFile>

#include "session/plixconference.h"
#include "sharingwindows/mainwindow.h"
#include "shell/apppaths.h"
#include "shell/configfileparser.h"
#include "shell/installerlauncher.h"
#include "shell/launchmodes.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/versioncontroller.h"
#include "shell/writelog.h"

void MainWindow::on_VersionCheck(QString latestVersionLink, bool isUpdateMandatory) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Check Version");
  if (m_awaited == AwaitedAnswer::VersionCheck) awaitAnswer(AwaitedAnswer::None);
  m_updateMandatory = isUpdateMandatory;
  if (m_versionChecker) {
    m_installerDigest = m_versionChecker->getInstallerDigest();
    m_versionChecker->deleteLater();
    m_versionChecker.clear();
  }
  if (latestVersionLink.isEmpty()) {
    startMeeting();
    return;
  }
  const int disabled = ConfigFileParser::getInstance()
                           ->getConfigElementsValue("QuorvantisSettings", "DisableRemotePresenterUpdate")
                           .toInt();
  TRACE_LOG(LOG_SEVERITY_INFO, "DisableRemotePresenterUpdate : %d", disabled);
  if (disabled == 1) {
    startMeeting();
    return;
  }
  m_controller->sendUpdateStartMessage();
  downloadSetupFile(latestVersionLink);
}

void MainWindow::on_VersionCheckFailed(int) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Version check failed");
  if (m_awaited == AwaitedAnswer::VersionCheck) awaitAnswer(AwaitedAnswer::None);
  if (m_versionChecker) {
    m_versionChecker->deleteLater();
    m_versionChecker.clear();
  }
  quitApplication();
}

void MainWindow::downloadSetupFile(QString link) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Download Setup file");
  m_installerPath = AppPaths::newDownloadFile("PlixConferenceSetup.exe");
  m_downloadInProgress = true;
  m_controller->setSetupDownloadFlag(true);
  connect(m_controller, &PlixConference::sig_latestSetupDownloaded, this,
          &MainWindow::on_ApplicationVersionUpdateComplete);
  m_controller->fileDownload(link, m_installerPath);
}

void MainWindow::on_ApplicationVersionUpdateComplete(int status) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Application Version Update Complete Status [%d]", status);
  disconnect(m_controller, &PlixConference::sig_latestSetupDownloaded, this,
             &MainWindow::on_ApplicationVersionUpdateComplete);
  m_downloadInProgress = false;
  const bool downloaded = status == 200 || status == 204;
  if (downloaded && !InstallerLauncher::matchesDigest(m_installerPath, m_installerDigest))
    TRACE_LOG(LOG_SEVERITY_ERROR, "setup verification failed");
  else if (downloaded && startInstaller())
    return;
  QFile::remove(m_installerPath);
  updateFailed();
}

// The launch values and the preferences wait for the next start, which the
// installer's end brings, in the temporary store; the token in the keyring.
bool MainWindow::startInstaller() {
  {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("AutoUpdateComplete", 1);
    store->setValue("ShowUpdateNotification", 1);
    store->setValue("SessionID", m_sessionId);
    store->setValue("MeetingID", m_meetingId);
    store->setValue("RemotePresenterViewerID", m_viewerId);
    store->setValue("ApplicationID", m_applicationId);
    store->sync();
  }
  m_utilities->savePreferencesForUpdate();
  // Without a keyring the token is not kept: the viewer launches this computer again.
  keepRemotePresenterTokenForUpdate(m_viewerId, m_authToken);
  if (!InstallerLauncher::start(m_installerPath)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "setup could not be started");
    forgetRemotePresenterTokenForUpdate();
    SettingsStores::empty(*SettingsStores::open(SettingsStores::kTempStore));
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    for (const char *key : {"AutoUpdateComplete", "SessionID", "MeetingID", "RemotePresenterViewerID", "ApplicationID"})
      store->remove(key);
    store->sync();
    return false;
  }
  m_controller->sendUpdateCompleteMessage();
  quitApplication();
  return true;
}

void MainWindow::updateFailed() {
  m_controller->sendUpdateFailedMessage();
  if (m_quitting) return;
  if (!m_updateMandatory) {
    startMeeting();
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Mandatory Update");
  endSession("Revoke via Reutrn button click. Quit application ");
}
