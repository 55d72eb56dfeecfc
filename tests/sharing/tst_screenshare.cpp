// The screen-share controller against the engine's simulated share: the
// start road (initialise, then start) with the configuration the engine
// receives, frames looping back to a shared-screen viewer, pause and resume,
// events, statistics and proxy prompts relayed, the stop; and a controller
// without the engine.

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include "enginecontrol.h"
#include "screensharecontrol.h"
#include "sharing/monitorwin.h"
#include "sharing/screenshareoperations.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "testsupport.h"
#include "videocontrol.h"

namespace {

ConferenceInfo meeting() {
  ConferenceInfo info;
  info.meetingId = "5550001";
  info.self.participantId = 42;
  MessagingChannelInfo channel;
  channel.text[0] = "pubnub";
  channel.text[2] = "https://ps.pubnub.example";
  channel.payloadSize = 16000;
  channel.type = 1;
  info.channels = {channel};
  return info;
}

MonitorDetails monitor(const QString &key) {
  MonitorDetails details;
  details.deviceId = details.screenName = details.friendlyName = key;
  details.isPrimary = true;
  return details;
}

}  // namespace

class TestScreenShare : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  ScreenShareControl m_shareControl;
  ConferenceInfo m_meeting = meeting();
  ScreenShareOperations *m_share = nullptr;

  bool startShare() {
    QSignalSpy started(m_share, &ScreenShareOperations::sig_screenShareStarted);
    m_share->ScreenShareInit(&m_meeting, {}, "808");
    return started.wait(5000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(TestSupport::installVideoEngine(m_control, m_video));
    QVERIFY(m_shareControl.resolve(m_control.library()));
    MonitorWin::setScreenSource([] { return QList<MonitorDetails>{monitor("SHARED-1")}; });
  }

  void init() {
    TestSupport::startOverVideo(m_control, m_video);
    m_video.qvstub_setVideoFramePeriod(-1);
    m_shareControl.qvstub_setScreenSharePattern(1);
    SettingsStores::open(SettingsStores::kUserStore)->clear();
    m_share = new ScreenShareOperations(nullptr);
  }

  void cleanup() {
    delete m_share;
    m_share = nullptr;
  }

  void startLoopsFramesBackAndStops() {
    SettingsStores::open(SettingsStores::kUserStore)->setValue("WindowID", 5151);
    QVERIFY(startShare());
    const QJsonArray init = m_control.calls("ScreenShareInit");
    QCOMPARE(init.size(), 1);
    const QJsonArray args = init.first().toObject().value("args").toArray();
    QCOMPARE(args.at(0).toString(), QString("5550001"));
    QCOMPARE(args.at(2).toString(), QString("808"));
    QCOMPARE(args.at(3).toString(), QString("1"));
    QCOMPARE(args.at(4).toString(), QString("5151"));
    QCOMPARE(args.at(5).toString(), QString("SHARED-1"));
    QCOMPARE(m_control.calls("ScreenShareStart").size(), 1);
    QVERIFY(m_shareControl.qvstub_screenShareSending());
    QTRY_VERIFY_WITH_TIMEOUT(m_shareControl.qvstub_screenShareFrames() > 0, 5000);

    QSignalSpy paused(m_share, &ScreenShareOperations::sig_screenSharePaused);
    m_share->ScreenSharePause();
    QVERIFY(paused.wait(2000));
    QVERIFY(!m_shareControl.qvstub_screenShareSending());
    QSignalSpy resumed(m_share, &ScreenShareOperations::sig_screenShareResumed);
    m_share->ScreenShareResume();
    QVERIFY(resumed.wait(2000));
    QVERIFY(m_shareControl.qvstub_screenShareSending());

    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    m_share->ScreenShareStop();
    QVERIFY(stopped.wait(2000));
    QCOMPARE(m_shareControl.qvstub_screenShareHandle(), 0);
  }

  void eventsStatisticsAndProxyPromptsAreRelayed() {
    QVERIFY(startShare());
    const int handle = m_shareControl.qvstub_screenShareHandle();
    QVERIFY(handle);
    m_video.qvstub_setVideoFramePeriod(0);
    QSignalSpy events(m_share, &ScreenShareOperations::sig_EventReceived);
    QSignalSpy statistics(m_share, &ScreenShareOperations::sig_StatsReceived);
    QVERIFY(m_video.qvstub_fireCameraEvent(handle, HEADER_SEND_FAILED, "header", "", ""));
    QVERIFY(m_video.qvstub_fireCameraStatistics(handle, 31));
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, 2000));
    QTRY_COMPARE(events.count(), 1);
    QCOMPARE(events.first().first().value<ScreenShareMessage>().eventCode, int(HEADER_SEND_FAILED));
    QTRY_VERIFY(statistics.count() >= 1);

    // The prompt waits for the receiver, then the engine reads the stored proxy.
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyType", 1);
    store->setValue("ProxyHost", "127.0.0.1");
    store->setValue("ProxyPort", 3128);
    store->sync();
    QStringList prompted;
    connect(
        m_share, &ScreenShareOperations::sig_ProxyRequired, this,
        [&prompted](QString user, QString password) {
          prompted << user << password;
          NetworkInterface::getInstance()->setProxyCredentials("carol", "s3cret");
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(m_video.qvstub_fireCameraProxyRequest(handle, 1, "old", "refused"));
    QTRY_COMPARE(prompted, QStringList({"old", "refused"}));
    char answer[1024] = {};
    QTRY_VERIFY(m_video.qvstub_proxyAnswer(handle, answer));
    QCOMPARE(QString(answer), QString("carol"));
    QCOMPARE(QString(answer + 512), QString("s3cret"));
    // A prompt of another kind is ignored.
    prompted.clear();
    QVERIFY(m_video.qvstub_fireCameraProxyRequest(handle, 0, "old", "refused"));
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, 2000));
    QCoreApplication::processEvents();
    QVERIFY(prompted.isEmpty());

    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    m_share->ScreenShareStop();
    QVERIFY(stopped.wait(2000));
  }

  // A change asked for while the engine still applies one neither makes
  // the GUI thread wait for it (an engine thread may be waiting for this
  // thread's proxy prompt) nor is lost: it follows once the first is done.
  // A stop meanwhile completes too, and the texts go after the change.
  void changesDuringAChangeFollowIt() {
    QVERIFY(startShare());
    QSignalSpy configured(m_share, &ScreenShareOperations::sig_screenShareConfigured);
    {
      GateOpener gate(m_control, "ScreenShareConfigure");
      m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigKeyFrame, nullptr, {});
      QVERIFY(m_control.qvstub_waitBlocked("ScreenShareConfigure", 1, 5000));
      m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigProxy, nullptr, {});
      m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigTokens, &m_meeting, {{"t", "token"}});
      QVERIFY(gate.release());
    }
    QTRY_COMPARE(configured.count(), 2);
    const QJsonArray calls = m_control.calls("ScreenShareConfigure");
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1).toObject().value("args").toArray().first().toString(),
             QString::number(ScreenShareOperations::eConfigProxy | ScreenShareOperations::eConfigTokens));

    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    {
      GateOpener gate(m_control, "ScreenShareConfigure");
      m_share->ScreenShareConfiguration(ScreenShareOperations::eConfigProxy, nullptr, {});
      QVERIFY(m_control.qvstub_waitBlocked("ScreenShareConfigure", 1, 5000));
      m_share->ScreenShareStop();
      QVERIFY(stopped.wait(5000));
      QVERIFY(gate.release());
    }
    QTRY_COMPARE(configured.count(), 3);
    QVERIFY(!m_share->runtimeConfiguration().proxyUser);
  }

  void stopDuringTheStart_data() {
    QTest::addColumn<QString>("heldStep");
    QTest::newRow("while setting up") << "ScreenShareInit";
    QTest::newRow("while starting") << "ScreenShareStart";
  }

  // A stop that comes while the engine still sets the share up or starts it
  // wins: the start reports nothing, the stop reports once, and the engine
  // is left sharing nothing.
  void stopDuringTheStart() {
    QFETCH(QString, heldStep);
    const QByteArray held = heldStep.toLatin1();
    QSignalSpy started(m_share, &ScreenShareOperations::sig_screenShareStarted);
    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    {
      GateOpener gate(m_control, held.constData());
      m_share->ScreenShareInit(&m_meeting, {}, "808");
      // The start waits for the set-up's completion on this thread.
      QVERIFY(QTest::qWaitFor([&] { return m_control.qvstub_waitBlocked(held.constData(), 1, 10); }, 5000));
      m_share->ScreenShareStop();
      m_share->ScreenShareStop();
      QVERIFY(gate.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 5000);
    QTest::qWait(300);
    QCOMPARE(started.count(), 0);
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(m_shareControl.qvstub_screenShareHandle(), 0);
    QVERIFY(!m_shareControl.qvstub_screenShareSending());
    // The engine ended what it had set up, after setting it up.
    QStringList steps;
    for (const QJsonValue &call : m_control.journal()) {
      const QString entry = call.toObject().value("entry").toString();
      if (entry.startsWith("ScreenShare")) steps << entry;
    }
    QCOMPARE(steps.filter("ScreenShareStop").size(), 1);
    QVERIFY2(steps.lastIndexOf("ScreenShareStop") > steps.lastIndexOf(heldStep), qPrintable(steps.join(',')));

    // The next share starts as usual.
    QVERIFY(startShare());
    QVERIFY(m_shareControl.qvstub_screenShareSending());
  }

  void startDuringTheStop_data() {
    QTest::addColumn<bool>("stopAgain");
    QTest::newRow("start") << false;
    QTest::newRow("start, then stop") << true;
  }

  // The reverse: a start that comes while the engine still stops the share
  // waits for the stop's report and then starts; a stop after it takes it
  // back. The engine ends up as the last request asked.
  void startDuringTheStop() {
    QFETCH(bool, stopAgain);
    QVERIFY(startShare());
    QSignalSpy started(m_share, &ScreenShareOperations::sig_screenShareStarted);
    QSignalSpy stopped(m_share, &ScreenShareOperations::sig_screenShareStopped);
    QStringList reports;
    connect(m_share, &ScreenShareOperations::sig_screenShareStarted, m_share, [&] { reports << "started"; });
    connect(m_share, &ScreenShareOperations::sig_screenShareStopped, m_share, [&] { reports << "stopped"; });
    {
      GateOpener gate(m_control, "ScreenShareStop");
      m_share->ScreenShareStop();
      QVERIFY(QTest::qWaitFor([&] { return m_control.qvstub_waitBlocked("ScreenShareStop", 1, 10); }, 5000));
      m_share->ScreenShareInit(&m_meeting, {}, "809");
      if (stopAgain) m_share->ScreenShareStop();
      QVERIFY(gate.release());
    }
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, 5000);
    if (!stopAgain) QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 5000);
    QTest::qWait(300);
    const QStringList expected = stopAgain ? QStringList{"stopped"} : QStringList{"stopped", "started"};
    QCOMPARE(reports, expected);
    QCOMPARE(m_shareControl.qvstub_screenShareSending(), !stopAgain);
    QCOMPARE(m_control.calls("ScreenShareInit").size(), stopAgain ? 1 : 2);
    if (stopAgain) return;
    // The set-up came after the stop, with the new session.
    QStringList steps;
    for (const QJsonValue &call : m_control.journal()) {
      const QString entry = call.toObject().value("entry").toString();
      if (entry.startsWith("ScreenShare")) steps << entry;
    }
    QVERIFY2(steps.lastIndexOf("ScreenShareInit") > steps.lastIndexOf("ScreenShareStop"), qPrintable(steps.join(',')));
    QCOMPARE(m_control.calls("ScreenShareInit").last().toObject().value("args").toArray().at(2).toString(),
             QString("809"));
  }

  void appHideStateReachesTheEngine() {
    m_share->ScreenShareSetAppHideState(ScreenShareOperations::eAppWindowsHidden);
    QCOMPARE(m_shareControl.qvstub_screenShareAppHideState(), 1);
    m_share->ScreenShareSetAppHideState(ScreenShareOperations::eAppWindowsShown);
    QCOMPARE(m_shareControl.qvstub_screenShareAppHideState(), 0);
  }
};

QTEST_MAIN(TestScreenShare)
#include "tst_screenshare.moc"
