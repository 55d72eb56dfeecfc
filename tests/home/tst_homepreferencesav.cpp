// The preferences' Audio & Video Setup page through the real windows under
// Xvfb, against the engine's simulated service and camera and a private
// PulseAudio daemon with null devices: the user enters the meeting, opens
// Preferences from the bar and finds the sound server's devices in the
// page's lists, which follow a device plugged in and pulled out while the
// page is open (the chosen speaker pulled out is named in the banner); the microphone meter moves, the speaker test plays on the
// chosen speaker and ends by itself, and the choices are saved to be
// remembered. Then the
// camera preview shows each background through the segmentation library on
// a generated network: none, blur, a stock picture and an own picture taken
// through the file dialog (a screenshot of each); the choice is saved, and
// a later choice is discarded. Closing the dialog, and Logout from it, stop
// the camera the preview ran (the engine's count of captures).

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "altf4.h"
#include "controllertesting.h"
#include "enginecontrol.h"
#include "home/alertdialog.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "preferences/backgroundpreview.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "testsupport.h"
#include "videocontrol.h"
#include "videowindows/backgroundstrip.h"

using namespace HomeTesting;
using namespace SipPeers;

namespace {

const int kWaitMs = 15000;
const char kFolder[] = "preferences-av";
const QString kMicrophone = "Microphone (Road Test Array)";
const QString kSpeakers = "Speakers (Road Test Monitor)";
const QString kHeadset = "Headset (Road Test Plug-in)";
// The colours of the stock picture chosen ("office-bg.png") and of the own
// picture; the replaced background takes the picture's colour.
const QColor kStockColour(20, 180, 40);
const QColor kOwnColour(200, 30, 160);

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window ? window->findChild<Widget *>(name) : nullptr;
}

QVariant stored(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

bool writePicture(const QString &path, QColor colour) {
  QImage picture(640, 360, QImage::Format_RGB32);
  picture.fill(colour);
  return picture.save(path);
}

// The pictures, the generated network and the test sound beside the program.
// The network takes near-white pixels for the person: the simulated
// camera's moving white bar stays, its plain background is replaced.
bool installProgramFiles() {
  const QString folder = AppPaths::programFolder() + "/resource/";
  if (!QDir().mkpath(folder + "bgrp/assets") || !QDir().mkpath(folder + "bgrp/models")) return false;
  const QStringList names = {"none.png",     "blur.png",        "confetti-bg.png", "office-bg.png",
                             "stars-bg.png", "abstract-bg.png", "wall-bg.png",     "custom.png"};
  for (int i = 0; i < names.size(); ++i) {
    const QColor colour = names.at(i) == "office-bg.png" ? kStockColour : QColor::fromHsv(i * 45, 60, 230);
    if (!writePicture(folder + "bgrp/assets/" + names.at(i), colour)) return false;
  }
  QFile::remove(folder + "bgrp/models/deeplab_human_161.pb");
  QFile::remove(folder + "input.8.raw");
  return QFile::copy(QString(PLIX_TEST_GRAPHS) + "/white_97x161.pb", folder + "bgrp/models/deeplab_human_161.pb") &&
         QFile::copy(TestSupport::binDir() + "/resource/input.8.raw", folder + "input.8.raw");
}

// The whole device names a list offers.
QStringList listed(QListWidget *list) {
  QStringList names;
  for (int row = 0; row < list->count(); ++row) names << list->item(row)->data(Qt::UserRole).toString();
  return names;
}

// The share of the shown preview's pixels near the colour.
double shareOfColour(const QImage &image, const QColor &colour) {
  if (image.isNull()) return 0;
  int near = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      near += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                          qAbs(pixel.blue() - colour.blue()) <
                      40
                  ? 1
                  : 0;
    }
  return double(near) / (image.width() * image.height());
}

}  // namespace

class TestHomePreferencesAudioVideo : public QObject {
  Q_OBJECT

  PulseAudioServer m_pulse;
  int m_speakersModule = -1;
  EngineControl m_control;
  VideoControl m_video;
  std::unique_ptr<TestHomeBar> m_bar;

  int loadSpeakers() {
    return m_pulse.loadModule({"module-null-sink", "sink_name=roadspeakers", pulseDeviceProperty("sink", kSpeakers)});
  }

