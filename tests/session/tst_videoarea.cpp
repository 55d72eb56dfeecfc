// The session's video area against the engine's simulated streams: the
// participant viewers' lifecycle, the frame hand-over and statistics, the
// camera list and the camera's events.

#include <QSignalSpy>
#include <QTest>

#include "enginecontrol.h"
#include "session/videoarea.h"
#include "testsupport.h"
#include "video/cameracaptureoperations.h"
#include "video/screenvieweroperations.h"
#include "videocontrol.h"

namespace {

// The rest of the session as the area sees it; records what was asked of it.
struct FakeSession {
  // The context hands out this object's address, and the shared-screen test passes the same
  // address to the area directly.
  ConferenceInfo meeting;
  bool sending = false;
  QStringList calls;

  // Several callbacks capture this, so the fake must outlive the area and stay at its address.
  // They read the fields when called, which lets a test change `sending` after the area has been
  // built.
  VideoSessionContext context() {
    VideoSessionContext context;
    context.currentConferenceInfo = [this] { return &meeting; };
    context.channelTokens = [] { return QMap<QString, QString>(); };
    context.ownParticipantId = [] { return 5; };
    context.videoSessionId = [] { return QString("77"); };
    context.isOwnVideoSent = [this] { return sending; };
    context.startOwnVideo = [this] { calls << "start"; };
    context.stopOwnVideo = [this] { calls << "stop"; };
    context.promptForProxy = [this](QString user, QString password) { calls << "prompt " + user + " " + password; };
    return context;
  }
};

}  // namespace

