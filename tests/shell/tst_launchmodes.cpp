/*
 * Checks how the program picks its launch mode from a command-line URL, a mode parked in settings
 * by an update, or a URL-open event, with a timer as the last resort. The shared LaunchState holds
 * the chosen window, the pending URL and the factories, which init points at fakes that record
 * their calls. Tests fill the stores or pass arguments, dispatch, and then read those records and
 * the captured log. The later tests cover the second-instance alert, hot key routing and
 * exceptions thrown in event handlers. Each test relies on init having reset the stores, state and
 * log.
 */
#include <QDialog>
#include <QFileOpenEvent>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <stdexcept>

#include "shell/applauncheventfilter.h"
#include "shell/applaunchtimer.h"
#include "shell/apphotkeyhandler.h"
#include "shell/launchmodes.h"
#include "shell/qplixconferenceapplication.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"

namespace {

QStringList g_messages;

// Messages are stored and not passed on. Since init clears the list, logged() sees what was
// written since the current test's init.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message) { g_messages << message; }

bool logged(const QString &text) {
  for (const QString &line : g_messages)
    if (line.contains(text)) return true;
  return false;
}

// The caller owns the returned object. When it is used as a temporary, QSettings writes pending
// changes in its destructor, so a one-line setValue needs no sync().
std::unique_ptr<QSettings> store(const char *name) { return SettingsStores::open(name); }

}  // namespace

// Records what the launch code and hot keys hand to the home window. QWidget has to stay the first
// base class, because moc requires the QObject side to come first.
class FakeHomeWindow : public QWidget, public HomeLaunchWindow {
  Q_OBJECT
 public:
  QStringList credentials;  // token, e-mail, provider id as handed over
  QList<bool> hideAll;
  int escapes = 0;
  int quits = 0;
  // Tests switch this off to act as a window that cannot take hot keys.
  bool controller = true;

  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return controller; }
  void escapeHotKeyPressed() override { ++escapes; }
  void setSSOLoginCredentials(QString token, QString email, QString idpId) override {
    credentials = QStringList{token, email, idpId};
  }
  void setHideAllWindows(bool hide) override { hideAll << hide; }

 public slots:
  // Counts how often the application's aboutToQuit signal reaches the window.
  void onQuitApp() { ++quits; }
};

// Stands in for the remote presenter window and keeps the arguments of the last start, in
// parameter order, so a later start would replace them.
class FakeRemotePresenterWindow : public QWidget, public RemotePresenterLaunchWindow {
  Q_OBJECT
 public:
  QStringList started;  // session, meeting, viewer, application, token
  QList<bool> hideStates;
  int escapes = 0;
  bool controller = true;

  QWidget *launchWidget() override { return this; }
  bool holdsController() const override { return controller; }
  void escapeHotKeyPressed() override { ++escapes; }
  void startRemotePresenter(QString sessionId, QString meetingId, QString viewerId, QString applicationId,
                            QString token) override {
    started = QStringList{sessionId, meetingId, viewerId, applicationId, token};
  }
  void setAppHideState(bool hide) override { hideStates << hide; }
};


// Records the alert instead of blocking in a modal loop.
class FakeAlert : public QDialog, public LaunchAlert {
  Q_OBJECT
 public:
  // Static, because the launch code creates the alert through a factory and the test holds no
  // pointer to it; the record must outlive the dialog.
  static QStringList shown;  // title, image, description, single button, position
  QStringList settings;

  QDialog *launchDialog() override { return this; }
  void setTitle(QString title) override { settings << title; }
  void setDisplayImage(AlertImageType imageType) override { settings << QString::number(int(imageType)); }
  void setDescription(QString description) override { settings << description; }
  void setSingleButtonMode(bool single) override { settings << (single ? "single" : "two"); }
  // Publishes the collected settings in the order the setters were called, then adds the geometry
  // as a fifth entry. The alert must therefore be configured and placed before exec(). The value 1
  // equals QDialog::Accepted.
  int exec() override {
    shown = settings;
    shown << QStringLiteral("%1,%2 %3x%4").arg(x()).arg(y()).arg(width()).arg(height());
    return 1;
  }
};
QStringList FakeAlert::shown;

