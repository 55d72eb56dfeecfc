// Single sign-on on the home bar: the identity provider's page with its
// token poll, the token a launch brings, the service's answer to a token
// validation, and the end of the page and its polling.

#include <QCryptographicHash>
#include <QTimer>
#include <QUuid>

#include <utility>

#include "home/alertdialog.h"
#include "home/loginscreen.h"
#include "home/plixconferencehomedialog.h"
#include "home/popupholder.h"
#include "home/preloaderdialog.h"
#include "home/webviewssowin.h"
#include "session/plixconference.h"
#include "shell/configfileparser.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

const char kUnknownSingleSignOnUser[] = "SSO User does not exists";
const char kPageUnavailable[] = "Single Sign-On is not available";
const char kNotConfirmed[] = "Single Sign-On was not confirmed";
// The digest of the last token this client opened the provider's page
// with: a launch bringing that token was started here.
const char kStartedTokenSetting[] = "SSOStartedToken";

QString base64(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString tokenDigest(const QString &token) {
  return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void writeSetting(const char *key, const QVariant &value) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  if (value.isNull())
    store->remove(key);
  else
    store->setValue(key, value);
  store->sync();
}

}  // namespace

void PlixConferenceHomeDialog::setSSOLoginCredentials(QString idpToken, QString userEmail, QString idpId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "SSOLogin");
  const QByteArray token = QByteArray::fromBase64(idpToken.toLatin1());
  ssoIdpToken = QString::fromUtf8(token.left(token.indexOf('\0') < 0 ? token.size() : token.indexOf('\0')));
  ssoUserEmail = userEmail;
  ssoIdpId = idpId;
  ssoTokenOfPage = false;
  const QString started =
      SettingsStores::open(SettingsStores::kUserStore)->value(kStartedTokenSetting).toString();
  ssoLaunchStartedHere = !ssoIdpToken.isEmpty() && started == tokenDigest(ssoIdpToken);
}

// --- The provider's page ----------------------------------------------------------------------

void PlixConferenceHomeDialog::on_displayWebView(QString identityProviderId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_DisplayWebView");
  TRACE_LOG(LOG_SEVERITY_INFO, "destroyLoginDialog");
  dismissPopup(loginScreen);
  ssoIdpToken = QUuid::createUuid().toString();
  ssoIdpId = identityProviderId;
  ssoLaunchStartedHere = true;
  ssoTokenOfPage = true;
  writeSetting(kStartedTokenSetting, tokenDigest(ssoIdpToken));

  const QString email = SettingsStores::open(SettingsStores::kUserStore)->value("SSOUserEmail").toString();
  const QString page = ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "SSOLoginURL");
  const QString address =
      page + "?IDPToken=" + base64(ssoIdpToken) + "&Email=" + base64(email) + "&IDP=" + identityProviderId;
  if (!ssoWebView) {
    auto *window = new WebViewSSOWin(this);
    if (!window->navigate(address)) {
      delete window;
      on_LoginError(kPageUnavailable);
      return;
    }
    ssoWebView = window;
    ssoWebView->raise();
    ssoWebView->placeBelowParent();
    ssoWebView->show();
    connect(ssoWebView, &WebViewSSOWin::sig_webviewWinClosed, this, &PlixConferenceHomeDialog::on_webViewClose);
  }
  if (!ssoLoginCheckTimer) {
    conference->validateIDPToken(ssoIdpToken, ssoIdpId);
    ssoLoginCheckTimer = new QTimer(this);
    connect(ssoLoginCheckTimer, &QTimer::timeout, this, &PlixConferenceHomeDialog::on_ssoLoginCheckTimerExpired);
    ssoLoginCheckTimer->start(Timings::instance().ssoLoginCheckMs);
  }
}

// A launch's token is validated once: the answer comes to
// on_validateIDPToken, a failed request to endLaunchValidation.
void PlixConferenceHomeDialog::validateLaunchToken() {
  ssoLaunchValidating = true;
  conference->validateIDPToken(ssoIdpToken, ssoIdpId);
  showPreloaderBelowBar();
}

// The server failed the launch's validation (HTTP error, or no answer at
// all): nobody is signed in, and the sign-in window says so.
void PlixConferenceHomeDialog::endLaunchValidation(int httpStatus) {
  if (!std::exchange(ssoLaunchValidating, false)) return;
  TRACE_LOG(LOG_SEVERITY_ERROR, "Validation of IDPToken failed - HTTP %d", httpStatus);
  on_LoginError(httpStatus == 0 && !NetworkInterface::getInstance()->isNetworkAvailable()
                    ? "Unable to connect to the Internet."
                    : "Login Failed");
}

void PlixConferenceHomeDialog::on_ssoLoginCheckTimerExpired() { conference->validateIDPToken(ssoIdpToken, ssoIdpId); }

// --- The answer ---------------------------------------------------------------------------------

// The credential of a signed-in token: Base64 of "0:" and the token.
QString PlixConferenceHomeDialog::singleSignOnCredential() const { return base64("0:" + ssoIdpToken); }

void PlixConferenceHomeDialog::on_validateIDPToken(SSOUser user) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_validateIDPToken");
  ssoLaunchValidating = false;
  const QString userName = QString::fromStdString(user.user);
  if (!userName.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Validation of IDPToken successful");
    on_webViewClose();
    // A token that a launch brought but this client never opened a page
    // for signs in only once the user recognises the account.
    if (!ssoLaunchStartedHere && !confirmSingleSignOnAccount(userName)) {
      on_LoginError(kNotConfirmed);
      return;
    }
    writeSetting(kStartedTokenSetting, QVariant());
    const QString credential = singleSignOnCredential();
    utilities->saveProfileCredentials(userName.toLower(), credential);
    writeSetting("RememberMe", 0);
    startSignIn(QString(), QString(), credential);
    return;
  }
  const QString message = QString::fromStdString(user.response.message);
  TRACE_LOG(LOG_SEVERITY_ERROR, "Validation of IDPToken failed - %s", message.toUtf8().constData());
  if (message == QLatin1String(kUnknownSingleSignOnUser)) {
    on_webViewClose();
    on_LoginError(Loginscreen::kNoAccountForSingleSignOn);
    return;
  }
  // An answer for the provider's page changes nothing: while the page is
  // polled a later answer may still name the user, and closing the page
  // ended the single sign-on there. A launch asks only once: its failure
  // goes back to the sign-in window with the service's text, instead of
  // leaving the user waiting.
  if (!ssoTokenOfPage) {
    on_webViewClose();
    on_LoginError(message);
  }
}

bool PlixConferenceHomeDialog::confirmSingleSignOnAccount(const QString &userName) {
  preloader->hide();
  auto *alert = new AlertDialog(this);
  alert->setTitle("Single Sign-On");
  alert->setDisplayImage(AlertImageType::Warning);
  alert->setDescription("Sign in to Plix Conference as\n" + userName + "?");
  alert->setYesNoLayout();
  alert->setSingleButtonMode(false);
  alert->setAttribute(Qt::WA_ShowModal);
  const bool confirmed = alert->exec() == QDialog::Accepted;
  alert->deleteLater();
  TRACE_LOG(LOG_SEVERITY_INFO, "Single sign-on account confirmed[%d]", confirmed);
  return confirmed;
}

void PlixConferenceHomeDialog::on_webViewClose() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_webViewWinClosed");
  dismissPopup(ssoWebView);
  if (ssoLoginCheckTimer) {
    ssoLoginCheckTimer->stop();
    delete ssoLoginCheckTimer;
    ssoLoginCheckTimer = nullptr;
  }
}
