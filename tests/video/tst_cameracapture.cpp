// The camera controller against the engine's simulated camera: starting,
// stopping and restarting under its guards, the local preview through the
// bounded queues, key-frame requests, events, proxy prompts and the device
// list; and a controller without the engine.

#include <QSignalSpy>
#include <QTest>

#include "enginecontrol.h"
#include "shell/apppaths.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"
#include "video/cameracaptureoperations.h"
#include "videocontrol.h"

namespace {

// The frame tests expect the 320 by 240 size given here, and 42 is also the participant that
// startCamera() uses by default.
ConferenceInfo meeting() {
  ConferenceInfo info;
  info.meetingId = "5550001";
  info.self.participantId = 42;
  info.videoWidth = 320;
  info.videoHeight = 240;
  info.videoFrameRate = 15;
  MessagingChannelInfo channel;
  channel.text[0] = "pubnub";
  channel.text[2] = "https://ps.pubnub.example";
  channel.type = 1;
  info.channels = {channel};
  return info;
}

// Looks at pixel x of the first row, four bytes a pixel: x = 40 starts at byte 160. The fourth
// byte is ignored.
bool isWhite(const unsigned char *pixels, int x) {
  const unsigned char *pixel = pixels + size_t(x) * 4;
  return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
}

}  // namespace