class TestLaunchModes : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Shortens the launch wait so that tests which go through it finish quickly.
    Timings::instance().launchWaitMs = 50;
    qInstallMessageHandler(captureMessage);
  }
  void init();
  void cleanup();

  void noArgumentWaitsThenOpensHomeWindow();
  void ssoUrlOpensHomeWindowAtOnce();
  void otherUrlStartsRemotePresenter_data();
  void otherUrlStartsRemotePresenter();
  void textThatIsNotALaunchUrlIsIgnored_data();
  void textThatIsNotALaunchUrlIsIgnored();
  void argumentWinsOverParkedUpdate();
  void parkedRemotePresenterResumes();
  void parkedSingleSignOnResumes();
  void legacyParkedSessionIsMigratedAndResumes();
  void legacyStoresUntouchedWhileCurrentUpdateWaits();
  void updateWithoutParkedModeFallsBackToTimer();
  void urlOpenEventPicksModeAfterWait();
  void urlOpenEventAfterLaunchShowsAlert();
  void secondInstanceAlertIsCentredOnPrimaryScreen();
  void hideAllHotKeyAlternates();
  void hotKeysReachOnlyWindowsWithController();
  void exceptionInEventHandlerIsLoggedAndSwallowed();

 private:
  // The cast is valid because init installs a factory that creates this fake. A null pointer stays
  // null through static_cast, so tests also use home() to ask whether a window exists.
  FakeHomeWindow *home() { return static_cast<FakeHomeWindow *>(LaunchState::instance().homeWindow); }
  FakeRemotePresenterWindow *presenter() {
    return static_cast<FakeRemotePresenterWindow *>(LaunchState::instance().remotePresenterWindow);
  }
};

void TestLaunchModes::init() {
  // All three stores are emptied since settings persist between tests, and a leftover
  // AutoUpdateComplete would steer the next dispatch to a parked mode.
  for (const char *name : {SettingsStores::kTempStore, SettingsStores::kLegacyTempStore, SettingsStores::kLegacyUserStore})
    SettingsStores::empty(*store(name));
  LaunchState &state = LaunchState::instance();
  // The fresh state must be assigned before the factories are set, or it would wipe them. It also
  // drops pointers to windows that cleanup of the previous test deleted.
  state = LaunchState();
  state.windows.createHomeWindow = [] { return new FakeHomeWindow(); };
  state.windows.createRemotePresenterWindow = [] { return new FakeRemotePresenterWindow(); };
  state.windows.createAlert = [] { return new FakeAlert(); };
  FakeAlert::shown.clear();
  g_messages.clear();
}

void TestLaunchModes::cleanup() {
  // Deleting a null pointer does nothing, so tests that opened one window or none need no special
  // case.
  delete home();
  delete presenter();
}

void TestLaunchModes::noArgumentWaitsThenOpensHomeWindow() {
  // The list imitates the program's arguments, with the program name first. False means that no
  // mode was picked and the timer has to decide.
  QVERIFY(!dispatchLaunchMode({"PlixConference"}));
  QVERIFY(!home());
  AppLaunchTimer timer;
  timer.start();
  QVERIFY(logged("Application Argument Check Timer start"));
  QVERIFY(timer.timer()->isSingleShot());
  QCOMPARE(timer.timer()->interval(), 0);  // no URL-open event comes on this desktop
  // Even with an interval of 0 the timer fires from the event loop, hence the polling check.
  QTRY_VERIFY(home());
  QCOMPARE(home()->credentials, QStringList({"", "", ""}));
  QVERIFY(home()->isVisible());
  QVERIFY(!presenter());
  QVERIFY(LaunchState::instance().launched);
  // Raises the signal by name through the meta-object, so the quit path runs without ending the
  // application. The direct connection makes it finish before the count is read.
  QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
  QCOMPARE(home()->quits, 1);
}

