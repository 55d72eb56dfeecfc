// The meeting as a new user meets it, through the real windows on an X server
// against the simulated service, the meeting's SIP bridge started as the run
// command starts it, the devices of a private PulseAudio daemon and the
// simulated camera: "PC Audio & Video" with the shipped background pictures
// in the settings dialog and its "Remember this setting" box; the video
// window, whose audio button follows the call from connecting to connected
// and opens the connected drop-down, with the own video painted at once and
// alone in its corner; keys after an alert press no button of the window; a
// long stretch of attendees who join, dial in beside the web, hang up, leave
// and come back, each listed once; the preferences' background strip.
// Screenshots of every step.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "chatwindows/chatdialog.h"
#include "chatwindows/customtextedit.h"
#include "controllertesting.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "preferences/preferencesdialog.h"
#include "runbridge.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "testsupport.h"
#include "videocontrol.h"
#include "videowindows/clickableviews.h"
#include "videowindows/customgraphicsvideoview.h"
#include "videowindows/videodialog.h"

using namespace HomeTesting;
using namespace SipPeers;

namespace {

const int kWaitMs = 20000;
const char kFolder[] = "meeting";
const QString kMicrophone = "Microphone (USB Audio Device)";
const QString kSpeakers = "Speakers (Realtek High Definition Audio)";
const QStringList kPictures = {"none.png",     "blur.png",        "confetti-bg.png", "office-bg.png",
                               "stars-bg.png", "abstract-bg.png", "wall-bg.png",     "custom.png"};

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

void click(QWidget *window, const char *button) {
  auto *target = child<QPushButton>(window, button);
  QVERIFY2(target, button);
  QTest::mouseClick(target, Qt::LeftButton);
}

// The shipped background pictures and a small person-segmentation network
// beside the sandboxed program, as an installed program has them.
bool installProgramFiles() {
  const QString folder = AppPaths::programFolder() + "/resource/bgrp/";
  if (!QDir().mkpath(folder + "assets") || !QDir().mkpath(folder + "models")) return false;
  for (const QString &name : kPictures)
    if (!QFile::copy(TestSupport::binDir() + "/resource/bgrp/assets/" + name, folder + "assets/" + name)) return false;
  return QFile::copy(QString(PLIX_TEST_GRAPHS) + "/white_97x161.pb", folder + "models/deeplab_human_161.pb");
}

// The names a participant list shows, "All Participants" left out.
QStringList listedNames(const ParticipantListModel *model) {
  QStringList names;
  for (int row = 0; row < model->rowCount(); ++row) {
    const Conf_Meeting_Participant p = model->getParticipantAt(row);
    if (p.meetingParticipantID != 0) names << p.participantName;
  }
  return names;
}

}  // namespace

class HomeMeetingTest : public QObject {
  Q_OBJECT

  PulseAudioServer m_pulse;
  RunBridge m_bridge;
  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;
  VideoDialog *m_window = nullptr;

  // What the participant list showed against the records it was built from.
  int m_records = 0;
  QStringList m_listFaults;
  QSet<int> m_rowKinds;
  int m_mostPresent = 0;

  ChatDialog *panel() const { return m_window ? m_window->findChild<ChatDialog *>() : nullptr; }

  // Runs after the panel applied the record (connected after it).
  void checkList(pConferenceInfo record) {
    ChatDialog *chat = panel();
    if (!record || !chat) return;
    ++m_records;
    const ParticipantListModel *model = chat->participants();
    const QStringList names = listedNames(model);
    const QSet<QString> present = ControllerTesting::peoplePresent(*record);
    m_mostPresent = qMax(m_mostPresent, int(present.size()));
    for (int row = 0; row < model->rowCount(); ++row) m_rowKinds << model->getParticipantAt(row).participantType;
    if (QSet<QString>(names.begin(), names.end()).size() != names.size())
      m_listFaults << "listed twice: " + names.join(", ") + " in " + entries(*record);
    else if (names.size() != present.size())
      m_listFaults << QString("%1 listed (%2), %3 present in %4")
                          .arg(names.size())
                          .arg(names.join(", "))
                          .arg(present.size())
                          .arg(entries(*record));
  }

