// The whole program under a real X server with a private keyring, driven
// with xdotool as a user would: signing in with the demo account and "Keep
// me signed in", the home bar kept above other windows, the next start
// signing in by itself with the remembered profile, and a single sign-on
// launch tried as the README shows.

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "programrunner.h"
#include "testsupport.h"

namespace {

// The _NET_WM_STATE of the visible windows of that name, as the window
// manager has set it so far.
QString windowState(const QString &windowName) {
  QProcess search;
  search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", windowName});
  if (!search.waitForFinished(20000)) return QString();
  QString states;
  for (const QByteArray &id : search.readAllStandardOutput().split('\n')) {
    if (id.isEmpty()) continue;
    QProcess property;
    property.start("xprop", {"-id", QString::fromLatin1(id), "_NET_WM_STATE"});
    property.waitForFinished(20000);
    states += QString::fromUtf8(property.readAllStandardOutput());
  }
  return states;
}

// Whether the home bar is mapped with the window manager's above state. The
// bar may be mapped more than once while the program starts, and each time
// the manager sets its state a little after the mapping: the first reading
// with the state settles it.
bool barKeptAbove() {
  return QTest::qWaitFor([] { return windowState("^PlixConference$").contains("_NET_WM_STATE_ABOVE"); }, 40000);
}

}  // namespace

class TestProgramSignIn : public QObject {
  Q_OBJECT

  ProgramRunner runner;

 private slots:
  void initTestCase() {
    QVERIFY(runner.configureLogFolder());
    runner.resetState();
  }

  // A test that failed half-way leaves no program behind to hold the
  // single-instance lock against the next one.
  void cleanup() { runner.killAll(); }

  void signInThenRememberedProfile() {
    QProcess *first = runner.start();
    QVERIFY(ProgramRunner::activateWindow("^Sign In$"));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", "demo@plix.example"}));
    QVERIFY(ProgramRunner::xdotool({"key", "Tab"}));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", "PlixDemo-2024"}));  // the README's demo account
    QVERIFY(ProgramRunner::xdotool({"key", "Tab", "space", "Return"}));
    QVERIFY(runner.waitForLog("on_LoginCompleted"));
    QVERIFY(barKeptAbove());
    QCOMPARE(runner.logText().count(") displayLoginDialog\n"), 1);
    QVERIFY(!runner.logText().contains("PlixDemo-2024"));
    // Ended while its SIP stack may still be starting: the program still exits cleanly.
    ProgramRunner::terminate(first);
    QCOMPARE(first->exitCode(), 0);

    // The next start signs in with the remembered profile, without the window.
    QProcess *second = runner.start();
    QVERIFY(runner.waitForLog("on_LoginCompleted", 2));
    QCOMPARE(runner.logText().count(") displayLoginDialog\n"), 1);
    QVERIFY(barKeptAbove());
    QVERIFY(runner.waitForLog("As the VOIP initialization"));
    ProgramRunner::terminate(second);
    QCOMPARE(second->exitCode(), 0);
  }

  // The README's launch: a script answers the validation as the provider's
  // page would, the launch address brings the token in Base64, and the user
  // confirms the account it names.
  void singleSignOnLaunch() {
    runner.resetState();
    const QString script = TestSupport::sandbox() + "/sso-launch.json";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"([{"entry": "ValidateIDPToken", "ssoUser": {"user": "demo@plix.example"}}])");
    file.close();
    qputenv("QV_SCRIPT", script.toUtf8());
    QProcess *program =
        runner.start({"plixconference://sso?idptoken=c3NvLWxhdW5jaC10b2tlbi0x&idp=plix-demo-idp"});
    qunsetenv("QV_SCRIPT");
    // This program never opened the provider's page for that token: the user
    // confirms the account first.
    QVERIFY(ProgramRunner::activateWindow("^Single Sign-On$"));
    QVERIFY(ProgramRunner::xdotool({"key", "space"}));
    QVERIFY(runner.waitForLog("on_LoginCompleted"));
    const QString log = runner.logText();
    QVERIFY(log.contains("Validation of IDPToken successful"));
    QVERIFY(!log.contains(") displayLoginDialog\n"));
    for (const char *secret : {"sso-launch-token-1", "c3NvLWxhdW5jaC10b2tlbi0x", "MDpzc28tbGF1bmNoLXRva2VuLTE="})
      QVERIFY2(!log.contains(secret), secret);
    ProgramRunner::terminate(program);
    QCOMPARE(program->exitCode(), 0);
  }
};

QTEST_GUILESS_MAIN(TestProgramSignIn)
#include "tst_programsignin.moc"
