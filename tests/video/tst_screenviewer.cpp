// The stream-viewer controller against the engine's simulated streams: the
// records it hands over, frames pushed and pulled through the bounded queue,
// pointer positions and statistics, token and proxy changes, and stopping
// while the start still runs.

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "engine/quorvantis_entrypoints.h"
#include "enginecontrol.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/trustedcertificates.h"
#include "testsupport.h"
#include "video/screenviewer.h"
#include "video/screenvieweroperations.h"
#include "videocontrol.h"

namespace {

MessagingChannelInfo channel(const std::string &provider, const std::string &name, int type) {
  MessagingChannelInfo info;
  info.text[0] = provider;
  for (int i = 1; i < 11; ++i) info.text[i] = name + "-t" + std::to_string(i + 1);
  info.type = type;
  return info;
}

ConferenceInfo meeting(int frameRate) {
  ConferenceInfo info;
  info.meetingId = "7770001";
  info.properties.meetingNumericId = 31337;
  info.videoFrameRate = frameRate;
  info.channels = {channel("FireBase", "a", 0), channel("pubnub", "b", 1), channel("firebasex", "c", 1)};
  return info;
}

QStringList entries(char **array, int count) {
  QStringList list;
  for (int i = 0; i < count; ++i) list << (array && array[i] ? QString::fromUtf8(array[i]) : QString("<null>"));
  return list;
}

}  // namespace

