// The video road through the real windows under Xvfb, against the engine's
// simulated service and streams: the user signs in on the sign-in window and
// enters the meeting on the home bar; the own video starts (as the video
// settings dialog starts it) and the video window opens with the camera's
// frames; an attendee's camera and the presenter's shared screen reach the
// window through the session controller; stopping leaves no stream open.
// Screenshots of every window reached go to the artifacts.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "session/videoarea.h"
#include "shell/timings.h"
#include "videocontrol.h"
#include "videowindows/videodialog.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

// A picture area shows a frame of the pattern: not the black of an empty area.
bool showsPicture(QLabel *area) {
  const QPixmap *pixmap = area->pixmap();
  if (!pixmap || pixmap->isNull()) return false;
  const QImage image = pixmap->toImage();
  return qGray(image.pixel(image.width() / 2, image.height() / 2)) > 20;
}

}  // namespace

class TestHomeVideo : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;
  VideoDialog *m_window = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
  }

  void cleanupTestCase() {
    m_bar.reset();
    QTRY_COMPARE(m_video.qvstub_cameraCaptures(), 0);
  }

  void signInEntersTheMeeting() {
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (signIn = visibleWindow("Loginscreen")) != nullptr; }, kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(signIn));
    QSignalSpy entered(PlixConference::getInstance(), &PlixConference::sig_loginComplete);
    QTest::keyClicks(child<QLineEdit>(signIn, "userNameEdit"), ControllerTesting::kDemoUser);
    QTest::keyClicks(child<QLineEdit>(signIn, "passwordEdit"), ControllerTesting::kDemoPassword);
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QVERIFY(entered.wait(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("Loginscreen"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "video", "homebar-in-meeting"));
  }

  // The own video: the service grants it, the camera starts and the video
  // window opens in the bar's place, painting the camera's frames.
  void ownVideoOpensTheVideoWindow() {
    PlixConference *conference = PlixConference::getInstance();
    QSignalSpy started(conference, &PlixConference::sig_cameraCaptureStartComplete);
    conference->videoStart();
    QVERIFY(started.wait(kWaitMs));
    QVERIFY(started.first().first().toBool());
    QVERIFY(QTest::qWaitFor([&] { return (m_window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(conference->isVideoCallActive());
    QVERIFY(conference->isVideoActive());
    QTRY_VERIFY(!m_bar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->paintedFrames(-1) >= 3, kWaitMs);
    QVERIFY(showsPicture(child<QLabel>(m_window, "ownCameraView")));
    QCOMPARE(m_control.calls("StartVideo").size(), 1);
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-own-camera"));
  }

  // An attendee's camera is pulled by the window's frame timer.
  void attendeeCameraReachesTheWindow() {
    ControllerTesting::ServiceClient attendee(m_control);
    QVERIFY(attendee.signIn(ControllerTesting::kGuestUser, ControllerTesting::kGuestPassword));
    const int attendeeId = attendee.join(ControllerTesting::kDemoMeetingId);
    QVERIFY(attendeeId > 0);
    m_window->showParticipantVideo(attendeeId, 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->paintedFrames(attendeeId) >= 3, kWaitMs);
    QVERIFY(showsPicture(child<QLabel>(m_window, QString("participantView%1").arg(attendeeId).toUtf8())));
    const ViewerFrameStatistics statistics =
        PlixConference::getInstance()->videoArea()->participantStatistics().value(attendeeId);
    QVERIFY(statistics.frameCount >= 2);
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-attendee"));
  }

  // The presenter's shared screen is pushed to the window.
  void sharedScreenReachesTheWindow() {
    PlixConference *conference = PlixConference::getInstance();
    conference->initializeViewer(conference->getConferenceInfo(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->paintedFrames(0) >= 3, kWaitMs);
    QVERIFY(showsPicture(child<QLabel>(m_window, "sharedScreenView")));
    QVERIFY(conference->videoArea()->mainViewerStatistics().frameCount >= 2);
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-shared-screen"));
  }

  // Stopping closes every stream at the engine.
  void stoppingLeavesNoStreamOpen() {
    PlixConference *conference = PlixConference::getInstance();
    conference->uninitViewer();
    m_window->clearAllVideos();
    conference->videoStop();
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_streamViewers(), 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QTRY_VERIFY(!conference->isVideoActive());
  }
};

QTEST_MAIN(TestHomeVideo)
#include "tst_homevideo.moc"
