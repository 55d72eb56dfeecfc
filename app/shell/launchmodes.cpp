/*
 * Chooses the window a start opens and hands it its launch values. dispatchLaunchMode tries a
 * launch URL first: one with a single sign-on token leads to the home window, any other to the
 * remote presenter. Without such a URL, resumeLaunchAfterUpdate looks for values kept across an
 * update, which the keep functions stored beforehand, with the tokens in the keyring. LaunchState
 * carries the sign-on values and window factories between these steps, so the factories must be
 * set before a dispatch; without one, the mode counts as launched but no window opens.
 */
#include "shell/launchmodes.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <memory>

#include "shell/credentialstore.h"
#include "shell/settingsstores.h"
#include "shell/stringcipher.h"

namespace {

// The launch URL's query items. Values are fully decoded, so that a
// percent-encoded token or e-mail address arrives as the sender meant it.
QUrlQuery launchQuery(const QStringList &args) {
  // value(1) gives an empty string when there is no second argument, so the query then has no
  // items.
  return QUrlQuery(QUrl(args.value(1), QUrl::TolerantMode));
}

QString item(const QUrlQuery &query, const char *name) {
  return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Only the URL's scheme and host: the path, the query, the user information
// and the fragment may all carry a token.
QString loggableUrl(const QString &text) {
  const QUrl url(text, QUrl::TolerantMode);
  return url.scheme() + "://" + url.host();
}

void openRemotePresenter(const QString &sessionId, const QString &meetingId, const QString &viewerId,
                         const QString &applicationId, const QString &token) {
  LaunchState &state = LaunchState::instance();
  state.launched = true;
  if (!state.windows.createRemotePresenterWindow) return;
  RemotePresenterLaunchWindow *window = state.windows.createRemotePresenterWindow();
  state.remotePresenterWindow = window;
  window->launchWidget()->hide();
  window->startRemotePresenter(sessionId, meetingId, viewerId, applicationId, token);
}

// A token kept across an update: its keyring entry, the temporary-store
// flag saying it waits there, and the store key an earlier release kept the
// token itself under.
struct HandedOverToken {
  const char *keyringEntry;
  const char *inKeyringFlag;
  const char *legacyKey;
};
const HandedOverToken kSingleSignOnToken{"UpdateSingleSignOnToken", "IDPTokenInKeyring", "IDPToken"};
const HandedOverToken kRemotePresenterToken{"UpdateRemotePresenterToken", "AuthTokenInKeyring", "AuthToken"};

// The token kept across an update, taken out of the keyring so that it is
// used once. The temporary store of an earlier release may hold it itself.
QByteArray takeHandedOverToken(QSettings &temp, const HandedOverToken &kind) {
  // Without the flag, the token is read from the legacy key and left there; the resume functions
  // remove that key along with their other values.
  if (!temp.value(kind.inKeyringFlag).toBool()) return temp.value(kind.legacyKey).toString().toUtf8();
  // The flag is removed and synced before the keyring entry is emptied, so a start that ends
  // midway leaves no flag pointing to an empty entry.
  temp.remove(kind.inKeyringFlag);
  temp.sync();
  CredentialStore::Credentials kept;
  CredentialStore::read(kind.keyringEntry, &kept);
  CredentialStore::save(kind.keyringEntry, CredentialStore::Credentials());
  return kept.secret.toUtf8();
}

bool keepTokenForUpdate(const HandedOverToken &kind, const QString &account, const QString &token) {
  // The keyring comes first: if it refuses the token, the store is not touched and no flag
  // promises a token that is not there.
  if (!CredentialStore::save(kind.keyringEntry, {account, token})) return false;
  auto temp = SettingsStores::open(SettingsStores::kTempStore);
  temp->setValue(kind.inKeyringFlag, true);
  temp->sync();
  return true;
}

void forgetTokenForUpdate(const HandedOverToken &kind) {
  auto temp = SettingsStores::open(SettingsStores::kTempStore);
  // Without the flag no token waits in the keyring, so there is nothing to take out.
  if (!temp->value(kind.inKeyringFlag).toBool()) return;
  takeHandedOverToken(*temp, kind);
}

bool resumeRemotePresenter(QSettings &temp) {
  const QString sessionId = temp.value("SessionID").toString();
  // The session id decides whether a remote presenter was kept; false lets resumeLaunchAfterUpdate
  // try the single sign-on.
  if (sessionId.isEmpty()) return false;
  qDebug() << "Remote Presenter Application Launch";
  qDebug() << "Meeting Session ID: " << sessionId;
  const QString meetingId = temp.value("MeetingID").toString();
  const QString viewerId = temp.value("RemotePresenterViewerID").toString();
  // Must run before the loop below, which removes "AuthToken", the legacy key this token may come
  // from.
  const QString token = QString::fromUtf8(takeHandedOverToken(temp, kRemotePresenterToken));
  const QString applicationId = temp.value("ApplicationID").toString();
  for (const char *key : {"SessionID", "MeetingID", "RemotePresenterViewerID", "AuthToken", "ApplicationID"})
    temp.remove(key);
  // Written out before the window opens, so that a later start does not resume the same session.
  temp.sync();
  openRemotePresenter(sessionId, meetingId, viewerId, applicationId, token);
  return true;
}

bool resumeSingleSignOn(QSettings &temp) {
  const QByteArray token = takeHandedOverToken(temp, kSingleSignOnToken);
  if (token.isEmpty()) return false;
  qDebug() << "Plix Conference Application Launch - Chicklet";
  LaunchState &state = LaunchState::instance();
  // The store keeps the decoded token; the home window decodes what it gets.
  state.ssoToken = QString::fromStdString(
      base64Encode(reinterpret_cast<const unsigned char *>(token.constData()), unsigned(token.size())));
  state.ssoEmail = temp.value("IDPEmail").toString();
  state.ssoIdpId = temp.value("IDPID").toString();
  for (const char *key : {"IDPToken", "IDPEmail", "IDPID"}) temp.remove(key);
  temp.sync();
  // launchHomeDialog reads the credentials from LaunchState, so the three fields have to be filled
  // before this call.
  launchHomeDialog(true);
  return true;
}

}  // namespace

bool keepSingleSignOnForUpdate(const QString &token, const QString &email, const QString &idpId) {
  // The provider id also serves as the account of the keyring entry. Returning here keeps the
  // e-mail and the provider id out of the store when the token was not kept.
  if (!keepTokenForUpdate(kSingleSignOnToken, idpId, token)) return false;
  auto temp = SettingsStores::open(SettingsStores::kTempStore);
  temp->setValue("IDPEmail", email);
  temp->setValue("IDPID", idpId);
  temp->sync();
  return true;
}

void forgetSingleSignOnForUpdate() { forgetTokenForUpdate(kSingleSignOnToken); }

bool keepRemotePresenterTokenForUpdate(const QString &viewerId, const QString &token) {
  return keepTokenForUpdate(kRemotePresenterToken, viewerId, token);
}

void forgetRemotePresenterTokenForUpdate() { forgetTokenForUpdate(kRemotePresenterToken); }

LaunchState &LaunchState::instance() {
  static LaunchState state;
  return state;
}

bool checkSSOLaunch(QStringList args) {
  const QUrlQuery query = launchQuery(args);
  LaunchState &state = LaunchState::instance();
  // Overwrites any earlier token even when the URL has none, whereas the e-mail and the provider
  // id change only when a token is present.
  state.ssoToken = item(query, "idptoken");
  if (state.ssoToken.isEmpty()) return false;
  qDebug() << "SSO Application Launch";
  state.ssoEmail = item(query, "useremail");
  qDebug() << "User email: " << state.ssoEmail;
  state.ssoIdpId = item(query, "idp");
  qDebug() << "Identity Provider ID: " << state.ssoIdpId;
  return true;
}

bool isLaunchUrl(const QString &text) {
  if (text.isEmpty()) return false;
  const QUrl url(text, QUrl::TolerantMode);
  if (url.isValid() && url.scheme().compare(QLatin1String(kLaunchScheme), Qt::CaseInsensitive) == 0) return true;
  qDebug() << "Input Argument is not a launch URL; ignored";
  return false;
}

void launchRemotePresenter(QStringList args) {
  LaunchState::instance().launched = true;
  qDebug() << "Remote Presenter Application Launch";
  qDebug() << "Input Argument: " << loggableUrl(args.value(1));
  const QUrlQuery query = launchQuery(args);
  const QString sessionId = item(query, "sessionid");
  const QString meetingId = item(query, "meetingid");
  const QString token = item(query, "token");
  const QString viewerId = item(query, "viewerid");
  const QString applicationId = item(query, "applicationid");
  // The token is left out of these log lines.
  qDebug() << "Session ID: " << sessionId;
  qDebug() << "Meeting ID: " << meetingId;
  qDebug() << "Viewer ID : " << viewerId;
  qDebug() << "Application ID : " << applicationId;
  openRemotePresenter(sessionId, meetingId, viewerId, applicationId, token);
}

void launchHomeDialog(bool sso) {
  LaunchState &state = LaunchState::instance();
  state.launched = true;
  if (!state.windows.createHomeWindow) return;
  HomeLaunchWindow *window = state.windows.createHomeWindow();
  state.homeWindow = window;
  window->launchWidget()->show();
  // A start without single sign-on passes empty strings, so values still in LaunchState do not
  // reach the window.
  if (sso)
    window->setSSOLoginCredentials(state.ssoToken, state.ssoEmail, state.ssoIdpId);
  else
    window->setSSOLoginCredentials(QString(), QString(), QString());
  // With the widget as context object, Qt drops the connection when the widget is destroyed, so
  // the lambda does not call a window that is gone.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, window->launchWidget(), [window] { window->onQuitApp(); });
}

bool resumeLaunchAfterUpdate() {
  auto temp = SettingsStores::open(SettingsStores::kTempStore);
  // Has to precede the first read, so that an update flag moved over from a legacy store is seen.
  SettingsStores::migrateLegacyTempStore(*temp);
  if (!temp->value("AutoUpdateComplete").toBool()) return false;
  qDebug() << "Application Update Status:  " << true;
  // The remote presenter goes first: when it resumes, the single sign-on values are not looked at.
  // With neither kept, the result is false despite the flag.
  return resumeRemotePresenter(*temp) || resumeSingleSignOn(*temp);
}

bool dispatchLaunchMode(const QStringList &args) {
  // Once a launch URL is accepted, the temporary store is not consulted.
  if (args.size() > 1 && isLaunchUrl(args.at(1))) {
    if (checkSSOLaunch(args))
      launchHomeDialog(true);
    else
      launchRemotePresenter(args);
    return true;
  }
  return resumeLaunchAfterUpdate();
}

void showSecondInstanceAlert() {
  qDebug() << "Another Instance of application is already running";
  const LaunchWindows &windows = LaunchState::instance().windows;
  if (!windows.createAlert) return;
  LaunchAlert *alert = windows.createAlert();
  alert->setTitle("Error");
  alert->setDisplayImage(AlertImageType::ConnectionError);
  alert->setDescription("Another Instance of application is already running");
  alert->setSingleButtonMode(true);
  // The factory creates the box without a parent, so the dialog is owned here and deleted after
  // exec returns.
  std::unique_ptr<QDialog> dialog(alert->launchDialog());
  // Must come before the move, which centres the box by its final size.
  dialog->adjustSize();
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->size();
    // On a 1920 x 1080 screen, a 400 x 200 box goes to 960 - 200 = 760 and 540 - 100 = 440.
    dialog->move(size.width() / 2 - dialog->width() / 2, size.height() / 2 - dialog->height() / 2);
  }
  dialog->exec();
}