  // Opens the dialog from the bar's button and shows the Audio & Video
  // Setup page, as a user does.
  PreferencesDialog *openAudioVideoPage() {
    QTest::mouseClick(child<QPushButton>(m_bar.get(), "PreferencesButton"), Qt::LeftButton);
    QWidget *dialog = waitForWindow("PreferencesDialog", kWaitMs);
    if (!dialog) return nullptr;
    QTest::mouseClick(child<QPushButton>(dialog, "tabAudioSetup"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return child<QFrame>(dialog, "audioFrame")->isVisible(); }, kWaitMs)) return nullptr;
    return qobject_cast<PreferencesDialog *>(dialog);
  }

  // Opens a device list with its button and clicks the entry of the name.
  static void pick(PreferencesDialog *dialog, const char *button, const char *listName, const QString &name) {
    auto *list = child<QListWidget>(dialog, listName);
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && listed(list).contains(name), kWaitMs);
    QListWidgetItem *item = list->item(listed(list).indexOf(name));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QTRY_VERIFY(list->isHidden());
  }

  static void clickTile(PreferencesDialog *dialog, int row) {
    QListWidget *strip = dialog->backgroundStrip->list();
    strip->scrollToItem(strip->item(row));
    auto *tile = qobject_cast<QGraphicsView *>(strip->itemWidget(strip->item(row)));
    QVERIFY(tile);
    QTest::mouseClick(tile->viewport(), Qt::LeftButton);
  }

  // The preview after a few more camera frames; null when they do not come.
  static QImage previewAfterFrames(PreferencesDialog *dialog) {
    QImage shown;
    int frames = 0;
    const bool came = QTest::qWaitFor(
        [&] {
          if (!dialog->previewItem) return false;
          const QImage latest = dialog->previewItem->pixmap().toImage();
          if (latest != shown) ++frames;
          shown = latest;
          return frames >= 3;
        },
        kWaitMs);
    return came ? shown : QImage();
  }

  void closeDialog(QWidget *dialog, const char *button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("PreferencesDialog"), kWaitMs);
  }

 private slots:
  void initTestCase() {
    QVERIFY(m_pulse.start(TestSupport::sandbox() + "/pulse"));
    QVERIFY((m_speakersModule = loadSpeakers()) >= 0);
    QVERIFY(m_pulse.loadModule({"module-sine-source", "source_name=roadmicrophone", "frequency=440",
                                pulseDeviceProperty("source", kMicrophone)}) >= 0);
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    m_control.qvstub_reset();
    m_video.qvstub_resetVideo();
    m_video.qvstub_setVideoFramePeriod(100);
    QVERIFY(installProgramFiles());
    Timings &timings = Timings::instance();
    timings.homeFirstScreenDelayMs = 0;
    timings.audioDeviceRelistMs = 0;
    SharedDialogServices::useProgramServices();
    PreferencesDialog::registerWithHomeWindow();
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", false);
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QVERIFY(signInToTheMeeting(m_bar.get()));
    QVERIFY(joinWithoutAudio());
    QVERIFY(PlixConference::getInstance()->isInMeeting());
  }

  void cleanupTestCase() {
    m_bar.reset();
    m_pulse.stop();
  }

  // The lists offer the sound server's devices and follow a headset
  // plugged in and pulled out while the page is open; the meter shows the
  // microphone's tone; the test sound plays on the chosen speaker and ends
  // by itself; Save stores the whole names.
  void devicesMeterAndSoundTest() {
    PreferencesDialog *dialog = openAudioVideoPage();
    QVERIFY(dialog);
    pick(dialog, "microphonePushButton", "microphoneList", kMicrophone);
    pick(dialog, "speakerPushButton", "speakerList", kSpeakers);
    QCOMPARE(child<QPushButton>(dialog, "microphonePushButton")->text(), kMicrophone);
    QCOMPARE(child<QPushButton>(dialog, "speakerPushButton")->text(), kSpeakers);
    QTRY_VERIFY_WITH_TIMEOUT(child<QFrame>(dialog, "errorFrame")->isHidden(), kWaitMs);

    auto *speakers = child<QListWidget>(dialog, "speakerList");
    const int headset =
        m_pulse.loadModule({"module-null-sink", "sink_name=roadheadset", pulseDeviceProperty("sink", kHeadset)});
    QVERIFY(headset >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(listed(speakers).contains(kHeadset), kWaitMs);
    // The chosen speaker pulled out, while the headset is there, and
    // plugged in again.
    auto *banner = child<QLabel>(dialog, "errorBannerLbl");
    QVERIFY(m_pulse.unloadModule(m_speakersModule));
    QTRY_COMPARE_WITH_TIMEOUT(banner->text(), QString("Selected Speaker is not available"), kWaitMs);
    QVERIFY(banner->isVisible());
    QVERIFY(!child<QPushButton>(dialog, "playButton")->isEnabled());
    auto *speakerBox = child<QPushButton>(dialog, "speakerPushButton");
    QVERIFY(speakerBox->styleSheet().contains("#ee4b82"));
    QVERIFY(saveScreenshot(dialog, kFolder, "speaker-pulled-out"));
    QVERIFY((m_speakersModule = loadSpeakers()) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!banner->isVisible(), kWaitMs);
    QVERIFY(!speakerBox->styleSheet().contains("#ee4b82"));
    QVERIFY(m_pulse.unloadModule(headset));
    QTRY_VERIFY_WITH_TIMEOUT(!listed(speakers).contains(kHeadset), kWaitMs);
    QVERIFY(listed(speakers).contains(kSpeakers));

    auto *meter = child<QPushButton>(dialog, "microphoneLevel");
    QTRY_VERIFY_WITH_TIMEOUT(!meter->styleSheet().contains("sound_test_300px_0.png"), kWaitMs);
    QVERIFY(saveScreenshot(dialog, kFolder, "devices-and-meter"));

    auto *play = child<QPushButton>(dialog, "playButton");
    QVERIFY(play->isEnabled());
    TestSupport::TraceCapture trace;
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->toolTip(), QString("Stop"));
    QVERIFY(saveScreenshot(dialog, kFolder, "sound-test-playing"));
    // The player took the sound server's sink of that whole name and played
    // the sound to its end.
    QTRY_VERIFY_WITH_TIMEOUT(trace.contains("Selected Output Device - roadspeakers [" + kSpeakers + "]"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(play->toolTip(), QString("Play"), kWaitMs);
    QVERIFY(trace.contains("Audio playback completed"));
    QVERIFY(!dialog->audioPlayer);

    auto *remember = child<QCheckBox>(dialog, "rememberAVSetting");
    QVERIFY(!remember->isChecked());
    QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(8, remember->height() / 2));
    QVERIFY(dialog->audioChanged && dialog->videoChanged);
    closeDialog(dialog, "saveButton");
    QCOMPARE(stored("MicDevName").toString(), kMicrophone);
    QCOMPARE(stored("SpkDevName").toString(), kSpeakers);
    QCOMPARE(stored("RememberAudioDevice").toInt(), 1);
    QCOMPARE(stored("SavedMicDevName").toString(), kMicrophone);
    QCOMPARE(stored("SavedSpkDevName").toString(), kSpeakers);
  }

  // Each background through the segmentation library: "None" shows the
  // camera as it comes, blur and the pictures build the object for the
  // frames' size; with a picture the background takes its colour.
  void backgroundsInThePreview() {
    PreferencesDialog *dialog = openAudioVideoPage();
    QVERIFY(dialog);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->previewItem, kWaitMs);
    QCOMPARE(dialog->backgroundStrip->list()->count(), 8);

    clickTile(dialog, 0);
    QImage shown = previewAfterFrames(dialog);
    QVERIFY(!dialog->backgroundPreview->hasObject());
    QCOMPARE(shareOfColour(shown, kStockColour), 0.0);
    QVERIFY(saveScreenshot(dialog, kFolder, "background-none"));

    clickTile(dialog, 1);
    shown = previewAfterFrames(dialog);
    QVERIFY(dialog->backgroundPreview->hasObject());
    QCOMPARE(dialog->backgroundPreview->objectSize(), QSize(dialog->frameWidth, dialog->frameHeight));
    QVERIFY(saveScreenshot(dialog, kFolder, "background-blur"));

    // A picture shows once it is cut for the frames, which show meanwhile.
    clickTile(dialog, 3);
    QTRY_VERIFY_WITH_TIMEOUT(shareOfColour(shown = previewAfterFrames(dialog), kStockColour) > 0.2, kWaitMs);
    QVERIFY(saveScreenshot(dialog, kFolder, "background-stock-picture"));

    const QString own = TestSupport::sandbox() + "/own-background.png";
    QVERIFY(writePicture(own, kOwnColour));
    ModalHandler answer([] { return visibleWindow("QFileDialog"); },
                        [&](QWidget *files) {
                          QVERIFY(saveScreenshot(files, kFolder, "own-picture-file-dialog"));
                          auto *name = child<QLineEdit>(files, "fileNameEdit");
                          name->setText(own);
                          QTest::keyClick(name, Qt::Key_Return);
                          // A dialog that did not take the answer fails the
                          // checks below instead of holding the test.
                          if (files->isVisible()) static_cast<QDialog *>(files)->reject();
                        });
    clickTile(dialog, 7);
    QTRY_VERIFY_WITH_TIMEOUT(answer.handled() && !visibleWindow("QFileDialog"), kWaitMs);
    QCOMPARE(dialog->backgroundStrip->list()->count(), 9);
    QCOMPARE(dialog->backgroundStrip->selectedRow(), 7);
    QTRY_VERIFY_WITH_TIMEOUT(shareOfColour(shown = previewAfterFrames(dialog), kOwnColour) > 0.2, kWaitMs);
    QCOMPARE(shareOfColour(shown, kStockColour), 0.0);
    QVERIFY(saveScreenshot(dialog, kFolder, "background-own-picture"));
    QCOMPARE(stored("BackgroundReplacementType").toString(), QString("None"));

    closeDialog(dialog, "saveButton");
    QCOMPARE(stored("BackgroundReplacementType").toString(), QString("Image"));
    QCOMPARE(stored("BackgroundReplacementImage").toString(), customBackgroundFile());
    QCOMPARE(QImage(customBackgroundFile()).pixelColor(0, 0), kOwnColour);
  }

  // A later choice left with Cancel: the saved background and picture stay.
  void discardedChoiceLeavesTheSavedOne() {
    PreferencesDialog *dialog = openAudioVideoPage();
    QVERIFY(dialog);
    QCOMPARE(dialog->backgroundStrip->selectedRow(), 7);
    clickTile(dialog, 1);
    QVERIFY(child<QPushButton>(dialog, "saveButton")->isEnabled());
    closeDialog(dialog, "cancelButton");
    QCOMPARE(stored("BackgroundReplacementType").toString(), QString("Image"));
    QCOMPARE(stored("BackgroundReplacementImage").toString(), customBackgroundFile());
    dialog = openAudioVideoPage();
    QVERIFY(dialog);
    QCOMPARE(dialog->backgroundStrip->selectedRow(), 7);
    QCOMPARE(dialog->backgroundType, QString("Image"));
    closeDialog(dialog, "closeButton");
  }

  // The preview's camera runs only while the page is open: closing the
  // dialog, with its close button or with the window manager (Alt+F4),
  // stops it (own video is off, so the preview ran the meeting's camera),
  // and the deleted dialog leaves none running either, nor its device check.
  void closingStopsEveryCamera_data() {
    QTest::addColumn<bool>("byWindowManager");
    QTest::newRow("close button") << false;
    QTest::newRow("window manager") << true;
  }

  void closingStopsEveryCamera() {
    QFETCH(bool, byWindowManager);
    QVERIFY(!PlixConference::getInstance()->isVideoActive());
    // The last dialog's camera stops on the engine's thread after it closed.
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    PreferencesDialog *dialog = openAudioVideoPage();
    QVERIFY(dialog);
    // The capture starts once the last dialog's stop has ended.
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 1, kWaitMs);
    QVERIFY(!previewAfterFrames(dialog).isNull());
    QVERIFY(saveScreenshot(dialog, kFolder, "camera-preview-before-closing"));
    QPointer<QWidget> deleted = dialog;
    if (byWindowManager) {
      QVERIFY(TestSupport::pressAltF4(dialog->winId()));
      QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("PreferencesDialog"), kWaitMs);
    } else {
      closeDialog(dialog, "closeButton");
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!deleted, kWaitMs);
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
    QVERIFY(saveScreenshot(m_bar.get(), kFolder, "closed-no-camera"));
  }

  // Logout from the preferences stops the preview's camera as it ends the
  // meeting. The last step: the user is signed out afterwards.
  void logoutStopsEveryCamera() {
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowEndMeetingDialog", true);
    PreferencesDialog *dialog = openAudioVideoPage();
    QVERIFY(dialog);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 1, kWaitMs);
    QVERIFY(!previewAfterFrames(dialog).isNull());
    auto *logout = child<QPushButton>(dialog, "tabLogoutButton");
    QVERIFY(logout->isVisible());
    QTest::mouseClick(logout, Qt::LeftButton);
    AlertDialog *prompt = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((prompt = visibleAlert("You are about to end this meeting \nfor all attendees.")),
                             kWaitMs);
    QVERIFY(saveScreenshot(prompt, kFolder, "logout-prompt"));
    QCOMPARE(m_video.qvstub_cameraCaptures(), 1);
    QTest::mouseClick(child<QPushButton>(prompt, "okButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("PreferencesDialog"), kWaitMs);
    QWidget *signIn = waitForWindow("Loginscreen", kWaitMs);
    QVERIFY(signIn);
    QTRY_VERIFY_WITH_TIMEOUT(!PlixConference::getInstance()->isLoggedIn(), kWaitMs);
    QCOMPARE(m_video.qvstub_cameraCaptures(), 0);
    QVERIFY(saveScreenshot(signIn, kFolder, "after-logout-no-camera"));
  }
};

QTEST_MAIN(TestHomePreferencesAudioVideo)
#include "tst_homepreferencesav.moc"
