// Without the engine library nothing crashes; once it is there, the next
// set-up loads it. Every engine binding says in the trace log whether it
// loaded the library.

#include <QTest>

#include "chat/chatinterface.h"
#include "completionrecorder.h"
#include "enginecontrol.h"
#include "session/meetinginterface.h"
#include "sharing/remoteinterface.h"
#include "sharing/screenshare.h"
#include "shell/apppaths.h"
#include "shell/engineloader.h"
#include "testsupport.h"
#include "video/cameracapture.h"

namespace {

// A binding's load lines: "<level> <its Init> <text>".
struct LoadLines {
  const char *binding;
  const char *loaded;
  // Matched only as the beginning of the message, since it ends in a dash with the reason left
  // open, while the loaded text has to complete its line exactly.
  const char *failed;
};
const LoadLines kBindings[] = {
    {"ChatInterface::Init", "Quorvantis library loaded successfully", "Quorvantis library failed to load - "},
    {"CameraCapture::Init", "Quorvantis library loaded successfully", "Quorvantis library failed to load - "},
    {"ScreenShare::Init", "Quorvantis loaded successfully", "Quorvantis failed to load - "},
    {"RemoteInterface::Init", "Quorvantis library loaded successfully", "Quorvantis library failed to load - "},
};

// The bindings live only for this call; what counts is the line each Init writes to the trace that
// the caller is capturing.
void initEveryBinding() {
  ChatInterface chat;
  chat.Init();
  CameraCapture camera;
  camera.Init();
  ScreenShare share;
  share.Init();
  RemoteInterface remote;
  remote.Init();
}

}  // namespace

class EngineAbsentTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs functions in declaration order, and the next two depend on it: the folder starts
  // without an engine, the first function needs it missing, and the second installs it.
  void initTestCase() { TestSupport::makeProgramFolder(QString(), "program-without-engine"); }

  void missingLibraryIsLoggedAndOperationsFailWithoutAnswer() {
    TestSupport::TraceCapture trace;
    auto *binding = new MeetingInterface();
    // init() succeeds even without the library; the handle of 0 is what shows that no engine is
    // behind the binding.
    QVERIFY(binding->init(RestHandleConfig()));
    QCOMPARE(binding->handle(), 0);
    QVERIFY(trace.contains("2 MeetingInterface::LibInit Quorvantis library failed to load - "));

    CompletionRecorder recorder;
    binding->start(&MeetingInterface::GetAccountDetails, recorder.on("GetAccountDetails"), "demo@plix.example", "hash",
                   "", CallbackInfo_s());
    binding->start(&MeetingInterface::ListenInterruptNodeStart, recorder.on("ListenInterruptNodeStart"));
    // Both operations must still complete, so that a caller waiting for an answer is not left
    // hanging; the account result then carries status 0.
    QTRY_COMPARE(recorder.completions.size(), 2);
    QCOMPARE(recorder.result<ConferenceInfo *>("GetAccountDetails")->response.httpStatus, 0);
    // These have no completion to wait for: the abort answers false, and the others only have to
    // return without crashing.
    QVERIFY(!binding->fileDownloadAbort());
    binding->changeProxySettings(RestProxySetting());
    binding->releaseRestHandle();
    binding->dispose();
    QVERIFY(!EngineLoader::startTraceLog(2, TestSupport::sandbox() + "/trace.log"));

    initEveryBinding();
    for (const LoadLines &lines : kBindings)
      QVERIFY2(trace.contains(QString("2 %1 %2").arg(lines.binding, lines.failed)), lines.binding);
  }

  void libraryAddedLaterIsLoadedByTheNextSetUp() {
    QVERIFY(TestSupport::installEngine(AppPaths::programFolder()));
    TestSupport::TraceCapture trace;
    // A new binding is set up in the same process, so the earlier failed load must not stand in
    // its way.
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    QVERIFY(trace.contains("2 MeetingInterface::LibInit Quorvantis library loaded successfully"));
    QVERIFY(binding->handle() > 0);
    CompletionRecorder recorder;
    binding->start(&MeetingInterface::RecoverPasswordfromUsername, recorder.on("RecoverPasswordfromUsername"),
                   "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(recorder.completions.size(), 1);
    // Status 200 instead of 0 shows that the request now gets a real answer from the engine.
    QCOMPARE(recorder.result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
    binding->releaseRestHandle();
    binding->dispose();

    initEveryBinding();
    for (const LoadLines &lines : kBindings)
      QVERIFY2(trace.lines().contains(QString("2 %1 %2").arg(lines.binding, lines.loaded)), lines.binding);
  }
};

QTEST_GUILESS_MAIN(EngineAbsentTest)
#include "tst_engineabsent.moc"