void TestLaunchModes::ssoUrlOpensHomeWindowAtOnce() {
  const QString url = "plixconference://launch?idptoken=dG9r%2BZW4%3D&useremail=jo%40example.com&idp=idp-7";
  QVERIFY(dispatchLaunchMode({"PlixConference", url}));
  QVERIFY(home());
  // Values arrive percent-decoded: %2B becomes "+", %3D becomes "=" and %40 becomes "@". The token
  // is passed on as it came, unlike a parked one, which is encoded to Base64 first.
  QCOMPARE(home()->credentials, QStringList({"dG9r+ZW4=", "jo@example.com", "idp-7"}));
  QVERIFY(!presenter());
  QVERIFY(logged("SSO Application Launch"));
  QVERIFY(logged("User email:  \"jo@example.com\""));
  QVERIFY(logged("Identity Provider ID:  \"idp-7\""));
  // The e-mail and provider id may be logged, but no part of the token.
  QVERIFY(!logged("dG9r"));
}

void TestLaunchModes::otherUrlStartsRemotePresenter_data() {
  QTest::addColumn<QString>("url");
  QTest::addColumn<QStringList>("started");
  QTest::addColumn<QString>("loggedUrl");
  // The expected list follows the parameters of startRemotePresenter, not the URL: viewerid comes
  // third and token last, although token stands before viewerid in the query.
  QTest::newRow("all items")
      << "plixconference://present/start?sessionid=S1&meetingid=M2&token=T0P-S3CRET&viewerid=V4&applicationid=A5"
      << QStringList({"S1", "M2", "V4", "A5", "T0P-S3CRET"}) << "plixconference://present";
  QTest::newRow("no items") << "plixconference://present" << QStringList({"", "", "", "", ""})
                            << "plixconference://present";
  // The scheme matches whatever its case. The logged form keeps just scheme and host, so a token
  // placed in the path is dropped, and it is not taken as the token argument either.
  QTest::newRow("token in the path") << "PlixConference://rp/T0P-S3CRET/x?sessionid=S1"
                                     << QStringList({"S1", "", "", "", ""}) << "plixconference://rp";
  // Without "//" everything after the colon is path, so there is no host to log and the line ends
  // after the slashes.
  QTest::newRow("token without host") << "plixconference:token=T0P-S3CRET" << QStringList({"", "", "", "", ""})
                                      << "plixconference://";
}

void TestLaunchModes::otherUrlStartsRemotePresenter() {
  QFETCH(QString, url);
  QFETCH(QStringList, started);
  QFETCH(QString, loggedUrl);
  QVERIFY(dispatchLaunchMode({"PlixConference", url}));
  // The quotes belong to the expected text because QDebug puts them around a QString.
  QVERIFY(logged("Input Argument:  \"" + loggedUrl + "\""));
  QVERIFY(presenter());
  // The presenter window is created but stays hidden, whereas the home window is shown on launch.
  QVERIFY(presenter()->isHidden());
  QCOMPARE(presenter()->started, started);
  QVERIFY(!home());
  QVERIFY(LaunchState::instance().launched);
  QVERIFY(logged("Remote Presenter Application Launch"));
  QVERIFY(logged("Input Argument: "));
  QVERIFY(!logged("T0P-S3CRET"));
  QVERIFY(!logged("token="));
}

void TestLaunchModes::textThatIsNotALaunchUrlIsIgnored_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("words") << "hello world";
  // Parameter names alone must not select a mode: without the scheme, idptoken and sessionid are
  // plain text.
  QTest::newRow("query without scheme") << "hello?idptoken=S3CRET&sessionid=S3CRET";
  QTest::newRow("other scheme") << "https://example.com/?sessionid=S3CRET";
}

