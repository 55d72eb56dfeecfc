// The road of a crash report, on a real X server with a private keyring,
// driven with xdotool as a user would: the main program is signed in with
// "Keep me signed in" while a share had replaced the desktop background,
// then crashes; its crash hook starts the support program, which puts the
// background back, gathers the day's log, the dump and the configuration,
// shows its window (and its privacy policy), leaves the top band for the
// crash folder until the next click on it, signs in with the remembered
// profile after Submit, uploads the package through the engine's simulated
// service and reports the result. Screenshots of the support program's windows are kept, and
// the logs written on the way are searched for the credentials.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPasswordDigestor>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include "programrunner.h"
#include "shell/settingsstores.h"
#include "shell/utilities.h"
#include "testsupport.h"
#include "ziparchive.h"

namespace {

const int kWaitMs = 30000;
const char kUser[] = "demo@plix.example";
const char kPassword[] = "PlixDemo-2024";  // the README's demo account

using WindowPlace = ProgramRunner::WindowPlace;

// Whether the window manager keeps the window above ordinary windows.
bool keptAbove(const WindowPlace &window) {
  QProcess state;
  state.start("xprop", {"-id", window.id, "_NET_WM_STATE"});
  state.waitForFinished(20000);
  return state.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
}

QString readText(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class RoadCrashReportTest : public QObject {
  Q_OBJECT

  ProgramRunner m_runner;

  QString supportLog() const {
    QString text;
    for (const QString &name :
         QDir(m_runner.logFolder()).entryList({"PlixConferenceSupport_*_*_*.log"}, QDir::Files))
      text += readText(m_runner.logFolder() + "/" + name);
    return text;
  }
  bool waitForSupportLog(const QString &text) {
    return QTest::qWaitFor([&] { return supportLog().contains(text); }, kWaitMs);
  }
  QStringList dumps() const { return QDir(m_runner.logFolder()).entryList({"*.dmp"}, QDir::Files); }

 private slots:
  void initTestCase() {
    QVERIFY(m_runner.configureLogFolder());
    m_runner.resetState();
    // The upload is held long enough to look into the package on its way.
    const QString script = TestSupport::sandbox() + "/slow-upload.json";
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"delays": {"UploadCrashLog": 4000}})");
    file.close();
    qputenv("QV_SCRIPT", script.toUtf8());
  }

  void cleanup() { m_runner.killAll(); }

