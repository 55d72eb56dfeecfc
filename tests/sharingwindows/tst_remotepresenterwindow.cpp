// The remote-presenter window's steps against the engine's simulated service,
// with a viewer in a browser on the other side: launches that reach the
// picker and launches that end, the picker cancelled, pause and resume from
// the bar, the update check and self-update (with the replay of the launch
// after it), the network and server troubles, the server's errors, refusals
// and silence on the way to the first share and at a restart, the login
// session's events on a logind stand-in, and the first start in this mode.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

#include "fakenetworkmanager.h"
#include "hometesting.h"
#include "remotepresentertesting.h"
#include "screensharecontrol.h"
#include "testsupport.h"
#include "session/plixconference.h"
#include "sharingwindows/screensharedialog.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/apppaths.h"
#include "shell/credentialstore.h"
#include "shell/launchmodes.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"

using namespace RemotePresenterTesting;

namespace {

const char kRunningVersion[] = "10.0.120";

QJsonObject download(int httpStatus, const QByteArray &bytes) {
  QJsonObject answer{{"entry", "FileDownload"}, {"http", httpStatus}};
  if (!bytes.isNull()) answer.insert("fileBytes", QString::fromLatin1(bytes.toBase64()));
  return answer;
}

QByteArray versionFile(bool mandatory, const QString &digest) {
  return QString("<v><windows><version name=\"10.0.121\" mandatory=\"%1\"/>"
                 "<updateurl name=\"https://conference.plix.example/setup\" sha256=\"%2\"/></windows></v>")
      .arg(mandatory ? "true" : "false", digest)
      .toUtf8();
}

void setConfigurationKey(const QString &key, const QString &value) {
  QFile file(AppPaths::programFolder() + "/configuration/PlixConferenceConfig.xml");
  QVERIFY(file.open(QIODevice::ReadOnly));
  QString xml = QString::fromUtf8(file.readAll());
  file.close();
  xml.replace(QRegularExpression(QString("<%1>[^<]*</%1>").arg(key)), QString("<%1>%2</%1>").arg(key, value));
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(xml.toUtf8());
}

QVariant userValue(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

}  // namespace

class TestRemotePresenterWindow : public QObject {
  Q_OBJECT

  EngineControl m_control;
  ScreenShareControl m_share;
  FakeLogind m_logind;
  PlixConference *m_controller = nullptr;
  std::unique_ptr<BrowserViewer> m_viewer;
  QPointer<TestMainWindow> m_window;

  // Launches for the viewer's meeting and waits for the picker.
  SharingOptionsDialog *launchToPicker() {
    m_window = launch(launchUrl(ControllerTesting::kDemoMeetingId, m_viewer->id()));
    if (!m_window) return nullptr;
    if (!QTest::qWaitFor([this] { return m_window->sharePicker() && m_window->sharePicker()->isVisible(); },
                         kWaitMs))
      return nullptr;
    return m_window->sharePicker();
  }

  // Shares the first monitor from the open picker; true when the share runs.
  bool shareFirstScreen() {
    SharingOptionsDialog *picker = m_window->sharePicker();
    if (!picker || !pickTile(picker, "Screen 1")) return false;
    QTest::mouseClick(picker->findChild<QPushButton *>("shareButton"), Qt::LeftButton);
    return QTest::qWaitFor([this] { return m_window->sharingBar() && m_share.qvstub_screenShareSending(); }, kWaitMs);
  }

