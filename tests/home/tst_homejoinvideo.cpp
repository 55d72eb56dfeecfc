// Joining a meeting with the camera, seen from the home bar against the
// engine's simulated service and cameras: the call selection names the
// camera and background of the next video start, the request for computer
// audio and video decides whether the settings dialog must ask, a start
// without a camera is reported, a video start that fails is offered again,
// and a camera that goes away during the video call is reported.

#include <QFile>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/computeraudio.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "testsupport.h"
#include "videocontrol.h"
#include "videowindows/videodialog.h"

using namespace HomeTesting;
using ControllerTesting::kMeetingWaitMs;

namespace {

const char kDeviceProblem[] = "We detect an issue with the device you have selected.";
const char kVideoRetry[] = "We attempted to connect you to integrated computer video.\n1 failed attempt.";

CameraInfo camera(const char *name, const char *id) {
  CameraInfo info;
  qstrncpy(info.name, name, sizeof info.name);
  qstrncpy(info.id, id, sizeof info.id);
  return info;
}

QVariant setting(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

void writeSettings(const QVariantMap &values) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  for (auto it = values.begin(); it != values.end(); ++it) store->setValue(it.key(), it.value());
}

bool journalHas(const EngineControl &control, const QString &entry) { return !control.calls(entry).isEmpty(); }

}  // namespace

class HomeJoinVideoTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;
  std::unique_ptr<ChatAnswerer> m_chat;
  PlixConference *m_conference = nullptr;
  QString m_ownPicture;

  void setCameras(const QVector<CameraInfo> &cameras) {
    m_video.qvstub_setCameraDevices(cameras.isEmpty() ? nullptr : cameras.constData(), cameras.size());
  }

  // The own video ends and the bar is back in its place.
  void endVideo() {
    if (m_conference->isVideoActive()) m_conference->videoStop();
    QTRY_VERIFY_WITH_TIMEOUT(!m_conference->isVideoActive(), kMeetingWaitMs);  // a stop on its way included
    QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall");
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kMeetingWaitMs);
    // A fetch of the meeting's details that was under way as the video
    // stopped may still bring the user with video, and the participant list
    // would take the user's next video start for the end of that one: the
    // next test begins once a fetch made after the stop has been answered.
    const int fetches = m_control.calls("GetConferenceMeetingDetails").size();
    QTRY_VERIFY_WITH_TIMEOUT(m_control.calls("GetConferenceMeetingDetails").size() >= fetches + 2, kMeetingWaitMs);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(66);
    Timings::instance().homeFirstScreenDelayMs = 60000;  // the sign-in is the controller's here
    Timings::instance().videoCameraCheckMs = 100;
    m_conference = PlixConference::getInstance();
    m_bar = std::make_unique<TestHomeBar>();
    m_chat = std::make_unique<ChatAnswerer>();
    m_bar->show();
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    ControllerTesting::enterMeeting();
    QTRY_VERIFY_WITH_TIMEOUT(!m_bar->findChild<QLabel *>("MeetingID")->text().isEmpty(), kMeetingWaitMs);
    // Joined without audio: closing the settings dialog later offers no new choice.
    if (!visibleWindow("VoiceConnection")) m_bar->displayCallSelectionDialog();
    QVERIFY(clickInWindow("VoiceConnection", "joinWithoutAudio"));
    QTRY_VERIFY(!visibleWindow("VoiceConnection"));
    QTRY_COMPARE_WITH_TIMEOUT(setting("MeetingNotification").toInt(), 3, kMeetingWaitMs);
    QVERIFY(m_conference->isVideoAllowed());
    m_ownPicture = TestSupport::sandbox() + "/own-picture.png";
    QImage(16, 16, QImage::Format_RGB32).save(m_ownPicture);
  }

  void init() {
    setCameras({camera("Desk Camera", "cam-desk"), camera("Room Camera", "cam-room")});
    writeSettings({{"RememberVideoDevice", false},
                   {"RememberVideoSelection", false},
                   {"SavedVideoSelection", 1},
                   {"CameraID", QString()},
                   {"CameraName", QString()},
                   {"StreamingCameraID", QString()},
                   {"BackgroundReplacementType", "None"},
                   {"BackgroundReplacementImage", "none.png"},
                   {"SavedBackgroundReplacementType", "None"},
                   {"SavedBackgroundReplacementImage", "none.png"}});
  }

  // What a test left asking is closed as the user closes it.
  void cleanup() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
      if (!window->isVisible()) continue;
      if (auto *alert = qobject_cast<AlertDialog *>(window)) {
        auto *close = alert->findChild<QPushButton *>("closeButton");
        if (close->isVisible())
          QTest::mouseClick(close, Qt::LeftButton);
        else
          alert->reject();
      } else if (window->inherits("ComputerAudio")) {
        QTest::mouseClick(window->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
      } else if (window->inherits("VoiceConnection")) {
        QTest::mouseClick(window->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
      }
    }
    endVideo();
  }

  // A remote camera that comes and goes while the user is still choosing
  // how to join: the video window closes the meeting's pop-ups, the settings
  // dialog opened from "Ready to join?" among them, and the user is asked
  // again on the bar, with the dialog's camera stopped.
  void choiceBeforeJoiningOutlastsARemoteCamera() {
    writeSettings({{"MeetingNotification", 0}});
    const auto joinedAgain = qScopeGuard([&] { writeSettings({{"MeetingNotification", 3}}); });
    m_bar->displayCallSelectionDialog();
    QTRY_VERIFY(visibleWindow("VoiceConnection"));
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_displayComputerAudioSettings", Q_ARG(bool, true),
                                      Q_ARG(bool, true), Q_ARG(bool, true)));
    QTRY_VERIFY(visibleWindow("ComputerAudio"));
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 1, kMeetingWaitMs);
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_remoteVideoInitlaunchVideoDialog"));
    QTRY_VERIFY(visibleWindow("VideoDialog"));
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall"));
    QTRY_VERIFY(!visibleWindow("VideoDialog"));
    QTRY_VERIFY(!visibleWindow("ComputerAudio"));
    QTRY_VERIFY(visibleWindow("VoiceConnection"));
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kMeetingWaitMs);
  }

  void callSelectionNamesTheCamera_data() {
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QString>("savedCamera");
    QTest::addColumn<QString>("savedType");
    QTest::addColumn<QString>("savedImage");
    QTest::addColumn<QString>("camera");           // CameraID after
    QTest::addColumn<QString>("cameraName");       // CameraName after
    QTest::addColumn<QString>("streamingCamera");  // StreamingCameraID after
    QTest::addColumn<QString>("background");       // current and saved type and image after
    QTest::newRow("remembered camera and blur") << true << "cam-room" << "Blur" << "blur.png" << "cam-room"
                                                << "Saved Room" << "cam-room" << "Blur blur.png Blur blur.png";
    QTest::newRow("remembered camera gone") << true << "cam-gone" << "None" << "none.png" << "cam-gone"
                                            << "Saved Room" << "" << "None none.png None none.png";
    QTest::newRow("remembered own picture") << true << "cam-room" << "Image" << "OWN" << "cam-room"
                                            << "Saved Room" << "cam-room" << "Image OWN Image OWN";
    QTest::newRow("remembered picture gone") << true << "cam-room" << "Image" << "/nowhere/gone.png" << "cam-room"
                                             << "Saved Room" << "cam-room" << "None none.png None none.png";
    QTest::newRow("nothing remembered") << false << "cam-room" << "Blur" << "blur.png" << "cam-desk"
                                        << "Desk Camera" << "cam-desk" << "None none.png Blur blur.png";
  }

  // "Ready to join?" comes with the camera and background of the next video
  // start written: the remembered ones, or the first camera.
  void callSelectionNamesTheCamera() {
    QFETCH(bool, remembered);
    QFETCH(QString, savedCamera);
    QFETCH(QString, savedType);
    QFETCH(QString, savedImage);
    savedImage.replace("OWN", m_ownPicture);
    writeSettings({{"RememberVideoDevice", remembered},
                   {"SavedCameraID", savedCamera},
                   {"SavedCameraName", "Saved Room"},
                   {"SavedBackgroundReplacementType", savedType},
                   {"SavedBackgroundReplacementImage", savedImage}});
    m_bar->displayCallSelectionDialog();
    QTRY_VERIFY(visibleWindow("VoiceConnection"));
    QTEST(setting("CameraID").toString(), "camera");
    QTEST(setting("CameraName").toString(), "cameraName");
    QTEST(setting("StreamingCameraID").toString(), "streamingCamera");
    QFETCH(QString, background);
    QCOMPARE(QStringList({setting("BackgroundReplacementType").toString(), setting("BackgroundReplacementImage").toString(),
                          setting("SavedBackgroundReplacementType").toString(),
                          setting("SavedBackgroundReplacementImage").toString()})
                 .join(' '),
             background.replace("OWN", m_ownPicture));
  }

  void videoRequestAsksWhenItMust_data() {
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<bool>("dialog");            // the settings dialog asks
    QTest::addColumn<bool>("videoStarts");       // the own video starts at once
    QTest::addColumn<bool>("rememberedAfter");   // RememberVideoDevice after
    QTest::addColumn<QString>("camera");         // CameraID after
    QTest::newRow("remembered camera present")
        << QVariantMap{{"RememberVideoDevice", true}, {"SavedCameraID", "cam-room"}} << false << true << true
        << "cam-room";
    QTest::newRow("remembered camera gone")
        << QVariantMap{{"RememberVideoDevice", true}, {"SavedCameraID", "cam-gone"}} << true << false << false
        << "cam-gone";
    QTest::newRow("remembered no video")
        << QVariantMap{{"RememberVideoSelection", true}, {"SavedVideoSelection", 0}} << false << false << false << "cam-desk";
    QTest::newRow("nothing remembered") << QVariantMap{} << true << false << false << "cam-desk";
  }

  // Choosing video (no computer audio) starts it at once only with the
  // remembered camera at hand; a remembered camera that is gone is no
  // longer remembered, and the dialog asks.
  void videoRequestAsksWhenItMust() {
    QFETCH(QVariantMap, settings);
    writeSettings(settings);
    m_control.qvstub_clearJournal();
    m_bar->on_displayComputerAudioSettings(false, true, false);
    QTEST(visibleWindow("ComputerAudio") != nullptr, "dialog");
    QFETCH(bool, videoStarts);
    if (videoStarts)
      QTRY_VERIFY_WITH_TIMEOUT(journalHas(m_control, "CameraCaptureInit"), kMeetingWaitMs);
    else
      QVERIFY(!journalHas(m_control, "CameraCaptureInit") || visibleWindow("ComputerAudio"));
    QTEST(setting("RememberVideoDevice").toBool(), "rememberedAfter");
    QTEST(setting("CameraID").toString(), "camera");
  }

  // Connect names the chosen camera by the controller's name for it and
  // makes it the streaming camera.
  void settingsDialogConnectNamesTheCamera() {
    writeSettings({{"CameraID", "cam-room"}, {"CameraName", "Room Cam (an old name)"}});
    ComputerAudio dialog(nullptr, false, true);
    dialog.setConnectAction(eConnectActionStart, false, true);
    dialog.show();
    auto *connectButton = dialog.findChild<QPushButton *>("connectButton");
    QTRY_VERIFY_WITH_TIMEOUT(connectButton->isEnabled(), kMeetingWaitMs);
    writeSettings({{"StreamingCameraID", QString()}});
    QSignalSpy connected(&dialog, &ComputerAudio::sig_closeAudioSettingsStartCall);
    QTest::mouseClick(connectButton, Qt::LeftButton);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(setting("CameraName").toString(), QString("Room Camera"));
    QCOMPARE(setting("StreamingCameraID").toString(), QString("cam-room"));
    m_conference->cameraCaptureStop(true);  // Connect leaves the camera to the video start
  }

  // A video start without any camera is reported as a failed device, and
  // nothing is started.
  void videoStartWithoutCamera() {
    setCameras({});
    QSignalSpy cameraFailed(m_conference, &PlixConference::sig_cameraConnectionFailed);
    m_control.qvstub_clearJournal();
    m_bar->startVOIPAudioCall(false, true);
    QTRY_VERIFY(visibleAlert(kDeviceProblem));
    QCOMPARE(cameraFailed.count(), 1);
    QVERIFY(!journalHas(m_control, "CameraCaptureInit"));
  }

  // The own video could not start: the video stops, its button shows the
  // failure and the user is offered another try.
  void failedVideoStartIsOfferedAgain() {
    m_bar->startVOIPAudioCall(false, true);
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isVideoActive(), kMeetingWaitMs);
    emit m_conference->sig_audioCallNetworkError(AudioConferencing::eVideoCallFailed);
    QTRY_VERIFY(visibleAlert(kVideoRetry));
    QTRY_VERIFY_WITH_TIMEOUT(!m_conference->isVideoActive(), kMeetingWaitMs);
  }

  void cameraErrorDuringTheVideoCall_data() {
    QTest::addColumn<int>("videoState");
    QTest::addColumn<bool>("reported");
    QTest::newRow("video running") << 2 << true;
    QTest::newRow("video already failed") << 3 << false;
  }

  // The camera reports an error: it is remembered no more, and a running
  // video call that has not failed yet reports the camera.
  void cameraErrorDuringTheVideoCall() {
    QFETCH(int, videoState);
    writeSettings({{"RememberVideoDevice", true}, {"CameraID", "cam-room"}, {"StreamingCameraID", "cam-room"}});
    m_conference->videoStart();
    QTRY_VERIFY_WITH_TIMEOUT(m_conference->isVideoActive(), kMeetingWaitMs);
    QPointer<VideoDialog> window;
    QVERIFY(QTest::qWaitFor([&] { return (window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kMeetingWaitMs));
    window->setVideoCallButtonState(videoState);
    emit m_conference->sig_cameraCaptureError("the camera stopped");
    QVERIFY(!setting("RememberVideoDevice").toBool());
    QTEST(visibleAlert(kDeviceProblem) != nullptr, "reported");
  }

  // "Continue with Computer Audio" after network trouble during a video
  // call: the window's audio button shows no audio, and the settings open
  // over the window.
  void networkSwitchBackToComputerAudioInTheVideoWindow() {
    m_conference->videoStart();
    QPointer<VideoDialog> window;
    QVERIFY(QTest::qWaitFor([&] { return (window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kMeetingWaitMs));
    window->setAudioCallButtonState(AudioConferencing::eIconComputerDisconnected);
    m_bar->on_networkSwitchAudio();
    QCOMPARE(window->getAudioCallState(), int(AudioConferencing::eIconNoAudio));
    QWidget *settings = nullptr;
    QTRY_VERIFY((settings = visibleWindow("ComputerAudio")) != nullptr);
    QCOMPARE(settings->parentWidget(), window);
  }

  // The camera of the running video goes away: the next meeting details
  // report it once, as a failed camera.
  void cameraLostDuringTheVideoCall() {
    writeSettings({{"CameraID", "cam-room"}, {"StreamingCameraID", "cam-room"}});
    m_conference->videoStart();
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow("VideoDialog"), kMeetingWaitMs);
    QSignalSpy cameraFailed(m_conference, &PlixConference::sig_cameraConnectionFailed);
    QTest::qWait(300);  // a few meeting details with the camera present
    QVERIFY(!visibleAlert(kDeviceProblem));
    setCameras({camera("Desk Camera", "cam-desk")});
    QTRY_VERIFY_WITH_TIMEOUT(visibleAlert(kDeviceProblem), kMeetingWaitMs);
    QTest::qWait(300);
    QCOMPARE(cameraFailed.count(), 1);
  }
};

QTEST_MAIN(HomeJoinVideoTest)
#include "tst_homejoinvideo.moc"