// The engine controls and the fake session live as long as the test object, while the area is
// built anew for each test on a session reset in place.
class TestVideoArea : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  FakeSession m_session;
  VideoArea *m_area = nullptr;

  // Starts the participant's viewer and waits until the engine streams it.
  bool startedViewer(int participantId) {
    // An accepted start only means that the request was taken; the engine's handle turns non-zero
    // later. A refused start returns at once, without spending the five seconds.
    return m_area->initializeRemoteVideoViewer(participantId, 3) &&
           QTest::qWaitFor([&] { return m_video.qvstub_viewerHandle(participantId) != 0; }, 5000);
  }

  // Tests compare this with exact totals, so they rely on no calls being left over from the test
  // before.
  int unInitCalls() { return m_control.calls("ScreenViewerUnInit").size(); }

 private slots:
  void initTestCase() {
    QVERIFY(TestSupport::installVideoEngine(m_control, m_video));
  }

  void init() {
    TestSupport::startOverVideo(m_control, m_video);
    m_session = FakeSession();
    // Set after the assignment above, which replaces the whole meeting.
    m_session.meeting.videoFrameRate = 20;
    m_area = new VideoArea(m_session.context());
  }

  // The viewers' open streams close on a pool thread once the area goes.
  void cleanup() {
    delete m_area;
    m_area = nullptr;
    // Waiting here keeps a stream that is still closing from being counted in the next test.
    QTRY_COMPARE(m_video.qvstub_streamViewers(), 0);
  }

  void participantViewerLifecycle() {
    QVERIFY(startedViewer(7));
    // A participant has at most one viewer, so a second start is refused while the first runs.
    QVERIFY(!m_area->initializeRemoteVideoViewer(7, 3));
    m_area->uninitRemoteVideoViewer(7);
    // Still closing: a new start is refused until the close is confirmed.
    QVERIFY(!m_area->initializeRemoteVideoViewer(7, 3));
    // The wait runs the event loop, which lets the close be confirmed. By then the engine has
    // dropped the stream, so the next check needs no wait.
    QTRY_VERIFY(!m_area->hasRemoteVideoViewer(7));
    QCOMPARE(m_video.qvstub_streamViewers(), 0);
    QVERIFY(startedViewer(7));
  }

  void closeOfARunningViewerKeepsIt() {
    QVERIFY(startedViewer(8));
    TestSupport::TraceCapture trace;
    // Reports a completed close that nobody asked for: the area must log it and keep the viewer.
    m_area->on_screenShareViewerUninitComplete(8, true);
    QVERIFY(trace.contains("Instance of Viewer [8] is in running state"));
    QVERIFY(m_area->hasRemoteVideoViewer(8));
  }

  void stopAllStopsOnlyRunningViewers() {
    QVERIFY(startedViewer(1));
    QVERIFY(startedViewer(2));
    // The gate holds the engine inside the first close, so viewer 1 stays half closed while viewer
    // 2 still runs.
    m_control.qvstub_setGate("ScreenViewerUnInit", 1);
    m_area->uninitRemoteVideoViewer(1);
    QTRY_VERIFY(m_control.qvstub_waitBlocked("ScreenViewerUnInit", 1, 0));
    // Only viewer 2 may get a new engine call here. With viewer 1's earlier call that makes two;
    // asking viewer 1 again would make three.
    m_area->uninitAllRemoteVideoViewer();
    m_control.qvstub_setGate("ScreenViewerUnInit", 0);
    QTRY_VERIFY(!m_area->hasRemoteVideoViewer(1) && !m_area->hasRemoteVideoViewer(2));
    QCOMPARE(unInitCalls(), 2);
  }

  void framesAreHandedOverWithStatistics() {
    RGBFrame frame;
    QVERIFY(!m_area->fetchViewerFrame(4, frame));
    QVERIFY(startedViewer(4));
    QVERIFY(!m_area->fetchViewerFrame(4, frame));
    QVERIFY(m_area->participantStatistics().value(4).firstFramePending);
    const int handle = m_video.qvstub_viewerHandle(4);
    QVERIFY(m_video.qvstub_fireViewerFrames(handle, 3, 16, 16));
    // The frames arrive asynchronously; without this wait the fetches below could find too few.
    QVERIFY(m_video.qvstub_waitVideoDeliveries(handle, 5000));
    QVERIFY(m_area->fetchViewerFrame(4, frame));
    QCOMPARE(frame.width, 16);
    QVERIFY(m_area->fetchViewerFrame(4, frame));
    QVERIFY(m_area->fetchViewerFrame(4, frame));
    QVERIFY(!m_area->fetchViewerFrame(4, frame));
    const ViewerFrameStatistics statistics = m_area->participantStatistics().value(4);
    QVERIFY(!statistics.firstFramePending);
    // Three frames were fetched, but the first only ends the pending state, so the count is 2.
    QCOMPARE(statistics.frameCount, 2);
  }

  void sharedScreenStatistics() {
    QSignalSpy shown(m_area, &VideoArea::sig_displayViewerFrames);
    // The buffer comes from new[], so it needs a deleter that uses delete[]; the pointer's default
    // is plain delete.
    QSharedPointer<unsigned char> pixels(new unsigned char[4], [](unsigned char *p) { delete[] p; });
    m_area->on_displayFrame(pixels, 1, 1);
    QCOMPARE(m_area->mainViewerStatistics().frameCount, 0);
    m_area->on_displayFrame(pixels, 1, 1);
    QCOMPARE(m_area->mainViewerStatistics().frameCount, 1);
    QTest::qWait(40);
    // Zero stands for the shared screen rather than a participant. The time since the frame was
    // handed over, at least the 40 ms waited, goes into the latency sum.
    m_area->frameDisplayed(0);
    QVERIFY(m_area->mainViewerStatistics().displayLatencySum >= 40);
    QCOMPARE(shown.count(), 2);
    // A participant without statistics still reaches the window.
    QSignalSpy remote(m_area, &VideoArea::sig_displayRemoteView);
    m_area->on_displayRemoteViewFrame(99, pixels, 1, 1, 5);
    QCOMPARE(remote.count(), 1);
    // Confirming a frame for an unknown participant must not create a statistics entry.
    m_area->frameDisplayed(99);
    QVERIFY(!m_area->participantStatistics().contains(99));
  }

  void sharedScreenViewerStartsAndStops() {
    QSignalSpy shown(m_area, &VideoArea::sig_displayViewerFrames);
    m_area->initializeViewer(&m_session.meeting, 12);
    QTRY_VERIFY(m_video.qvstub_viewerHandle(12));
    QVERIFY(m_video.qvstub_fireViewerFrames(m_video.qvstub_viewerHandle(12), 1, 8, 8));
    QTRY_COMPARE(shown.count(), 1);
    m_area->screenViewerReconnect();
    QTRY_COMPARE(m_control.calls("ScreenViewerReSubscribe").size(), 1);
    m_area->uninitViewer();
    // The repeated stop is deliberate: the engine must still see a single close, as the last check
    // confirms.
    m_area->uninitViewer();
    QTRY_COMPARE(m_video.qvstub_streamViewers(), 0);
    // Closing resets the statistics, so the next share waits for its first frame again.
    QTRY_VERIFY(m_area->mainViewerStatistics().firstFramePending);
    QCOMPARE(unInitCalls(), 1);
  }

  void cameraListLookups() {
    CameraInfo devices[2];
    qstrcpy(devices[0].name, "Desk");
    qstrcpy(devices[0].id, "usb-Cam-1");
    qstrcpy(devices[1].name, "Room");
    qstrcpy(devices[1].id, "usb-cam-2");
    m_video.qvstub_setCameraDevices(devices, 2);
    QCOMPARE(m_area->getCameraCount(), 2);
    // Ids match regardless of case, while a miss gives a fixed text instead of an empty string.
    QCOMPARE(m_area->getCameraNameFromID("USB-CAM-2"), QString("Room"));
    QCOMPARE(m_area->getCameraNameFromID("usb-cam-3"), QString("CAMERA_NOT_AVAILABLE"));
    // Despite the method's name, the result is the first device's id, in its original case.
    QCOMPARE(m_area->getDefaultCameraName(), QString("usb-Cam-1"));
    m_video.qvstub_setCameraDevices(nullptr, 0);
    QCOMPARE(m_area->getCameraCount(), 0);
    QVERIFY(m_area->getDefaultCameraName().isEmpty());
  }

  void cameraEvents_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("animations");
    QTest::newRow("proxy, no own video") << int(PROXY_AUTH_INFO) << false << QStringList({"prompt u p"}) << 0;
    // Own video is stopped before the prompt and started again after it, so the order of the list
    // matters.
    QTest::newRow("proxy, own video") << int(PROXY_AUTH_INFO) << true
                                      << QStringList({"stop", "prompt u p", "start"}) << 1;
    // Own video is on in this row and the next, so the empty list comes from the code and not from
    // an idle camera.
    QTest::newRow("unknown code") << 12 << true << QStringList() << 0;
    QTest::newRow("share-only code") << int(HEADER_SEND_FAILED) << true << QStringList() << 0;
  }
  void cameraEvents() {
    QFETCH(int, code);
    QFETCH(bool, sending);
    m_session.sending = sending;
    QSignalSpy animation(m_area, &VideoArea::sig_displayAnimation);
    ScreenShareMessage message;
    message.eventCode = code;
    qstrcpy(message.proxyUser, "u");
    qstrcpy(message.proxyPassword, "p");
    m_area->on_cameraCaptureEvents(message);
    QTEST(m_session.calls, "calls");
    QTEST(animation.count(), "animations");
    if (code == PROXY_AUTH_INFO) {
      // Both proxy rows get here: the engine is configured once even when no own video is sent.
      // The call arrives later, hence the wait.
      QTRY_COMPARE(m_control.calls("CameraCaptureConfigure").size(), 1);
      QCOMPARE(m_control.calls("CameraCaptureConfigure").first().toObject().value("args").toArray().first().toString(),
               QString("2"));
    }
  }

  // One message is reused with three codes. The counts are compared only after all three, so a
  // code that also raised another's signal would show up as a 2.
  void cameraErrorsBecomeSignals() {
    QSignalSpy error(m_area, &VideoArea::sig_cameraCaptureError);
    QSignalSpy token(m_area, &VideoArea::sig_tokenFailed);
    QSignalSpy network(m_area, &VideoArea::sig_displayAlertVideoError);
    ScreenShareMessage message;
    message.eventCode = CAMERA_CAPTURE_FAILED;
    message.errorText = "lens cap";
    m_area->on_cameraCaptureEvents(message);
    message.eventCode = SERVER_PERMISSION_DENIED;
    m_area->on_cameraCaptureEvents(message);
    message.eventCode = SERVER_CONNECTION_ERROR;
    m_area->on_cameraCaptureEvents(message);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.first().first().toString(), QString("lens cap"));
    QCOMPARE(token.count(), 1);
    QCOMPARE(network.count(), 1);
  }
};

// The class is declared in this source file, so its generated meta-object code has to be included
// below.
QTEST_MAIN(TestVideoArea)
#include "tst_videoarea.moc"
