/*
 * Builds the engine's configuration, starts its sign-in and upload calls, and turns the answers
 * into signals. A request goes from PlixConference through PlixConferenceOperations to
 * MeetingInterface, which works on a pool thread; the watcher's finished signal brings the result
 * back along the same path. The PlixConference constructor fixes the order: connections and proxy
 * prompt first, then the trace log, then the REST handle. Proxy settings reach the engine in the
 * initial configuration and again on each reported change.
 */
#include "support/plixconference.h"

#include <QApplication>
#include <QDate>

#include "shell/configfileparser.h"
#include "shell/engineloader.h"
#include "shell/messagehandler.h"
#include "shell/networkinterface.h"
#include "shell/proxyscreen.h"
#include "shell/signinrules.h"
#include "shell/trustedcertificates.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "support/meetinginterface.h"

// --- Operations ----------------------------------------------------------------------------------

PlixConferenceOperations::PlixConferenceOperations(QObject *parent)
    : QObject(parent), m_meetingInterface(new MeetingInterface()) {
  // MeetingInterface takes no parent in its constructor; set here, the parent deletes it together
  // with this object.
  m_meetingInterface->setParent(this);
}

void PlixConferenceOperations::getRestAPIHandle() {
  RestHandleConfig config;
  config.serverUrl =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL").toStdString();
  // The proxy is copied field by field into the configuration, a snapshot taken at this moment.
  // Later changes go through changeProxySettings() instead, without opening a new handle.
  const RestProxySetting proxy = EngineLoader::currentProxySetting();
  config.useProxy = proxy.useProxy;
  config.proxyHostPort = proxy.hostPort;
  config.proxyUser = proxy.user;
  config.proxyPassword = proxy.password;
  config.caFile = TrustedCertificates::bundlePath().toStdString();
  m_meetingInterface->init(config);
}

bool PlixConferenceOperations::ScreenShareLoggingStart(int severity, const QString &logFilePath) {
  return m_meetingInterface->ScreenShareLoggingStart(severity, logFilePath);
}

void PlixConferenceOperations::getAccountDetails(QString userName, QString credential) {
  // A new sign-in may be started from a slot that the old watcher's finished signal is still
  // running. deleteLater() keeps that object alive until control is back in the event loop.
  if (m_signInWatcher) m_signInWatcher->deleteLater();
  m_signInWatcher = m_meetingInterface->startGetAccountDetails(userName.toStdString(), credential.toStdString(),
                                                               std::string());
  connect(m_signInWatcher, &QFutureWatcherBase::finished, this,
          &PlixConferenceOperations::OnComplete_GetAccountDetails);
}

void PlixConferenceOperations::uploadCrashLog(QString zipPath, QString description) {
  if (m_uploadWatcher) m_uploadWatcher->deleteLater();
  m_uploadWatcher =
      m_meetingInterface->startUploadCrashLog(zipPath.toStdString(), description.toStdString());
  connect(m_uploadWatcher, &QFutureWatcherBase::finished, this, &PlixConferenceOperations::OnComplete_UploadCrashLog);
}

void PlixConferenceOperations::OnComplete_GetAccountDetails() {
  ConferenceInfo *record = m_signInWatcher->result();
  const int httpStatus = record ? record->response.httpStatus : 0;
  const int status = record ? record->response.status : 0;
  TRACE_LOG(LOG_SEVERITY_INFO, "Sign-in answered: HTTP %d, status %d", httpStatus, status);
  // Both levels must agree: HTTP 200 with status 0 is a failure too. A null record was turned into
  // 0 and 0 above, so it ends in the last branch, as does a 407 left after the proxy prompts.
  if (httpStatus == 200 && status == 1)
    emit sig_AccountDetailReceived(record);
  else if (httpStatus == 401)
    emit sig_AccountDetailFailed(SignInRules::kInvalidCredentials);
  else
    emit sig_AccountDetailFailed("Login Failed");
}