// Such text neither picks a mode nor reaches the log: the launch wait
// decides, as without an argument, and a URL-open event bringing it too.
void TestLaunchModes::textThatIsNotALaunchUrlIsIgnored() {
  QFETCH(QString, text);
  QVERIFY(!dispatchLaunchMode({"PlixConference", text}));
  QVERIFY(!home());
  QVERIFY(!presenter());
  QVERIFY(!LaunchState::instance().launched);
  QVERIFY(logged("Input Argument is not a launch URL; ignored"));

  // Sets the field that the event filter fills on a URL-open event, so the timer finds the same
  // unusable text there and falls back to the home window with empty credentials.
  LaunchState::instance().launchUrl = text;
  AppLaunchTimer timer;
  timer.start();
  QTRY_VERIFY(home());
  QCOMPARE(home()->credentials, QStringList({"", "", ""}));
  QVERIFY(!presenter());
  QVERIFY(!logged("S3CRET"));
}

void TestLaunchModes::argumentWinsOverParkedUpdate() {
  auto temp = store(SettingsStores::kTempStore);
  temp->setValue("AutoUpdateComplete", 1);
  temp->setValue("SessionID", "parked");
  temp->sync();
  QVERIFY(dispatchLaunchMode({"PlixConference", "plixconference://x?idptoken=abc"}));
  QVERIFY(home());
  QVERIFY(!presenter());
  // The parked session stays in the store, since a mode taken from the argument does not consume
  // it.
  QCOMPARE(store(SettingsStores::kTempStore)->value("SessionID").toString(), QString("parked"));
}

void TestLaunchModes::parkedRemotePresenterResumes() {
  auto temp = store(SettingsStores::kTempStore);
  temp->setValue("AutoUpdateComplete", 1);
  temp->setValue("SessionID", "S1");
  temp->setValue("MeetingID", "M2");
  temp->setValue("RemotePresenterViewerID", "V4");
  temp->setValue("AuthToken", "T3");
  temp->setValue("ApplicationID", "A5");
  temp->setValue("ProxyHost", "kept");
  temp->sync();

  QVERIFY(dispatchLaunchMode({"PlixConference"}));
  QVERIFY(presenter());
  // Viewer id and application id come before the token here too, whatever the order in which the
  // values were stored.
  QCOMPARE(presenter()->started, QStringList({"S1", "M2", "V4", "A5", "T3"}));
  QVERIFY(LaunchState::instance().launched);
  QVERIFY(logged("Meeting Session ID:  \"S1\""));

  temp = store(SettingsStores::kTempStore);
  // Seven keys were stored and the five that describe the session are removed on resuming, which
  // leaves the update flag and ProxyHost. Consuming them keeps the same session from being resumed
  // again.
  QCOMPARE(temp->allKeys().size(), 2);
  QVERIFY(temp->value("AutoUpdateComplete").toBool());
  QCOMPARE(temp->value("ProxyHost").toString(), QString("kept"));
}

void TestLaunchModes::parkedSingleSignOnResumes() {
  auto temp = store(SettingsStores::kTempStore);
  temp->setValue("AutoUpdateComplete", 1);
  temp->setValue("IDPToken", QString::fromUtf8("tök€n"));
  temp->setValue("IDPEmail", "jo@example.com");
  temp->setValue("IDPID", "idp-7");
  temp->sync();

  QVERIFY(dispatchLaunchMode({"PlixConference"}));
  QVERIFY(home());
  // The parked token is turned into UTF-8 bytes and then Base64. The two non-ASCII characters show
  // a wrong encoding: "tök€n" is 5 characters but 1+2+1+3+1 = 8 bytes, hence 12 Base64 characters.
  QCOMPARE(home()->credentials,
           QStringList({QString::fromLatin1(QString::fromUtf8("tök€n").toUtf8().toBase64()), "jo@example.com", "idp-7"}));
  QVERIFY(logged("Plix Conference Application Launch - Chicklet"));
  temp = store(SettingsStores::kTempStore);
  QVERIFY(!temp->contains("IDPToken"));
  QVERIFY(!temp->contains("IDPEmail"));
  QVERIFY(!temp->contains("IDPID"));
  // The update flag survives while the three sign-on keys are consumed.
  QVERIFY(temp->contains("AutoUpdateComplete"));
}

