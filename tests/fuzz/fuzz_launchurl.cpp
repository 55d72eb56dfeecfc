// The launch URL on the command line: whatever the text, start-up ends
// without a fault; only a URL of the launch scheme picks a mode; the windows
// get nothing but the documented query items; and no token (a query item,
// the path, the user information or the fragment) reaches the log unless
// the same text is also in something logged by design (host, e-mail, ids).

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

#include "fuzzcheck.h"
#include "shell/launchmodes.h"

namespace {

// Holds the Qt messages logged while one input runs. It is emptied before the dispatch, so a token
// found in it afterwards was logged for the current input.
QString g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message) { g_log += message + '\n'; }

class FuzzHome : public QWidget, public HomeLaunchWindow {
  Q_OBJECT
 public:
  // Static, so that the entry function can compare it without casting the window held in the
  // launch state. It outlives the window and has to be cleared for each input.
  static QStringList credentials;
  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return false; }
  void escapeHotKeyPressed() override {}
  void setSSOLoginCredentials(QString token, QString email, QString idpId) override {
    credentials = QStringList{token, email, idpId};
  }
  void setHideAllWindows(bool) override {}
 public slots:
  void onQuitApp() {}
};
QStringList FuzzHome::credentials;

class FuzzPresenter : public QWidget, public RemotePresenterLaunchWindow {
 public:
  static QStringList started;
  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return false; }
  void escapeHotKeyPressed() override {}
  void startRemotePresenter(QString sessionId, QString meetingId, QString viewerId, QString applicationId,
                            QString token) override {
    // The order here is the order of the list the entry function compares with: session, meeting,
    // viewer, application, token.
    started = QStringList{sessionId, meetingId, viewerId, applicationId, token};
  }
  void setAppHideState(bool) override {}
};
QStringList FuzzPresenter::started;

// Gives an empty text for a missing item and the first value for a repeated one. Percent codes are
// fully decoded, so "a%41" compares as "aA".
QString item(const QUrlQuery &query, const char *name) { return query.queryItemValue(name, QUrl::FullyDecoded); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The settings stores of the update resume go to a folder of this run.
  const QByteArray home = QDir::tempPath().toUtf8() + "/fuzz_launchurl_home." + QByteArray::number(getpid());
  QDir().mkpath(QString::fromUtf8(home));
  setenv("HOME", home.constData(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
  // Has to be set before the application object is made, because Qt picks its platform plugin
  // then; offscreen lets the widgets exist without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  makeFuzzApplication<QApplication>("fuzz_launchurl");
  qInstallMessageHandler(captureLog);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
  LaunchState &state = LaunchState::instance();
  // The launch state is one object for the whole process, so it is reset to keep windows of the
  // previous input out of the checks. The reset also drops the two factories, which is why they
  // are set again after it.
  state = LaunchState();
  state.windows.createHomeWindow = [] { return new FuzzHome(); };
  state.windows.createRemotePresenterWindow = [] { return new FuzzPresenter(); };
  FuzzHome::credentials.clear();
  FuzzPresenter::started.clear();
  g_log.clear();

  const bool started = dispatchLaunchMode({"PlixConference", text});

  const QUrl url(text, QUrl::TolerantMode);
  const QUrlQuery query(url);
  const bool launchUrl = !text.isEmpty() && url.isValid() && url.scheme().toLower() == kLaunchScheme;
  FUZZ_CHECK(started == launchUrl);
  // An idptoken item with a value selects the home window, and any other launch URL the remote
  // presenter. With "idptoken=abc&token=def" the home window is expected and no presenter; with
  // "idptoken=&token=def" it is the other way round.
  const bool sso = launchUrl && !item(query, "idptoken").isEmpty();
  FUZZ_CHECK(bool(state.homeWindow) == sso);
  FUZZ_CHECK(bool(state.remotePresenterWindow) == (launchUrl && !sso));
  if (sso)
    FUZZ_CHECK(FuzzHome::credentials == QStringList({item(query, "idptoken"), item(query, "useremail"), item(query, "idp")}));
  if (launchUrl && !sso)
    FUZZ_CHECK(FuzzPresenter::started == QStringList({item(query, "sessionid"), item(query, "meetingid"),
                                                       item(query, "viewerid"), item(query, "applicationid"),
                                                       item(query, "token")}));

  // Collects the texts the log may contain: the fixed wording, the scheme, the host, the e-mail
  // and the ids. A secret that also occurs in here cannot be told from permitted logging, so the
  // loop below skips it. The two tokens are left out on purpose.
  const QString byDesign = url.scheme() + "://" + url.host() + " SSO Application Launch User email: Identity Provider ID:" +
                           " Remote Presenter Application Launch Input Argument: Session ID: Meeting ID: Viewer ID :" +
                           " Application ID : " + item(query, "useremail") + item(query, "idp") +
                           item(query, "sessionid") + item(query, "meetingid") + item(query, "viewerid") +
                           item(query, "applicationid");
  // Texts under 8 characters are skipped, since they could match the log by chance: the path
  // "/join" (5) is not looked for, "/meeting" (8) is. The whole text is in the list too, so
  // logging the complete URL also breaks the property.
  for (const QString &secret : {item(query, "token"), item(query, "idptoken"), url.path(), url.password(),
                                url.userName(), url.fragment(), text})
    if (secret.size() >= 8 && !byDesign.contains(secret)) FUZZ_CHECK(!g_log.contains(secret));

  // The factories make the windows without a parent, so they are deleted here. Deleting null does
  // nothing, which covers inputs that opened one window or none.
  delete state.homeWindow;
  delete state.remotePresenterWindow;
  return 0;
}

#include "fuzz_launchurl.moc"