void PlixConferenceOperations::OnComplete_UploadCrashLog() {
  ServerResponse *result = m_uploadWatcher->result();
  // A null result is logged as HTTP 0, status 0, and still passed on, so the receiver has to test
  // the pointer.
  TRACE_LOG(LOG_SEVERITY_INFO, "Crash log upload answered: HTTP %d, status %d", result ? result->httpStatus : 0,
            result ? result->status : 0);
  emit sig_UploadCrashLog(result);
}

// --- Facade --------------------------------------------------------------------------------------

PlixConference *PlixConference::getInstance() {
  static PlixConference *instance = new PlixConference();
  return instance;
}

PlixConference::PlixConference() {
  NetworkInterface *network = NetworkInterface::getInstance();
  connect(network, &NetworkInterface::sig_ProxyChanged, this, &PlixConference::on_ProxyChanged);

  // Creating the operations object also creates the MeetingInterface, whose constructor loads the
  // library; the calls below rely on that.
  m_operations = new PlixConferenceOperations(this);
  connect(m_operations, &PlixConferenceOperations::sig_AccountDetailFailed, this, &PlixConference::OnLoginFailed);
  connect(m_operations, &PlixConferenceOperations::sig_AccountDetailReceived, this,
          &PlixConference::OnComplete_GetAccountDetails);
  connect(m_operations, &PlixConferenceOperations::sig_UploadCrashLog, this,
          &PlixConference::OnComplete_UploadCrashLog);
  // MeetingInterface runs this on the GUI thread, where a dialog may be opened. The captured
  // pointer stays valid because the singleton is not deleted.
  m_operations->binding()->setProxyPrompt([this] { return on_ProxyError(); });

  const QString logFile =
      dailyLogFileName(Utilities::getInstance()->getLogFilePath(), QDate::currentDate(), "PlixConferenceSupport");
  // Started before the handle is opened, so the trace log is already running at that point. The
  // result is not needed: without the engine the constructor carries on and canSend() is false.
  m_operations->ScreenShareLoggingStart(LOG_SEVERITY_INFO, logFile);
  m_operations->getRestAPIHandle();
}

bool PlixConference::canSend() const { return m_operations->binding()->isUsable(); }

void PlixConference::login(QString userName, QString credential) {
  if (!canSend()) {
    // Reported from the event loop, as an answer of the engine would be.
    QMetaObject::invokeMethod(this, [this] { emit sig_loginError("Login Failed"); }, Qt::QueuedConnection);
    return;
  }
  m_operations->getAccountDetails(userName, credential);
}

void PlixConference::uploadCrashLog(QString zipPath, QString description) {
  if (!canSend()) {
    // Emitted before this method returns, unlike the failure in login(). The receiver must be
    // connected beforehand; uploadSucceeded() gives false for the null.
    emit sig_crashLogSent(nullptr);
    return;
  }
  m_operations->uploadCrashLog(zipPath, description);
}

bool PlixConference::uploadSucceeded(const ServerResponse *result) {
  return result && result->httpStatus == 200 && result->status == 1;
}

// The record stops here: listeners learn only that the sign-in succeeded.
void PlixConference::OnComplete_GetAccountDetails(ConferenceInfo *) { emit sig_getAccountDetailsCompleted(); }

void PlixConference::OnComplete_UploadCrashLog(ServerResponse *result) { emit sig_crashLogSent(result); }

void PlixConference::OnLoginFailed(QString text) { emit sig_loginError(text); }

void PlixConference::on_ProxyChanged() {
  m_operations->binding()->changeProxySettings(EngineLoader::currentProxySetting());
}

bool PlixConference::on_ProxyError() {
  // In silent mode the first refusal finds the count at 0 and shows the dialog; the second finds 1
  // and returns false, which ends the retry loop in MeetingInterface. Outside silent mode the
  // count still rises but is not consulted.
  if (m_silent && m_proxyPrompts > 0) return false;
  ++m_proxyPrompts;
  Proxyscreen dialog(QApplication::activeWindow(), Proxyscreen::kSupportProgram);
  dialog.setModal(true);
  // exec() runs a nested event loop, so the GUI goes on handling events while the pool thread
  // waits for this result.
  return dialog.exec() == QDialog::Accepted;
}
