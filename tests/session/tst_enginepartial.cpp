// An engine that lacks some entry points: only their operations fail.

#include <QFile>
#include <QTest>

#include "completionrecorder.h"
#include "enginecontrol.h"
#include "shell/engineloader.h"
#include "session/meetinginterface.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"
#include "testsupport.h"

// Installs an engine with gaps, quorvantis_partial, and checks that each gap stays local. The
// first function starts three operations on one binding and expects all of them to complete, with
// status 0 for the two that fail and 200 for the one whose entry point is present. The second asks
// for a trace log that this engine cannot provide and expects logging to stay off.
class EnginePartialTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QString folder = TestSupport::makeProgramFolder(QString(), "program-with-partial-engine");
    QVERIFY(TestSupport::installEngine(folder, "quorvantis_partial"));
  }

  void missingEntryPointFailsOnlyItsOwnOperation() {
    TestSupport::TraceCapture trace;
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    QVERIFY(binding->handle() > 0);
    QVERIFY(!binding->entryPoints().GetAccountDetails);
    QVERIFY(binding->entryPoints().RecoverPasswordfromUsername);

    CompletionRecorder recorder;
    binding->start(&MeetingInterface::GetAccountDetails, recorder.on("GetAccountDetails"), "demo@plix.example", "hash",
                   "", CallbackInfo_s());
    binding->start(&MeetingInterface::SetMeetingTopic, recorder.on("SetMeetingTopic"), "5550100001", "Topic",
                   CallbackInfo_s());
    // Started after the two failing operations on the same binding, so its status 200 also shows
    // that they did not disturb it.
    binding->start(&MeetingInterface::RecoverPasswordfromUsername, recorder.on("RecoverPasswordfromUsername"),
                   "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(recorder.completions.size(), 3);
    QCOMPARE(recorder.result<ConferenceInfo *>("GetAccountDetails")->response.httpStatus, 0);
    QCOMPARE(recorder.result<ServerResponse *>("SetMeetingTopic")->httpStatus, 0);
    QCOMPARE(recorder.result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
    QVERIFY(trace.contains("Quorvantis entry point GetAccountDetails is not available"));
    binding->releaseRestHandle();
    binding->dispose();
  }

  void missingTraceLogEntryPointsLeaveTheLogOff() {
    // Cleared first, so that the sink check below tells what startTraceLog did and not what was
    // set earlier.
    setTraceLogSink(nullptr);
    QVERIFY(!EngineLoader::startTraceLog(2, TestSupport::sandbox() + "/trace.log"));
    QVERIFY(!traceLogSink());
    // Has to return quietly with no sink set; the message is lost and no file appears.
    TRACE_LOG(LOG_SEVERITY_INFO, "dropped");
    QVERIFY(!QFile::exists(TestSupport::sandbox() + "/trace.log"));
  }
};

QTEST_GUILESS_MAIN(EnginePartialTest)
#include "tst_enginepartial.moc"
