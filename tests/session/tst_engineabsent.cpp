// Without the engine library nothing crashes; once it is there, the next
// set-up loads it.

#include <QTest>

#include "completionrecorder.h"
#include "enginecontrol.h"
#include "shell/engineloader.h"
#include "session/meetinginterface.h"
#include "shell/apppaths.h"
#include "testsupport.h"

class EngineAbsentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TestSupport::makeProgramFolder(QString(), "program-without-engine"); }

  void missingLibraryIsLoggedAndOperationsFailWithoutAnswer() {
    TestSupport::TraceCapture trace;
    auto *binding = new MeetingInterface();
    QVERIFY(binding->init(RestHandleConfig()));
    QCOMPARE(binding->handle(), 0);
    QVERIFY(trace.contains("2 MeetingInterface::LibInit Quorvantis library failed to load - "));

    CompletionRecorder recorder;
    binding->start(&MeetingInterface::GetAccountDetails, recorder.on("GetAccountDetails"), "demo@plix.example", "hash",
                   "", CallbackInfo_s());
    binding->start(&MeetingInterface::ListenInterruptNodeStart, recorder.on("ListenInterruptNodeStart"));
    QTRY_COMPARE(recorder.completions.size(), 2);
    QCOMPARE(recorder.result<ConferenceInfo *>("GetAccountDetails")->response.httpStatus, 0);
    QVERIFY(!binding->fileDownloadAbort());
    binding->changeProxySettings(RestProxySetting());
    binding->releaseRestHandle();
    binding->dispose();
    QVERIFY(!EngineLoader::startTraceLog(2, TestSupport::sandbox() + "/trace.log"));
  }

  void libraryAddedLaterIsLoadedByTheNextSetUp() {
    QVERIFY(TestSupport::installEngine(AppPaths::programFolder()));
    TestSupport::TraceCapture trace;
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    QVERIFY(trace.contains("2 MeetingInterface::LibInit Quorvantis library loaded successfully"));
    QVERIFY(binding->handle() > 0);
    CompletionRecorder recorder;
    binding->start(&MeetingInterface::RecoverPasswordfromUsername, recorder.on("RecoverPasswordfromUsername"),
                   "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(recorder.completions.size(), 1);
    QCOMPARE(recorder.result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
    binding->releaseRestHandle();
    binding->dispose();
  }
};

QTEST_GUILESS_MAIN(EngineAbsentTest)
#include "tst_engineabsent.moc"
