// The home bar's first screen on a real X server, against the engine's
// simulated service and a private keyring: the configuration check, the
// version check with no, an optional and a mandatory update, the installer
// run only with the right digest, failed downloads, the result of an update
// just installed, and the sign-in of a single sign-on launch.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/preloaderdialog.h"
#include "home/versionupdatedialog.h"
#include "session/plixconference.h"
#include "session/signinarea.h"
#include "hometesting.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/startup.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 10000;
const char kInstallerUrl[] = "https://conference.plix.example/PlixConferenceSetup";

QString markerPath() { return TestSupport::sandbox() + "/installer-ran"; }

// A test installer: a script that leaves a marker file.
QByteArray installerScript() { return "#!/bin/sh\necho ran > '" + markerPath().toUtf8() + "'\n"; }

QString digestOf(const QByteArray &bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray versionFile(const QString &version, bool mandatory, const QString &digest) {
  return QString("<versioninfo><windows><version name=\"%1\" mandatory=\"%2\"/>"
                 "<updateurl name=\"%3\" sha256=\"%4\"/></windows></versioninfo>")
      .arg(version, mandatory ? "true" : "false", kInstallerUrl, digest)
      .toUtf8();
}

// Answers of the next downloads, in order: {HTTP status, file}.
void scriptDownloads(EngineControl &control, const QList<QPair<int, QByteArray>> &downloads) {
  QJsonArray answers;
  for (const auto &download : downloads) {
    QJsonObject answer{{"entry", "FileDownload"}, {"http", download.first}};
    if (!download.second.isNull()) answer.insert("fileBytes", QString::fromLatin1(download.second.toBase64()));
    answers.append(answer);
  }
  QVERIFY(control.qvstub_loadScript(QJsonDocument(answers).toJson(QJsonDocument::Compact).constData()));
}

QPushButton *button(QWidget *window, const char *name) { return window->findChild<QPushButton *>(name); }

// What the program's daily logs hold so far.
QByteArray logText() {
  QByteArray text;
  const QDir folder(Utilities::getInstance()->getLogFilePath());
  for (const QString &name : folder.entryList({"PlixConference_*.log"}, QDir::Files)) {
    QFile log(folder.filePath(name));
    if (log.open(QIODevice::ReadOnly)) text += log.readAll();
  }
  return text;
}

// The files under the folder that contain the text.
QStringList filesContaining(const QString &folder, const QByteArray &text) {
  QStringList found;
  QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << file.fileName();
  }
  return found;
}

// A single sign-on launch: the validation, once, of the launch's token.
void verifyOneValidation(const EngineControl &control, const QString &token, const QString &provider) {
  QCOMPARE(control.calls("ValidateIDPToken").size(), 1);
  QCOMPARE(ControllerTesting::callArguments(control, "ValidateIDPToken"), (QStringList{token, provider}));
}

}  // namespace

class HomeStartUpTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<AlertAnswerer> m_alerts;

  // Started as the shell does it, with the launch's single sign-on token
  // (Base64 in the launch address) or none.
  void startBar(const QString &launchToken = QString(), const QString &provider = QString(),
                bool declineAlerts = false) {
    m_alerts = std::make_unique<AlertAnswerer>(declineAlerts);
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    const QString token = QString::fromLatin1(launchToken.toUtf8().toBase64());
    m_bar->setSSOLoginCredentials(token, launchToken.isEmpty() ? QString() : "demo@plix.example", provider);
  }

  QWidget *waitForWindow(const char *className) {
    QWidget *window = nullptr;
    return QTest::qWaitFor([&] { return (window = visibleWindow(className)) != nullptr; }, kWaitMs) ? window
                                                                                                  : nullptr;
  }

  int downloads() const { return m_control.calls("FileDownload").size(); }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QCoreApplication::setApplicationVersion("10.0.120");
    Timings::instance().homeFirstScreenDelayMs = 0;
  }

  void init() {
    m_control.qvstub_reset();
    for (const char *name : {SettingsStores::kUserStore, SettingsStores::kTempStore})
      SettingsStores::empty(*SettingsStores::open(name));
    QFile::remove(markerPath());
  }

  void cleanup() {
    m_bar.reset();
    m_alerts.reset();
    VERIFY_NO_CONNECTION_WARNINGS();
  }

  void missingConfigurationEndsTheProgram() {
    const QString config = AppPaths::programFolder() + "/configuration/PlixConferenceConfig.xml";
    QVERIFY(QFile::rename(config, config + ".away"));
    startBar();
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
    QVERIFY(QFile::rename(config + ".away", config));
    QCOMPARE(m_alerts->seen().size(), 1);
    QCOMPARE(m_alerts->seen().at(0).title, QString("Error"));
    QCOMPARE(m_alerts->seen().at(0).description, QString("Plix Conference configuration\n file not found"));
    QCOMPARE(downloads(), 0);
    QVERIFY(!visibleWindow("Loginscreen"));
  }

  // The service publishes the running version. The program's first start
  // for this user writes the defaults, although its start-up has written a
  // preference of its own into the store before the bar exists.
  void noUpdateGoesToSignIn() {
    setupHighDpi();
    startBar();
    QVERIFY(waitForWindow("Loginscreen"));
    QCOMPARE(downloads(), 1);
    QVERIFY(m_alerts->seen().isEmpty());
    QCOMPARE(m_bar->quits, 0);
    // The first start wrote the defaults, and every start resets these.
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("BackgroundReplacementType").toString(), QString("None"));
    QVERIFY(store->value("ShowQuickTourOnStart").toBool());
    QVERIFY(store->value("ShowEndMeetingDialog").toBool());
  }

  void optionalUpdateLater() {
    scriptDownloads(m_control, {{200, versionFile("10.0.121", false, QString())}});
    startBar();
    QWidget *offer = waitForWindow("VersionUpdateDialog");
    QVERIFY(offer);
    QVERIFY(button(offer, "updateLater")->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(offer));
    // The close button is reached by Tab after the other two, and shows its focus.
    QPushButton *close = button(offer, "closeButton");
    QVERIFY(close->focusPolicy() & Qt::TabFocus);
    QVERIFY(close->styleSheet().contains("QPushButton:focus{outline:0.5px solid #A296B7"));
    QWidget *afterLater = button(offer, "updateLater")->nextInFocusChain();
    while (afterLater != close && !(afterLater->focusPolicy() & Qt::TabFocus))
      afterLater = afterLater->nextInFocusChain();
    QCOMPARE(afterLater, close);
    QVERIFY(saveScreenshot(offer, "home", "update-offer"));
    QTest::mouseClick(button(offer, "updateLater"), Qt::LeftButton);
    QVERIFY(waitForWindow("Loginscreen"));
    QCOMPARE(m_bar->quits, 0);
    QCOMPARE(downloads(), 1);
  }

  void mandatoryUpdateDeclinedEndsTheProgram() {
    scriptDownloads(m_control, {{200, versionFile("11.0", true, QString())}});
    startBar();
    QWidget *offer = waitForWindow("VersionUpdateDialog");
    QVERIFY(offer);
    QVERIFY(!button(offer, "updateLater")->isVisible());
    QCOMPARE(button(offer, "updateNow")->x(), 108);
    QTest::mouseClick(button(offer, "closeButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
    QVERIFY(!visibleWindow("Loginscreen"));
  }

  void installerDownload_data() {
    QTest::addColumn<QString>("digest");
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("alert");
    const QString right = digestOf(installerScript());
    QTest::newRow("right digest") << right << 200 << true << QString();
    QTest::newRow("right digest in capitals") << right.toUpper() << 200 << true << QString();
    QTest::newRow("wrong digest") << digestOf("something else") << 200 << false
                                  << "Plix Conference update could not\nbe verified";
    QTest::newRow("no digest") << QString() << 200 << false << "Plix Conference update could not\nbe verified";
    QTest::newRow("download refused") << right << 404 << false << "Unable to download Plix Conference\nupdate";
  }

  // "Update Now": the installer runs only with the digest of the version
  // file; a wrong one is reported and the program carries on to sign-in.
  void installerDownload() {
    QFETCH(QString, digest);
    QFETCH(int, httpStatus);
    QFETCH(bool, runs);
    QFETCH(QString, alert);
    scriptDownloads(m_control, {{200, versionFile("10.0.121", true, digest)},
                                {httpStatus, httpStatus == 200 ? installerScript() : QByteArray()}});
    startBar();
    QWidget *offer = waitForWindow("VersionUpdateDialog");
    QVERIFY(offer);
    QTest::mouseClick(button(offer, "updateNow"), Qt::LeftButton);
    if (runs) {
      QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(markerPath()), kWaitMs);
      QVERIFY(m_alerts->seen().isEmpty());
      auto temp = SettingsStores::open(SettingsStores::kTempStore);
      QVERIFY(temp->value("AutoUpdateComplete").toBool());
      QCOMPARE(temp->value("Application Version").toString(), QString("10.0.120"));
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(m_alerts->seen().size(), 1, kWaitMs);
      QCOMPARE(m_alerts->seen().at(0).title, QString("Warning"));
      QCOMPARE(m_alerts->seen().at(0).description, alert);
      if (httpStatus == 200) {
        QVERIFY(waitForWindow("Loginscreen"));
        QCOMPARE(m_bar->quits, 0);
      } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
      }
      QVERIFY(!QFile::exists(markerPath()));
      QVERIFY(!SettingsStores::open(SettingsStores::kTempStore)->value("AutoUpdateComplete").toBool());
    }
    // Downloaded into a new private file, never a fixed shared name.
    const QStringList installer = ControllerTesting::callArguments(m_control, "FileDownload", 1);
    QCOMPARE(installer.size(), 2);
    QCOMPARE(installer.at(0), QString(kInstallerUrl));
    QVERIFY(installer.at(1).startsWith(AppPaths::downloadFolder() + "/PlixConferenceSetup-"));
    QCOMPARE(QFile::exists(installer.at(1)), runs);
  }

  // Closing the offer during the installer download stops it and removes
  // what had arrived; the program carries on to sign-in.
  void cancelledInstallerDownloadLeavesNothing() {
    scriptDownloads(m_control, {{200, versionFile("10.0.121", false, digestOf(installerScript()))},
                                {200, installerScript()}});
    startBar();
    QWidget *offer = waitForWindow("VersionUpdateDialog");
    QVERIFY(offer);
    m_control.qvstub_setGate("FileDownload", 1);
    QTest::mouseClick(button(offer, "updateNow"), Qt::LeftButton);
    QVERIFY(m_control.qvstub_waitBlocked("FileDownload", 1, kWaitMs));
    const QString installer = ControllerTesting::callArguments(m_control, "FileDownload", 1).at(1);
    QFile partial(installer);
    QVERIFY(partial.open(QIODevice::WriteOnly));
    partial.write(installerScript().left(8));
    partial.close();

    QSignalSpy ended(PlixConference::getInstance(), &PlixConference::sig_latestSetupDownloaded);
    QTest::mouseClick(button(offer, "closeButton"), Qt::LeftButton);
    QVERIFY(waitForWindow("Loginscreen"));
    QVERIFY(!ended.isEmpty() || ended.wait(kWaitMs));
    m_control.qvstub_setGate("FileDownload", 0);
    QCOMPARE(m_control.calls("FileDownloadAbort").size(), 1);
    QVERIFY(!QFile::exists(installer));
    QVERIFY(m_alerts->seen().isEmpty());
    QCOMPARE(m_bar->quits, 0);
    QVERIFY(!QFile::exists(markerPath()));
  }

  void versionCheckFailureEndsTheProgram() {
    scriptDownloads(m_control, {{500, QByteArray()}});
    startBar();
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->quits, 1, kWaitMs);
    QCOMPARE(m_alerts->seen().size(), 1);
    QCOMPARE(m_alerts->seen().at(0).title, QString("Warning"));
    QCOMPARE(m_alerts->seen().at(0).description, QString("Plix Conference update check failed"));
    QVERIFY(!visibleWindow("Loginscreen"));
  }

  void updateResult_data() {
    QTest::addColumn<QString>("savedVersion");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("versionChecks");
    QTest::newRow("completed") << "10.0.119" << true << "Update Completed" << 0;
    QTest::newRow("failed") << "10.0.120" << true << "Update Failed" << 1;
    QTest::newRow("failed, not shown") << "10.0.120" << false << QString() << 1;
  }

  // After an installed update: the outcome, then sign-in straight away or,
  // when the version did not change, the version check again.
  void updateResult() {
    QFETCH(QString, savedVersion);
    QFETCH(bool, notify);
    QFETCH(QString, title);
    QFETCH(int, versionChecks);
    auto temp = SettingsStores::open(SettingsStores::kTempStore);
    temp->setValue("AutoUpdateComplete", true);
    temp->setValue("ShowUpdateNotification", notify);
    temp->setValue("Application Version", savedVersion);
    temp->sync();
    startBar();
    QVERIFY(waitForWindow("Loginscreen"));
    QCOMPARE(m_alerts->seen().size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) QCOMPARE(m_alerts->seen().at(0).title, title);
    QCOMPARE(downloads(), versionChecks);
    QVERIFY(SettingsStores::open(SettingsStores::kTempStore)->allKeys().isEmpty());
  }

  void singleSignOnLaunchRefused_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("http");
    QTest::addColumn<QString>("refusal");  // scripted; empty: the service's own answer
    QTest::addColumn<QString>("signInError");
    QTest::addColumn<QString>("emailDialogError");
    QTest::newRow("identity without an account")
        << "unknown-idp" << 200 << "" << "" << "Plix Conference user does not exists for this SSO user";
    QTest::newRow("not signed in on the provider's page")
        << "plix-demo-idp" << 200 << "" << "SSO validation pending" << "";
    QTest::newRow("other refusal, as plain text")
        << "plix-demo-idp" << 200 << "<b>Token expired</b>" << "<b>Token expired</b>" << "";
    QTest::newRow("server error") << "plix-demo-idp" << 500 << "Broken" << "Login Failed" << "";
    // No meeting runs, so it is no meeting's time limit.
    QTest::newRow("HTTP 401") << "plix-demo-idp" << 401 << "Unauthorised" << "Login Failed" << "";
  }

  // A launch asks once. An identity without an account brings the single
  // sign-on e-mail dialog with the error; any other refusal the sign-in
  // window with the service's text, and a server error the sign-in window
  // with the sign-in's failure. Nothing is signed in or remembered.
  void singleSignOnLaunchRefused() {
    QFETCH(QString, provider);
    QFETCH(int, http);
    QFETCH(QString, refusal);
    QFETCH(QString, signInError);
    QFETCH(QString, emailDialogError);
    if (!refusal.isEmpty()) m_control.qvstub_scriptAnswer("ValidateIDPToken", http, 0, refusal.toUtf8().constData());
    startBar("launch-token-2", provider);
    if (!emailDialogError.isEmpty()) {
      QWidget *emailDialog = waitForWindow("SSOEmailDialog");
      QVERIFY(emailDialog);
      QCOMPARE(emailDialog->findChild<QLabel *>("errorBannerLbl")->text(), emailDialogError);
    } else {
      QWidget *signIn = waitForWindow("Loginscreen");
      QVERIFY(signIn);
      auto *errorLabel = signIn->findChild<QLabel *>("errorNameLbl");
      QCOMPARE(errorLabel->isVisible() ? errorLabel->text() : QString(), signInError);
      QCOMPARE(errorLabel->textFormat(), Qt::PlainText);
    }
    verifyOneValidation(m_control, "launch-token-2", provider);
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 0);
    QVERIFY(!PreloaderDialog::getInstance()->isVisible());
    QVERIFY(m_alerts->seen().isEmpty());
    QCOMPARE(m_bar->quits, 0);
    QString user, credential;
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QVERIFY(user.isEmpty() && credential.isEmpty());
  }

  // The service's lookup of the identity provider answered 401: the e-mail
  // dialog says the address is refused and stays; with no meeting joined
  // the bar takes it for no meeting's time limit.
  void singleSignOnLookupRefused() {
    m_control.qvstub_scriptAnswer("GetIDPInfo", 401, 0, "Unauthorised");
    startBar();
    QWidget *signIn = waitForWindow("Loginscreen");
    QVERIFY(signIn);
    QTest::mouseClick(button(signIn, "loginWithOctaButton"), Qt::LeftButton);
    QWidget *emailDialog = waitForWindow("SSOEmailDialog");
    QVERIFY(emailDialog);
    auto *address = emailDialog->findChild<QLineEdit *>("mailIdEdit");
    address->setText("demo@plix.example");
    QTest::mouseClick(button(emailDialog, "continueBtn"), Qt::LeftButton);
    auto *banner = emailDialog->findChild<QLabel *>("errorBannerLbl");
    QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), kWaitMs);
    QCOMPARE(banner->text(), QString("Invalid Email address"));
    QTest::qWait(500);  // the bar's own handling of the error has run
    QVERIFY(m_alerts->seen().isEmpty());
    QVERIFY(emailDialog->isVisible());
    QCOMPARE(m_bar->quits, 0);
  }

  // A launch's validation that the service does not answer in time ends at
  // the sign-in window, which says so; nothing is signed in.
  void singleSignOnLaunchUnanswered() {
    const int heldMs = 6000;
    Timings::instance().signInAnswerTimeoutMs = 2000;
    m_control.qvstub_setDelay("ValidateIDPToken", heldMs);
    QElapsedTimer sinceStart;
    sinceStart.start();
    startBar("launch-token-4", "plix-demo-idp");
    QVERIFY(waitForWindow("Loginscreen"));
    QTRY_COMPARE_WITH_TIMEOUT(m_alerts->seen().size(), 1, kWaitMs);
    QCOMPARE(m_alerts->seen().at(0).description, QString(SignInArea::kNoAnswerText));
    QVERIFY(!PreloaderDialog::getInstance()->isVisible());
    verifyOneValidation(m_control, "launch-token-4", "plix-demo-idp");
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 0);
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
    // The held validation ends before the next test, whose answers it would take.
    QTest::qWait(qMax(0, heldMs + 500 - int(sinceStart.elapsed())));
  }

  // A launch token that this client did not open the provider's page with
  // signs in only once the user recognises the account: declined, nothing
  // is signed in and the sign-in window says why.
  void singleSignOnLaunchDeclined() {
    SSOUser accepted;
    accepted.user = "demo@plix.example";
    accepted.response.httpStatus = 200;
    accepted.response.status = 1;
    m_control.qvstub_scriptSSOUser(&accepted);
    startBar("launch-token-3", "plix-demo-idp", true);
    QWidget *signIn = waitForWindow("Loginscreen");
    QVERIFY(signIn);
    QCOMPARE(m_alerts->seen().size(), 1);
    QCOMPARE(m_alerts->seen().at(0).description, QString("Sign in to Plix Conference as\ndemo@plix.example?"));
    QCOMPARE(m_control.calls("GetAccountDetails").size(), 0);
    QString user, credential;
    Utilities::getInstance()->readProfileCredentials(user, credential);
    QVERIFY(user.isEmpty() && credential.isEmpty());
  }

  // A launch whose token the provider's page has accepted signs in, once the
  // user confirmed the account, with the token's credential and shows the
  // bar with the account's meeting, like a password sign-in. The profile is remembered lower-cased, and "keep me
  // signed in" is turned off; the credential lies in the keyring only, and
  // neither it nor the token reaches a file or the log. (Last: the meeting
  // goes on.)
  void singleSignOnLaunchSignsIn() {
    const QString token = "launch-token-1";
    const QString credential = QString::fromLatin1(QByteArray("0:launch-token-1").toBase64());
    SSOUser accepted;
    accepted.user = "Demo@Plix.Example";
    accepted.response.httpStatus = 200;
    accepted.response.status = 1;
    m_control.qvstub_scriptSSOUser(&accepted);
    SettingsStores::open(SettingsStores::kUserStore)->setValue("RememberMe", 1);
    startBar(token, "plix-demo-idp");
    auto *meetingId = m_bar->findChild<QLabel *>("MeetingID");
    QTRY_COMPARE_WITH_TIMEOUT(meetingId->text(), QString("555-0100-001"), kWaitMs);
    QVERIFY(m_bar->isVisible());
    QVERIFY(!visibleWindow("Loginscreen"));
    QCOMPARE(m_alerts->seen().size(), 1);
    QCOMPARE(m_alerts->seen().at(0).title, QString("Single Sign-On"));
    QCOMPARE(m_bar->quits, 0);
    verifyOneValidation(m_control, token, "plix-demo-idp");
    QCOMPARE(ControllerTesting::callArguments(m_control, "GetAccountDetails"), (QStringList{"", "", credential}));

    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("RememberMe").toString(), QString("0"));
    QString user, remembered;
    Utilities::getInstance()->readProfileCredentials(user, remembered);
    QCOMPARE(user, QString("demo@plix.example"));
    QCOMPARE(remembered, credential);

    const QByteArray log = logText();
    QVERIFY(log.contains("Validation of IDPToken successful"));
    for (const QByteArray &secret : {credential.toLatin1(), token.toLatin1()}) {
      QVERIFY2(!log.contains(secret), secret.constData());
      const QStringList files =
          filesContaining(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), secret);
      QVERIFY2(files.isEmpty(), qPrintable(files.join(", ")));
    }
  }
};

QTEST_MAIN(HomeStartUpTest)
#include "tst_homestartup.moc"
