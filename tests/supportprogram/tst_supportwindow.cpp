// The crash report window against the engine's simulated service: the three
// modes of the saved choice, the options, Submit with the package it sends,
// a failed upload and a failed sign-in, Cancel and the privacy policy.

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "enginecontrol.h"
#include "shell/configfileparser.h"
#include "shell/messagehandler.h"
#include "shell/networkinterface.h"
#include "shell/utilities.h"
#include "support/crashevidence.h"
#include "support/mainwindow.h"
#include "support/privacypolicyscreen.h"
#include "support/signinprompt.h"
#include "supporttesting.h"
#include "testsupport.h"
#include "ziparchive.h"

using namespace SupportTesting;

namespace {

const int kWaitMs = 15000;

template <class Widget = QWidget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

void click(QWidget *window, const char *name) { QTest::mouseClick(child(window, name), Qt::LeftButton); }

// Waits, serving events, until a call of the entry point is held at its gate.
bool waitBlocked(EngineControl &control, const char *entry) {
  return QTest::qWaitFor([&] { return control.qvstub_waitBlocked(entry, 1, 0) == 1; }, kWaitMs);
}

}  // namespace

class SupportWindowTest : public QObject {
  Q_OBJECT

  EngineControl m_control;

  QString dump(const char *name) const { return logFolder() + "/" + name; }
  QString crashFolder() const { return CrashEvidence::crashFolder(logFolder()); }
  QStringList packages() const {
    return QDir(logFolder()).entryList({"PlixConference_Log_*.zip"}, QDir::Files);
  }
  QString savedChoice() const {
    return ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSupportSettings",
                                                                   "DisplayCrashDialog");
  }
  void setChoice(const QString &value) {
    QFile::remove(ConfigFileParser::overlayFilePath());
    TestSupport::makeProgramFolder(TestSupport::shippedConfigWith("DisplayCrashDialog", value));
  }
  QStringList uploaded() const {
    QStringList args;
    for (const QJsonValue &arg : m_control.calls("UploadCrashLog").first().toObject().value("args").toArray())
      args << arg.toString();
    return args;
  }

 private slots:
  void initTestCase() {
    QVERIFY(TestSupport::installEngine(TestSupport::makeProgramFolder()));
    QVERIFY(m_control.load());
    NetworkInterface::setLocalAddressProbeTarget("127.0.0.1", 9);
    Utilities::getInstance()->saveProfileCredentials(kUser, credential());
  }

  // Two dumps, the newer one first to be sent, and today's log.
  void init() {
    m_control.qvstub_reset();
    setChoice("1");
    QDir(logFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(logFolder()));
    const QDateTime now = QDateTime::currentDateTime();
    QVERIFY(writeFile(dump("PlixConference_100_1_0.dmp"), "older dump", now.addSecs(-600)));
    QVERIFY(writeFile(dump("PlixConference_200_1_0.dmp"), "newer dump", now.addSecs(-60)));
    QVERIFY(writeFile(dailyLogFileName(logFolder(), QDate::currentDate()), "the day's log"));
  }

  void modeFollowsTheSavedChoice_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("mode");
    QTest::newRow("1 shows the window") << "1" << 1;
    QTest::newRow("0 as 1") << "0" << 1;
    QTest::newRow("4 as 1") << "4" << 1;
    QTest::newRow("text as 1") << "abc" << 1;
    QTest::newRow("empty as 1") << "" << 1;
    QTest::newRow("2 sends silently") << "2" << 2;
    QTest::newRow("3 sends nothing") << "3" << 3;
  }
  void modeFollowsTheSavedChoice() {
    QFETCH(QString, choice);
    QFETCH(int, mode);
    setChoice(choice);
    m_control.qvstub_setGate("GetAccountDetails", 1);
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    QCOMPARE(window.mode(), mode);
    QCOMPARE(window.isVisible(), mode == 1);
    QCOMPARE(QDir(crashFolder()).exists(), mode != 3);
    QVERIFY(QFile::exists(dump("PlixConference_100_1_0.dmp")));

    if (mode == 3) {
      QVERIFY(finished.wait(kWaitMs));
      QVERIFY(m_control.calls("GetAccountDetails").isEmpty());
      QVERIFY(QFile::exists(dump("PlixConference_200_1_0.dmp")));
      QVERIFY(!QDir(crashFolder()).exists());
    } else if (mode == 2) {
      // Signed in with the remembered credentials; sent without a description.
      QVERIFY(m_control.qvstub_waitBlocked("GetAccountDetails", 1, kWaitMs));
      m_control.qvstub_setGate("GetAccountDetails", 0);
      QVERIFY(finished.wait(kWaitMs));
      QCOMPARE(m_control.calls("GetAccountDetails").first().toObject().value("args").toArray().first().toString(),
               QString(kUser));
      QCOMPARE(uploaded().value(1), QString());
      QVERIFY(!QFile::exists(dump("PlixConference_100_1_0.dmp")));
      QVERIFY(packages().isEmpty());
    }
    m_control.qvstub_setGate("GetAccountDetails", 0);
  }

  void optionsKeepExactlyOneChecked() {
    MainWindow window;
    auto checked = [&] {
      QString which;
      for (const char *name : {"option1Lbl", "option2Lbl", "option3Lbl"})
        if (child<QRadioButton>(&window, name)->isChecked()) which += name;
      return which;
    };
    QCOMPARE(checked(), QString("option1Lbl"));
    click(&window, "option2Lbl");
    QCOMPARE(checked(), QString("option2Lbl"));
    click(&window, "option2Lbl");
    QCOMPARE(checked(), QString("option2Lbl"));
    click(&window, "option3Lbl");
    QCOMPARE(checked(), QString("option3Lbl"));
  }

  // Whatever the option, Submit sends this report; the option is kept for
  // the next crash.
  void submitSendsTheReport_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("saved");
    QTest::newRow("always show") << "option1Lbl" << "1";
    QTest::newRow("always send") << "option2Lbl" << "2";
    QTest::newRow("never send") << "option3Lbl" << "3";
  }
  void submitSendsTheReport() {
    QFETCH(QString, option);
    QFETCH(QString, saved);
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    click(&window, option.toLatin1().constData());
    QTest::keyClicks(child(&window, "plainTextEdit"), "It froze while sharing.");

    m_control.qvstub_setGate("UploadCrashLog", 1);
    click(&window, "submitButton");
    QVERIFY(waitBlocked(m_control, "UploadCrashLog"));
    QVERIFY(!child(&window, "submitButton")->isVisible());
    QVERIFY(child(&window, "preloaderAnimation")->isVisible());
    const QStringList sent = uploaded();
    QCOMPARE(sent.value(1), QString("It froze while sharing."));
    const QMap<QString, QByteArray> package = TestSupport::zipEntries(sent.value(0));
    QCOMPARE(package.keys(), QStringList({"PlixConferenceConfig.xml", "PlixConferenceCrash.dmp",
                                          QFileInfo(dailyLogFileName("", QDate::currentDate())).fileName()}));
    QCOMPARE(package.value("PlixConferenceCrash.dmp"), QByteArray("newer dump"));
    QVERIFY(!QDir(crashFolder()).exists());

    QString alert;
    answerNextAlert(&alert);
    m_control.qvstub_setGate("UploadCrashLog", 0);
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(alert, QString("Crash data uploaded on server successfully"));
    QCOMPARE(savedChoice(), saved);
    QVERIFY(packages().isEmpty());
    QVERIFY(!QFile::exists(dump("PlixConference_100_1_0.dmp")));
    QVERIFY(!QFile::exists(dump("PlixConference_200_1_0.dmp")));
  }

  // A refused upload keeps the dumps and the package for later.
  void failedUploadKeepsTheEvidence() {
    m_control.qvstub_scriptAnswer("UploadCrashLog", 200, 0, "");
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    QString alert;
    answerNextAlert(&alert);
    click(&window, "submitButton");
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(alert, QString("Crash data upload on server failed"));
    QCOMPARE(packages().size(), 1);
    QVERIFY(QFile::exists(dump("PlixConference_200_1_0.dmp")));
    QVERIFY(!QDir(crashFolder()).exists());
  }

  // After a failed sign-in the form comes back with the evidence, and
  // Submit works again.
  void signInErrorLetsTheUserTryAgain() {
    m_control.qvstub_scriptAnswer("GetAccountDetails", 500, 0, "");
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    QString alert;
    answerNextAlert(&alert);
    click(&window, "submitButton");
    QTRY_COMPARE_WITH_TIMEOUT(alert, QString("Unable to connect to meeting server"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), kWaitMs);
    QVERIFY(child(&window, "submitButton")->isVisible());
    QVERIFY(!child(&window, "preloaderAnimation")->isVisible());
    QVERIFY(QFile::exists(crashFolder() + "PlixConferenceCrash.dmp"));

    answerNextAlert(&alert);
    click(&window, "submitButton");
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(alert, QString("Crash data uploaded on server successfully"));
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 2);
  }

  // A credential the service refuses makes the user sign in, told why,
  // with the user name filled in; the credential derived from the password
  // goes to that sign-in only, and the report is sent.
  void refusedCredentialAsksToSignIn() {
    m_control.qvstub_scriptAnswer("GetAccountDetails", 401, 0, "");
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    // The only alert is the result's.
    QString alert;
    answerNextAlert(&alert);
    click(&window, "submitButton");
    SignInPrompt *prompt = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((prompt = window.findChild<SignInPrompt *>()) && prompt->isVisible(), kWaitMs);
    QCOMPARE(child<QLabel>(prompt, "errorBannerLbl")->text(), QString("Invalid Username and/or Password"));
    QCOMPARE(child<QLineEdit>(prompt, "userNameEdit")->text(), QString(kUser));
    QVERIFY(alert.isEmpty());

    QTest::keyClicks(child<QLineEdit>(prompt, "passwordEdit"), "PlixDemo-2024");
    click(prompt, "loginButton");
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(alert, QString("Crash data uploaded on server successfully"));
    const QJsonArray calls = m_control.calls("GetAccountDetails");
    QCOMPARE(calls.size(), 2);
    const QJsonArray args = calls.at(1).toObject().value("args").toArray();
    QCOMPARE(args.at(0).toString(), QString(kUser));
    QCOMPARE(args.at(1).toString(), credential());
    // Nothing of the sign-in is kept.
    QString user, kept;
    Utilities::getInstance()->readProfileCredentials(user, kept);
    QCOMPARE(kept, credential());
  }

  // Without a remembered credential (the user did not ask to be kept
  // signed in) the report asks the user to sign in, also in the silent
  // mode, with the remembered user name. A field the sign-in window would
  // refuse is refused here too; cancelling brings the window back, or ends
  // a silent run with nothing sent.
  void noCredentialAsksToSignIn_data() {
    QTest::addColumn<QString>("choice");
    QTest::newRow("window") << "1";
    QTest::newRow("silent") << "2";
  }

  void noCredentialAsksToSignIn() {
    QFETCH(QString, choice);
    setChoice(choice);
    Utilities::getInstance()->saveProfileCredentials(kUser, QString());
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    if (choice == "1") click(&window, "submitButton");
    SignInPrompt *prompt = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((prompt = QApplication::activeModalWidget()
                                           ? qobject_cast<SignInPrompt *>(QApplication::activeModalWidget())
                                           : nullptr),
                             kWaitMs);
    QCOMPARE(child<QLineEdit>(prompt, "userNameEdit")->text(), QString(kUser));
    QVERIFY(child<QLabel>(prompt, "errorBannerLbl")->isHidden());
    QVERIFY(m_control.calls("GetAccountDetails").isEmpty());
    click(prompt, "loginButton");
    QCOMPARE(child<QLabel>(prompt, "errorBannerLbl")->text(), QString("Username and/or Password cannot be Empty"));
    QVERIFY(m_control.calls("GetAccountDetails").isEmpty());

    click(prompt, "cancelButton");
    if (choice == "1") {
      QVERIFY(window.isVisible());
      QVERIFY(child(&window, "submitButton")->isVisible());
      QVERIFY(QFile::exists(crashFolder() + "PlixConferenceCrash.dmp"));
    } else {
      QCOMPARE(finished.size(), 1);
      QVERIFY(!QDir(crashFolder()).exists());
    }
    QVERIFY(m_control.calls("GetAccountDetails").isEmpty());
    QVERIFY(packages().isEmpty());
    Utilities::getInstance()->saveProfileCredentials(kUser, credential());
  }

  void cancelSendsNothing() {
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    QVERIFY(QDir(crashFolder()).exists());
    click(&window, "cancelButton");
    QCOMPARE(finished.size(), 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!QDir(crashFolder()).exists());
    QVERIFY(QFile::exists(dump("PlixConference_200_1_0.dmp")));
    QVERIFY(m_control.calls("GetAccountDetails").isEmpty());
    QCOMPARE(savedChoice(), QString("1"));
  }

  // The policy replaces the window until Esc; Enter does not close it.
  void privacyPolicyComesAndGoes() {
    MainWindow window;
    click(&window, "privacyPolicyButton");
    auto *policy = window.findChild<PrivacyPolicyScreen *>();
    QVERIFY(policy && policy->isVisible());
    QVERIFY(!window.isVisible());
    QVERIFY(child<QWidget>(policy, "textEdit"));
    QTest::keyClick(policy, Qt::Key_Return);
    QVERIFY(policy->isVisible());
    QTest::keyClick(policy, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.findChild<PrivacyPolicyScreen *>());
  }

  // "Crash Data" takes the window out of the top band, so that the file
  // browser can come in front; a press anywhere on the window, its controls
  // and links included, puts it back first.
  void crashDataLeavesTheTopBandUntilAPress_data() {
    QTest::addColumn<QString>("pressed");  // empty: the window's background
    QTest::addColumn<bool>("onTopAfterTheClick");
    QTest::newRow("background") << "" << true;
    QTest::newRow("problem description") << "plainTextEdit" << true;
    QTest::newRow("an option") << "option2Lbl" << true;
    QTest::newRow("privacy policy link") << "privacyPolicyButton" << true;
    QTest::newRow("crash data link again") << "displayCrashButton" << false;
  }

  void crashDataLeavesTheTopBandUntilAPress() {
    QFETCH(QString, pressed);
    QFETCH(bool, onTopAfterTheClick);
    MainWindow window;
    QVERIFY(window.isOnTop());
    click(&window, "displayCrashButton");
    QVERIFY(!window.isOnTop());
    QVERIFY(window.isVisible());
    QWidget *target = pressed.isEmpty() ? &window : child(&window, pressed.toLatin1());
    const QPoint at = pressed.isEmpty() ? QPoint(12, 300) : target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, at);
    QVERIFY(window.isOnTop());
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    QCOMPARE(window.isOnTop(), onTopAfterTheClick);
    if (pressed == "privacyPolicyButton") QVERIFY(window.findChild<PrivacyPolicyScreen *>());
  }

  // The window shows the program's own pictures: every image its styles
  // name is among the resources, the options draw the radio pictures (a
  // ring, lighter under the pointer, with the dot when chosen) and Cancel
  // the hover picture of the program's Cancel buttons.
  void formShowsTheProgramsPictures() {
    MainWindow window;
    static const QRegularExpression url("url\\((:/Images/images/[^)]+)\\)");
    QStringList named;
    for (QWidget *widget : window.findChildren<QWidget *>())
      for (auto it = url.globalMatch(widget->styleSheet()); it.hasNext();) named << it.next().captured(1);
    for (const QString &path : named) QVERIFY2(QFile::exists(path), qPrintable(path));
    for (const char *image : {"radio_active.png", "radio_default.png", "radio_hover.png", "cancel_hover.png"})
      QVERIFY2(named.contains(QString(":/Images/images/") + image), image);
  }
};

QTEST_MAIN(SupportWindowTest)
#include "tst_supportwindow.moc"
