// The crash report program as its own process on a real X server with
// openbox and a private keyring, driven with xdotool: each of its windows
// closed with the window manager (Alt+F4) does what its own close or cancel
// does, and the program ends once its window is closed, also while a sign-in
// that a proxy interrupts is under way.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <memory>

#include "altf4.h"
#include "programrunner.h"
#include "shell/signinrules.h"
#include "shell/utilities.h"
#include "testsupport.h"

namespace {

const int kWaitMs = 30000;
const char kUser[] = "demo@plix.example";
const char kPassword[] = "PlixDemo-2024";  // the README's demo account

using WindowPlace = ProgramRunner::WindowPlace;

// Closes the window of that name with Alt+F4.
bool closeWithAltF4(const QString &windowName) {
  const WindowPlace window = ProgramRunner::findWindow(windowName);
  return !window.id.isEmpty() && TestSupport::pressAltF4(window.id.toULongLong());
}

}  // namespace

class SupportProgramTest : public QObject {
  Q_OBJECT

  ProgramRunner m_runner;
  std::unique_ptr<QProcess> m_support;

  QString crashFolder() const { return m_runner.logFolder() + "/PlixConferenceCrashLog"; }

  // The support program as the crash hook starts it: from the program's
  // folder, without arguments, with a dump in the log folder.
  QProcess *startSupport(const QByteArray &script = QByteArray()) {
    QDir().mkpath(m_runner.logFolder());
    QFile dump(m_runner.logFolder() + "/PlixConference_100_1_0.dmp");
    if (dump.open(QIODevice::WriteOnly)) dump.write("a dump");
    dump.close();
    const QString scriptFile = TestSupport::sandbox() + "/support-script.json";
    QFile::remove(scriptFile);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QV_SCRIPT");
    if (!script.isEmpty()) {
      QFile file(scriptFile);
      if (file.open(QIODevice::WriteOnly)) file.write(script);
      environment.insert("QV_SCRIPT", scriptFile);
    }
    m_support = std::make_unique<QProcess>();
    m_support->setProcessEnvironment(environment);
    m_support->setProcessChannelMode(QProcess::ForwardedChannels);
    m_support->setWorkingDirectory(TestSupport::binDir());
    m_support->start(TestSupport::binDir() + "/PlixConferenceSupport", QStringList());
    m_support->waitForStarted(kWaitMs);
    return m_support.get();
  }

  void remember(const QString &credential) {
    Utilities::getInstance()->saveProfileCredentials(kUser, credential);
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_runner.configureLogFolder());
    m_runner.resetState();
  }

  void cleanup() {
    if (m_support && m_support->state() != QProcess::NotRunning) {
      m_support->kill();
      m_support->waitForFinished(kWaitMs);
    }
    m_support.reset();
  }

  // The privacy policy and the sign-in window give the report window back;
  // the report window ends the program as its close button does, with the
  // collected evidence removed and the single-instance lock released.
  void windowsClosedWithAltF4() {
    remember(QString());
    QProcess *support = startSupport();
    WindowPlace window = ProgramRunner::findWindow("^PlixConferenceSupport$");
    QVERIFY(!window.id.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QDir(crashFolder()).exists(), kWaitMs);

    QVERIFY(ProgramRunner::clickAt(window, 25 + 50, 523 + 12));
    QVERIFY(closeWithAltF4("^Privacy Policy$"));
    QVERIFY(ProgramRunner::waitUntilGone("^Privacy Policy$", kWaitMs));
    window = ProgramRunner::findWindow("^PlixConferenceSupport$");
    QVERIFY(!window.id.isEmpty());

    // Without a remembered credential Submit asks the user to sign in.
    QVERIFY(ProgramRunner::clickAt(window, 25 + 80, 457 + 23));
    QVERIFY(closeWithAltF4("^Sign In$"));
    QVERIFY(ProgramRunner::waitUntilGone("^Sign In$", kWaitMs));
    window = ProgramRunner::findWindow("^PlixConferenceSupport$");
    QVERIFY(!window.id.isEmpty());

    QVERIFY(closeWithAltF4("^PlixConferenceSupport$"));
    QTRY_COMPARE_WITH_TIMEOUT(support->state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(support->exitStatus(), QProcess::NormalExit);
    QCOMPARE(support->exitCode(), 0);
    QVERIFY(!QDir(crashFolder()).exists());

    // The lock is free: the next report shows its window.
    startSupport();
    QVERIFY(!ProgramRunner::findWindow("^PlixConferenceSupport$").id.isEmpty());
  }

  // Closing the report while its sign-in is under way, when the proxy then
  // asks for its credentials, ends the program: no prompt is left waiting
  // for an event loop that has ended.
  void closeDuringASignInThatAProxyInterrupts() {
    remember(SignInRules::credential(kUser, kPassword));
    QProcess *support = startSupport(
        R"({"delays": {"GetAccountDetails": 3000}, "proxy": {"user": "proxy-user", "password": "proxy-pass"}})");
    const WindowPlace window = ProgramRunner::findWindow("^PlixConferenceSupport$");
    QVERIFY(!window.id.isEmpty());
    QVERIFY(ProgramRunner::clickAt(window, 25 + 80, 457 + 23));
    QVERIFY(ProgramRunner::clickAt(window, 476 + 16, 10 + 11));
    QVERIFY(ProgramRunner::waitUntilGone("^PlixConferenceSupport$", kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(support->state(), QProcess::NotRunning, kWaitMs);
    QCOMPARE(support->exitStatus(), QProcess::NormalExit);
  }
};

QTEST_MAIN(SupportProgramTest)
#include "tst_supportprogram.moc"
