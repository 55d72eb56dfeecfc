// The video road through the real windows under Xvfb, against the engine's
// simulated service, camera and streams: the user signs in on the sign-in
// window and enters the meeting on the home bar; the bar's video button
// opens the settings dialog, where a camera is chosen and previewed and a
// background picked; the own video starts and the video window takes the
// bar's place; its video button stops the own video and the bar comes back
// when the video call ends. Screenshots of every window reached go to the
// artifacts.

#include <QApplication>
#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/computeraudio.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/backgroundmodel.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "videocontrol.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videodialog.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 20000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

// The stock background pictures beside the program, and a stand-in for the
// segmentation model, whose presence offers background replacement (the
// simulated camera does not read it).
bool installBackgrounds() {
  const QString model = BackgroundModel::modelPath();
  if (model.isEmpty() || !QDir().mkpath(QFileInfo(model).path())) return false;
  QFile stand(model);
  if (!stand.open(QIODevice::WriteOnly)) return false;
  const QString folder = AppPaths::programFolder() + "/resource/bgrp/assets/";
  QDir().mkpath(folder);
  const QStringList names = {"none.png", "blur.png", "confetti-bg.png", "office-bg.png", "custom.png"};
  for (int i = 0; i < names.size(); ++i) {
    QImage picture(170, 96, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(i * 60, 120, 200));
    if (!picture.save(folder + names.at(i))) return false;
  }
  return true;
}

// Tiles of the grid that show a frame of their stream.
int paintedTiles(VideoFrame *grid) {
  int painted = 0;
  for (int key : grid->tileKeys())
    if (grid->tileFor(key)->getContentKind() == CustomGraphicsVideoView::Frame) ++painted;
  return painted;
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
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(66);
    QVERIFY(installBackgrounds());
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
    QTest::keyClicks(child<QLineEdit>(signIn, "userNameEdit"), ControllerTesting::kDemoUser);
    QTest::keyClicks(child<QLineEdit>(signIn, "passwordEdit"), ControllerTesting::kDemoPassword);
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(m_bar.get(), "MeetingID")->text().isEmpty(), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "video", "homebar-in-meeting"));
  }

  // The bar's video button opens the settings dialog: the chosen camera is
  // previewed and a background picked from the strip.
  void settingsDialogPreviewsTheCamera() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "VideoButton"), Qt::LeftButton);
    ComputerAudio *settings = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (settings = qobject_cast<ComputerAudio *>(visibleWindow("ComputerAudio"))); },
                            kWaitMs));
    QSlider *videoSwitch = child<QSlider>(settings, "videoSelectionSwitch");
    if (videoSwitch->isVisible() && videoSwitch->value() == 0) videoSwitch->setValue(1);
    QTest::mouseClick(child<QPushButton>(settings, "cameraSelectionButton"), Qt::LeftButton);
    QListWidget *cameras = child<QListWidget>(settings, "cameraListWidget");
    QTRY_VERIFY_WITH_TIMEOUT(cameras->isVisible() && cameras->count() > 0, kWaitMs);
    QTest::mouseClick(cameras->viewport(), Qt::LeftButton, {}, cameras->visualItemRect(cameras->item(0)).center());
    QGraphicsView *preview = child<QGraphicsView>(settings, "previewView");
    QTRY_VERIFY_WITH_TIMEOUT(preview->scene() && !preview->scene()->items().isEmpty(), kWaitMs);
    QVERIFY(preview->size() == QSize(162, 92) || preview->size() == QSize(146, 110));

    QListWidget *backgrounds = child<QListWidget>(settings, "backgroundList");
    QCOMPARE(backgrounds->count(), 5);
    QVERIFY(backgrounds->isVisible());
    QGraphicsView *blur = qobject_cast<QGraphicsView *>(backgrounds->itemWidget(backgrounds->item(1)));
    QTest::mouseClick(blur->viewport(), Qt::LeftButton);
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("BackgroundReplacementType").toString(),
             QString("Blur"));
    QVERIFY(saveScreenshot(settings, "video", "settings-camera-preview"));
    QTest::mouseClick(child<QPushButton>(settings, "cancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudio"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
  }

  // The own video starts: the video window takes the bar's place with the
  // chat panel docked and shows the camera alone in the corner.
  void ownVideoOpensTheVideoWindow() {
    PlixConference *conference = PlixConference::getInstance();
    conference->videoStart();
    QVERIFY(QTest::qWaitFor([&] { return (m_window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!m_bar->isVisible());
    VideoFrame *grid = m_window->videoFrame();
    QTRY_VERIFY_WITH_TIMEOUT(grid->paintedFrames(grid->getLocalKey()) >= 3, kWaitMs);
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-1-participant"));
    // The bar keeps the camera list while the window is open.
    const QList<CameraInfo> cameras = conference->getCameraList();
    QVERIFY(!cameras.isEmpty());
    QCOMPARE(m_bar->cameraNameFromList(QString::fromUtf8(cameras.first().id).toUpper()),
             QString::fromUtf8(cameras.first().name));
    QCOMPARE(m_bar->cameraNameFromList("no such camera"), QString("CAMERA_NOT_AVAILABLE"));
  }

  // The window's video button stops the own video; closing the video call
  // brings the bar back and stops every stream.
  void stoppingTheVideoCall() {
    PlixConference *conference = PlixConference::getInstance();
    QTest::mouseClick(m_window->form().videoCallButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isVideoActive(), kWaitMs);
    QCOMPARE(m_window->getVideoCallState(), 0);
    QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall");
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->isVisible(), kWaitMs);
    QTRY_VERIFY(!visibleWindow("VideoDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_streamViewers(), 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
  }
};

QTEST_MAIN(TestHomeVideo)
#include "tst_homevideo.moc"
