// The video road through the real windows under Xvfb, against the engine's
// simulated service, camera and streams: the user signs in on the sign-in
// window and enters the meeting on the home bar; the bar's video button
// opens the settings dialog, where a camera is chosen and previewed and a
// background picked; the own video starts and the video window takes the
// bar's place with the chat panel docked; attendees turn their cameras on
// and the grid lays them out (1, 4 and 9 participants), repainting the
// visible tiles from their streams; a participant is pinned and maximised,
// the carousel hidden and moved, the chat column collapsed; the presenter's
// screen fills the main view; the video window's close button leaves the
// video call. Screenshots of every window reached go to the artifacts.

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "records/audioconferencing.h"
#include "controllertesting.h"
#include "engine/quorvantis_chat_testcontrol.h"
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
#include "testsupport.h"
#include "videowindows/backgroundstrip.h"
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
  decltype(&::qvstub_attendeeJoin) m_attendeeJoin = nullptr;
  decltype(&::qvstub_attendeeState) m_attendeeState = nullptr;
  QList<int> m_attendees;

  // Attendees join and turn their cameras on until count participants
  // (the user included) have video.
  void camerasOn(int count) {
    while (m_attendees.size() + 1 < count) {
      const int n = m_attendees.size() + 1;
      const int id = m_attendeeJoin(ControllerTesting::kDemoMeetingId, "Guest", qPrintable(QString::number(n)), 0,
                                    -1);
      QVERIFY(id > 0);
      QVERIFY(m_attendeeState(ControllerTesting::kDemoMeetingId, id, 0, 0, 0, 1));
      m_attendees << id;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_window->countVideoCapable(), count, kWaitMs);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(66);
    m_attendeeJoin = reinterpret_cast<decltype(m_attendeeJoin)>(m_control.library().resolve("qvstub_attendeeJoin"));
    m_attendeeState =
        reinterpret_cast<decltype(m_attendeeState)>(m_control.library().resolve("qvstub_attendeeState"));
    QVERIFY(m_attendeeJoin && m_attendeeState);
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
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QVERIFY(closeQuickTour());
    QVERIFY(joinWithoutAudio());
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

  // An own picture tried in the settings dialog and left with Cancel: the
  // picture and the background choice go back to what they were.
  void settingsDialogPutsTheOwnPictureBack() {
    QImage saved(170, 96, QImage::Format_RGB32);
    saved.fill(Qt::red);
    QVERIFY(saved.save(customBackgroundFile()));
    {
      auto store = SettingsStores::open(SettingsStores::kUserStore);
      store->setValue("BackgroundReplacementType", "Image");
      store->setValue("BackgroundReplacementImage", customBackgroundFile());
    }
    const QString tried = TestSupport::sandbox() + "/tried.png";
    QImage other(saved);
    other.fill(Qt::blue);
    QVERIFY(other.save(tried));
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "VideoButton"), Qt::LeftButton);
    QWidget *settings = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (settings = visibleWindow("ComputerAudio")) != nullptr; }, kWaitMs));
    QSlider *videoSwitch = child<QSlider>(settings, "videoSelectionSwitch");
    if (videoSwitch->isVisible() && videoSwitch->value() == 0) videoSwitch->setValue(1);
    QListWidget *backgrounds = child<QListWidget>(settings, "backgroundList");
    QTRY_VERIFY(backgrounds->isVisible());
    QCOMPARE(backgrounds->count(), 6);  // the own picture's tile before the last
    ModalHandler answer([] { return visibleWindow("QFileDialog"); },
                        [&](QWidget *files) {
                          auto *name = child<QLineEdit>(files, "fileNameEdit");
                          name->setText(tried);
                          QTest::keyClick(name, Qt::Key_Return);
                          if (files->isVisible()) static_cast<QDialog *>(files)->reject();
                        });
    QListWidgetItem *last = backgrounds->item(backgrounds->count() - 1);
    backgrounds->scrollToItem(last);
    QTest::mouseClick(qobject_cast<QGraphicsView *>(backgrounds->itemWidget(last))->viewport(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(answer.handled() && !visibleWindow("QFileDialog"), kWaitMs);
    QCOMPARE(QImage(customBackgroundFile()).pixelColor(0, 0), QColor(Qt::blue));
    QTest::mouseClick(child<QPushButton>(settings, "cancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudio"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QCOMPARE(QImage(customBackgroundFile()).pixelColor(0, 0), QColor(Qt::red));
    auto store = SettingsStores::open(SettingsStores::kUserStore);
    QCOMPARE(store->value("BackgroundReplacementImage").toString(), customBackgroundFile());
    store->setValue("BackgroundReplacementType", "None");
    store->setValue("BackgroundReplacementImage", "none.png");
    QFile::remove(customBackgroundFile());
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
    QVERIFY(m_window->findChild<ChatDialog *>());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->countVideoCapable(), 1, kWaitMs);
    VideoFrame *grid = m_window->videoFrame();
    QTRY_VERIFY_WITH_TIMEOUT(grid->paintedFrames(grid->getLocalKey()) >= 3, kWaitMs);
    QCOMPARE(grid->getLayoutMode(), 0);
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-1-participant"));
    // The bar keeps the camera list while the window is open.
    const QList<CameraInfo> cameras = conference->getCameraList();
    QVERIFY(!cameras.isEmpty());
    QCOMPARE(m_bar->cameraNameFromList(QString::fromUtf8(cameras.first().id).toUpper()),
             QString::fromUtf8(cameras.first().name));
    QCOMPARE(m_bar->cameraNameFromList("no such camera"), QString("CAMERA_NOT_AVAILABLE"));
  }

  void audioButtonWithHangUpOptionsOpenOnlyClosesThem_data() {
    QTest::addColumn<QString>("clicked");
    QTest::newRow("the bar's audio button") << "button";
    QTest::newRow("the bar's audio animation") << "animation";
    QTest::newRow("the video window's audio button") << "window";
  }

  // While the hang-up options of the connected audio are open, the audio
  // buttons close them and open nothing on top of them.
  void audioButtonWithHangUpOptionsOpenOnlyClosesThem() {
    using namespace AudioConferencing;
    QFETCH(QString, clicked);
    m_bar->on_updateAudioIcon(clicked == "animation" ? eIconComputerConnecting : eIconComputerConnected);
    m_bar->on_displayHangUpCallOptions();
    QTRY_VERIFY(visibleWindow("HangupCall"));
    if (clicked == "button")
      child<QPushButton>(m_bar.get(), "ConferenceServiceInfoButton")->click();
    else if (clicked == "animation")
      QTest::mouseClick(child<QLabel>(m_bar.get(), "AudioConferencingLabel"), Qt::LeftButton);
    else
      QTest::mouseClick(child<QPushButton>(m_window, "audioCallButton"), Qt::LeftButton);
    QVERIFY(!visibleWindow("ComputerAudioConnected"));
    QTRY_VERIFY(!visibleWindow("HangupCall"));
    m_bar->on_updateAudioIcon(eIconNoAudio);
  }

  // Four and then nine participants with video: the fixed layout for four,
  // the carousel for nine, each visible tile repainted from its stream.
  void attendeesFillTheGrid() {
    VideoFrame *grid = m_window->videoFrame();
    camerasOn(4);
    QTRY_COMPARE_WITH_TIMEOUT(grid->getLayoutMode(), 3, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(paintedTiles(grid) >= 4, kWaitMs);
    QVERIFY(!m_window->form().meetingInfoFrame->isVisible());
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-4-participants"));

    camerasOn(9);
    QTRY_COMPARE_WITH_TIMEOUT(grid->getLayoutMode(), int(VideoFrame::Carousel), kWaitMs);
    QVERIFY(grid->getMaximizedKey() != 0);
    QTRY_VERIFY_WITH_TIMEOUT(paintedTiles(grid) >= 5, kWaitMs);
    QVERIFY(grid->getMainView()->getContentKind() == CustomGraphicsVideoView::Frame ||
            QTest::qWaitFor([&] { return grid->getMainView()->getContentKind() == CustomGraphicsVideoView::Frame; },
                            kWaitMs));
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-9-participants"));
  }

  // An attendee pauses their video: the tile shows the paused look, also
  // with the pointer over it, and the normal one once the video comes again.
  // The attendee's stream sends nothing while paused, and sends again on
  // the resume.
  void pausedVideoUnderThePointer() {
    VideoFrame *grid = m_window->videoFrame();
    // The grid the last case filled may still be laid out when this starts.
    int attendee = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (int key : grid->tileKeys()) {
            CustomGraphicsVideoView *tile = grid->tileFor(key);
            if (tile->isVisible() && m_attendees.contains(tile->getParticipant().meetingParticipantID))
              attendee = tile->getParticipant().meetingParticipantID;
          }
          return attendee != 0;
        },
        kWaitMs));
    const auto tileOfAttendee = [&]() -> CustomGraphicsVideoView * {
      for (int key : grid->tileKeys())
        if (grid->tileFor(key)->getParticipant().meetingParticipantID == attendee) return grid->tileFor(key);
      return nullptr;
    };
    const int stream = m_video.qvstub_viewerHandle(attendee);
    QVERIFY(stream != 0);
    QVERIFY(m_control.qvstub_attendeeVideoState(ControllerTesting::kDemoMeetingId, attendee, 1));
    QTRY_COMPARE_WITH_TIMEOUT(tileOfAttendee()->captionText(), QString("Video Paused"), kWaitMs);
    // A frame under way as the pause came may still go; then none.
    const long long sentWhilePaused = m_video.qvstub_viewerFramesDelivered(stream);
    QTest::qWait(500);
    QVERIFY(m_video.qvstub_viewerFramesDelivered(stream) <= sentWhilePaused + 1);
    CustomGraphicsVideoView *tile = tileOfAttendee();
    QCursor::setPos(tile->mapToGlobal(tile->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(tile->isOverlayShown(), kWaitMs);
    QCOMPARE(tile->captionText(), QString("Video Paused"));
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-paused-video"));

    QVERIFY(m_control.qvstub_attendeeVideoState(ControllerTesting::kDemoMeetingId, attendee, 0));
    QTRY_COMPARE_WITH_TIMEOUT(tileOfAttendee()->captionText(), QString(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_video.qvstub_viewerFramesDelivered(stream) > sentWhilePaused + 1, kWaitMs);
    QCursor::setPos(m_window->mapToGlobal(QPoint(-20, -20)));
  }

  // Pinning through the controller (the tile menu's action) asks first;
  // maximising and restoring move a participant between strip and main
  // view; the carousel hides and moves to the top.
  void pinMaximiseAndCarousel() {
    VideoFrame *grid = m_window->videoFrame();
    PlixConference *conference = PlixConference::getInstance();
    const Conf_Meeting_Participant first = m_window->getVideoParticipants().last();
    conference->pinVideo(first.meetingParticipantID);
    QDialog *confirm = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (confirm = grid->getConfirmDialog()) && confirm->isVisible(); }, kWaitMs));
    QVERIFY(saveScreenshot(confirm, "video", "pin-confirmation"));
    QTest::mouseClick(child<QPushButton>(confirm, "okButton"), Qt::LeftButton);
    QTRY_COMPARE(grid->getPinnedList()->count(), 2);

    const Conf_Meeting_Participant other = m_window->getVideoParticipants().at(m_window->getVideoParticipants().size() - 2);
    conference->maximizeParticipantView(other);
    QTRY_COMPARE(grid->getMaximizedKey(), VideoFrame::participantKey(other));
    conference->restoreMaximizedParticipantView(other);
    QTRY_VERIFY(grid->getMaximizedKey() != VideoFrame::participantKey(other));

    QTest::mouseClick(child<QPushButton>(grid, "hideCarouselButton"), Qt::LeftButton);
    QTRY_VERIFY(!child<QFrame>(grid, "carouselBox")->isVisible());
    QTest::mouseClick(child<QPushButton>(grid, "hideCarouselButton"), Qt::LeftButton);
    QTRY_VERIFY(child<QFrame>(grid, "carouselBox")->isVisible());
    grid->getLayoutMenu()->actions().first()->trigger();
    QVERIFY(!grid->isCarouselAtBottom());
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-carousel-top"));
    grid->getLayoutMenu()->actions().at(1)->trigger();
    QVERIFY(grid->isCarouselAtBottom());
  }

  // The chat column collapses and comes back with the chat button.
  void chatColumnCollapses() {
    QTest::mouseClick(m_window->form().chatButton, Qt::LeftButton);
    QTRY_VERIFY(m_window->isChatCollapsed());
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-chat-collapsed"));
    QTest::mouseClick(m_window->form().chatButton, Qt::LeftButton);
    QTRY_VERIFY(!m_window->isChatCollapsed());
  }

  // While the chat column is folded away, an unread message lights the
  // window's chat button as it lights the bar's.
  void unreadChatLightsTheWindowsChatButton() {
    QTest::mouseClick(m_window->form().chatButton, Qt::LeftButton);
    QTRY_VERIFY(m_window->isChatCollapsed());
    emit PlixConference::getInstance()->sig_chatBubble(true);
    QVERIFY(m_window->form().chatButton->styleSheet().contains("ic_nav_chat_close_unread"));
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-unread-chat"));
    QTest::mouseClick(m_window->form().chatButton, Qt::LeftButton);
    QTRY_VERIFY(!m_window->isChatCollapsed());
  }

  // A chat error is shown over the video window, where the chat is.
  void chatErrorOverTheVideoWindow() {
    QWidget *shownOver = nullptr;
    ModalHandler user([] { return visibleWindow("AlertDialog"); },
                      [&](QWidget *alert) {
                        shownOver = alert->parentWidget();
                        saveScreenshot(alert, "video", "chat-error-over-the-video-window");
                        QTest::mouseClick(child<QPushButton>(alert, "centerButton"), Qt::LeftButton);
                      });
    emit PlixConference::getInstance()->sig_chatHTTPError("The file is larger than 25 MB.");
    QVERIFY(user.handled());
    QCOMPARE(shownOver, m_window);
  }

  // The window's lock button opens its menu; the menu locks the meeting
  // through the bar, and the window's button then shows the lock.
  void lockFromTheVideoWindow() {
    QTest::mouseClick(m_window->form().lockMeetingButton, Qt::LeftButton);
    QTRY_VERIFY(m_window->form().lockFrame->isVisible());
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-lock-menu"));
    QTest::mouseClick(m_window->form().lockMenu, Qt::LeftButton);
    QTRY_VERIFY(m_window->form().lockMeetingButton->styleSheet().contains("ic_status_lock.png"));
    QCOMPARE(m_window->form().lockMenu->toolTip(), QString("Unlock"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("LockMeeting").size(), 1, kWaitMs);
    QTest::mouseClick(m_window->form().lockMeetingButton, Qt::LeftButton);
    QTRY_VERIFY(m_window->form().lockFrame->isVisible());
    QTest::mouseClick(m_window->form().lockMenu, Qt::LeftButton);
    QTRY_VERIFY(m_window->form().lockMeetingButton->styleSheet().contains("ic_status_online.png"));
  }

  // A presenter shares a screen: it fills the main view with its caption.
  void presenterScreenInTheMainView() {
    PlixConference *conference = PlixConference::getInstance();
    emit conference->sig_handlePresenterRoleOnVideo("Guest 1");
    emit conference->sig_displayScreenSharingText(true);
    conference->initializeViewer(conference->getConferenceInfo(), 0);
    VideoFrame *grid = m_window->videoFrame();
    QTRY_VERIFY_WITH_TIMEOUT(grid->getMainView()->getTileMode() == CustomGraphicsVideoView::MainView &&
                                 grid->getMainView()->getContentKind() == CustomGraphicsVideoView::Frame,
                             kWaitMs);
    QCOMPARE(grid->getPresenterCaption()->text(), QString("You are viewing Guest 1's screen"));
    QVERIFY(m_window->form().RoleRevokeButton->isVisible());
    QTest::mouseClick(m_window->form().actualSize, Qt::LeftButton);
    QVERIFY(grid->getMainView()->isActualSize());
    QVERIFY(saveScreenshot(m_window, "video", "videowindow-presenter-screen"));
    QTest::mouseClick(m_window->form().actualSize, Qt::LeftButton);
    conference->uninitViewer();
    emit conference->sig_updatePresenterRoleStateClosed();
    QTRY_VERIFY(!m_window->isPresenterMode());
  }

  // The window's video button stops the own video; closing the video call
  // brings the bar back and stops every stream.
  // A participant list change that comes while the window goes (it is
  // deleted later) starts no stream for the closing window: the closing
  // window gives the next remote video the place of one that stopped.
  void stoppingTheVideoCall() {
    PlixConference *conference = PlixConference::getInstance();
    QTest::mouseClick(m_window->form().videoCallButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isVideoActive(), kWaitMs);
    QCOMPARE(m_window->getVideoCallState(), 0);
    QPointer<ChatDialog> panel = m_window->findChild<ChatDialog *>();
    QVERIFY(panel);
    // The first remote video on show stops as the window goes, which would
    // give its place to the next one.
    Conf_Meeting_Participant stopped;
    for (const ParticipantInfo &entry : conference->getConferenceInfo()->webParticipants)
      if (entry.flags.videoCapable && entry.participantId != conference->getConferenceInfo()->self.participantId &&
          m_video.qvstub_viewerHandle(entry.participantId) != 0) {
        stopped.meetingParticipantID = entry.participantId;
        stopped.meetingRole = QString::fromStdString(entry.role);
        stopped.isJoined = true;
        break;
      }
    QVERIFY(stopped.meetingParticipantID != 0);
    QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall");
    TestSupport::TraceCapture trace;
    emit panel->sig_videoCapableParticipantLeave(stopped);
    QVERIFY2(!trace.contains("startParticipantVideoFeed"), qPrintable(trace.lines().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->isVisible(), kWaitMs);
    QTRY_VERIFY(!visibleWindow("VideoDialog"));
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_streamViewers(), 0, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
  }
};

QTEST_MAIN(TestHomeVideo)
#include "tst_homevideo.moc"
