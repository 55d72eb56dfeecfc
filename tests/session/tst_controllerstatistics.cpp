// The session controller's statistics in the demo user's meeting, against
// the simulated service: every report reaches the service as its record
// with the meeting's identifiers; the audio call's record carries the host
// and the meeting text when the call is hung up; without the network only
// the stream viewers still report; a participant viewer's frame counters go
// with its report, and a stopped viewer reports only once more.

#include <QJsonDocument>
#include <QTest>

#include <cstring>

#include "controllertesting.h"
#include "fakenetworkmanager.h"
#include "session/plixconference.h"
#include "session/statisticsrecords.h"
#include "statisticstesting.h"
#include "videocontrol.h"

using namespace ControllerTesting;
using namespace StatisticsTesting;

namespace {

// Drives one controller, kept in a single demo meeting for the whole run, and reads back what the
// simulated engine journalled. initTestCase enters the meeting and keeps its identifiers; init
// empties the journal before each function and data row, so the counts stay exact. Records filled
// with numbered patterns go out through report() or the controller's own calls and are compared
// with the journalled arguments. Functions run in declaration order and share the controller, so
// the ones that start a chat or a viewer take it down again.
const int kWaitMs = 15000;

}  // namespace

class ControllerStatisticsTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  FakeNetworkManager m_networkManager;
  PlixConference *m_controller = nullptr;
  QStringList m_meetingTexts;  // meeting id, meeting number, own participant id
  // The same three identifiers for the uploads that pass them as one JSON argument. Every value is
  // a string, the numbers too, because a QJsonObject comparison tells "5" from 5.
  QJsonObject m_meetingRecord;

  // Reports one of each kind through the controller's slots.
  void report(const QString &kind) {
    // Each patterned() number from 1 to 9 belongs to one record, and the expected hex is rebuilt
    // from the same numbers further down, so a change here needs the same change there. A kind
    // that matches no line reports nothing.
    PlixConference *c = m_controller;
    if (kind == "meeting") c->on_MeetingStats(patterned<MeetingStatistics>(1));
    if (kind == "screen share") c->on_ScreenShareStats(patterned<ScreenShareStatistics>(2));
    if (kind == "camera") c->on_VideoTransmitStats(patterned<ScreenShareStatistics>(3));
    if (kind == "participant video")
      c->on_uploadVideoReceiveStatistics(patterned<VPXPacketStatsData>(4), patterned<MouseStatsData>(5),
                                         patterned<VPXDecoderStatsData>(6), 2, 17);
    if (kind == "shared screen")
      c->on_uploadViewerStatistics(patterned<VPXPacketStatsData>(7), patterned<MouseStatsData>(8),
                                   patterned<VPXDecoderStatsData>(9));
  }

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_networkManager.start(FakeNetworkManager::ConnectivityFull, FakeNetworkManager::StateConnectedGlobal));
    QVERIFY(prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_controller = PlixConference::getInstance();
    enterMeeting();
    const pConferenceInfo info = m_controller->getConferenceInfo();
    QVERIFY(info);
    // The order matters: the meeting, chat and audio call uploads carry these as separate
    // arguments after the record, and the tests compare the whole list at once.
    m_meetingTexts = QStringList{QString::fromStdString(info->meetingId),
                                 QString::number(info->properties.meetingNumericId),
                                 QString::number(m_controller->getSelfParticipantId())};
    QCOMPARE(m_meetingTexts.first(), QString(kDemoMeetingId));
    QVERIFY(m_controller->getSelfParticipantId() > 0);
    m_meetingRecord = {{"meetingId", m_meetingTexts[0]},
                       {"meetingNumber", m_meetingTexts[1]},
                       {"participantId", m_meetingTexts[2]}};
  }

  // Qt Test runs this before each data row as well. Clearing lets a row expect exactly one upload,
  // and restoring connectivity undoes what a withoutNetwork row left behind.
  void init() {
    m_control.qvstub_clearJournal();
    QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityFull));
  }

  void reportsReachTheService_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("record");
    // Arguments expected after the record and the JSON identifiers: screen share has 2, so its
    // upload must carry 2 + 2 = 4 in all. The meeting row's empty record and 0 go unused, as its
    // branch returns before they are compared.
    QTest::addColumn<int>("lastArguments");
    QTest::newRow("meeting") << "meeting" << "UploadMeetingStatistics" << QString() << 0;
    QTest::newRow("screen share") << "screen share" << "UploadScreenShareStatistics"
                                  << hexOf(patterned<ScreenShareStatistics>(2)) << 2;
    QTest::newRow("camera") << "camera" << "UploadVideoTransmitStatistics"
                            << hexOf(patterned<ScreenShareStatistics>(3)) << 1;
    QTest::newRow("participant video")
        << "participant video" << "UploadVideoReceiveStatistics"
        << hexOf(screenViewerStatistics(patterned<VPXPacketStatsData>(4), patterned<MouseStatsData>(5),
                                        patterned<VPXDecoderStatsData>(6), RenderCounters()))
        << 1;
    QTest::newRow("shared screen")
        << "shared screen" << "UploadScreenShareStatisticsViewer"
        << hexOf(screenViewerStatistics(patterned<VPXPacketStatsData>(7), patterned<MouseStatsData>(8),
                                        patterned<VPXDecoderStatsData>(9), RenderCounters()))
        << 1;
  }
  void reportsReachTheService() {
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(QString, record);
    QFETCH(int, lastArguments);
    report(kind);
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls(entry).size(), 1, kWaitMs);
    const QStringList sent = callArguments(m_control, entry);
    if (kind == "meeting") {
      // The chat engine's part, then the interrupt channel's counters.
      QCOMPARE(m_control.calls("GetCommChannelStatistics").size(), 1);
      const QByteArray bytes = QByteArray::fromHex(sent.first().toLatin1());
      // Only the first 152 bytes must come back unchanged. The four after them must hold 1 in
      // little-endian order, and whatever follows from offset 156 on is not compared.
      QCOMPARE(bytes.left(152), QByteArray::fromHex(hexOf(patterned<MeetingStatistics>(1)).toLatin1()).left(152));
      QCOMPARE(bytes.mid(152, 4), QByteArray::fromHex("01000000"));
      QCOMPARE(sent.mid(1), m_meetingTexts);
      return;
    }
    QCOMPARE(sent.first(), record);
    QCOMPARE(QJsonDocument::fromJson(sent.at(1).toUtf8()).object(), m_meetingRecord);
    QCOMPARE(sent.size(), 2 + lastArguments);
    if (kind == "participant video") QCOMPARE(sent.last(), QString("17"));
    if (kind == "camera") {
      // The demo user hosts the meeting: the host's second number, or -1.
      QVERIFY(QRegularExpression("^(-1|\\d+)$").match(sent.last()).hasMatch());
    }
  }

  // The meeting chat reports its statistics by itself while it runs, and
  // each report reaches the service with the chat's figures and the
  // interrupt channel's counters.
  void chatReportsItsOwnStatistics() {
    QSignalSpy chatUp(m_controller, &PlixConference::sig_chatInitCompleted);
    m_controller->chatInit();
    // wait() sees only signals emitted while it runs, so the completion must arrive through the
    // event loop after chatInit() has returned.
    QVERIFY(chatUp.wait(kWaitMs));
    m_control.qvstub_chatSetStatisticsPeriod(200);
    QTRY_VERIFY_WITH_TIMEOUT(m_control.calls("UploadMeetingStatistics").size() >= 2, kWaitMs);
    // Set back to 0 before going on, because the later withoutNetwork row for meetings expects no
    // upload of this kind at all.
    m_control.qvstub_chatSetStatisticsPeriod(0);
    const QStringList sent = callArguments(m_control, "UploadMeetingStatistics");
    const QByteArray bytes = QByteArray::fromHex(sent.first().toLatin1());
    QCOMPARE(bytes.size(), int(sizeof(MeetingStatistics)));
    MeetingStatistics statistics;
    std::memcpy(&statistics, bytes.constData(), sizeof statistics);
    QVERIFY(statistics.words[2] >= 1);  // the chat's "Online" at its start
    QCOMPARE(bytes.mid(152, 4), QByteArray::fromHex("01000000"));
    QCOMPARE(sent.mid(1), m_meetingTexts);
    QSignalSpy chatDown(m_controller, &PlixConference::sig_chatUnInitCompleted);
    m_controller->chatUnInit();
    QVERIFY(chatDown.wait(kWaitMs));
  }

  void audioCallRecordOnHangUp() {
    m_controller->hangupAudioCall();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("UploadAudioCallStatistics").size(), 1, kWaitMs);
    const QStringList sent = callArguments(m_control, "UploadAudioCallStatistics");
    QCOMPARE(sent.mid(1), m_meetingTexts);
    AudioCallStatistics record;
    const QByteArray bytes = QByteArray::fromHex(sent.first().toLatin1());
    QCOMPARE(bytes.size(), int(sizeof record));
    std::memcpy(&record, bytes.constData(), sizeof record);
    QCOMPARE(record.hostParticipantId, m_controller->getHostParticipant());
    const std::string meetingText = m_controller->getConferenceInfo()->meetingText;
    // At most the first 127 bytes of the meeting text are expected, so a 200-byte text would be
    // cut to 127. Reading the field as a C string relies on a terminating zero inside it.
    QCOMPARE(QByteArray(record.meetingText), QByteArray::fromStdString(meetingText.substr(0, 127)));
    QCOMPARE(QByteArray(record.rtpAddresses).right(2), QByteArray("->"));
  }

  // The frames shown since the viewer started go with its first report and
  // are forgotten then; once the viewer is stopping, its next report is its last.
  void participantViewerReports() {
    // Decodes the numbered upload, counted from 0. A record of the wrong size gives -1, which no
    // expected count equals, so the comparison fails instead of copying past the data.
    auto framesShown = [this](int upload) {
      const QByteArray bytes =
          QByteArray::fromHex(callArguments(m_control, "UploadVideoReceiveStatistics", upload).first().toLatin1());
      ScreenViewerStatistics record;
      if (bytes.size() != int(sizeof record)) return -1;
      std::memcpy(&record, bytes.constData(), sizeof record);
      return int(record.framesShown);
    };
    auto uploads = [this] { return m_control.calls("UploadVideoReceiveStatistics").size(); };
    // Set before the viewer starts, so that only the four frames fired below count; the exact 3
    // and 0 depend on that.
    m_video.qvstub_setVideoFramePeriod(0);
    QVERIFY(m_controller->initializeRemoteVideoViewer(6, 3));
    QTRY_VERIFY_WITH_TIMEOUT(m_video.qvstub_viewerHandle(6) != 0, kWaitMs);
    const int handle = m_video.qvstub_viewerHandle(6);
    QVERIFY(m_video.qvstub_fireViewerFrames(handle, 4, 16, 16));
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, kWaitMs));
    RGBFrame frame;
    int fetched = 0;
    // Each turn runs the event loop until one frame can be fetched, and the loop gives up at the
    // first wait that times out, leaving fetched below 4.
    while (fetched < 4 && QTest::qWaitFor([&] { return m_controller->fetchViewerFrame(6, frame); }, kWaitMs))
      ++fetched;
    QCOMPARE(fetched, 4);

    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 1));
    QTRY_COMPARE_WITH_TIMEOUT(uploads(), 1, kWaitMs);
    QCOMPARE(framesShown(0), 3);  // counted from the first frame on
    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 2));
    QTRY_COMPARE_WITH_TIMEOUT(uploads(), 2, kWaitMs);
    QCOMPARE(framesShown(1), 0);

    // The closed gate holds the stop inside ScreenViewerUnInit, so the viewer stays in its
    // stopping state while reports 3 and 4 are fired at its handle. Report 3 still goes out and 4
    // is dropped.
    m_control.qvstub_setGate("ScreenViewerUnInit", 1);
    m_controller->uninitRemoteVideoViewer(6);
    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 3));
    QTRY_COMPARE_WITH_TIMEOUT(uploads(), 3, kWaitMs);
    QVERIFY(m_video.qvstub_fireViewerStatistics(handle, 4));
    // An upload that must not happen cannot be waited for, so a fixed pause gives it time to show
    // up before the count is checked.
    QTest::qWait(500);
    QCOMPARE(uploads(), 3);
    // Reopening the gate lets the stop finish; waiting for zero viewers then keeps this one out of
    // the rows that follow.
    m_control.qvstub_setGate("ScreenViewerUnInit", 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_streamViewers(), 0, kWaitMs);
  }

  // The viewers report without asking for the network; the others wait for it.
  void withoutNetwork_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("uploads");
    QTest::newRow("meeting") << "meeting" << "UploadMeetingStatistics" << 0;
    QTest::newRow("screen share") << "screen share" << "UploadScreenShareStatistics" << 0;
    QTest::newRow("camera") << "camera" << "UploadVideoTransmitStatistics" << 0;
    QTest::newRow("participant video") << "participant video" << "UploadVideoReceiveStatistics" << 1;
    QTest::newRow("shared screen") << "shared screen" << "UploadScreenShareStatisticsViewer" << 1;
    QTest::newRow("audio call") << "audio call" << "UploadAudioCallStatistics" << 0;
  }
  void withoutNetwork() {
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(int, uploads);
    QVERIFY(m_networkManager.setConnectivity(FakeNetworkManager::ConnectivityNone));
    // The controller learns of the change asynchronously; a report made sooner could still find
    // the network available and be uploaded.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->isNetworkAvailable(), kWaitMs);
    if (kind == "audio call")
      m_controller->hangupAudioCall();
    else
      report(kind);
    QTest::qWait(500);
    QCOMPARE(m_control.calls(entry).size(), uploads);
  }
};

QTEST_MAIN(ControllerStatisticsTest)
#include "tst_controllerstatistics.moc"
