// The statistics uploads against the engine's simulated service, on
// bindings of their own: each record goes out byte for byte with the
// meeting's identifiers, the meeting statistics take the interrupt
// channel's counters, and the refusals and answers.

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

#include "enginecontrol.h"
#include "session/meetinginterface.h"
#include "session/statisticsuploads.h"
#include "shell/apppaths.h"
#include "statisticstesting.h"
#include "testsupport.h"

using namespace StatisticsTesting;

namespace {

// An upper limit for a wait, not a pause: the waits that use it end as soon as their condition
// holds.
const int kWaitMs = 10000;

// Both numbers are JSON strings, not JSON numbers, and the default participant is the one
// selfParticipantId answers in init().
QString meetingJson(const QString &participantId = "42") {
  return QString(R"({"meetingId":"MTG-1","meetingNumber":"4711","participantId":"%1"})").arg(participantId);
}

// A journal argument holding a record's JSON, in a comparable form.
QString normalJson(const QString &text) {
  // Parsing and writing again removes differences in spacing and key order, because QJsonObject
  // keeps its keys sorted. Two texts with the same content then compare equal.
  return QString::fromUtf8(QJsonDocument::fromJson(text.toUtf8()).toJson(QJsonDocument::Compact));
}

}  // namespace

class StatisticsUploadsTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  // The bindings live for the whole run and are released in cleanupTestCase(), while m_uploads is
  // rebuilt for each test and reaches them only through the callbacks set in init().
  MeetingInterface *m_rest = nullptr;
  MeetingInterface *m_interrupt = nullptr;
  ConferenceInfo m_record;
  // The callbacks read these flags when they are called, so a test can change the situation
  // between the start of an upload and its answer.
  bool m_hasRecord = true;
  bool m_listenStopped = false;
  bool m_restGone = false;
  std::unique_ptr<StatisticsUploads> m_uploads;

  // Returns the arguments of the index-th recorded call of an entry. With no such call the list is
  // empty, so callers that go on to take its first or last element must have established that the
  // call took place.
  QStringList arguments(const char *entry, int index = 0) {
    QStringList list;
    const QJsonArray calls = m_control.calls(entry);
    if (index < calls.size())
      for (const QJsonValue &value : calls.at(index).toObject().value("args").toArray()) list << value.toString();
    return list;
  }

 private slots:
  void initTestCase() {
    AppPaths::setProgramFolder(TestSupport::binDir());
    QVERIFY(m_control.load());
    m_rest = new MeetingInterface();
    m_rest->init(RestHandleConfig());
    m_interrupt = new MeetingInterface();
    m_interrupt->init(RestHandleConfig());
    m_record.meetingId = "MTG-1";
    m_record.properties.meetingNumericId = 4711;
    // The attendee comes first and has another number, so the 9 expected for the camera record
    // proves that the host is found by role and not by position. cameraWithoutHost() relies on the
    // host being last.
    ParticipantInfo attendee, host;
    attendee.role = "Attendee";
    attendee.secondParticipantNumber = 5;
    host.role = "Host";
    host.secondParticipantNumber = 9;
    m_record.meetingParticipants = {attendee, host};
  }

  void cleanupTestCase() {
    // The uploads go first, since their callbacks hand out the bindings that are disposed of next.
    m_uploads.reset();
    for (MeetingInterface *binding : {m_rest, m_interrupt}) {
      binding->releaseRestHandle();
      binding->dispose();
    }
  }

  // Qt Test runs this before each test and each data row. The tests compare absolute numbers of
  // recorded calls, so the journal has to start afresh.
  void init() {
    m_control.qvstub_reset();
    m_hasRecord = true;
    m_listenStopped = false;
    m_restGone = false;
    StatisticsMeeting meeting;
    meeting.record = [this]() -> const ConferenceInfo * { return m_hasRecord ? &m_record : nullptr; };
    meeting.selfParticipantId = [] { return 42; };
    meeting.restBinding = [this] { return m_restGone ? nullptr : m_rest; };
    meeting.interruptBinding = [this] { return m_interrupt; };
    meeting.listenStopped = [this] { return m_listenStopped; };
    meeting.sharingSessionId = [] { return std::string("share-7"); };
    // A new object for each test also drops any upload still marked as running, which would
    // otherwise make the next one of its kind be refused.
    m_uploads = std::make_unique<StatisticsUploads>(meeting, nullptr);
  }

  void eachRecordGoesOutWithTheMeeting_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("meetingArguments");
    // The number given to patterned() must match the one used for the same entry in the test body,
    // because the expected hex text is built from it separately. The seeds differ between rows, so
    // records cannot be confused.
    QTest::newRow("meeting") << "UploadMeetingStatistics" << hexOf(patterned<MeetingStatistics>(1))
                             << QStringList({"MTG-1", "4711", "42"});
    QTest::newRow("audio call") << "UploadAudioCallStatistics" << hexOf(patterned<AudioCallStatistics>(2))
                                << QStringList({"MTG-1", "4711", "42"});
    QTest::newRow("screen share") << "UploadScreenShareStatistics" << hexOf(patterned<ScreenShareStatistics>(3))
                                  << QStringList({meetingJson(), "share-7", "RemotePresenter_5"});
    QTest::newRow("camera") << "UploadVideoTransmitStatistics" << hexOf(patterned<ScreenShareStatistics>(4))
                            << QStringList({meetingJson(), "9"});
    // The test passes 2 and 17 with this record, and only the 17 is expected among the arguments
    // sent.
    QTest::newRow("participant video") << "UploadVideoReceiveStatistics"
                                       << hexOf(patterned<ScreenViewerStatistics>(5))
                                       << QStringList({meetingJson(), "17"});
    QTest::newRow("shared screen") << "UploadScreenShareStatisticsViewer"
                                   << hexOf(patterned<ScreenViewerStatistics>(6))
                                   << QStringList({meetingJson(), "share-7"});
  }
  void eachRecordGoesOutWithTheMeeting() {
    QFETCH(QString, entry);
    QFETCH(QString, record);
    QFETCH(QStringList, meetingArguments);
    using S = StatisticsUploads;
    // The shared screen's viewer record has no entry here, so for that row there is no signal to
    // wait for and the recorded call is the only evidence.
    const QMap<QString, void (S::*)()> acceptedSignals = {
        {"UploadMeetingStatistics", &S::sig_UploadMeetingStatistics},
        {"UploadAudioCallStatistics", &S::sig_UploadAudioCallStatistics},
        {"UploadScreenShareStatistics", &S::sig_UploadScreenShareStatistics},
        {"UploadVideoTransmitStatistics", &S::sig_UploadVideoTransmitStatistics},
        {"UploadVideoReceiveStatistics", &S::sig_UploadVideoReceiveStatistics}};
    std::unique_ptr<QSignalSpy> done;
    // The spy must exist before the upload starts, as it sees only what is emitted after its
    // creation.
    if (acceptedSignals.contains(entry)) done = std::make_unique<QSignalSpy>(m_uploads.get(), acceptedSignals[entry]);
    if (entry == "UploadMeetingStatistics") m_uploads->uploadMeetingStatistics(patterned<MeetingStatistics>(1));
    if (entry == "UploadAudioCallStatistics") m_uploads->uploadAudioCallStatistics(patterned<AudioCallStatistics>(2));
    if (entry == "UploadScreenShareStatistics")
      m_uploads->uploadScreenShareStatistics(patterned<ScreenShareStatistics>(3), "RemotePresenter_5");
    if (entry == "UploadVideoTransmitStatistics")
      m_uploads->uploadVideoTransmitStatistics(patterned<ScreenShareStatistics>(4));
    if (entry == "UploadVideoReceiveStatistics")
      m_uploads->uploadVideoReceiveStatistics(patterned<ScreenViewerStatistics>(5), 2, 17);
    if (entry == "UploadScreenShareStatisticsViewer")
      m_uploads->uploadScreenShareViewerStats(patterned<ScreenViewerStatistics>(6));
    if (done) QVERIFY(done->wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls(entry).size(), 1, kWaitMs);
    QStringList sent = arguments(qPrintable(entry));
    // Taking the record off the front leaves the meeting arguments, which are compared as a list.
    // Where the first of them is JSON, both sides are brought to the same form beforehand.
    QCOMPARE(sent.takeFirst(), record);
    if (sent.first().startsWith('{')) sent.first() = normalJson(sent.first());
    if (meetingArguments.first().startsWith('{')) meetingArguments.first() = normalJson(meetingArguments.first());
    QCOMPARE(sent, meetingArguments);
  }

  void cameraWithoutHost() {
    // Without a host the record still goes out, with -1 in place of the host's number.
    m_record.meetingParticipants.back().role = "Attendee";
    m_uploads->uploadVideoTransmitStatistics(ScreenShareStatistics());
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("UploadVideoTransmitStatistics").size(), 1, kWaitMs);
    QCOMPARE(arguments("UploadVideoTransmitStatistics").last(), QString("-1"));
    // m_record is filled once for the whole run, so the role has to be put back for the tests that
    // follow.
    m_record.meetingParticipants.back().role = "Host";
  }

  // The newest record is the one uploaded, with the channel's counters in
  // its last 40 bytes; one query at a time.
  void meetingStatisticsTakeTheChannelCounters() {
    QSignalSpy uploaded(m_uploads.get(), &StatisticsUploads::sig_UploadMeetingStatistics);
    // The closed gate holds the first query inside the service. Waiting until it is blocked
    // guarantees that the second request arrives during the query and not after it.
    m_control.qvstub_setGate("GetCommChannelStatistics", 1);
    m_uploads->getCommonStatistics(patterned<MeetingStatistics>(10));
    QVERIFY(m_control.qvstub_waitBlocked("GetCommChannelStatistics", 1, kWaitMs));
    const MeetingStatistics newer = patterned<MeetingStatistics>(20);
    m_uploads->getCommonStatistics(newer);
    m_control.qvstub_setGate("GetCommChannelStatistics", 0);
    QVERIFY(uploaded.wait(kWaitMs));
    QCOMPARE(m_control.calls("GetCommChannelStatistics").size(), 1);
    // The counters must be asked for on the interrupt binding's handle, although the record itself
    // goes out as a meeting upload.
    QCOMPARE(m_control.calls("GetCommChannelStatistics").at(0).toObject().value("handle").toInt(),
             m_interrupt->handle());
    QCOMPARE(m_control.calls("UploadMeetingStatistics").size(), 1);
    const QByteArray sent = QByteArray::fromHex(arguments("UploadMeetingStatistics").first().toLatin1());
    // The bytes before offset 152 must come from the second record. The counters fill the 40 bytes
    // after it, so they are left out here and compared separately below.
    QCOMPARE(sent.left(152), QByteArray::fromHex(hexOf(newer).toLatin1()).left(152));
    CommChannelStatistics counters;
    std::memcpy(&counters, sent.constData() + 152, sizeof counters);
    QCOMPARE(counters.counters[0], 1);
    QCOMPARE(counters.counters[3], 4);
    QCOMPARE(counters.value, 0x0102030405060708LL);
    QCOMPARE(counters.block[15], uint8_t(0xAF));
  }

  void refusals_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("logged");
    QTest::newRow("no meeting record") << "no record" << "pInfo is nullptr";
    QTest::newRow("listener told to stop") << "listen stopped"
                                           << "Function already in progress or MeetingInterface is nullptr";
    QTest::newRow("no main binding") << "no binding"
                                     << "Function already in progress or MeetingInterface is nullptr";
  }
  void refusals() {
    QFETCH(QString, situation);
    QFETCH(QString, logged);
    m_hasRecord = situation != "no record";
    m_listenStopped = situation == "listen stopped";
    m_restGone = situation == "no binding";
    // The capture has to be in place before the uploads are called, as the refusal is recognised
    // by its log line.
    TestSupport::TraceCapture trace;
    m_uploads->uploadAudioCallStatistics(AudioCallStatistics());
    m_uploads->uploadMeetingStatistics(MeetingStatistics());
    // A call that must not happen gives nothing to wait for, so the test allows a fixed time in
    // which a wrongly started upload would appear.
    QTest::qWait(200);
    QCOMPARE(m_control.calls("UploadAudioCallStatistics").size() + m_control.calls("UploadMeetingStatistics").size(),
             0);
    QVERIFY2(trace.contains(logged), qPrintable(trace.lines().join('\n')));
  }

  // A second upload of a kind while one runs is lost; other kinds go on.
  void oneUploadOfAKindAtATime() {
    m_control.qvstub_setGate("UploadAudioCallStatistics", 1);
    QSignalSpy audio(m_uploads.get(), &StatisticsUploads::sig_UploadAudioCallStatistics);
    QSignalSpy meeting(m_uploads.get(), &StatisticsUploads::sig_UploadMeetingStatistics);
    m_uploads->uploadAudioCallStatistics(patterned<AudioCallStatistics>(1));
    // Only once the first upload is known to be held in the service is the second certain to
    // overlap it.
    QVERIFY(m_control.qvstub_waitBlocked("UploadAudioCallStatistics", 1, kWaitMs));
    m_uploads->uploadAudioCallStatistics(patterned<AudioCallStatistics>(2));
    m_uploads->uploadMeetingStatistics(MeetingStatistics());
    // The meeting upload finishes while the audio gate is still closed, which shows that the kinds
    // do not wait for each other.
    QVERIFY(meeting.wait(kWaitMs));
    m_control.qvstub_setGate("UploadAudioCallStatistics", 0);
    QVERIFY(audio.wait(kWaitMs));
    QTest::qWait(200);
    QCOMPARE(m_control.calls("UploadAudioCallStatistics").size(), 1);
    // The first record wins here, unlike in getCommonStatistics(), where a newer record replaces
    // the one waiting for the counters.
    QCOMPARE(arguments("UploadAudioCallStatistics").first(), hexOf(patterned<AudioCallStatistics>(1)));
  }

  void answers_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("bindingKept");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("failed");
    // Success needs both a good HTTP status and a good service status: 204 with 1 is accepted,
    // while 200 with 3 and 500 with 1 each fail on one of the two.
    QTest::newRow("accepted") << 204 << 1 << true << 1 << 0;
    QTest::newRow("refused by status") << 200 << 3 << true << 0 << 1;
    QTest::newRow("server error") << 500 << 1 << true << 0 << 1;
    // When the main binding has gone by the time the answer arrives, neither signal may be
    // emitted, even for an error.
    QTest::newRow("bindings released meanwhile") << 500 << 1 << false << 0 << 0;
  }
  void answers() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, bindingKept);
    QFETCH(int, accepted);
    QFETCH(int, failed);
    QSignalSpy acceptedSpy(m_uploads.get(), &StatisticsUploads::sig_UploadVideoTransmitStatistics);
    QSignalSpy failedSpy(m_uploads.get(), &StatisticsUploads::sig_UploadFailed);
    m_control.qvstub_scriptAnswer("UploadVideoTransmitStatistics", httpStatus, status, "refused");
    // The gate splits the upload in two. It must start with the binding present, or it would be
    // refused outright, and only then is the binding taken away before the answer is let through.
    m_control.qvstub_setGate("UploadVideoTransmitStatistics", 1);
    m_uploads->uploadVideoTransmitStatistics(ScreenShareStatistics());
    QVERIFY(m_control.qvstub_waitBlocked("UploadVideoTransmitStatistics", 1, kWaitMs));
    m_restGone = !bindingKept;
    m_control.qvstub_setGate("UploadVideoTransmitStatistics", 0);
    // A fixed wait, because one row expects no signal at all.
    QTest::qWait(300);
    QCOMPARE(acceptedSpy.count(), accepted);
    QCOMPARE(failedSpy.count(), failed);
    if (failed) QCOMPARE(failedSpy.first().first().value<ServerResponse>().httpStatus, httpStatus);
  }
};

// The signal spies and timed waits need an event loop, which the QCoreApplication made here
// provides without a display.
QTEST_GUILESS_MAIN(StatisticsUploadsTest)
#include "tst_statisticsuploads.moc"
