// The home bar's first screen on a real X server, against the engine's
// simulated service: the configuration check, the version check with no,
// an optional and a mandatory update, the installer run only with the right
// digest, failed downloads, and the result of an update just installed.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/versionupdatedialog.h"
#include "session/plixconference.h"
#include "hometesting.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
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

}  // namespace

class HomeStartUpTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<AlertAnswerer> m_alerts;

  void startBar() {
    m_alerts = std::make_unique<AlertAnswerer>();
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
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

  // The service publishes the running version.
  void noUpdateGoesToSignIn() {
    startBar();
    QVERIFY(waitForWindow("Loginscreen"));
    QCOMPARE(downloads(), 1);
    QVERIFY(m_alerts->seen().isEmpty());
    QCOMPARE(m_bar->quits, 0);
    // The first start wrote the defaults, and every start resets these.
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("BackgroundReplacementType").toString(), QString("None"));
    QVERIFY(store->contains("ShowQuickTourOnStart"));
  }

  void optionalUpdateLater() {
    scriptDownloads(m_control, {{200, versionFile("10.0.121", false, QString())}});
    startBar();
    QWidget *offer = waitForWindow("VersionUpdateDialog");
    QVERIFY(offer);
    QVERIFY(button(offer, "updateLater")->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(offer));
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

    QSignalSpy ended(PlixConference::getInstance(), SIGNAL(sig_latestSetupDownloaded(int)));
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
};

QTEST_MAIN(HomeStartUpTest)
#include "tst_homestartup.moc"