  void crashLeadsToTheReport() {
    // Signed in with the profile remembered.
    QProcess *program = m_runner.start();
    QVERIFY(ProgramRunner::activateWindow("^Sign In$"));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", kUser}));
    QVERIFY(ProgramRunner::xdotool({"key", "Tab"}));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", kPassword}));
    QVERIFY(ProgramRunner::xdotool({"key", "Tab", "space", "Return"}));
    QVERIFY(m_runner.waitForLog("on_LoginCompleted"));

    // A share had replaced the desktop background when the program crashed.
    const QString picture = TestSupport::sandbox() + "/Pictures/lake.png";
    QVERIFY(QDir().mkpath(QFileInfo(picture).path()));
    QImage lake(32, 32, QImage::Format_RGB32);
    lake.fill(Qt::darkBlue);
    QVERIFY(lake.save(picture, "PNG"));
    {
      auto store = SettingsStores::open(SettingsStores::kUserStore);
      store->setValue("DisableDesktopBackground", true);
      store->setValue("WallpaperLocation", picture);
    }
    ::kill(pid_t(program->processId()), SIGSEGV);
    QVERIFY(program->waitForFinished(kWaitMs));
    QCOMPARE(program->exitStatus(), QProcess::CrashExit);
    QCOMPARE(dumps().size(), 1);
    const QString dumpText = readText(m_runner.logFolder() + "/" + dumps().first());

    // The support program's window, the evidence gathered.
    WindowPlace window = ProgramRunner::findWindow("PlixConferenceSupport");
    QVERIFY(!window.id.isEmpty());
    QCOMPARE(window.geometry.size(), QSize(517, 574));
    const QString crashFolder = m_runner.logFolder() + "/PlixConferenceCrashLog/";
    QTRY_COMPARE_WITH_TIMEOUT(QDir(crashFolder).entryList(QDir::Files).size(), 3, kWaitMs);
    const QString keyfile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/glib-2.0/settings/keyfile";
    QTRY_VERIFY_WITH_TIMEOUT(readText(keyfile).contains("picture-uri='file://" + picture + "'"), kWaitMs);

    QVERIFY(ProgramRunner::clickAt(window, 200, 360));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", "It crashed while I shared my screen."}));
    QVERIFY(ProgramRunner::saveScreenshot(window, "crashreport", "1-crash-report"));

    // "Crash Data" lets the file browser come in front; the next click on
    // the window, on its text box here, puts it back on top.
    QTRY_VERIFY_WITH_TIMEOUT(keptAbove(window), kWaitMs);
    QVERIFY(ProgramRunner::clickAt(window, 160 + 44, 523 + 12));
    QTRY_VERIFY_WITH_TIMEOUT(!keptAbove(window), kWaitMs);
    QVERIFY(ProgramRunner::clickAt(window, 200, 360));
    QTRY_VERIFY_WITH_TIMEOUT(keptAbove(window), kWaitMs);
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", " Twice."}));

    // The privacy policy stands in for the window until it is closed.
    QVERIFY(ProgramRunner::clickAt(window, 25 + 50, 523 + 12));
    const WindowPlace policy = ProgramRunner::findWindow("^Privacy Policy");
    QVERIFY(!policy.id.isEmpty());
    QVERIFY(ProgramRunner::saveScreenshot(policy, "crashreport", "2-privacy-policy"));
    QVERIFY(ProgramRunner::clickAt(policy, 450 + 8, 10 + 8));
    QVERIFY(ProgramRunner::waitUntilGone("^Privacy Policy", kWaitMs));
    window = ProgramRunner::findWindow("PlixConferenceSupport");
    QCOMPARE(window.geometry.size(), QSize(517, 574));

    // Submit: signed in with the remembered profile, the package on its way.
    QVERIFY(ProgramRunner::clickAt(window, 25 + 80, 457 + 23));
    QVERIFY(waitForSupportLog("Zip File: "));
    const QString zip = supportLog().section("Zip File: ", 1).section('\n', 0, 0).trimmed();
    const QMap<QString, QByteArray> package = TestSupport::zipEntries(zip);
    QVERIFY(ProgramRunner::saveScreenshot(window, "crashreport", "3-sending"));
    QCOMPARE(package.size(), 3);
    QCOMPARE(QString::fromUtf8(package.value("PlixConferenceCrash.dmp")), dumpText);
    QVERIFY(package.contains("PlixConferenceConfig.xml"));
    // The collected files go once they are packed.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(crashFolder).exists(), kWaitMs);

    // The result, then the end of the support program.
    const WindowPlace alert = ProgramRunner::findWindow("^Info");
    QVERIFY(!alert.id.isEmpty());
    QVERIFY(ProgramRunner::saveScreenshot(alert, "crashreport", "4-result"));
    QVERIFY(supportLog().contains("Crash report sent: 1"));
    QVERIFY(ProgramRunner::clickAt(alert, 120 + 80, 135 + 23));
    QVERIFY(ProgramRunner::waitUntilGone("PlixConferenceSupport", kWaitMs));
    QVERIFY(!QFile::exists(zip));
    QVERIFY(dumps().isEmpty());

    // No credential in any log written on the way.
    const QString credentialHash = QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha1, kPassword, kUser, 1000, 16).toHex().toUpper());
    const QString logs = m_runner.logText() + supportLog();
    QVERIFY(logs.contains("Sign-in answered: HTTP 200, status 1"));
    QVERIFY(!logs.contains(kPassword));
    QVERIFY(!logs.contains(credentialHash, Qt::CaseInsensitive));
  }

  // Signed in without "Keep me signed in": the keyring keeps the user name
  // alone, and after a crash the report asks for the password, with the
  // name filled in, to send itself.
  void crashWithoutKeepMeSignedIn() {
    m_runner.resetState();
    QProcess *program = m_runner.start();
    QVERIFY(ProgramRunner::activateWindow("^Sign In$"));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", kUser}));
    QVERIFY(ProgramRunner::xdotool({"key", "Tab"}));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", kPassword}));
    QVERIFY(ProgramRunner::xdotool({"key", "Return"}));
    QVERIFY(m_runner.waitForLog("on_LoginCompleted"));
    QString user, credential;
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QCOMPARE(user, QString(kUser));
    QVERIFY(credential.isEmpty());

    ::kill(pid_t(program->processId()), SIGSEGV);
    QVERIFY(program->waitForFinished(kWaitMs));
    const WindowPlace window = ProgramRunner::findWindow("PlixConferenceSupport");
    QVERIFY(!window.id.isEmpty());
    QVERIFY(ProgramRunner::clickAt(window, 25 + 80, 457 + 23));
    const WindowPlace signIn = ProgramRunner::findWindow("^Sign In$");
    QVERIFY(!signIn.id.isEmpty());
    QVERIFY(ProgramRunner::saveScreenshot(signIn, "crashreport", "5-sign-in-to-send"));
    // The name is there: the password and Return send the report.
    QVERIFY(ProgramRunner::xdotool({"windowactivate", "--sync", signIn.id}));
    QVERIFY(ProgramRunner::xdotool({"type", "--delay", "20", kPassword}));
    QVERIFY(ProgramRunner::xdotool({"key", "Return"}));
    const WindowPlace alert = ProgramRunner::findWindow("^Info");
    QVERIFY(!alert.id.isEmpty());
    QVERIFY(waitForSupportLog("Crash report sent: 1"));
    QVERIFY(ProgramRunner::clickAt(alert, 120 + 80, 135 + 23));
    QVERIFY(ProgramRunner::waitUntilGone("PlixConferenceSupport", kWaitMs));
    // Neither program kept the credential.
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QVERIFY(credential.isEmpty());
    QVERIFY(!supportLog().contains(kPassword));
  }
};

QTEST_MAIN(RoadCrashReportTest)
#include "tst_roadcrashreport.moc"
