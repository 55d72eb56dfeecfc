// Recording of the meeting through the session controller, against the
// engine's simulated service: the confirmed state, the service's busy and
// stop-failed answers, and requests that cross.

#include <QTest>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "testsupport.h"

using namespace ControllerTesting;

namespace {

// Drives the controller's recording calls against the engine stub and checks what the windows
// would hear, the state the controller reports and the calls that reach the engine. The recording
// signals are noted in one shared list, so a single comparison covers which came, how often and in
// what order. Each test enters a meeting before it asks for a recording; init empties the list and
// connects the signals, and cleanup disconnects them.
const int kWaitMs = 15000;
const char kBusy[] = "Recording server is currently busy.\r\nPlease try after some time.";

// Handed to loadServiceData to edit the service's data: with no recorders, a start gets the busy
// answer.
void withoutRecorders(QJsonObject &data) { data.insert("recorders", 0); }

}  // namespace

class ControllerRecordingTest : public QObject {
  Q_OBJECT

 private:
  // The home window resets the meeting's state when it enters a meeting.
  void enterNewMeeting() {
    enterMeeting();
    m_controller->initMeetingState();
  }

  // The order in which the windows hear of the recording.
  void recordSignals() {
    // The test object is the context of each connection, which lets cleanup drop them all by
    // receiver.
    connect(m_controller, &PlixConference::sig_StartMeetingRecordingComplete, this,
            [this] { m_heard << "started"; });
    connect(m_controller, &PlixConference::sig_StopMeetingRecordingComplete, this, [this] { m_heard << "stopped"; });
    connect(m_controller, &PlixConference::sig_RecordingAPIFailed, this, [this] { m_heard << "failed"; });
    connect(m_controller, &PlixConference::sig_restApiError, this,
            [this](QString text) { m_heard << "error: " + text; });
  }

  EngineControl m_control;
  PlixConference *m_controller = nullptr;
  // Grows until cleared, so a comparison must name all that was heard since the last clear.
  QStringList m_heard;

 private slots:
  void initTestCase() {
    QVERIFY(prepare(m_control));
    m_controller = PlixConference::getInstance();
  }

  void init() {
    startOver(m_control);
    m_heard.clear();
    recordSignals();
  }

  void cleanup() {
    // The controller outlives each test and init connects again; without this the next test would
    // note every signal twice.
    disconnect(m_controller, nullptr, this, nullptr);
    m_controller->stopMeetingTimer();
  }

  void startAndStop() {
    enterNewMeeting();
    QVERIFY(!m_controller->isRecordingActive());
    m_controller->startMeetingRecording();
    QTRY_COMPARE_WITH_TIMEOUT(m_heard, QStringList({"started"}), kWaitMs);
    QVERIFY(m_controller->isRecordingActive());
    QCOMPARE(callArguments(m_control, "StartMeetingRecording"), QStringList({kDemoMeetingId, "70001"}));
    // Polled separately, because the started signal alone does not show that the conference info
    // has been updated.
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->getConferenceInfo()->properties.recordingStatus == 1, kWaitMs);