// The tests run on the GUI thread, while the engine's work is done on other threads and comes back
// as signals. A test therefore creates its spies before the call that leads to the signal, and
// then waits with the event loop running. What reached the engine is checked through the stub's
// record of calls, which holds the arguments as text, so numbers and booleans are compared as "43"
// or "true".
class TestCameraCapture : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  // Handed to the controller by address, so it is a member and outlives each controller.
  ConferenceInfo m_meeting = meeting();
  // Created in init() and deleted in cleanup(). A test that deletes it earlier sets it to null,
  // which makes the later delete harmless.
  CameraCaptureOperations *m_camera = nullptr;

  // Returns before the camera runs; the outcome comes with sig_cameraCaptureStarted. The mode is a
  // plain int so that tests can pass 0 and 1.
  void startCamera(int sendMode = 1, int participantId = 42) {
    m_camera->CameraCaptureInit(&m_meeting, "900", {}, participantId, CameraCaptureOperations::eMeetingCamera,
                                CameraCaptureOperations::SendMode(sendMode));
  }

  // count is the total since the spy was made, so a second start is awaited with 2. Unlike
  // QSignalSpy::wait(), this also succeeds when the signal has already come. Only the latest
  // signal's flag is looked at, so an earlier failed start doesn't matter.
  bool waitStarted(QSignalSpy &started, int count = 1) {
    return QTest::qWaitFor([&] { return started.count() >= count; }, 5000) &&
           started.last().first().toBool();
  }

 private slots:
  void initTestCase() {
    QVERIFY(TestSupport::installVideoEngine(m_control, m_video));
    // Timings is one shared object, so the short wait holds for all tests of this program.
    Timings::instance().cameraStopWaitMs = 20;
  }

  void init() {
    // The engine is reset before the new controller exists, so calls and captures counted in a
    // test are its own.
    TestSupport::startOverVideo(m_control, m_video);
    m_camera = new CameraCaptureOperations(nullptr);
  }

  // Many tests end with the camera running, so this also checks after each of them that destroying
  // the controller closes the capture. The count is read right after the delete, with no event
  // loop in between.
  void cleanup() {
    delete m_camera;
    m_camera = nullptr;
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
  }

  void startsSendsFramesAndStops() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    QSignalSpy stopped(m_camera, &CameraCaptureOperations::sig_cameraCaptureStopped);
    QSignalSpy frames(m_camera, &CameraCaptureOperations::sig_displayLocalViewFrame);
    startCamera();
    QVERIFY(waitStarted(started));
    QCOMPARE(m_control.calls("CameraCaptureStart").first().toObject().value("args").toArray().first().toString(),
             QString("true"));
    QVERIFY(m_video.qvstub_fireCameraFrames(m_video.qvstub_lastCameraHandle(), 1, eColorFormatRGBA32));
    // The frame crosses from the engine's thread to this one through a queue, so it is seen only
    // once events are processed.
    QTRY_COMPARE(frames.count(), 1);
    QCOMPARE(frames.first().at(2).toInt(), 320);
    QCOMPARE(frames.first().at(3).toInt(), 240);
    // The pixels come in a shared pointer, so they stay valid while the spy keeps the signal's
    // arguments.
    QVERIFY(frames.first().at(1).value<QSharedPointer<unsigned char>>());
    m_camera->CameraCaptureStop(false);
    QTRY_COMPARE(stopped.count(), 1);
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
    QVERIFY(!m_camera->isCaptureRunning());
  }

  // The second start waits for the stop and then runs with its own arguments.
  void startRightAfterStopWaitsForIt() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera();
    QVERIFY(waitStarted(started));
    TestSupport::TraceCapture trace;
    // Stretches the stop to make sure that the next start arrives while it is still going on.
    m_control.qvstub_setDelay("CameraCaptureStop", 100);
    m_camera->CameraCaptureStop(false);
    startCamera(1, 43);
    // The message has to be there as soon as startCamera() returns, as no events have been
    // processed since.
    QVERIFY(trace.contains("Camera Stop in Progress. Waiting..."));
    QVERIFY(waitStarted(started, 2));
    const QJsonArray inits = m_control.calls("CameraCaptureInit");
    QCOMPARE(inits.size(), 2);
    // The first argument is the participant: 43 shows that the waiting start kept its own
    // arguments and didn't reuse the first start's 42.
    QCOMPARE(inits.at(1).toObject().value("args").toArray().first().toString(), QString("43"));
    QCOMPARE(m_video.qvstub_cameraCaptures(), 1);
  }

  void sendModeChangeRestartsWithoutNewInit() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera(0);
    QVERIFY(waitStarted(started));
    startCamera(1);
    QVERIFY(waitStarted(started, 2));
    // The new mode is applied to the open capture by one configure call and a second start; a
    // second init would mean that the camera had been closed and opened again.
    QCOMPARE(m_control.calls("CameraCaptureInit").size(), 1);
    const QJsonArray configures = m_control.calls("CameraCaptureConfigure");
    QCOMPARE(configures.size(), 1);
    QCOMPARE(configures.first().toObject().value("args").toArray().first().toString(), QString("32"));
    const QJsonArray starts = m_control.calls("CameraCaptureStart");
    QCOMPARE(starts.last().toObject().value("args").toArray().first().toString(), QString("true"));

    TestSupport::TraceCapture trace;
    // Asking again for the mode already in use reaches the engine with nothing: the number of
    // starts stays at 2.
    startCamera(1);
    QVERIFY(trace.contains("Camera already running"));
    QCOMPARE(m_control.calls("CameraCaptureStart").size(), 2);
  }

  void failedStartReturnsToIdleAndRetries() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    // The scripted failure is used up by the first start; the second one succeeds without its
    // being cleared.
    m_control.qvstub_scriptAnswer("CameraCaptureInit", 200, 0, "no camera");
    startCamera();
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toBool(), false);
    QVERIFY(!m_camera->isCaptureRunning());
    startCamera();
    QVERIFY(waitStarted(started, 2));
    QCOMPARE(m_video.qvstub_cameraCaptures(), 1);
  }

  // A stop while the engine still sets the capture up stops it once the
  // set-up returns: nothing is started and nothing stays open.
  void stopWhileStartingStopsAfterTheStart() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    QSignalSpy stopped(m_camera, &CameraCaptureOperations::sig_cameraCaptureStopped);
    m_control.qvstub_setGate("CameraCaptureInit", 1);
    startCamera();
    // Makes sure that the engine is really inside the set-up. Without this the stop could come
    // before the set-up had begun, and another path would be tested.
    QVERIFY(m_control.qvstub_waitBlocked("CameraCaptureInit", 1, 5000));
    m_camera->CameraCaptureStop(false);
    // The stop has returned although the set-up is still held, so this thread wasn't blocked by
    // it.
    QVERIFY(m_camera->isCaptureStopping());
    m_control.qvstub_setGate("CameraCaptureInit", 0);
    QTRY_COMPARE(stopped.count(), 1);
    // Not even a failed start is reported: the stop takes the place of the start's answer.
    QCOMPARE(started.count(), 0);
    QCOMPARE(m_control.calls("CameraCaptureStart").size(), 0);
    QCOMPARE(m_control.calls("CameraCaptureStop").size(), 1);
    // The handle became known only when the held set-up returned, after the stop was asked for,
    // and the stop must still name it.
    QCOMPARE(m_control.calls("CameraCaptureStop").first().toObject().value("handle").toInt(),
             m_video.qvstub_lastCameraHandle());
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
  }

  // Seven frames before the GUI thread runs: five wait in each queue and are
  // shown in arrival order, two are dropped.
  void previewQueuesAreBounded() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera();
    QVERIFY(waitStarted(started));
    QSignalSpy frames(m_camera, &CameraCaptureOperations::sig_displayLocalViewFrame);
    const int handle = m_video.qvstub_lastCameraHandle();
    QVERIFY(m_video.qvstub_fireCameraFrames(handle, 7, eColorFormatRGBA32));
    // Lets the engine finish delivering before any event is handled here. Showing frames earlier
    // would make room in the queues, and more than five could get through.
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, 5000));
    QCoreApplication::processEvents();
    // Leaves time for a sixth frame to turn up, so that the count below is an upper bound too.
    QTest::qWait(50);
    QCOMPARE(frames.count(), CameraCaptureOperations::kFrameQueueLimit);
    // Frame i has its bar on pixels 4i to 4i + 39. For i = 2 that is 8 to 47, so 8 is white and 48
    // is not. The kept frames are thus 0 to 4, and the last two were dropped; had the oldest been
    // dropped, the first one shown would have its bar at 8, and pixel 0 would fail.
    for (int i = 0; i < frames.count(); ++i) {
      const auto pixels = frames.at(i).at(1).value<QSharedPointer<unsigned char>>();
      // The pattern's bar moves 4 pixels a frame and is 40 wide.
      QVERIFY(isWhite(pixels.data(), 4 * i));
      QVERIFY(!isWhite(pixels.data(), 4 * i + 40));
    }
  }

  void otherFormatIsReportedAndNotQueued() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera();
    QVERIFY(waitStarted(started));
    QSignalSpy frames(m_camera, &CameraCaptureOperations::sig_displayLocalViewFrame);
    QSignalSpy invalid(m_camera, &CameraCaptureOperations::sig_handleInvalidCameraFormat);
    QVERIFY(m_video.qvstub_fireCameraFrames(m_video.qvstub_lastCameraHandle(), 1, eColorFormatRGB24));
    QTRY_COMPARE(invalid.count(), 1);
    // A frame queued by mistake would need the event loop to be shown, so it gets some time before
    // the count is taken.
    QTest::qWait(30);
    QCOMPARE(frames.count(), 0);
  }

  // The channel is opened once for the controller's life; a viewer's request
  // reaches the engine as a key-frame change.
  void keyFrameRequestsReachTheCapture() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    QSignalSpy stopped(m_camera, &CameraCaptureOperations::sig_cameraCaptureStopped);
    QSignalSpy configured(m_camera, &CameraCaptureOperations::sig_cameraCaptureConfigured);
    startCamera();
    QVERIFY(waitStarted(started));
    QVERIFY(m_camera->keyFrameChannelHandle() > 0);
    // One request, fired once the channel listens.
    bool fired = false;
    // The engine refuses the request until the channel listens, hence the retries. Once one is
    // accepted, the first half of the condition prevents another from being sent, which would
    // upset the count of 1 below.
    QVERIFY(QTest::qWaitFor(
        [&] { return fired || (fired = m_control.qvstub_fireKeyFrameRequest(m_camera->keyFrameChannelHandle())); },
        5000));
    QTRY_COMPARE(configured.count(), 1);
    const QJsonArray args = m_control.calls("CameraCaptureConfigure").first().toObject().value("args").toArray();
    QCOMPARE(args.at(0).toString(), QString("1"));
    QCOMPARE(args.at(1).toString(), QString("keyFrame=true"));

    m_camera->CameraCaptureStop(false);
    QTRY_COMPARE(stopped.count(), 1);
    startCamera();
    QVERIFY(waitStarted(started, 2));
    // The restart uses the channel it already has but has to listen on it anew: one handle for two
    // listening starts.
    QCOMPARE(m_control.calls("GetKeyFrameRequestRestHandle").size(), 1);
    QCOMPARE(m_control.calls("ListenKeyFrameRequestNodeStart").size(), 2);
  }

  // The engine's error text lives only during its callback; the queued event
  // still carries it.
  void eventCarriesItsErrorText() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera();
    QVERIFY(waitStarted(started));
    QSignalSpy events(m_camera, &CameraCaptureOperations::sig_EventReceived);
    QVERIFY(m_video.qvstub_fireCameraEvent(m_video.qvstub_lastCameraHandle(), CAMERA_CAPTURE_FAILED,
                                           "camera unplugged", "", ""));
    QTRY_COMPARE(events.count(), 1);
    const auto message = events.first().first().value<ScreenShareMessage>();
    QCOMPARE(message.eventCode, int(CAMERA_CAPTURE_FAILED));
    QCOMPARE(QString(message.errorText), QString("camera unplugged"));
  }

  // The prompt runs on the GUI thread while the engine thread waits; the
  // stored credentials go back cut to 511 bytes.
  void proxyPromptAnswersWithStoredCredentials() {
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    store->setValue("ProxyType", 1);
    store->setValue("ProxyHost", "127.0.0.1");
    store->setValue("ProxyPort", 3128);
    store->sync();
    // Longer than the 511 bytes that can be handed back, so the cut shows.
    const QString longUser(600, 'u');
    QStringList asked;
    // The emitting thread is held until the lambda has run here. The signal must therefore come
    // from another thread, and this thread must keep processing events, which the QTRY check below
    // does; a plain blocking wait would leave both threads stuck.
    connect(
        m_camera, &CameraCaptureOperations::sig_ProxyRequired, this,
        [&](QString user, QString password) {
          asked << user << password;
          NetworkInterface::getInstance()->setProxyCredentials(longUser, "secret");
        },
        Qt::BlockingQueuedConnection);
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    startCamera();
    QVERIFY(waitStarted(started));
    const int handle = m_video.qvstub_lastCameraHandle();
    QVERIFY(m_video.qvstub_fireCameraProxyRequest(handle, 1, "old-user", "old-pass"));
    char answer[1024] = {};
    QTRY_VERIFY(m_video.qvstub_proxyAnswer(handle, answer));
    QCOMPARE(asked, QStringList({"old-user", "old-pass"}));
    // The answer holds two fields of 512 bytes, the user name at 0 and the password at 512. 511
    // characters leave room for the closing zero, and the password is unharmed by the long name
    // before it.
    QCOMPARE(QString::fromUtf8(answer), QString(511, 'u'));
    QCOMPARE(QString::fromUtf8(answer + 512), QString("secret"));
    // The store outlives this test, so the proxy type is taken out before later tests start their
    // cameras.
    store->remove("ProxyType");
  }

  void deviceListComesFromTheEngine() {
    CameraInfo devices[2];
    qstrcpy(devices[0].name, "Front");
    qstrcpy(devices[0].id, "/dev/video0");
    qstrcpy(devices[1].name, "Back");
    qstrcpy(devices[1].id, "/dev/video2");
    m_video.qvstub_setCameraDevices(devices, 2);
    int count = 0;
    const CameraInfo *list = m_camera->CameraCaptureAvailableDevices(&count);
    QCOMPARE(count, 2);
    QCOMPARE(QString(list[1].name), QString("Back"));
    // Takes the two devices back; the engine then answers with a list of its own, of which only
    // the presence of at least one device is required.
    m_video.qvstub_setCameraDevices(nullptr, -1);
    QVERIFY(m_camera->CameraCaptureAvailableDevices(&count));
    QVERIFY(count >= 1);
  }

  void destroyingARunningCameraStopsIt() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    // Keeps frames coming on their own, so that the delete below happens in the middle of the
    // traffic.
    m_video.qvstub_setVideoFramePeriod(5);
    startCamera();
    QVERIFY(waitStarted(started));
    QCOMPARE(m_video.qvstub_cameraCaptures(), 1);
    delete m_camera;
    m_camera = nullptr;
    // No event loop has run since the delete, so the destructor itself must have seen the stop
    // through.
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
    // Gives late frames or queued events the chance to arrive; one that still reached for the
    // deleted controller would show up here.
    QTest::qWait(30);
  }

  // A stop asked for while the engine sets the capture up, and the
  // controller gone before that set-up has reported back: the capture is
  // stopped all the same, and the engine keeps nothing of the controller.
  void destroyedWhileAStopWaitsForTheStart() {
    m_control.qvstub_setGate("CameraCaptureInit", 1);
    startCamera();
    QVERIFY(m_control.qvstub_waitBlocked("CameraCaptureInit", 1, 5000));
    m_camera->CameraCaptureStop(false);
    // Opened right before the delete with no events processed in between, so this thread can't
    // have handled the set-up's result yet. The stop still pending is left to the destructor.
    m_control.qvstub_setGate("CameraCaptureInit", 0);
    delete m_camera;
    m_camera = nullptr;
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
    QCOMPARE(m_control.calls("CameraCaptureStop").size(), 1);
  }

  // A change asked for while the engine still applies one does not make the
  // GUI thread wait (an engine thread may be waiting for this thread's proxy
  // prompt); it follows once the first is done, with the parts of both.
  void changesDuringAChangeFollowIt() {
    QSignalSpy started(m_camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    QSignalSpy configured(m_camera, &CameraCaptureOperations::sig_cameraCaptureConfigured);
    startCamera();
    QVERIFY(waitStarted(started));
    {
      GateOpener gate(m_control, "CameraCaptureConfigure");
      // This change is held inside the engine, so the next two arrive while it is being applied.
      // Both must return at once, as the gate is released only after them.
      m_camera->CameraCaptureConfiguration(kRuntimeKeyFrame, nullptr, {});
      QVERIFY(m_control.qvstub_waitBlocked("CameraCaptureConfigure", 1, 5000));
      m_camera->CameraCaptureConfiguration(kRuntimeCamera, nullptr, {});
      m_camera->CameraCaptureConfiguration(kRuntimeStreamId, nullptr, {});
      QVERIFY(gate.release());
    }
    QTRY_COMPARE(configured.count(), 2);
    // Three requests make two calls: the two that waited are joined into one. Its flags hold both
    // of their parts but not the key frame, which went out with the first.
    QCOMPARE(m_control.calls("CameraCaptureConfigure").size(), 2);
    QCOMPARE(m_camera->runtimeConfiguration().flags, int(kRuntimeCamera | kRuntimeStreamId));
  }

  void withoutTheEngineEveryStepCompletes() {
    const QString previous = AppPaths::programFolder();
    // From here the program folder has no engine in it. The test makes its own controller after
    // the switch and leaves the one from init() alone.
    TestSupport::makeProgramFolder(QString(), "noengine");
    CameraCaptureOperations camera(nullptr);
    QSignalSpy started(&camera, &CameraCaptureOperations::sig_cameraCaptureStarted);
    QSignalSpy configured(&camera, &CameraCaptureOperations::sig_cameraCaptureConfigured);
    camera.CameraCaptureInit(&m_meeting, "1", {}, 1, CameraCaptureOperations::eMeetingCamera,
                             CameraCaptureOperations::eSendToMeeting);
    QTRY_COMPARE(started.count(), 1);
    // A start that can't happen is still answered, with false, so whoever waits for the signal
    // isn't left hanging. The same goes for the configuration below.
    QCOMPARE(started.first().first().toBool(), false);
    camera.CameraCaptureConfiguration(kRuntimeKeyFrame, nullptr, {});
    QTRY_COMPARE(configured.count(), 1);
    int count = 5;
    QVERIFY(!camera.CameraCaptureAvailableDevices(&count));
    // The program folder is a setting of the whole process, so it is put back for whatever runs
    // next.
    AppPaths::setProgramFolder(previous);
  }
};

// Creates the application object whose event loop delivers the queued signals to the test thread.
QTEST_MAIN(TestCameraCapture)
#include "tst_cameracapture.moc"
