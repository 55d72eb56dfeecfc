// The proxy prompt and the spreading of changed proxy settings.

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

#include "chat/chatoperations.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "shell/proxyprompt.h"
#include "sharing/screenshareoperations.h"
#include "shell/networkinterface.h"
#include "shell/proxyscreen.h"
#include "shell/timings.h"
#include "shell/writelog.h"
#include "video/cameracaptureoperations.h"
#include "video/screenvieweroperations.h"

namespace {

// True while a proxy prompt is open; prompts never overlap.
bool proxyPromptActive = false;

// Flag bit of the share and camera reconfiguration: the proxy.
constexpr int kProxyConfiguration = 2;

bool sameProxy(const ProxyInfo &a, const ProxyInfo &b) {
  return a.hasProxy == b.hasProxy && a.hostPort == b.hostPort && a.userName == b.userName && a.password == b.password;
}

// Whether the refused credentials are those in use: callers that cannot
// tell which credentials were refused (the REST workers) give two empty
// texts, which means those in use.
bool refusedCredentialsInUse(const QString &userName, const QString &password, const ProxyInfo &current) {
  if (userName.isEmpty() && password.isEmpty()) return true;
  return userName.toStdString() == current.userName || password.toStdString() == current.password;
}

}  // namespace

void PlixConference::on_ProxyError(QString userName, QString password) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ProxyError start : %llX",
            static_cast<unsigned long long>(reinterpret_cast<quintptr>(QThread::currentThreadId())));
  const quint64 promptsBefore = ProxyPromptLedger::promptsShown();
  waitForOpenProxyPrompt();
  // A prompt answered while this request waited has settled the matter.
  const bool answeredMeanwhile = ProxyPromptLedger::promptsShown() != promptsBefore;
  const ProxyInfo current = NetworkInterface::getInstance()->getProxySettings();
  const bool declined = m_proxyPromptDeclined && sameProxy(current, m_declinedProxy);
  if (!answeredMeanwhile && !declined && refusedCredentialsInUse(userName, password, current))
    askForProxyCredentials();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ProxyError end");
}

// Serves events (the open prompt's among them) until no prompt is open.
void PlixConference::waitForOpenProxyPrompt() {
  while (proxyPromptActive) {
    QEventLoop slice;
    QTimer::singleShot(Timings::instance().proxyPromptWaitSliceMs, &slice, &QEventLoop::quit);
    slice.exec();
  }
}

// Shows the proxy dialog modally. Its end is handled as soon as the user
// has answered, before any request that arrived meanwhile goes on: the
// answer is noted, the new proxy spread, and prompts may open again. A
// dialog destroyed with the window it belongs to ends unanswered, as
// declined.
void PlixConference::askForProxyCredentials() {
  proxyPromptActive = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "Display Proxy Window");
  QPointer<Proxyscreen> dialog = new Proxyscreen(QApplication::activeWindow());
  dialog->setModal(true);
  auto answered = std::make_shared<bool>(false);
  auto endPrompt = [this, answered](int result) {
    if (std::exchange(*answered, true)) return;
    ProxyPromptLedger::notePromptShown();
    m_proxyPromptDeclined = result != QDialog::Accepted;
    if (m_proxyPromptDeclined) m_declinedProxy = NetworkInterface::getInstance()->getProxySettings();
    emit sig_ProxyChanged();
    proxyPromptActive = false;
  };
  connect(dialog.data(), &QDialog::finished, this, endPrompt);
  connect(dialog.data(), &QObject::destroyed, this, [endPrompt] { endPrompt(QDialog::Rejected); });
  dialog->exec();
  delete dialog.data();
}

void PlixConference::on_ProxyChanged() { spreadProxySettings(); }

void PlixConference::changeProxySettings() {
  TRACE_LOG(LOG_SEVERITY_INFO, "Proxy change event received");
  spreadProxySettings();
}

// The bindings of the REST operations, the screen share, the camera, the
// chat and the main viewer keep their own proxy; the preview camera, the
// participant viewers and the remote control read it when they start.
void PlixConference::spreadProxySettings() {
  m_operations->changeProxySettings();
  m_screenShareOperations->ScreenShareConfiguration(kProxyConfiguration, nullptr, {});
  m_cameraOperations->CameraCaptureConfiguration(kProxyConfiguration, nullptr, {});
  m_chatOperations->changeProxySettings();
  m_mainViewer->ScreenViewerChangeProxySetting();
}