class TestScreenViewer : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  ConferenceInfo m_meeting = meeting(30);
  ScreenViewerOperations *m_viewer = nullptr;

  int startViewer(int index, bool participantVideo, int streamParameter = 5) {
    QSignalSpy ready(m_viewer, &ScreenViewerOperations::sig_viewerInitComplete);
    m_viewer->ScreenViewerInit(&m_meeting, {}, index, participantVideo ? streamParameter : -1, participantVideo);
    if (!ready.wait(5000)) return 0;
    return m_video.qvstub_viewerHandle(index);
  }

 private slots:
  void initTestCase() {
    QVERIFY(TestSupport::installVideoEngine(m_control, m_video));
  }

  void init() {
    TestSupport::startOverVideo(m_control, m_video);
    m_meeting = meeting(30);
    m_viewer = new ScreenViewerOperations(nullptr);
  }

  // A viewer's stream closes on a pool thread once the viewer goes.
  void cleanup() {
    delete m_viewer;
    m_viewer = nullptr;
    QTRY_COMPARE(m_video.qvstub_streamViewers(), 0);
  }

  void participantRecordTakesEveryChannel() {
    QVERIFY(startViewer(12, true));
    const ScreenViewerConfig &config = m_viewer->viewerConfiguration();
    QCOMPARE(QString(config.viewerIndexText), QString("12"));
    QCOMPARE(QString(config.meetingId), QString("7770001"));
    QCOMPARE(QString(config.idText), QString("31337"));
    QCOMPARE(QString(config.resourcePath), TrustedCertificates::bundlePath());
    QCOMPARE(config.videoViewerMode, 1);
    QCOMPARE(config.channelCount, 3);
    QCOMPARE(config.primaryChannelIndex, 2);
    QCOMPARE(entries(config.channelTextArrays[0], 3), QStringList({"FireBase", "pubnub", "firebasex"}));
    QCOMPARE(entries(config.channelTextArrays[4], 3), QStringList({"a-t9", "b-t9", "c-t9"}));
    QCOMPARE(m_viewer->frameQueueBound(), 15);
  }

  void sharedScreenRecordTakesTheFirstPrimaryChannel_data() {
    QTest::addColumn<bool>("withPrimary");
    QTest::addColumn<QStringList>("providers");
    QTest::newRow("primary channel") << true << QStringList({"pubnub"});
    QTest::newRow("no primary channel") << false << QStringList({"<null>"});
  }
  void sharedScreenRecordTakesTheFirstPrimaryChannel() {
    QFETCH(bool, withPrimary);
    if (!withPrimary) m_meeting.channels = {channel("pubnub", "z", 0)};
    QVERIFY(startViewer(0, false));
    const ScreenViewerConfig &config = m_viewer->viewerConfiguration();
    QCOMPARE(config.channelCount, 1);
    QCOMPARE(config.primaryChannelIndex, 0);
    QTEST(entries(config.channelTextArrays[0], 1), "providers");
    QCOMPARE(config.videoViewerMode, 0);
  }

  // Participant frames wait in the queue, bounded by half the frame rate; a
  // rate of 0 or 1 is raised to a sane minimum instead of dropping every
  // frame, and one of thousands from the meeting details is bounded as the
  // camera bounds it (60) instead of queueing thousands of frames.
  void participantFramesArePulledFromABoundedQueue_data() {
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("bound");
    QTest::newRow("30 fps") << 30 << 15;
    QTest::newRow("0 fps") << 0 << 5;
    QTest::newRow("1 fps") << 1 << 5;
    QTest::newRow("5000 fps") << 5000 << 30;
    QTest::newRow("2,000,000 fps") << 2000000 << 30;
  }
  void participantFramesArePulledFromABoundedQueue() {
    QFETCH(int, frameRate);
    QFETCH(int, bound);
    m_meeting.videoFrameRate = frameRate;
    QSignalSpy pushed(m_viewer, &ScreenViewerOperations::sig_displayVideoFrame);
    const int handle = startViewer(3, true);
    QVERIFY(handle);
    RGBFrame frame;
    QVERIFY(!m_viewer->hasFrame());
    QVERIFY(!m_viewer->popFrame(frame));
    QVERIFY(!frame.pixels);
    QVERIFY(m_video.qvstub_fireViewerFrames(handle, bound + 1, 64, 32));
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, 5000));
    int taken = 0;
    while (m_viewer->popFrame(frame)) {
      QCOMPARE(frame.width, 64);
      QCOMPARE(frame.height, 32);
      QVERIFY(frame.pixels);
      ++taken;
    }
    QCOMPARE(taken, bound);
    QCoreApplication::processEvents();
    QCOMPARE(pushed.count(), 0);
  }

  void sharedScreenPushesFramesPointerAndStatistics() {
    QSignalSpy frames(m_viewer, &ScreenViewerOperations::sig_displayFrame);
    QSignalSpy pointer(m_viewer, &ScreenViewerOperations::sig_mousePayload);
    QSignalSpy statistics(m_viewer, &ScreenViewerOperations::sig_uploadViewerStatistics);
    const int handle = startViewer(0, false);
    QVERIFY(handle);
    QVERIFY(m_video.qvstub_fireViewerFrames(handle, 2, 80, 60));
    QVERIFY(m_video.qvstub_fireViewerMouse(handle, 11, 22, 9));
    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 1234));
    QTRY_COMPARE(frames.count(), 2);
    QCOMPARE(frames.first().at(1).toInt(), 80);
    QTRY_COMPARE(pointer.count(), 1);
    const auto payload = pointer.first().first().value<MousePayload>();
    QCOMPARE(payload.x, 11);
    QCOMPARE(payload.y, 22);
    QCOMPARE(payload.sequenceNumber, qint64(9));
    QTRY_COMPARE(statistics.count(), 1);
    int marker = 0;
    std::memcpy(&marker, statistics.first().first().value<VPXPacketStatsData>().bytes, sizeof marker);
    QCOMPARE(marker, 1234);
  }

  void participantStatisticsCarryIndexAndStream() {
    QSignalSpy statistics(m_viewer, &ScreenViewerOperations::sig_uploadVideoReceiveStatistics);
    const int handle = startViewer(8, true, 77);
    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 1));
    QTRY_COMPARE(statistics.count(), 1);
    QCOMPARE(statistics.first().at(3).toInt(), 8);
    QCOMPARE(statistics.first().at(4).toInt(), 77);
  }

  // Only Firebase channels (any letter case, nothing more) get tokens.
  void tokenChangeFillsFirebaseChannels() {
    QVERIFY(startViewer(4, true));
    m_viewer->ScreenViewerChangeAuthToken(&m_meeting, {{"a-t10", "tok-a"}, {"c-t10", "tok-c"}});
    const ViewerAuthTokens &tokens = m_viewer->viewerAuthTokens();
    QCOMPARE(tokens.channelCount, 3);
    QCOMPARE(entries(tokens.primaryTokens, 3), QStringList({"tok-a", "<null>", "<null>"}));
    QCOMPARE(entries(tokens.secondaryTokens, 3), QStringList({"tok-a", "<null>", "<null>"}));
    QCOMPARE(m_control.calls("ScreenViewerChangeAuthToken").size(), 1);
  }

  void proxyPromptAndOtherHttpErrors() {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyType", 1);
    store->setValue("ProxyHost", "127.0.0.1");
    store->setValue("ProxyPort", 3128);
    store->sync();
    QStringList asked;
    connect(
        m_viewer, &ScreenViewerOperations::sig_ProxyRequired, this,
        [&](QString user, QString password) {
          asked << user << password;
          NetworkInterface::getInstance()->setProxyCredentials(QString(600, 'v'), "pw");
        },
        Qt::BlockingQueuedConnection);
    QSignalSpy errors(m_viewer, &ScreenViewerOperations::sig_HTTPError);
    const int handle = startViewer(0, false);
    QVERIFY(m_video.qvstub_fireViewerHttpError(handle, 407, "was-user", "was-pass"));
    char answer[1024] = {};
    QTRY_VERIFY(m_video.qvstub_proxyAnswer(handle, answer));
    QCOMPARE(asked, QStringList({"was-user", "was-pass"}));
    QCOMPARE(QString::fromUtf8(answer), QString(511, 'v'));
    QCOMPARE(QString::fromUtf8(answer + 512), QString("pw"));
    QVERIFY(m_video.qvstub_fireViewerHttpError(handle, 503, "", ""));
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toInt(), 503);
    store->remove("ProxyType");
  }

  // A viewer deleted while the engine's thread waits in a proxy prompt
  // answers the prompt first: the engine's thread goes on with what the
  // user gave, and nothing of the deleted viewer is used afterwards.
  void deletingAViewerAnswersAPromptUnderWay() {
    QStringList asked;
    connect(
        m_viewer, &ScreenViewerOperations::sig_ProxyRequired, this,
        [&](QString user, QString) {
          asked << user;
          NetworkInterface::getInstance()->setProxyCredentials("given", "pw");
        },
        Qt::BlockingQueuedConnection);
    const int handle = startViewer(0, false);
    QVERIFY(m_video.qvstub_fireViewerHttpError(handle, 407, "was-user", "was-pass"));
    // The engine's thread is in the prompt's call by now; this thread has
    // not yet taken it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    delete m_viewer;
    m_viewer = nullptr;
    QCOMPARE(asked, QStringList{"was-user"});
  }

  void secondStopIsRefused() {
    QSignalSpy closed(m_viewer, &ScreenViewerOperations::sig_screenShareViewerUninitComplete);
    QVERIFY(startViewer(6, true));
    TestSupport::TraceCapture trace;
    m_viewer->ScreenViewerUnInit();
    m_viewer->ScreenViewerUnInit();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(closed.first().at(0).toInt(), 6);
    QCOMPARE(closed.first().at(1).toBool(), true);
    QCOMPARE(m_control.calls("ScreenViewerUnInit").size(), 1);
    QCOMPARE(m_video.qvstub_streamViewers(), 0);
  }

  // A stop asked for before the engine's start has returned closes the
  // stream with the handle the start gives; nothing stays open.
  void stopWhileStartingClosesTheRealStream() {
    QSignalSpy ready(m_viewer, &ScreenViewerOperations::sig_viewerInitComplete);
    QSignalSpy closed(m_viewer, &ScreenViewerOperations::sig_screenShareViewerUninitComplete);
    m_control.qvstub_setGate("ScreenViewerInit", 1);
    m_viewer->ScreenViewerInit(&m_meeting, {}, 9, 1, true);
    QVERIFY(m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 5000));
    m_viewer->ScreenViewerUnInit();
    m_control.qvstub_setGate("ScreenViewerInit", 0);
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(ready.count(), 1);
    const QJsonArray unInits = m_control.calls("ScreenViewerUnInit");
    QCOMPARE(unInits.size(), 1);
    QVERIFY(unInits.first().toObject().value("handle").toInt() >= 1000);
    QCOMPARE(m_video.qvstub_streamViewers(), 0);
  }

  // A viewer deleted while its stream runs closes it: the engine's threads
  // never call into the deleted object, whose frames stop with it.
  void deletingARunningViewerClosesTheStream() {
    m_video.qvstub_setVideoFramePeriod(2);
    QVERIFY(startViewer(0, false));
    QSignalSpy frames(m_viewer, &ScreenViewerOperations::sig_displayFrame);
    QTRY_VERIFY(frames.count() > 0);
    delete m_viewer;
    m_viewer = nullptr;
    QTRY_COMPARE(m_video.qvstub_streamViewers(), 0);
    QTest::qWait(20);
  }

  // The viewers' trace lines reach the engine's log whole, however long.
  void viewerTraceLinesAreNeverCut() {
    QVERIFY(startViewer(0, false));
    QTemporaryDir folder;
    const QString path = folder.filePath("viewer.log");
    auto start = reinterpret_cast<decltype(&ScreenShareLoggingStart)>(m_control.library().resolve("ScreenShareLoggingStart"));
    auto stop = reinterpret_cast<decltype(&ScreenShareLoggingStop)>(m_control.library().resolve("ScreenShareLoggingStop"));
    QVERIFY(start && stop);
    start(0, path.toUtf8().constData());
    const QByteArray text(5000, 'v');
    VIEWER_TRACE_LOG(LOG_SEVERITY_WARNING, "%s<end>", text.constData());
    stop();
    QFile log(path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    QVERIFY(written.contains("TestScreenViewer::viewerTraceLinesAreNeverCut"));
    QVERIFY(written.contains(text + "<end>"));
  }

  // The engine holds its init (it may wait there for a proxy prompt, which
  // needs the GUI thread): a stop and a new start, and the viewer's
  // deletion, return at once. The stop and the start follow the held init
  // in their order; the deleted viewer's stream is closed once the held init
  // has given its handle. A helper lets the init go after a while, so that a
  // call that waits ends the test instead of hanging it.
  void nothingWaitsForTheEngineInit() {
    QSignalSpy ready(m_viewer, &ScreenViewerOperations::sig_viewerInitComplete);
    QSignalSpy closed(m_viewer, &ScreenViewerOperations::sig_screenShareViewerUninitComplete);
    m_control.qvstub_setGate("ScreenViewerInit", 1);
    std::promise<void> returned;
    std::thread letGo([this, done = returned.get_future()] {
      m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 5000);
      done.wait_for(std::chrono::seconds(5));
      m_control.qvstub_setGate("ScreenViewerInit", 0);
    });
    m_viewer->ScreenViewerInit(&m_meeting, {}, 11, 1, true);
    QVERIFY(m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 5000));
    m_viewer->ScreenViewerUnInit();
    m_meeting.meetingId = "7770002";
    m_viewer->ScreenViewerInit(&m_meeting, {}, 11, 1, true);
    const bool heldAfterSecondStart = m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 0) != 0;
    returned.set_value();
    letGo.join();
    QVERIFY(heldAfterSecondStart);
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(closed.count(), 1);
    const QJsonArray inits = m_control.calls("ScreenViewerInit");
    QCOMPARE(inits.size(), 2);
    QCOMPARE(inits.last().toObject().value("args").toArray().at(1).toString(), QString("7770002"));
    QCOMPARE(m_control.calls("ScreenViewerUnInit").size(), 1);
    QCOMPARE(m_video.qvstub_streamViewers(), 1);

    m_control.qvstub_setGate("ScreenViewerInit", 1);
    std::promise<void> deleted;
    std::thread letGoAgain([this, done = deleted.get_future()] {
      m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 5000);
      done.wait_for(std::chrono::seconds(5));
      m_control.qvstub_setGate("ScreenViewerInit", 0);
    });
    auto *another = new ScreenViewerOperations(nullptr);
    another->ScreenViewerInit(&m_meeting, {}, 12, 1, true);
    QVERIFY(m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 5000));
    delete another;
    const bool heldAfterDeletion = m_control.qvstub_waitBlocked("ScreenViewerInit", 1, 0) != 0;
    deleted.set_value();
    letGoAgain.join();
    QVERIFY(heldAfterDeletion);
    QTRY_VERIFY(m_control.calls("ScreenViewerUnInit").size() == 2);
    QTRY_COMPARE(m_video.qvstub_viewerHandle(12), 0);
  }

  void reSubscribeReachesTheEngineEachTime() {
    const int handle = startViewer(0, false);
    m_viewer->ScreenViewerReSubscribe();
    m_viewer->ScreenViewerReSubscribe();
    QTRY_COMPARE(m_control.calls("ScreenViewerReSubscribe").size(), 2);
    QCOMPARE(m_control.calls("ScreenViewerReSubscribe").first().toObject().value("handle").toInt(), handle);
  }
};

QTEST_MAIN(TestScreenViewer)
#include "tst_screenviewer.moc"