void TestLaunchModes::legacyParkedSessionIsMigratedAndResumes() {
  auto legacy = store(SettingsStores::kLegacyTempStore);
  legacy->setValue("AutoUpdateComplete", 1);
  legacy->setValue("SessionID", "legacy-session");
  legacy->setValue("ProxyHost", "legacy-proxy");
  legacy->sync();
  // Both legacy stores hold a ProxyHost, so the final check shows which one wins: the legacy temp
  // store's "legacy-proxy" over "old".
  store(SettingsStores::kLegacyUserStore)->setValue("ProxyHost", "old");

  QVERIFY(dispatchLaunchMode({"PlixConference"}));
  QVERIFY(presenter());
  QCOMPARE(presenter()->started.first(), QString("legacy-session"));
  // Migration empties the old stores, so their values are not brought over a second time.
  QVERIFY(store(SettingsStores::kLegacyTempStore)->allKeys().isEmpty());
  QVERIFY(store(SettingsStores::kLegacyUserStore)->allKeys().isEmpty());
  QCOMPARE(store(SettingsStores::kTempStore)->value("ProxyHost").toString(), QString("legacy-proxy"));
}

void TestLaunchModes::legacyStoresUntouchedWhileCurrentUpdateWaits() {
  auto legacy = store(SettingsStores::kLegacyTempStore);
  legacy->setValue("AutoUpdateComplete", 1);
  legacy->setValue("SessionID", "legacy-session");
  legacy->sync();
  // The flag in the current store is enough to hold migration back. As that store has no parked
  // mode, dispatch returns false even though the legacy one contains a session.
  store(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);

  QVERIFY(!dispatchLaunchMode({"PlixConference"}));
  QVERIFY(!presenter());
  QCOMPARE(store(SettingsStores::kLegacyTempStore)->allKeys().size(), 2);
}

void TestLaunchModes::updateWithoutParkedModeFallsBackToTimer() {
  store(SettingsStores::kTempStore)->setValue("AutoUpdateComplete", 1);
  QVERIFY(!dispatchLaunchMode({"PlixConference"}));
  QVERIFY(!home());
  QVERIFY(!presenter());
  QVERIFY(logged("Application Update Status:"));
  // The state must stay unlaunched, because a later URL-open event is stored while no mode has
  // been launched and answered with an alert afterwards.
  QVERIFY(!LaunchState::instance().launched);
}

void TestLaunchModes::urlOpenEventPicksModeAfterWait() {
  AppLaunchEventFilter filter;
  qApp->installEventFilter(&filter);
  QFileOpenEvent open(QUrl("plixconference://present?sessionid=S9&token=T9"));
  // The filter is called directly so its result can be checked. It returns false, which lets the
  // event travel on, and before launch it merely notes the URL for the timer.
  QVERIFY(!filter.eventFilter(qApp, &open));
  QCOMPARE(LaunchState::instance().launchUrl, QString("plixconference://present?sessionid=S9&token=T9"));

  AppLaunchTimer timer;
  timer.start();
  QTRY_VERIFY(presenter());
  QCOMPARE(presenter()->started, QStringList({"S9", "", "", "", "T9"}));
  QVERIFY(!home());
  QVERIFY(FakeAlert::shown.isEmpty());
}

void TestLaunchModes::urlOpenEventAfterLaunchShowsAlert() {
  // Opening the home window first marks the program as launched, and this makes the filter treat
  // the next URL as a second instance.
  launchHomeDialog(false);
  AppLaunchEventFilter filter;
  QFileOpenEvent open(QUrl("plixconference://x?idptoken=abc"));
  QVERIFY(!filter.eventFilter(qApp, &open));
  // The geometry in the fifth entry is left out here; the next test checks it.
  QCOMPARE(FakeAlert::shown.mid(0, 4),
           QStringList({"Error", "2", "Another Instance of application is already running", "single"}));
  // A URL that arrives too late must not be kept, or it would look like a pending launch.
  QCOMPARE(LaunchState::instance().launchUrl, QString());

  QEvent other(QEvent::User);
  FakeAlert::shown.clear();
  QVERIFY(!filter.eventFilter(qApp, &other));
  QVERIFY(FakeAlert::shown.isEmpty());
}