    m_controller->stopMeetingRecording();
    QTRY_COMPARE_WITH_TIMEOUT(m_heard, QStringList({"started", "stopped"}), kWaitMs);
    QVERIFY(!m_controller->isRecordingActive());
    QCOMPARE(callArguments(m_control, "StopMeetingRecording"), QStringList({kDemoMeetingId, "70001"}));
  }

  // The home window hears of the failure first, then the user's text; the
  // state stays what the server last confirmed.
  void serviceAnswers_data() {
    QTest::addColumn<bool>("recordingBefore");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("text");
    QTest::newRow("start while every recorder is busy") << false << true << kBusy;
    QTest::newRow("stop while not recording") << false << false << "Stop Recording Failed";
    QTest::newRow("start refused to a non-host") << false << true << "Accout Not Autherised";
    QTest::newRow("stop refused to a non-host") << true << false << "Accout Not Autherised";
  }

  void serviceAnswers() {
    QFETCH(bool, recordingBefore);
    QFETCH(bool, start);
    QFETCH(QString, text);
    // The expected text also selects the setup. The recorders must be gone before the start is
    // asked for.
    if (text == kBusy) QVERIFY(loadServiceData(m_control, withoutRecorders));
    enterNewMeeting();
    if (recordingBefore) {
      m_controller->startMeetingRecording();
      QTRY_COMPARE_WITH_TIMEOUT(m_heard, QStringList({"started"}), kWaitMs);
      m_heard.clear();
    }
    // The host changes only after any setup recording has started, since a non-host's start is
    // refused. In the last row the start succeeds, the stop is refused, and the recording must
    // still count as active.
    if (text.startsWith("Accout")) QVERIFY(m_control.qvstub_setMeetingHost(kDemoMeetingId, kGuestUser));
    start ? m_controller->startMeetingRecording() : m_controller->stopMeetingRecording();
    QTRY_COMPARE_WITH_TIMEOUT(m_heard, QStringList({"failed", "error: " + text}), kWaitMs);
    QCOMPARE(m_controller->isRecordingActive(), recordingBefore);
  }

  // A stop asked while the start still runs wins, whichever answer comes last.
  void stopWhileTheStartRuns_data() {
    QTest::addColumn<bool>("startAnsweredFirst");
    QTest::newRow("start answered first") << true;
    QTest::newRow("stop answered first") << false;
  }

  void stopWhileTheStartRuns() {
    QFETCH(bool, startAnsweredFirst);
    enterNewMeeting();
    // A scripted success, because a stop that overtakes the start would otherwise get the failure
    // for not recording.
    m_control.qvstub_scriptAnswer("StopMeetingRecording", 200, 1, "");
    // Closed before the calls, so that both are held in the engine and the test decides which
    // answer comes first.
    m_control.qvstub_setGate("StartMeetingRecording", 1);
    m_control.qvstub_setGate("StopMeetingRecording", 1);
    m_controller->startMeetingRecording();
    m_controller->stopMeetingRecording();
    QVERIFY(m_control.qvstub_waitBlocked("StartMeetingRecording", 1, kWaitMs));
    QVERIFY(m_control.qvstub_waitBlocked("StopMeetingRecording", 1, kWaitMs));
    const char *first = startAnsweredFirst ? "StartMeetingRecording" : "StopMeetingRecording";
    const char *second = startAnsweredFirst ? "StopMeetingRecording" : "StartMeetingRecording";
    m_control.qvstub_setGate(first, 0);
    // The first answer must have arrived before the second gate opens, or the order would be left
    // to chance.
    QTRY_COMPARE_WITH_TIMEOUT(m_heard.size(), 1, kWaitMs);
    m_control.qvstub_setGate(second, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_heard.size(), 2, kWaitMs);
    QVERIFY(!m_heard.contains("failed"));
    // With the stop answered first, the late start answer must not turn the recording on again.
    QVERIFY(!m_controller->isRecordingActive());
  }

  void startTwiceQuickly() {
    enterNewMeeting();
    TestSupport::TraceCapture trace;
    m_control.qvstub_setGate("StartMeetingRecording", 1);
    m_controller->startMeetingRecording();
    // The first start is now held in the engine, so the second is sure to meet it in progress.
    QVERIFY(m_control.qvstub_waitBlocked("StartMeetingRecording", 1, kWaitMs));
    m_controller->startMeetingRecording();
    // Checked without waiting: the second start is turned down within the call itself.
    QVERIFY(trace.contains("Function already in progress or MeetingInterface is nullptr"));
    m_control.qvstub_setGate("StartMeetingRecording", 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_heard, QStringList({"started"}), kWaitMs);
    QCOMPARE(m_control.calls("StartMeetingRecording").size(), 1);
    QVERIFY(m_controller->isRecordingActive());
  }
};

QTEST_MAIN(ControllerRecordingTest)
#include "tst_controllerrecording.moc"
