#include "session/proxyarea.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

#include "shell/proxyprompt.h"
#include "shell/networkinterface.h"
#include "shell/proxyscreen.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

// True while a proxy prompt is open; prompts never overlap.
bool proxyPromptActive = false;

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

ProxyArea::ProxyArea(QObject *parent, Prompt prompt, CurrentProxy currentProxy)
    : QObject(parent), m_prompt(std::move(prompt)), m_currentProxy(std::move(currentProxy)) {
  if (!m_prompt) m_prompt = [this](const std::function<void(bool)> &answered) { showProxyDialog(answered); };
  if (!m_currentProxy) m_currentProxy = [] { return NetworkInterface::getInstance()->getProxySettings(); };
}

bool ProxyArea::isPromptOpen() { return proxyPromptActive; }

void ProxyArea::on_ProxyError(QString userName, QString password) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ProxyError start : %llX",
            static_cast<unsigned long long>(reinterpret_cast<quintptr>(QThread::currentThreadId())));
  const quint64 promptsBefore = ProxyPromptLedger::promptsShown();
  waitForOpenPrompt();
  // A prompt answered while this request waited has settled the matter.
  const bool answeredMeanwhile = ProxyPromptLedger::promptsShown() != promptsBefore;
  const ProxyInfo current = m_currentProxy();
  const bool declined = m_promptDeclined && sameProxy(current, m_declinedProxy);
  if (!answeredMeanwhile && !declined && refusedCredentialsInUse(userName, password, current))
    askForProxyCredentials();
  TRACE_LOG(LOG_SEVERITY_INFO, "on_ProxyError end");
}

// Serves events (the open prompt's among them) until no prompt is open.
void ProxyArea::waitForOpenPrompt() {
  while (proxyPromptActive) {
    QEventLoop slice;
    QTimer::singleShot(Timings::instance().proxyPromptWaitSliceMs, &slice, &QEventLoop::quit);
    slice.exec();
  }
}

// The answer is noted as soon as the user has given it, before any request
// that arrived meanwhile goes on: the new proxy is spread and prompts may
// open again.
void ProxyArea::askForProxyCredentials() {
  proxyPromptActive = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "Display Proxy Window");
  auto answered = std::make_shared<bool>(false);
  m_prompt([this, answered](bool accepted) {
    if (!std::exchange(*answered, true)) noteAnswer(accepted);
  });
}

void ProxyArea::noteAnswer(bool accepted) {
  ProxyPromptLedger::notePromptShown();
  m_promptDeclined = !accepted;
  if (m_promptDeclined) m_declinedProxy = m_currentProxy();
  emit sig_ProxyChanged();
  proxyPromptActive = false;
}

// Shows the proxy dialog modally. A dialog destroyed with the window it
// belongs to ends unanswered.
void ProxyArea::showProxyDialog(const std::function<void(bool)> &answered) {
  QPointer<Proxyscreen> dialog = new Proxyscreen(QApplication::activeWindow(), Proxyscreen::kMainProgram);
  dialog->setModal(true);
  connect(dialog.data(), &QDialog::finished, this, [answered](int result) { answered(result == QDialog::Accepted); });
  connect(dialog.data(), &QObject::destroyed, this, [answered] { answered(false); });
  dialog->exec();
  delete dialog.data();
}
