#include <X11/keysym.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

#include "otherxclient.h"
#include "programrunner.h"
#include "shell/configfileparser.h"
#include "shell/messagehandler.h"
#include "shell/settingsstores.h"
#include "testsupport.h"

// The whole program, started as a user would under a real X server.
class TestProgram : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void startsRefusesSecondInstanceAndSurvivesKill();
  void remotePresenterUrlOfUnknownSessionEndsAndOtherTextIgnored();
  void parkedLegacyUpdateResumesRemotePresenter();
  void highDpiPreferenceIsFollowed();
  void holdsTheHideHotKeyWhileRunning();
  void launchesNoSessionBus();

 private:
  QProcess *start(const QStringList &args = {}) { return runner.start(args); }
  QString logFolder() const { return runner.logFolder(); }
  QString logText() const { return runner.logText(); }
  bool waitForLog(const QString &text, int count = 1) { return runner.waitForLog(text, count); }
  static void terminate(QProcess *program) { ProgramRunner::terminate(program); }
  // Sees the remote presenter end by itself, as the service does not know
  // the launch's session, after leaving the viewer's conference.
  bool invalidMeetingEnded(QProcess *program);

  ProgramRunner runner;
};

void TestProgram::initTestCase() {
  QVERIFY(QFile::exists(TestSupport::binDir() + "/PlixConference"));
  QVERIFY(runner.configureLogFolder());
}

void TestProgram::init() { runner.resetState(); }

void TestProgram::cleanup() { runner.killAll(); }

void TestProgram::startsRefusesSecondInstanceAndSurvivesKill() {
  QProcess *first = start({"-platform", "xcb"});  // Qt takes its own options off the list
  QVERIFY(waitForLog("PlixConferenceHomeDialog::setSSOLoginCredentials"));
  QVERIFY(QFile::exists(dailyLogFileName(logFolder(), QDate::currentDate())) ||
          QFile::exists(dailyLogFileName(logFolder(), QDate::currentDate().addDays(-1))));
  const QString text = logText();
  QVERIFY(text.contains("Debug: PlixConference Application Input Arguments Count:  1\n"));
  QVERIFY(text.contains("Debug: Application Argument Check Timer start\n"));
  QVERIFY(text.indexOf("Application Argument Check Timer start") < text.indexOf("home window created"));
  QVERIFY(text.contains("PlixConferenceHomeDialog::setSSOLoginCredentials"));

  // A second start shows the alert and ends with 0 once its button is pressed.
  // The first program's sign-in window is up before: mapped after the alert,
  // it would take the focus and the key meant for the alert.
  QVERIFY(!ProgramRunner::findWindow("^Sign In").id.isEmpty());
  QProcess *second = start({"plixconference://x?idptoken=abc"});
  QVERIFY(waitForLog("Another Instance of application is already running"));
  QVERIFY(ProgramRunner::activateWindow("^Error$"));
  QVERIFY(ProgramRunner::xdotool({"key", "--clearmodifiers", "Return"}));
  QVERIFY(second->waitForFinished(20000));
  QCOMPARE(second->exitStatus(), QProcess::NormalExit);
  QCOMPARE(second->exitCode(), 0);
  QCOMPARE(first->state(), QProcess::Running);
  QCOMPARE(logText().count("home window created"), 1);

  // A killed program leaves nothing that blocks the next start.
  ::kill(pid_t(first->processId()), SIGKILL);
  QVERIFY(first->waitForFinished());
  QProcess *third = start();
  QVERIFY(waitForLog("home window created", 2));
  terminate(third);
  QCOMPARE(third->exitStatus(), QProcess::NormalExit);
  QCOMPARE(third->exitCode(), 0);
  QVERIFY(logText().contains("PlixConferenceHomeDialog::onQuitApp"));
}

