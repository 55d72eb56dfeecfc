// Single sign-on on the home bar: the token a launch brings, the service's
// answer to a token validation and the end of the provider's page and its
// polling.

#include <QTimer>

#include "home/loginscreen.h"
#include "home/plixconferencehomedialog.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

const char kUnknownSingleSignOnUser[] = "SSO User does not exists";

}  // namespace

void PlixConferenceHomeDialog::setSSOLoginCredentials(QString idpToken, QString userEmail, QString idpId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "SSOLogin");
  const QByteArray token = QByteArray::fromBase64(idpToken.toLatin1());
  ssoIdpToken = QString::fromUtf8(token.left(token.indexOf('\0') < 0 ? token.size() : token.indexOf('\0')));
  ssoUserEmail = userEmail;
  ssoIdpId = idpId;
}

// The credential of a signed-in token: Base64 of "0:" and the token.
QString PlixConferenceHomeDialog::singleSignOnCredential() const {
  return QString::fromLatin1(("0:" + ssoIdpToken).toUtf8().toBase64());
}

void PlixConferenceHomeDialog::on_validateIDPToken(SSOUser user) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_validateIDPToken");
  const QString userName = QString::fromStdString(user.user);
  if (!userName.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Validation of IDPToken successful");
    on_webViewClose();
    const QString credential = singleSignOnCredential();
    utilities->saveProfileCredentials(userName.toLower(), credential);
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("RememberMe", 0);
    store->sync();
    startSignIn(QString(), QString(), credential);
    return;
  }
  const QString message = QString::fromStdString(user.response.message);
  TRACE_LOG(LOG_SEVERITY_ERROR, "Validation of IDPToken failed - %s",
            message.toUtf8().constData());
  if (message == QLatin1String(kUnknownSingleSignOnUser)) {
    on_webViewClose();
    on_LoginError(Loginscreen::kNoAccountForSingleSignOn);
    return;
  }
  // While the provider's page is polled a later answer may still name the
  // user. A launch asks only once: its failure goes back to the sign-in
  // window with the service's text, instead of leaving the user waiting.
  if (!ssoLoginCheckTimer) {
    on_webViewClose();
    on_LoginError(message);
  }
}

void PlixConferenceHomeDialog::on_webViewClose() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_webViewWinClosed");
  if (ssoLoginCheckTimer) {
    ssoLoginCheckTimer->stop();
    delete ssoLoginCheckTimer;
    ssoLoginCheckTimer = nullptr;
  }
}