void TestLaunchModes::secondInstanceAlertIsCentredOnPrimaryScreen() {
  showSecondInstanceAlert();
  QCOMPARE(FakeAlert::shown.size(), 5);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  // Splits text such as "250,380 300x40" at the comma, the space and the "x" into four numbers.
  const QStringList geometry = FakeAlert::shown.at(4).split(QRegularExpression("[, x]"));
  const int x = geometry.at(0).toInt(), y = geometry.at(1).toInt();
  const int width = geometry.at(2).toInt(), height = geometry.at(3).toInt();
  // Each half is rounded down separately, so the formula must match the launch code's exactly: for
  // a screen of 800 and a width of 301 it gives 400 - 150 = 250, while (800 - 301) / 2 would give
  // 249.
  QCOMPARE(x, screen.width() / 2 - width / 2);
  QCOMPARE(y, screen.height() / 2 - height / 2);
}

void TestLaunchModes::hideAllHotKeyAlternates() {
  launchHomeDialog(false);
  AppHotKeyHandler handler;
  handler.onCtrlShiftSKeyPressed();
  handler.onCtrlShiftSKeyPressed();
  // The first press hides and the second shows again.
  QCOMPARE(home()->hideAll, QList<bool>({true, false}));
}

void TestLaunchModes::hotKeysReachOnlyWindowsWithController() {
  AppHotKeyHandler handler;
  handler.onESCKeyPressed();  // no window yet: nothing happens
  handler.onCtrlShiftSKeyPressed();

  launchRemotePresenter({"PlixConference", "plixconference://present"});
  handler.onESCKeyPressed();
  handler.onCtrlShiftSKeyPressed();
  QCOMPARE(presenter()->escapes, 1);
  // The hide state flips on each press even when no window receives it. The press before launch
  // used up true, so this one delivers false, and the third press below gives the home window
  // true.
  QCOMPARE(presenter()->hideStates, QList<bool>({false}));  // the first press went nowhere

  launchHomeDialog(false);
  home()->controller = false;  // a home window without controller passes the keys on
  handler.onESCKeyPressed();
  QCOMPARE(presenter()->escapes, 2);
  home()->controller = true;
  handler.onESCKeyPressed();
  handler.onCtrlShiftSKeyPressed();
  QCOMPARE(home()->escapes, 1);
  QCOMPARE(home()->hideAll, QList<bool>({true}));
  // The home window takes precedence once it holds a controller, so the presenter's count stays at
  // 2.
  QCOMPARE(presenter()->escapes, 2);
}

// Throws from its event handler, either a std::exception or a plain int. It has no Q_OBJECT, so
// its meta-object would report QObject; the name ThrowingObject in the expected log text needs C++
// type information.
class ThrowingObject : public QObject {
 public:
  bool standard = true;
  bool event(QEvent *event) override {
    // Events of other types take the normal path, so just the event sent by the test throws.
    if (event->type() != QEvent::User) return QObject::event(event);
    if (standard) throw std::runtime_error("boom");
    throw 42;
  }
};

void TestLaunchModes::exceptionInEventHandlerIsLoggedAndSwallowed() {
  ThrowingObject receiver;
  receiver.setObjectName("thrower");
  QEvent event(QEvent::User);
  // The application object catches the exception during delivery and reports the event as not
  // handled, so sendEvent returns false instead of unwinding into the test.
  QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
  QVERIFY(logged("Error boom sending event QEvent to object thrower (ThrowingObject)"));
  receiver.standard = false;
  QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
  // A thrown int carries no what() text, so the log says "<unknown>" in its place.
  QVERIFY(logged("Error <unknown> sending event QEvent to object thrower (ThrowingObject)"));
}

int main(int argc, char **argv) {
  // QTEST_MAIN would create a plain application object. The exception test needs this class, and
  // it must exist before any test creates a widget.
  QPlixConferenceApplication app(argc, argv);
  TestLaunchModes test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_launchmodes.moc"