// A remote-presenter launch for a session the service does not know ends by
// itself without a window and without the launch's secrets in the log; text
// that is not a launch URL gives a normal start.
void TestProgram::remotePresenterUrlOfUnknownSessionEndsAndOtherTextIgnored() {
  QProcess *program = start(
      {"plixconference://present/S3CRET-PATH?sessionid=S1&meetingid=M2&token=S3CRET-T0KEN&viewerid=V4&applicationid=A5"});
  QVERIFY(waitForLog("Start Remote presenter"));
  QVERIFY(invalidMeetingEnded(program));
  const QString text = logText();
  QVERIFY(text.contains("Debug: Input Argument:  \"plixconference://present\""));
  QVERIFY(text.contains("Debug: Session ID:  \"S1\""));
  QVERIFY(!text.contains("S3CRET"));
  QVERIFY(!text.contains("Application Argument Check Timer start"));

  QProcess *next = start({"hello world"});
  QVERIFY(waitForLog("home window created"));
  QVERIFY(logText().contains("Input Argument is not a launch URL; ignored"));
  terminate(next);
  QCOMPARE(next->exitCode(), 0);
}

bool TestProgram::invalidMeetingEnded(QProcess *program) {
  return waitForLog("Invalid Meeting. Quit application.") && program->waitForFinished(20000) &&
         program->exitStatus() == QProcess::NormalExit && program->exitCode() == 0;
}

void TestProgram::parkedLegacyUpdateResumesRemotePresenter() {
  auto legacy = SettingsStores::open(SettingsStores::kLegacyTempStore);
  legacy->setValue("AutoUpdateComplete", 1);
  legacy->setValue("SessionID", "parked-session");
  legacy->setValue("AuthToken", "parked-token");
  legacy->sync();
  SettingsStores::open(SettingsStores::kLegacyUserStore)->setValue("ProxyHost", "old");

  QProcess *program = start();
  QVERIFY(waitForLog("Debug: Meeting Session ID:  \"parked-session\""));
  QVERIFY(invalidMeetingEnded(program));
  QVERIFY(logText().contains("Debug: Application Update Status:   true\n"));
  QVERIFY(SettingsStores::open(SettingsStores::kLegacyTempStore)->allKeys().isEmpty());
  QVERIFY(SettingsStores::open(SettingsStores::kLegacyUserStore)->allKeys().isEmpty());
  QVERIFY(!SettingsStores::open(SettingsStores::kTempStore)->contains("SessionID"));
  QVERIFY(!logText().contains("parked-token"));
}

void TestProgram::highDpiPreferenceIsFollowed() {
  for (bool overrideScale : {false, true}) {
    auto user = SettingsStores::open(SettingsStores::kUserStore);
    if (overrideScale) user->setValue("OverrideHighDPIScale", true);
    user->sync();
    QProcess *program = start();
    QVERIFY(waitForLog("PlixConference Application Input Arguments Count", overrideScale ? 2 : 1));
    terminate(program);
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("EnableHighDpiScaling").toBool(), !overrideScale);
  }
}

// Ctrl+Shift+S is registered from the start, Esc only on the session
// controller's request; both are given back when the program ends.
void TestProgram::holdsTheHideHotKeyWhileRunning() {
  OtherClient other;
  const xcb_keycode_t s = other.keycode(XK_s), escape = other.keycode(XK_Escape);
  QProcess *program = start();
  QVERIFY(waitForLog("home window created"));
  QVERIFY(other.isTakenInEveryLockState(s, kControl | kShift));
  QVERIFY(other.isFreeInEveryLockState(escape, 0));
  terminate(program);
  QCOMPARE(program->exitCode(), 0);
  QVERIFY(other.isFreeInEveryLockState(s, kControl | kShift));
  QVERIFY(!logText().contains("Failed to register hotkey"));
}

// Without a session bus the program launches none: a bus launched for it
// would outlive it, holding its address as a selection on the display.
void TestProgram::launchesNoSessionBus() {
  QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
  QProcess *program = start();
  QVERIFY(waitForLog("home window created"));
  terminate(program);
  QCOMPARE(program->exitCode(), 0);
  QVERIFY(!OtherClient().sessionBusLaunched());
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