  int viewerGot(const QString &kindAndMessage) const { return m_viewer->received().count(kindAndMessage); }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_share.resolve(m_control.library()));
    m_share.qvstub_setScreenSharePattern(1);
    QCoreApplication::setApplicationVersion(kRunningVersion);
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
    m_controller = PlixConference::getInstance();
  }

  void init() {
    m_viewer = std::make_unique<BrowserViewer>(m_control);
    QVERIFY(m_viewer->join());
  }

  void cleanup() {
    if (m_share.qvstub_screenShareHandle()) {
      m_controller->screenShareStop(true);
      QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    }
    delete m_window;
    m_controller->stopRemotePresenterMeetingTimer();
    m_viewer.reset();
    ControllerTesting::startOver(m_control);
    setConfigurationKey("DisableRemotePresenterUpdate", "0");
    SettingsStores::empty(*SettingsStores::open(SettingsStores::kTempStore));
    AppPaths::removeDownloads();
  }

  void launches_data() {
    QTest::addColumn<bool>("viewersMeeting");
    QTest::addColumn<bool>("pickerOpens");
    QTest::newRow("the viewer's meeting") << true << true;
    QTest::newRow("no such session") << false << false;
  }

  // A launch for the viewer's meeting tells the viewer, opens the picker
  // naming the viewer and shares nothing yet; any other launch ends without
  // a picker, after leaving the viewer's conference.
  void launches() {
    QFETCH(bool, viewersMeeting);
    QFETCH(bool, pickerOpens);
    m_window = launch(launchUrl(viewersMeeting ? ControllerTesting::kDemoMeetingId : "S-404", m_viewer->id()));
    QVERIFY(m_window);
    QVERIFY(m_window->isHidden());
    if (pickerOpens) {
      QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
      QCOMPARE(m_window->sharePicker()->findChild<QLabel *>("audienceLabel")->text(), QString("Seen by: Vera Viewer"));
      QTRY_COMPARE_WITH_TIMEOUT(m_viewer->received(), QStringList({"STATUS|APPLICATION_LAUNCH"}), kWaitMs);
      QTest::qWait(300);
      QCOMPARE(m_control.calls("StartSession").size(), 0);
      QCOMPARE(m_share.qvstub_screenShareHandle(), 0);
      QCOMPARE(m_window->quits, 0);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
      QVERIFY(!m_window->sharePicker());
      QVERIFY(!m_viewer->hasReceived("STATUS|APPLICATION_LAUNCH"));
    }
    // The launch values never stay in the user's store.
    for (const char *key : {"SessionID", "AuthToken", "RemotePresenterViewerID"})
      QCOMPARE(userValue(key).toString(), QString());
  }

  // Cancelling the picker tells the viewer the share stopped and quits once
  // this computer left the viewer's conference.
  void cancelledPicker() {
    SharingOptionsDialog *picker = launchToPicker();
    QVERIFY(picker);
    QTest::mouseClick(picker->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QVERIFY(m_window->isQuitting());
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"), kWaitMs);
    QTRY_VERIFY(!m_window->sharePicker());
    // The session ending once more while the window quits asks nothing more.
    emit m_controller->sig_sessionEnded(false, false);
    QTest::qWait(500);
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 1);
    QCOMPARE(m_window->quits, 1);
  }

  // Pause from the bar stops the share and its border; resume opens the
  // picker again and the new choice restarts the share, which the viewer
  // hears of once.
  void pauseAndResume() {
    QVERIFY(launchToPicker());
    QVERIFY(shareFirstScreen());
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STARTED"), kWaitMs);
    QVERIFY(m_viewer->received().indexOf(QRegularExpression("^STATUS\\|ADD_USER:\\d+$")) >= 0);
    QTRY_VERIFY(visibleNamed("shareBorderFrame"));
    QPointer<ScreenShareDialog> firstBar = m_window->sharingBar();

    QTest::mouseClick(firstBar->findChild<QPushButton *>("screenSharingHide"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_VERIFY(!visibleNamed("shareBorderFrame"));
    QTRY_VERIFY_WITH_TIMEOUT(firstBar->findChild<QPushButton *>("screenSharingHide")->isEnabled(), kWaitMs);

    QTest::mouseClick(firstBar->findChild<QPushButton *>("screenSharingHide"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    QVERIFY(shareFirstScreen());
    QTRY_VERIFY(!firstBar);
    QTRY_VERIFY(visibleNamed("shareBorderFrame"));
    QTest::qWait(300);
    QCOMPARE(viewerGot("STATUS|SCREEN_SHARE_STARTED"), 1);
    QCOMPARE(m_control.calls("AddUserToConferenceViewer").size(), 1);
  }

  void updates_data() {
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("downloadStatus");
    QTest::addColumn<bool>("rightDigest");
    QTest::addColumn<QStringList>("told");  // the update messages the viewer gets
    QTest::addColumn<bool>("pickerOpens");
    QTest::addColumn<bool>("installerRuns");
    const QStringList failed{"STATUS|APPLICATION_UPDATE_START", "STATUS|APPLICATION_UPDATE_FAILED"};
    QTest::newRow("updates disabled") << true << true << 200 << true << QStringList() << true << false;
    QTest::newRow("optional, wrong digest") << false << false << 200 << false << failed << true << false;
    QTest::newRow("mandatory, wrong digest") << true << false << 200 << false << failed << false << false;
    QTest::newRow("optional, download failed") << false << false << 404 << true << failed << true << false;
    QTest::newRow("mandatory, download failed") << true << false << 404 << true << failed << false << false;
    QTest::newRow("verified installer")
        << true << false << 200 << true
        << QStringList({"STATUS|APPLICATION_UPDATE_START", "STATUS|APPLICATION_UPDATE_COMPLETE"}) << false << true;
  }

  // A newer release is downloaded into the private folder and run only with
  // the digest the version file gave; a failed update ends the session when
  // it was mandatory and goes on to the picker when not.
  void updates() {
    QFETCH(bool, mandatory);
    QFETCH(bool, disabled);
    QFETCH(int, downloadStatus);
    QFETCH(bool, rightDigest);
    QFETCH(QStringList, told);
    QFETCH(bool, pickerOpens);
    QFETCH(bool, installerRuns);
    const QString marker = AppPaths::userDataFolder() + "/installer-ran";
    QFile::remove(marker);
    const QByteArray installer = QString("#!/bin/sh\necho ran > '%1'\n").arg(marker).toUtf8();
    const QByteArray digest = rightDigest ? QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex()
                                          : QByteArray(64, 'a');
    setConfigurationKey("DisableRemotePresenterUpdate", disabled ? "1" : "0");
    const QByteArray script =
        QJsonDocument(QJsonArray{download(200, versionFile(mandatory, digest)),
                                 download(downloadStatus, downloadStatus == 200 ? installer : QByteArray())})
            .toJson(QJsonDocument::Compact);
    QVERIFY(m_control.qvstub_loadScript(script.constData()));

    m_window = launch(launchUrl(ControllerTesting::kDemoMeetingId, m_viewer->id()));
    QVERIFY(m_window);
    if (pickerOpens)
      QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    else
      QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_viewer->received().mid(1, told.size()), told, kWaitMs);
    QCOMPARE(m_control.calls("FileDownload").size(), disabled ? 1 : 2);
    if (!disabled) {
      const QString target = ControllerTesting::callArguments(m_control, "FileDownload", 1).value(1);
      QVERIFY2(target.startsWith(AppPaths::downloadFolder() + '/'), qPrintable(target));
      QCOMPARE(QFile::exists(target), installerRuns);
    }
    if (installerRuns) QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), kWaitMs);
    QTest::qWait(installerRuns ? 0 : 500);
    QCOMPARE(QFile::exists(marker), installerRuns);
    QCOMPARE(m_control.calls("AddUserToConferenceViewer").size(), 0);
  }

  // After the installer, the next start replays the launch from what the
  // update kept: the token waited in the keyring, never in a settings file.
  // The installer stamped the version it left, this one, in four numbers:
  // the update changed nothing, which the log tells.
  void launchReplayedAfterUpdate() {
    const QString marker = AppPaths::userDataFolder() + "/installer-ran";
    const QByteArray installer = QString("#!/bin/sh\necho ran > '%1'\n").arg(marker).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    const QByteArray script = QJsonDocument(QJsonArray{download(200, versionFile(false, digest)),
                                                       download(200, installer)})
                                  .toJson(QJsonDocument::Compact);
    QVERIFY(m_control.qvstub_loadScript(script.constData()));
    m_window = launch(launchUrl(ControllerTesting::kDemoMeetingId, m_viewer->id()));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    const auto temp = SettingsStores::open(SettingsStores::kTempStore);
    QCOMPARE(temp->value("SessionID").toString(), QString(ControllerTesting::kDemoMeetingId));
    QCOMPARE(temp->value("RemotePresenterViewerID").toString(), m_viewer->id());
    for (const QString &file : {temp->fileName(), SettingsStores::open(SettingsStores::kUserStore)->fileName()}) {
      QFile settings(file);
      QVERIFY(settings.open(QIODevice::ReadOnly));
      QVERIFY2(!settings.readAll().contains(kToken), qPrintable(file));
    }
    CredentialStore::Credentials kept;
    QVERIFY(CredentialStore::read("UpdateRemotePresenterToken", &kept));
    QCOMPARE(kept.secret, QString(kToken));
    delete m_window;
    m_control.qvstub_clearJournal();

    // The next start, as after the installer.
    temp->setValue("Application Version", QCoreApplication::applicationVersion() + ".0");
    temp->sync();
    TestSupport::TraceCapture trace;
    QVERIFY(dispatchLaunchMode({"PlixConference"}));
    m_window = dynamic_cast<TestMainWindow *>(LaunchState::instance().remotePresenterWindow);
    QVERIFY(m_window);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    QCOMPARE(ControllerTesting::callArguments(m_control, "GetMeetingDetailsViewer").value(0),
             QString(ControllerTesting::kDemoMeetingId));
    QVERIFY(!SettingsStores::open(SettingsStores::kTempStore)->contains("SessionID"));
    QCOMPARE(trace.lines().filter("UPDATE_FAILED_MSG").size(), 1);
    // Taken once: the keyring no longer holds it.
    QVERIFY(!CredentialStore::read("UpdateRemotePresenterToken", &kept) || kept.secret.isEmpty());
  }

  // The first start of the program for this user in this mode writes the
  // preferences' defaults, although start-up has written into the store
  // before, and leaves the store prepared: the home window's first start
  // later keeps what the user chose since.
  void firstStartWritesTheDefaults() {
    SettingsStores::empty(*SettingsStores::open(SettingsStores::kUserStore));
    SettingsStores::setUserValue("EnableHighDpiScaling", true);  // as start-up does
    m_window = new TestMainWindow();
    const auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("ShowQuickTourOnStart"), QVariant(true));
    QCOMPARE(store->value("ShowEndMeetingDialog"), QVariant(true));
    QCOMPARE(store->value("DisableDesktopBackground"), QVariant(true));
    QCOMPARE(store->value("BackgroundReplacementType").toString(), QString("None"));
    QCOMPARE(store->value("ShowUpdateNotification").toInt(), 1);
    QCOMPARE(store->value("WindowID").toInt(), 0);
    store->setValue("ShowQuickTourOnStart", false);
    Utilities::getInstance()->writeDefaultsOnFirstStart();
    QCOMPARE(store->value("ShowQuickTourOnStart"), QVariant(false));
  }

  void failuresBeforeTheShare_data() {
    QTest::addColumn<QString>("entry");  // the call that fails
    QTest::addColumn<int>("http");       // its answer: -1 for none at all
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("viewerHears");  // the channel to the viewer is open by then
    QTest::newRow("join refused") << "AddUserToConferenceViewer" << 200 << 0 << true;
    QTest::newRow("join, server error") << "AddUserToConferenceViewer" << 500 << 0 << true;
    QTest::newRow("join, no answer from the server") << "AddUserToConferenceViewer" << 0 << 0 << true;
    QTest::newRow("join unanswered") << "AddUserToConferenceViewer" << -1 << 0 << true;
    QTest::newRow("share refused") << "StartSession" << 200 << 0 << true;
    QTest::newRow("share, server error") << "StartSession" << 500 << 0 << true;
    QTest::newRow("viewer's details, server error") << "GetMeetingDetailsViewer" << 500 << 0 << false;
    QTest::newRow("version check unanswered") << "FileDownload" << -1 << 0 << true;
  }

  // Whatever the server answers on the way to the first share, or when it
  // does not answer, the viewer hears of it, nothing is shared and the
  // session ends: this computer leaves the viewer's conference and the
  // program quits.
  void failuresBeforeTheShare() {
    QFETCH(QString, entry);
    QFETCH(int, http);
    QFETCH(int, status);
    QFETCH(bool, viewerHears);
    const QByteArray name = entry.toLatin1();
    HomeTesting::AlertAnswerer answerer;
    const int limit = Timings::instance().remotePresenterAnswerTimeoutMs;
    Timings::instance().remotePresenterAnswerTimeoutMs = 1500;
    auto restoreLimit = qScopeGuard([limit] { Timings::instance().remotePresenterAnswerTimeoutMs = limit; });
    // The late answer comes well after the limit.
    if (http < 0) m_control.qvstub_setDelay(name.constData(), 4000);
    else m_control.qvstub_scriptAnswer(name.constData(), http, status, "Refused by the test");
    QSignalSpy lateJoin(m_controller, &PlixConference::sig_addRemotePresenterDone);
    if (entry == "GetMeetingDetailsViewer" || entry == "FileDownload") {
      m_window = launch(launchUrl(ControllerTesting::kDemoMeetingId, m_viewer->id()));
      QVERIFY(m_window);
    } else {
      QVERIFY(launchToPicker());
      SharingOptionsDialog *picker = m_window->sharePicker();
      QVERIFY(pickTile(picker, "Screen 1"));
      QTest::mouseClick(picker->findChild<QPushButton *>("shareButton"), Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QVERIFY(m_window->isQuitting());
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 1);
    QVERIFY(!m_window->sharingBar());
    QVERIFY(!m_window->trayIcon());
    QCOMPARE(m_share.qvstub_screenShareSending(), 0);
    if (viewerHears) {
      QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"), kWaitMs);
      QVERIFY(m_viewer->hasReceived("STATUS|SERVER_CONNECTION_ERROR"));
      QVERIFY(!m_viewer->hasReceived("STATUS|SCREEN_SHARE_STARTED"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.seen().isEmpty(), kWaitMs);  // the user is told why
    if (entry == "FileDownload") {
      // The version check that the session gave up on opens no picker when it comes.
      QTest::qWait(4000);
      QVERIFY(!m_window->sharePicker());
    } else if (http < 0) {
      // The join that the session gave up on shares nothing when it comes.
      QVERIFY(lateJoin.wait(kWaitMs));
      QTest::qWait(1000);
      QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
      QVERIFY(!m_window->sharingBar());
      QCOMPARE(viewerGot(QString("STATUS|ADD_USER:") + lateJoin.first().first().toString()), 0);
    }
    QCOMPARE(m_window->quits, 1);
  }

  void quitEndsWhateverTheServerDoes_data() {
    QTest::addColumn<QString>("entry");  // the step of the quit that fails
    QTest::addColumn<int>("http");       // its answer: -1 for none within the limit
    QTest::newRow("removal unanswered") << "RemoveUserFromConferenceViewer" << -1;
    QTest::newRow("removal refused") << "RemoveUserFromConferenceViewer" << 500;
    QTest::newRow("share's end unanswered") << "EndSession" << -1;
  }

  // The quit sequence ends whatever the server answers to its steps, or
  // when it does not answer: the viewer hears that the share stopped, this
  // computer is asked out of the viewer's conference once, and the program
  // quits once, also when the late answer comes.
  void quitEndsWhateverTheServerDoes() {
    QFETCH(QString, entry);
    QFETCH(int, http);
    QVERIFY(launchToPicker());
    QVERIFY(shareFirstScreen());
    const int limit = Timings::instance().remotePresenterAnswerTimeoutMs;
    Timings::instance().remotePresenterAnswerTimeoutMs = 1500;
    auto restoreLimit = qScopeGuard([limit] { Timings::instance().remotePresenterAnswerTimeoutMs = limit; });
    const QByteArray name = entry.toLatin1();
    const int heldMs = 4000;
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    if (http < 0)
      m_control.qvstub_setDelay(name.constData(), heldMs);
    else
      m_control.qvstub_scriptAnswer(name.constData(), http, 0, "Refused by the test");
    m_window->on_systemTrayQuit();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QVERIFY2(sinceQuit.elapsed() < heldMs, "the quit waited for the held answer");
    QVERIFY(!m_window->trayIcon());
    QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("RemoveUserFromConferenceViewer").size(), 1, kWaitMs);
    // The held answer comes and changes nothing.
    m_control.qvstub_setDelay(name.constData(), 0);
    QTest::qWait(qMax(0, heldMs + 1000 - int(sinceQuit.elapsed())));
    QCOMPARE(m_control.calls("RemoveUserFromConferenceViewer").size(), 1);
    QCOMPARE(m_window->quits, 1);
  }

  void restartFails_data() {
    QTest::addColumn<bool>("answered");
    QTest::newRow("refused") << true;
    QTest::newRow("unanswered") << false;
  }

  // A restart after a pause that the server refuses or leaves unanswered
  // leaves the bar showing the share paused, ready to start it again.
  void restartFails() {
    QFETCH(bool, answered);
    QVERIFY(launchToPicker());
    QVERIFY(shareFirstScreen());
    QPointer<ScreenShareDialog> bar = m_window->sharingBar();
    auto *button = bar->findChild<QPushButton *>("screenSharingHide");
    auto *text = bar->findChild<QLabel *>("screenSharingText");
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWaitMs);

    const int limit = Timings::instance().remotePresenterAnswerTimeoutMs;
    Timings::instance().remotePresenterAnswerTimeoutMs = 1500;
    auto restoreLimit = qScopeGuard([limit] { Timings::instance().remotePresenterAnswerTimeoutMs = limit; });
    if (answered)
      m_control.qvstub_scriptAnswer("StartSession", 200, 0, "Refused by the test");
    else
      m_control.qvstub_setDelay("StartSession", 4000);
    QSignalSpy starts(m_controller, &PlixConference::sig_sessionStarted);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    SharingOptionsDialog *picker = m_window->sharePicker();
    QVERIFY(pickTile(picker, "Screen 1"));
    QTest::mouseClick(picker->findChild<QPushButton *>("shareButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWaitMs);
    QCOMPARE(text->text(), QString("SCREEN SHARING OFF"));
    QCOMPARE(m_share.qvstub_screenShareHandle(), 0);
    QCOMPARE(m_window->quits, 0);
    if (!answered) {
      // A start that still comes is taken: the share runs again.
      m_control.qvstub_setDelay("StartSession", 0);
      QVERIFY(starts.wait(kWaitMs));
      QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(m_window->sharingBar() &&
                                   m_window->sharingBar()->findChild<QLabel *>("screenSharingText")->text() ==
                                       "SCREEN SHARING ON",
                               kWaitMs);
      return;
    }
    // The bar starts it again.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
    QVERIFY(shareFirstScreen());
  }

  // One alert per loss of the network, the share paused meanwhile; one
  // server alert within a minute; the time limit ends the session once.
  void networkAndServerTroubles() {
    QVERIFY(launchToPicker());
    QVERIFY(shareFirstScreen());
    HomeTesting::AlertAnswerer answerer;
    const QString noInternet = "Unable to connect to the Internet.\nPlease check and try again.";
    emit m_controller->sig_NetworkChanged(false, false);
    emit m_controller->sig_NetworkChanged(false, false);
    QTRY_VERIFY_WITH_TIMEOUT(!m_share.qvstub_screenShareSending(), kWaitMs);
    emit m_controller->sig_NetworkChanged(true, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_share.qvstub_screenShareSending(), kWaitMs);

    emit m_controller->sig_serverConnectivityError(0);
    emit m_controller->sig_serverConnectivityError(0);
    QTest::qWait(1000);
    QStringList seen;
    for (const HomeTesting::SeenAlert &alert : answerer.seen()) seen << alert.description;
    // The answerer may meet both at once, in either order.
    seen.sort();
    QCOMPARE(seen, QStringList({"Unable to connect to meeting server", noInternet}));
    QCOMPARE(m_window->quits, 0);

    emit m_controller->sig_serverConnectivityError(403);
    emit m_controller->sig_serverConnectivityError(403);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->quits, 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 3, kWaitMs);
    QVERIFY(answerer.seen().last().description.startsWith("Time Limit Reached"));
    QTest::qWait(300);
    QCOMPARE(answerer.seen().size(), 3);
  }

  void sessionEvents_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("stopsShare");
    QTest::newRow("lock") << "lock" << true;
    QTest::newRow("the desktop's own lock") << "lockedHint" << true;
    QTest::newRow("switched away") << "inactive" << true;
    QTest::newRow("suspend") << "sleep" << true;
    QTest::newRow("unlock") << "unlock" << false;
    QTest::newRow("wake-up") << "wake" << false;
  }

  // Lock, a switch away from the session and sleep stop the share and tell
  // the viewer, and the bar shows the share paused, ready to start it
  // again; the others leave the share running.
  void sessionEvents() {
    QFETCH(QString, event);
    QFETCH(bool, stopsShare);
    QVERIFY(launchToPicker());
    QVERIFY(shareFirstScreen());
    QPointer<ScreenShareDialog> bar = m_window->sharingBar();
    auto *barText = bar->findChild<QLabel *>("screenSharingText");
    QCOMPARE(barText->text(), QString("SCREEN SHARING ON"));
    if (event == "lock") m_logind.lockSession(true);
    if (event == "lockedHint") m_logind.setLockedHint(true);
    if (event == "inactive") m_logind.setSessionActive(false);
    if (event == "sleep") m_logind.announceSleep(true);
    if (event == "unlock") m_logind.lockSession(false);
    if (event == "wake") m_logind.announceSleep(false);
    if (stopsShare) {
      QTRY_COMPARE_WITH_TIMEOUT(m_share.qvstub_screenShareHandle(), 0, kWaitMs);
      QTRY_VERIFY_WITH_TIMEOUT(m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"), kWaitMs);
    } else {
      QTest::qWait(500);
      QVERIFY(m_share.qvstub_screenShareSending());
      QVERIFY(!m_viewer->hasReceived("STATUS|SCREEN_SHARE_STOPPED"));
    }
    // The computer sleeps once the share has ended.
    if (event == "sleep") QTRY_COMPARE_WITH_TIMEOUT(m_logind.heldDelays(), 0u, kWaitMs);
    if (event == "inactive") m_logind.setSessionActive(true);
    if (event == "sleep") m_logind.announceSleep(false);
    QVERIFY(bar);
    QCOMPARE(barText->text(), QString(stopsShare ? "SCREEN SHARING OFF" : "SCREEN SHARING ON"));
    if (stopsShare) {
      auto *button = bar->findChild<QPushButton *>("screenSharingHide");
      QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWaitMs);
      QTest::mouseClick(button, Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(m_window->sharePicker() && m_window->sharePicker()->isVisible(), kWaitMs);
      QCOMPARE(m_share.qvstub_screenShareHandle(), 0);  // nothing stopped twice or started unasked
    }
    QCOMPARE(m_window->quits, 0);
  }

  // Coming back to the session asks for the viewer's details again, which
  // opens the channel to the viewer anew.
  void switchedBackAsksAgain() {
    QVERIFY(launchToPicker());
    QTRY_COMPARE_WITH_TIMEOUT(viewerGot("STATUS|APPLICATION_LAUNCH"), 1, kWaitMs);
    m_logind.setSessionActive(false);
    m_logind.setSessionActive(true);
    QTRY_COMPARE_WITH_TIMEOUT(viewerGot("STATUS|APPLICATION_LAUNCH"), 2, kWaitMs);
    QCOMPARE(m_window->quits, 0);
  }
};

QTEST_MAIN(TestRemotePresenterWindow)
#include "tst_remotepresenterwindow.moc"
