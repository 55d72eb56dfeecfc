// Without the engine library nothing crashes; once it is there, the next
// set-up loads it.

#include <QTest>

#include "completionrecorder.h"
#include "enginecontrol.h"
#include "session/engineloader.h"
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
    binding->startGetAccountDetails("demo@plix.example", "hash", "", CallbackInfo_s(),
                                    recorder.on("GetAccountDetails"));
    binding->startListenInterruptNodeStart(recorder.on("ListenInterruptNodeStart"));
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
    binding->startRecoverPasswordfromUsername("demo@plix.example", CallbackInfo_s(),
                                              recorder.on("RecoverPasswordfromUsername"));
    QTRY_COMPARE(recorder.completions.size(), 1);
    QCOMPARE(recorder.result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
    binding->releaseRestHandle();
    binding->dispose();
  }
};

QTEST_GUILESS_MAIN(EngineAbsentTest)
#include "tst_engineabsent.moc"
