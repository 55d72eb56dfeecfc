/*
 * Hosts a browser loaded at run time and gives it two hooks: one decides on refused certificates,
 * the other receives new cookies. navigate() checks the address, records its host and starts the
 * load; cookies are then compared with that host, and a match is written to the user's settings.
 * Without the module the window still exists, but its browser pointer stays null and navigate()
 * returns false.
 */
#include "home/webviewssowin.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QNetworkCookie>

#include "shell/programmodule.h"
#include "shell/settingsstores.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"
#include "signonbrowser/signonbrowser.h"

namespace {

// A certificate the browser refused is accepted only when the chain
// verifies against the program's own trusted authorities.
bool acceptRefusedCertificate(const QList<QByteArray> &chain, const QString &host, const QString &reason) {
  const bool trusted = TrustedCertificates::chainVerifies(chain, host);
  TRACE_LOG(trusted ? LOG_SEVERITY_INFO : LOG_SEVERITY_ERROR, "Sign-on page certificate %s: %s",
            trusted ? "verified by the program's authorities" : "refused", reason.toUtf8().constData());
  return trusted;
}

}  // namespace

WebViewSSOWin::WebViewSSOWin(QWidget *parent) : QWidget(parent) {
  setObjectName("WebViewSSOWin");
  setWindowTitle("Single Sign On");
  resize(450, 600);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_TranslucentBackground);
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto *frame = new QFrame(this);
  frame->setFrameShape(QFrame::NoFrame);
  frame->setStyleSheet("background:transparent;");
  row->addWidget(frame);
  auto *grid = new QGridLayout(frame);
  grid->setContentsMargins(0, 0, 0, 0);


  QString error;
  // The cast is unchecked: the module's function must have exactly the SignOnBrowserFactory
  // signature, or the call below is undefined behaviour.
  const auto create = reinterpret_cast<SignOnBrowserFactory>(
      ProgramModule::resolve(kSignOnBrowserModule, kSignOnBrowserFactory, &error));
  if (!create) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "The single sign-on browser cannot be loaded: %s", qPrintable(error));
    return;
  }
  SignOnBrowser::Hooks hooks;
  hooks.acceptRefusedCertificate = acceptRefusedCertificate;
  hooks.cookieAdded = [this](const QNetworkCookie &cookie) { on_cookieAdded(cookie); };
  browser.reset(create(frame, hooks));
  grid->addWidget(browser->widget());
}

// The browser goes before the widgets it lives in.
WebViewSSOWin::~WebViewSSOWin() = default;

bool WebViewSSOWin::isAcceptedAddress(const QUrl &url) {
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool WebViewSSOWin::navigate(QString url) {
  // Strict parsing makes a malformed address invalid instead of repairing it, so the check below
  // turns it down.
  const QUrl address(url, QUrl::StrictMode);
  if (!isAcceptedAddress(address)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "The single sign-on page address is not an https address");
    return false;
  }
  if (!browser) return false;
  // Set before the load, because cookies can arrive while the page loads, and with an empty host
  // they would all be ignored.
  serviceHost = address.host();
  browser->load(address);
  return true;
}

void WebViewSSOWin::placeBelowParent() {
  const QWidget *bar = parentWidget();
  if (!bar) return;
  const QRect b = bar->frameGeometry();
  // A bar at left 100 and 800 wide, with a window 450 wide, gives x = 100 + 400 - 225 = 275.
  move(b.left() + b.width() / 2 - frameGeometry().width() / 2, b.bottom() + 20);
}

QString WebViewSSOWin::companyFromCookie(const QNetworkCookie &cookie, const QString &host) {
  if (cookie.name() != "CompanyName" || host.isEmpty()) return QString();
  QString domain = cookie.domain();
  // ".example.com" and "example.com" count as the same host. A parent domain's cookie does not
  // match, while one with no domain passes.
  if (domain.startsWith('.')) domain.remove(0, 1);
  if (!domain.isEmpty() && domain.compare(host, Qt::CaseInsensitive) != 0) return QString();
  // A value holding "=" is kept only up to it.
  return QString::fromUtf8(cookie.value()).section('=', 0, 0);
}

void WebViewSSOWin::on_cookieAdded(const QNetworkCookie &cookie) {
  const QString company = companyFromCookie(cookie, serviceHost);
  if (company.isNull()) return;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("SSOCompany", company);
  store->sync();
}

void WebViewSSOWin::closeEvent(QCloseEvent *event) {
  // Refusing the event keeps the window open until the receiver of the signal acts.
  event->ignore();
  emit sig_webviewWinClosed();
}