  // The record's entries, for a fault's message.
  static QString entries(const ConferenceInfo &record) {
    QStringList out;
    for (const auto *list : {&record.webParticipants, &record.conferenceParticipants})
      for (const ParticipantInfo &e : *list)
        out << QString("%1 %2 #%3 pin %4%5")
                   .arg(QString::fromStdString(e.role), QString::fromStdString(e.user.firstName))
                   .arg(e.participantId)
                   .arg(e.attendeePin)
                   .arg(e.leaveTime.empty() ? "" : " left");
    return out.join("; ");
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_pulse.start(TestSupport::sandbox() + "/pulse"));
    QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers", pulseDeviceProperty("sink", kSpeakers)}) >=
            0);
    QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=usbmic", "frequency=440",
                                pulseDeviceProperty("source", kMicrophone)}) >= 0);
    QVERIFY(m_bridge.start());
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(66);
    QVERIFY(installProgramFiles());
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.meetingDetailsPollMs = 300;
    timings.audioDeviceRelistMs = 0;
    SharedDialogServices::useProgramServices();
    PreferencesDialog::registerWithHomeWindow();
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = typeDemoAccount(kWaitMs);
    QVERIFY(signIn);
    QTest::keyClick(child<QLineEdit>(signIn, "passwordEdit"), Qt::Key_Return);
  }

  void cleanupTestCase() {
    m_control.qvstub_setSimulationPeriod(0);
    if (m_bar) m_bar->endAudioCall();
    m_bar.reset();
    QVERIFY(m_bridge.stop(kWaitMs));
  }

  // "PC Audio & Video": the settings dialog offers the camera with the
  // shipped background pictures and remembers the devices when asked.
  void joinWithComputerAudioAndVideo() {
    QWidget *choice = waitForWindow("VoiceConnection", kWaitMs);
    QVERIFY(choice);
    QVERIFY(saveScreenshot(choice, kFolder, "01-ready-to-join"));
    click(choice, "audioVideoButton");
    QWidget *settings = waitForWindow("ComputerAudio", kWaitMs);
    QVERIFY(settings);
    auto *videoSwitch = child<QSlider>(settings, "videoSelectionSwitch");
    if (videoSwitch->isVisible() && videoSwitch->value() == 0) videoSwitch->setValue(1);
    pickAudioDevices(settings, kMicrophone, kSpeakers);
    QTest::mouseClick(child<QPushButton>(settings, "cameraSelectionButton"), Qt::LeftButton);
    auto *cameras = child<QListWidget>(settings, "cameraListWidget");
    QTRY_VERIFY_WITH_TIMEOUT(cameras->isVisible() && cameras->count() > 0, kWaitMs);
    QTest::mouseClick(cameras->viewport(), Qt::LeftButton, {}, cameras->visualItemRect(cameras->item(0)).center());

    auto *backgrounds = child<QListWidget>(settings, "backgroundList");
    QVERIFY(backgrounds && backgrounds->isVisible());
    QCOMPARE(backgrounds->count(), kPictures.size());
    auto *remember = child<QCheckBox>(settings, "rememberSetting");
    QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(9, remember->height() / 2));
    QVERIFY(remember->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(settings, "connectButton")->isEnabled(), kWaitMs);
    QVERIFY(saveScreenshot(settings, kFolder, "02-settings-backgrounds-and-remember"));
    click(settings, "connectButton");
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudio"), kWaitMs);
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("RememberAudioDevice").toInt(), 1);
  }

  // The video window opens; its audio button leaves the connecting
  // animation once computer audio connected and then opens the connected
  // drop-down, the way to hanging up.
  void videoWindowFollowsTheCall() {
    QVERIFY(QTest::qWaitFor([&] { return (m_window = qobject_cast<VideoDialog *>(visibleWindow("VideoDialog"))); },
                            kWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    connect(PlixConference::getInstance(), &PlixConference::sig_updateMeetingDetails, this,
            &HomeMeetingTest::checkList);
    QTRY_COMPARE_WITH_TIMEOUT(int(PlixConference::getInstance()->getComputerAudioState()),
                              int(eComputerAudioConnected), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->getAudioCallState(), 6, kWaitMs);
    QVERIFY(!m_window->form().audioConnectingLabel->isVisible());
    QVERIFY(m_window->form().audioCallButton->isEnabled());
    QVERIFY(saveScreenshot(m_window, kFolder, "03-videowindow-audio-connected"));
    QTest::mouseClick(m_window->form().audioCallButton, Qt::LeftButton);
    QWidget *dropDown = waitForWindow("ComputerAudioConnected", kWaitMs);
    QVERIFY(dropDown);
    QVERIFY(child<QPushButton>(dropDown, "hangUpComputerAudioButton"));
    QVERIFY(saveScreenshot(dropDown, kFolder, "04-connected-drop-down"));
    QTest::mouseClick(m_window->form().audioCallButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("ComputerAudioConnected"), kWaitMs);
  }

  // Camera frames paint the own tile as they come, and the tile sits alone
  // in the bottom-right corner, clear of the meeting information.
  void ownVideoAtOnceInItsCorner() {
    VideoFrame *grid = m_window->videoFrame();
    QTRY_VERIFY_WITH_TIMEOUT(grid->getLocalKey() != 0 && grid->tileFor(grid->getLocalKey()), kWaitMs);
    const int key = grid->getLocalKey();
    QSignalSpy frames(PlixConference::getInstance(), &PlixConference::sig_displayLocalView);
    const int paintedBefore = grid->paintedFrames(key);
    QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 5, kWaitMs);
    QVERIFY2(grid->paintedFrames(key) - paintedBefore >= 4,
             qPrintable(QString("%1 of %2 camera frames painted").arg(grid->paintedFrames(key) - paintedBefore)
                            .arg(frames.size())));
    CustomGraphicsVideoView *tile = grid->tileFor(key);
    QCOMPARE(tile->getContentKind(), int(CustomGraphicsVideoView::Frame));
    // On screen the camera's picture, not the placeholder's plate.
    const QImage shown = tile->grab().toImage();
    QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2) != QColor("#3D3669"));
    QCOMPARE(grid->getLayoutMode(), 0);
    const QRect inGrid(tile->mapTo(grid, QPoint(0, 0)), tile->size());
    QVERIFY(m_window->form().meetingInfoFrame->isVisible());
    QVERIFY(!inGrid.intersects(m_window->form().meetingInfoFrame->geometry()));
    QVERIFY(grid->width() - inGrid.right() < 40 && grid->height() - inGrid.bottom() < 40);
    QVERIFY(saveScreenshot(m_window, kFolder, "05-videowindow-own-video"));
  }

  // An alert over the window answered with Return: the keys that follow
  // press no button of the window; typing goes to the chat's message box.
  void keysAfterAnAlertPressNothing() {
    QSignalSpy lockAsked(m_window, &VideoDialog::sig_meetingLockButtonClicked);
    QSignalSpy audioAsked(m_window, &VideoDialog::sig_audioConferenceButtonClicked);
    auto *alert = new AlertDialog(m_window, 167, 450);
    alert->setTitle("Your connection has failed");
    alert->setDescription("We detect an issue with the device you have selected.");
    alert->setSingleButtonMode(true);
    // Answered with Return on its button, as a user does; given up after the
    // wait so that a lost key fails the step instead of hanging it.
    bool answered = false;
    ModalHandler answer([alert] { return alert->isVisible() ? alert : nullptr; },
                        [&answered](QWidget *shown) {
                          // Answered once the window manager has given it the
                          // keyboard (a transient window counts as active while
                          // its parent is, so qWaitForWindowActive says nothing).
                          shown->activateWindow();
                          if (!QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; }, kWaitMs))
                            return;
                          auto *centre = child<QPushButton>(shown, "centerButton");
                          centre->setFocus();
                          QTest::keyClick(centre, Qt::Key_Return);
                          answered = true;
                        });
    QTimer::singleShot(2 * kWaitMs, alert, [alert] { alert->reject(); });
    alert->exec();
    QVERIFY(answered);
    alert->deleteLater();
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isActiveWindow(), kWaitMs);
    QTRY_VERIFY(QApplication::focusWidget() == panel()->chatInput());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) QTest::keyClick(QApplication::focusWidget(), key);
    QVERIFY(!m_window->form().lockFrame->isVisible());
    QCOMPARE(lockAsked.size() + audioAsked.size(), 0);
    QVERIFY(m_window->isVisible());
    QVERIFY(saveScreenshot(m_window, kFolder, "06-videowindow-after-alert"));
  }

  // The attendees act every 40 ms, a long meeting in a few seconds: after
  // every record the list shows each person present once, phone lines
  // beside the web included, and the window counts them; the meeting
  // information, while shown, stays in view above the grid laid out anew.
  void attendeesComeAndGo() {
    VideoFrame *grid = m_window->videoFrame();
    for (int shot = 1; shot <= 3; ++shot) {
      m_control.qvstub_setSimulationPeriod(40);
      const int target = m_records + 40;
      QTRY_VERIFY_WITH_TIMEOUT(m_records >= target || !m_listFaults.isEmpty(), 60000);
      QVERIFY2(m_listFaults.isEmpty(), qPrintable(m_listFaults.join("; ")));
      // A pause for the picture: the list settles, the own tile (made anew
      // whenever someone leaves) shows the camera again.
      m_control.qvstub_setSimulationPeriod(0);
      const int settled = m_records + 2;
      QTRY_VERIFY_WITH_TIMEOUT(m_records >= settled, kWaitMs);
      const int painted = grid->paintedFrames(grid->getLocalKey());
      QTRY_VERIFY_WITH_TIMEOUT(grid->paintedFrames(grid->getLocalKey()) >= painted + 2, kWaitMs);
      QVERIFY2(m_listFaults.isEmpty(), qPrintable(m_listFaults.join("; ")));
      QVERIFY(saveScreenshot(m_window, kFolder, QString("07-attendees-%1").arg(shot)));
    }
    QCOMPARE(m_rowKinds, (QSet<int>{0, 1, 2}));
    QVERIFY(m_mostPresent >= 3);
    // Shown while the own video is the only one: some attendees send video.
    QWidget *info = m_window->form().meetingInfoFrame;
    QCOMPARE(info->isVisible(), m_window->countVideoCapable() <= 1);
    QWidget *onTop = grid->childAt(info->geometry().center());
    QVERIFY(!info->isVisible() || onTop == info || info->isAncestorOf(onTop));
    const int listed = listedNames(panel()->participants()).size();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->form().participantCountLable->text(),
                              QString("%1 Participants").arg(listed), kWaitMs);
  }

  // The meeting's host is another account whose program is away: the host
  // joins, leaves and comes back among the simulated people, and the list
  // shows everyone present once with one "All Participants" row all along.
  void hostLeavesAndComesBack() {
    QVERIFY(m_control.qvstub_setMeetingHost(ControllerTesting::kDemoMeetingId, ControllerTesting::kGuestUser));
    // The host's comings and goings, as the records show them, from before
    // the first step (which may already bring the host in).
    QStringList host{"away"};
    QVERIFY(!ControllerTesting::peoplePresent(*PlixConference::getInstance()->getConferenceInfo()).contains("Gale Guest"));
    QVERIFY(saveScreenshot(m_window, kFolder, "08-host-1-away"));
    for (int step = 0; step < 400 && host.count("in") < 2; ++step) {
      const int records = m_records;
      m_control.qvstub_simulationStep();
      QTRY_VERIFY_WITH_TIMEOUT(m_records >= records + 2 || !m_listFaults.isEmpty(), kWaitMs);
      QVERIFY2(m_listFaults.isEmpty(), qPrintable(m_listFaults.join("; ")));
      const bool in = ControllerTesting::peoplePresent(*PlixConference::getInstance()->getConferenceInfo())
                          .contains("Gale Guest");
      if (host.last() == (in ? "in" : "away")) continue;
      host << (in ? "in" : "away");
      const int rows = panel()->participants()->rowCount();
      int allRows = 0;
      for (int row = 0; row < rows; ++row)
        allRows += panel()->participants()->getParticipantAt(row).meetingParticipantID == 0;
      QCOMPARE(allRows, 1);
      QVERIFY(saveScreenshot(m_window, kFolder, QString("08-host-%1-%2").arg(host.size()).arg(host.last())));
    }
    QVERIFY(m_control.qvstub_setMeetingHost(ControllerTesting::kDemoMeetingId, ControllerTesting::kDemoUser));
    QVERIFY2(host.mid(0, 4) == (QStringList{"away", "in", "away", "in"}), qPrintable(host.join(", ")));
  }

  // The settings' gear of the video window opens the preferences: their
  // background strip shows the shipped pictures.
  void preferencesBackgroundStrip() {
    QTest::mouseClick(m_window->form().preferencesButton, Qt::LeftButton);
    QWidget *preferences = waitForWindow("PreferencesDialog", kWaitMs);
    QVERIFY(preferences);
    click(preferences, "tabAudioSetup");
    auto *strip = child<QListWidget>(preferences, "backgroundList");
    QTRY_VERIFY_WITH_TIMEOUT(strip && strip->isVisible(), kWaitMs);
    QCOMPARE(strip->count(), kPictures.size());
    QVERIFY(saveScreenshot(preferences, kFolder, "09-preferences-backgrounds"));
    click(preferences, "cancelButton");
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("PreferencesDialog"), kWaitMs);
  }

  // The video button stops the own video; the bar takes the window's place
  // again and every camera and stream stops.
  void leavingTheVideoCall() {
    PlixConference *conference = PlixConference::getInstance();
    QTest::mouseClick(m_window->form().videoCallButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!conference->isVideoActive(), kWaitMs);
    QVERIFY(QMetaObject::invokeMethod(m_bar.get(), "on_stopVideoCall"));
    QTRY_VERIFY_WITH_TIMEOUT(m_bar->isVisible(), kWaitMs);
    QTRY_VERIFY(!visibleWindow("VideoDialog"));
    m_window = nullptr;
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), kFolder, "10-homebar-after-video"));
  }
};

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QApplication app(argc, argv);
  HomeMeetingTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_homemeeting.moc"
