// The computer-audio settings dialog against the sound devices of a private
// PulseAudio daemon, through a signed-in session controller: missing saved
// devices in the banner and Connect held back, a device unplugged and
// plugged back while the dialog is open, the sound test, and the settings
// Connect writes. Its video section against the engine's simulated cameras:
// the lists, the video switch's looks, clicks and Connect, a camera taken
// without asking, a failing camera, a camera found running, the preview's
// place, and what every end of the dialog undoes.

#include <QCheckBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QtTest>

#include "controllertesting.h"
#include "home/computeraudio.h"
#include "home/programlook.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/backgroundmodel.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "sippeers.h"
#include "testsupport.h"
#include "videocontrol.h"

using namespace SipPeers;

namespace {

const QString kMicrophone = "Microphone (USB Audio Device)";
const QString kSpeakers = "Speakers (Realtek High Definition Audio)";
const int kWaitMs = 15000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

std::unique_ptr<QSettings> userStore() { return SettingsStores::open(SettingsStores::kUserStore); }

QString banner(QWidget *dialog) {
  return child<QFrame>(dialog, "errorFrame")->isHidden() ? QString() : child<QLabel>(dialog, "errorText")->text();
}

bool connectEnabled(QWidget *dialog) { return child<QPushButton>(dialog, "connectButton")->isEnabled(); }

CameraInfo camera(const char *id, const QString &name) {
  CameraInfo info;
  qstrncpy(info.id, id, sizeof info.id);
  qstrncpy(info.name, name.toUtf8().constData(), sizeof info.name);
  return info;
}

// Whether a drawn pixel is near a colour.
bool near(const QColor &pixel, const QColor &colour) {
  return qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
             qAbs(pixel.blue() - colour.blue()) <
         30;
}

}  // namespace

class ComputerAudioTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  VideoControl m_video;
  PulseAudioServer m_pulse;
  int m_microphoneModule = -1;

  void saveDevices(const QString &microphone, const QString &speaker) {
    auto store = userStore();
    store->setValue("MicDevName", microphone);
    store->setValue("SpkDevName", speaker);
  }

  // Two cameras of the engine's own, frames only when a test sends them.
  void useTwoCameras(const QString &firstName = "Desk Camera") {
    const CameraInfo cameras[] = {camera("cam-desk", firstName), camera("cam-side", "Side Camera")};
    m_video.qvstub_setCameraDevices(cameras, 2);
    m_video.qvstub_setVideoFramePeriod(0);
  }

 private slots:
  void initTestCase() {
    // Drawn in the program's own look, as main installs it: the forms'
    // "ArialMT" is Liberation Sans, not the font system's wider match.
    ProgramLook::install();
    const QString sandbox = TestSupport::sandbox();
    QVERIFY(m_pulse.start(sandbox + "/pulse"));
    QVERIFY(m_pulse.loadModule({"module-null-sink", "sink_name=speakers",
                                pulseDeviceProperty("sink", kSpeakers)}) >= 0);
    m_microphoneModule = m_pulse.loadModule({"module-sine-source", "source_name=usbmic", "frequency=440",
                                             pulseDeviceProperty("source", kMicrophone)});
    QVERIFY(m_microphoneModule >= 0);
    // A second input, so that unplugging the microphone leaves a choice.
    QVERIFY(m_pulse.loadModule({"module-null-source", "source_name=linein",
                                "description='Line In (High Definition Audio)'"}) >= 0);
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(m_video.resolve(m_control.library()));
    QDir().mkpath(AppPaths::programFolder() + "/resource");
    writeToneWav(AppPaths::programFolder() + "/resource/input.8.wav", 400);
    // A stand-in for the segmentation model offers background replacement
    // (the simulated camera does not read it): the dialogs have their strip.
    const QString model = BackgroundModel::modelPath();
    QVERIFY(!model.isEmpty() && QDir().mkpath(QFileInfo(model).path()));
    QFile stand(model);
    QVERIFY(stand.open(QIODevice::WriteOnly));
    Timings::instance().computerAudioDeviceCheckMs = 50;
    Timings::instance().audioDeviceRelistMs = 0;
    ControllerTesting::enterMeeting();
    QTRY_VERIFY_WITH_TIMEOUT(PlixConference::getInstance()->getAudioDevCount() > 0, kWaitMs);
  }

  void init() {
    Timings::instance().homeFirstScreenDelayMs = 60000;
    auto store = userStore();
    store->setValue("RememberAudioDevice", 0);
    store->setValue("SavedMicDevName", QString());
  }

  // A camera a case left running (Connect keeps it, as does a case that
  // failed half way) is stopped before the next.
  void cleanup() {
    PlixConference::getInstance()->cameraCaptureStop(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    m_video.qvstub_setCameraDevices(nullptr, -1);
    m_video.qvstub_setVideoFramePeriod(-1);
  }


  // Opening with a saved device that is gone names it with "No ...";
  // the first poll, finding other devices, says "Selected ...". A missing
  // device's button says what it is for; a present one names its device.
  void missingSavedDevices_data() {
    QTest::addColumn<QString>("microphone");
    QTest::addColumn<QString>("speaker");
    QTest::addColumn<QString>("atOpening");
    QTest::addColumn<QString>("afterPoll");
    QTest::newRow("both present") << kMicrophone << kSpeakers << "" << "";
    QTest::newRow("microphone gone") << "Headset Microphone" << kSpeakers << "No Microphone is available"
                                     << "Selected Microphone is not available";
    QTest::newRow("speaker gone") << kMicrophone << "Headset" << "No Speaker is available"
                                  << "Selected Speaker is not available";
    QTest::newRow("both gone") << "Headset Microphone" << "Headset" << "No microphone and speaker is available"
                               << "Selected microphone and speaker is not available";
  }

  void missingSavedDevices() {
    QFETCH(QString, microphone);
    QFETCH(QString, speaker);
    saveDevices(microphone, speaker);
    ComputerAudio dialog(nullptr, true, false);
    QTEST(banner(&dialog), "atOpening");
    QFETCH(QString, afterPoll);
    QTRY_COMPARE_WITH_TIMEOUT(banner(&dialog), afterPoll, kWaitMs);
    QCOMPARE(connectEnabled(&dialog), afterPoll.isEmpty());
    const bool microphoneGone = microphone != kMicrophone, speakerGone = speaker != kSpeakers;
    QCOMPARE(child<QPushButton>(&dialog, "micSelectionButton")->toolTip(),
             microphoneGone ? QString("Select microphone") : kMicrophone);
    QCOMPARE(child<QPushButton>(&dialog, "spkSelectionButton")->toolTip(),
             speakerGone ? QString("Select speaker") : kSpeakers);
  }

  // Choosing computer audio with remembered devices: both present, the call
  // starts at once; one missing, the dialog opens and they are no longer
  // remembered.
  void rememberedDevicesOnChoosingComputerAudio_data() {
    QTest::addColumn<QString>("microphone");
    QTest::addColumn<bool>("callStarts");
    QTest::newRow("both present") << kMicrophone << true;
    QTest::newRow("microphone gone") << "Headset Microphone" << false;
  }

  void rememberedDevicesOnChoosingComputerAudio() {
    QFETCH(QString, microphone);
    QFETCH(bool, callStarts);
    {
      auto store = userStore();
      store->setValue("RememberAudioDevice", 1);
      store->setValue("SavedMicDevName", microphone);
      store->setValue("SavedSpkDevName", kSpeakers);
    }
    HomeTesting::TestHomeBar bar;
    PlixConference *controller = PlixConference::getInstance();
    QSignalSpy icons(controller, &PlixConference::sig_updateAudioIcon);
    bar.on_displayComputerAudioSettings(true, false, false);
    QCOMPARE(HomeTesting::visibleWindow("ComputerAudio") == nullptr, callStarts);
    // The controller shows the connecting look when it starts a call.
    QCOMPARE(!icons.isEmpty() && icons.first().at(0).value<AudioConferencing::eAudioConferencingIcon>() ==
                                     AudioConferencing::eIconComputerConnecting,
             callStarts);
    QCOMPARE(userStore()->value("RememberAudioDevice").toBool(), callStarts);
    QCOMPARE(userStore()->value("MicDevName").toString(), microphone);
    if (callStarts) bar.endAudioCall();
  }

  void unpluggedMicrophoneIsReportedAndComesBack() {
    saveDevices(kMicrophone, kSpeakers);
    ComputerAudio dialog(nullptr, true, false);
    QVERIFY(connectEnabled(&dialog));
    QVERIFY(m_pulse.unloadModule(m_microphoneModule));
    QTRY_COMPARE_WITH_TIMEOUT(banner(&dialog), QString("Selected Microphone is not available"), kWaitMs);
    QVERIFY(!connectEnabled(&dialog));
    m_microphoneModule = m_pulse.loadModule({"module-sine-source", "source_name=usbmic", "frequency=440",
                                             pulseDeviceProperty("source", kMicrophone)});
    QVERIFY(m_microphoneModule >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(banner(&dialog), QString(), kWaitMs);
    QVERIFY(connectEnabled(&dialog));
  }

  // However often the windows ask, the devices are listed again only once
  // the period has passed.
  void devicesAreListedAtMostOncePerPeriod() {
    PlixConference *controller = PlixConference::getInstance();
    auto listed = [controller] {
      QStringList names;
      for (const AudioDeviceEntry &device : controller->getAudioDevicesList(true)) names << device.name;
      return names;
    };
    controller->refreshAudioDevices();
    Timings::instance().audioDeviceRelistMs = 3600 * 1000;
    const int module = m_pulse.loadModule({"module-null-source", "source_name=webcam",
                                           "description='Webcam Microphone'"});
    QVERIFY(module >= 0);
    controller->refreshAudioDevices();
    controller->getAudioDevCount();
    QVERIFY(!listed().contains("Webcam Microphone"));
    Timings::instance().audioDeviceRelistMs = 0;
    controller->refreshAudioDevices();
    QVERIFY(listed().contains("Webcam Microphone"));
    QVERIFY(m_pulse.unloadModule(module));
  }

  void soundTestPlaysToItsEnd() {
    saveDevices(kMicrophone, kSpeakers);
    ComputerAudio dialog(nullptr, true, false);
    auto *play = child<QPushButton>(&dialog, "playAudio");
    QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(play->toolTip(), QString("Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(play->toolTip(), QString("Play"), kWaitMs);
  }

  // "Remember this setting" shows the program's box on the dark dialog:
  // the white box while unticked, the teal ticked box once ticked.
  void rememberSettingShowsItsBox() {
    ComputerAudio dialog(nullptr, true, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *remember = child<QCheckBox>(&dialog, "rememberSetting");
    for (bool ticked : {false, true}) {
      remember->setChecked(ticked);
      QStyleOptionButton option;
      option.initFrom(remember);
      const QRect box = remember->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, remember);
      const QImage shown = remember->grab(box).toImage();
      const QColor expected = ticked ? QColor("#3DD8DA") : QColor(Qt::white);
      int matching = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const QColor pixel = shown.pixelColor(x, y);
          matching += qAbs(pixel.red() - expected.red()) + qAbs(pixel.green() - expected.green()) +
                          qAbs(pixel.blue() - expected.blue()) <
                      40;
        }
      QVERIFY2(matching * 2 > shown.width() * shown.height(), ticked ? "no ticked box" : "no box");
    }
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-remember-ticked"));
  }

  void releaseOnTheDialogClosesTheOpenList_data() {
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("list");
    QTest::newRow("microphone") << "micArrowButton" << "micListWidget";
    QTest::newRow("speaker") << "spkArrowButton" << "spkListWidget";
    QTest::newRow("camera") << "dnArrowButtonCamera" << "cameraListWidget";
  }

  // A release of the mouse on the dialog closes whichever list is open.
  void releaseOnTheDialogClosesTheOpenList() {
    QFETCH(QString, arrow);
    QFETCH(QString, list);
    saveDevices(kMicrophone, kSpeakers);
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(child<QPushButton>(&dialog, qPrintable(arrow)), Qt::LeftButton);
    auto *opened = child<QListWidget>(&dialog, qPrintable(list));
    QVERIFY(opened->isVisible());
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!opened->isVisible());
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // The microphone and speaker arrows close the camera list, as each
  // closes the other's.
  void deviceArrowsCloseTheCameraList_data() {
    QTest::addColumn<QString>("arrow");
    QTest::newRow("microphone") << "micArrowButton";
    QTest::newRow("speaker") << "spkArrowButton";
  }

  void deviceArrowsCloseTheCameraList() {
    QFETCH(QString, arrow);
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *cameras = child<QListWidget>(&dialog, "cameraListWidget");
    QTest::mouseClick(child<QPushButton>(&dialog, "dnArrowButtonCamera"), Qt::LeftButton);
    QVERIFY(cameras->isVisible());
    QTest::mouseClick(child<QPushButton>(&dialog, qPrintable(arrow)), Qt::LeftButton);
    QVERIFY(!cameras->isVisible());
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // The camera list the device check refills shows names shortened to its
  // width, as the microphone and speaker lists do; opened by the user it
  // lists them whole.
  void cameraNamesShortenedByTheDeviceCheck() {
    saveDevices(kMicrophone, kSpeakers);
    const QString longName = "Integrated Wide Angle High Definition Camera With Infrared Face Sensor";
    useTwoCameras(longName);
    userStore()->setValue("CameraID", "cam-side");
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    auto *cameras = child<QListWidget>(&dialog, "cameraListWidget");
    QTRY_COMPARE_WITH_TIMEOUT(cameras->count(), 2, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(cameras->item(0)->text().endsWith(QChar(0x2026)), kWaitMs);
    QVERIFY(cameras->fontMetrics().horizontalAdvance(cameras->item(0)->text()) <= cameras->width() - 49);
    QCOMPARE(cameras->item(1)->text(), QString("Side Camera"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // The video switch: 36 x 20, grey with the white handle at the left while
  // off, green with it at the right while on, its tool tip the action.
  // Turned on, Connect waits for the camera; turned off again before any
  // camera started (none is chosen), Connect is back. Left on, the device
  // check takes the first camera and starts it, and Connect follows.
  void videoSwitchAndConnect() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", QString());
    userStore()->setValue("CameraName", QString());
    ComputerAudio dialog(nullptr, true, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *videoSwitch = child<QSlider>(&dialog, "videoSelectionSwitch");
    QVERIFY(videoSwitch->isVisible());
    QCOMPARE(videoSwitch->size(), QSize(36, 20));
    auto looks = [&](bool on) {
      const QImage shown = videoSwitch->grab().toImage();
      const QColor groove = on ? QColor("#39b54a") : QColor("#c5d0de");
      const int handleX = on ? 27 : 9, grooveX = on ? 9 : 27;
      return near(shown.pixelColor(handleX, 10), Qt::white) && near(shown.pixelColor(grooveX, 10), groove);
    };
    QVERIFY(looks(false));
    QCOMPARE(videoSwitch->toolTip(), QString("Video ON"));
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-video-off"));
    const int starts = m_control.calls("CameraCaptureInit").size();

    videoSwitch->setValue(1);
    QVERIFY(looks(true));
    QCOMPARE(videoSwitch->toolTip(), QString("Video OFF"));
    QVERIFY(!connectEnabled(&dialog));
    videoSwitch->setValue(0);
    QVERIFY(looks(false));
    QVERIFY(connectEnabled(&dialog));

    videoSwitch->setValue(1);
    QTRY_COMPARE_WITH_TIMEOUT(userStore()->value("CameraID").toString(), QString("cam-desk"), kWaitMs);
    QCOMPARE(child<QPushButton>(&dialog, "cameraSelectionButton")->text(), QString("Desk Camera"));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("CameraCaptureInit").size(), starts + 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(connectEnabled(&dialog), kWaitMs);
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-video-on"));
    QSignalSpy connected(&dialog, &ComputerAudio::sig_closeAudioSettingsStartCall);
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(2).toBool(), true);
  }

  // The switch turns over on a click anywhere on it, the handle and the
  // half it stands in included, both ways; and with Space.
  void videoSwitchTurnsOverOnAClickAnywhere_data() {
    QTest::addColumn<int>("x");
    QTest::newRow("left end") << 2;
    QTest::newRow("left half") << 9;
    QTest::newRow("middle") << 18;
    QTest::newRow("right half") << 27;
    QTest::newRow("right end") << 34;
  }

  void videoSwitchTurnsOverOnAClickAnywhere() {
    QFETCH(int, x);
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    ComputerAudio dialog(nullptr, true, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *videoSwitch = child<QSlider>(&dialog, "videoSelectionSwitch");
    QCOMPARE(videoSwitch->value(), 0);
    QTest::mouseClick(videoSwitch, Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(videoSwitch->value(), 1);
    QVERIFY(child<QFrame>(&dialog, "videoFrame")->isVisible());
    QTest::mouseClick(videoSwitch, Qt::LeftButton, {}, QPoint(x, 10));
    QCOMPARE(videoSwitch->value(), 0);
    QVERIFY(!child<QFrame>(&dialog, "videoFrame")->isVisible());
    videoSwitch->setFocus();
    QTest::keyClick(videoSwitch, Qt::Key_Space);
    QCOMPARE(videoSwitch->value(), 1);
    QTest::keyClick(videoSwitch, Qt::Key_Space);
    QCOMPARE(videoSwitch->value(), 0);
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // However the dialog ends, the camera its preview started and a
  // background tried on its strip are undone, unless Connect took them:
  // the bar deletes the dialog with the meeting's pop-ups (the remote
  // camera of the meeting stopped) without Cancel.
  void previewUndoneHoweverTheDialogEnds_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("kept");
    QTest::newRow("dismissed by the bar") << "dismiss" << false;
    QTest::newRow("Cancel") << "cancelButton" << false;
    QTest::newRow("Connect") << "connectButton" << true;
  }

  void previewUndoneHoweverTheDialogEnds() {
    QFETCH(QString, end);
    QFETCH(bool, kept);
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    userStore()->setValue("CameraName", "Desk Camera");
    userStore()->setValue("BackgroundReplacementType", "None");
    userStore()->setValue("BackgroundReplacementImage", "none.png");
    auto *dialog = new ComputerAudio(nullptr, true, true);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(connectEnabled(dialog), kWaitMs);
    auto *strip = child<QListWidget>(dialog, "backgroundList");
    QVERIFY(strip && strip->count() > 1);
    QVERIFY(QMetaObject::invokeMethod(dialog, "on_listImageItemClicked", Q_ARG(QListWidgetItem *, strip->item(1))));
    QCOMPARE(userStore()->value("BackgroundReplacementType").toString(), QString("Blur"));
    if (end == "dismiss")
      dialog->hide();
    else
      QTest::mouseClick(child<QPushButton>(dialog, qPrintable(end)), Qt::LeftButton);
    delete dialog;
    if (kept) {
      QTest::qWait(200);
      QCOMPARE(m_video.qvstub_cameraCaptures(), 1);
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(m_video.qvstub_cameraCaptures(), 0, kWaitMs);
    }
    QCOMPARE(userStore()->value("BackgroundReplacementType").toString(), QString(kept ? "Blur" : "None"));
  }

  // A dialog that finds the camera running (no start answer comes) takes
  // its first frame for the answer: Connect no longer waits for good.
  void cameraFoundRunningLetsConnect() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    userStore()->setValue("CameraName", "Desk Camera");
    auto *controller = PlixConference::getInstance();
    QSignalSpy started(controller, &PlixConference::sig_cameraCaptureStartComplete);
    controller->cameraCaptureInit(0);
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, kWaitMs);
    ComputerAudio dialog(nullptr, true, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    child<QSlider>(&dialog, "videoSelectionSwitch")->setValue(1);
    QVERIFY(!connectEnabled(&dialog));
    QVERIFY(m_video.qvstub_fireCameraFrames(m_video.qvstub_lastCameraHandle(), 1, eColorFormatRGBA32));
    QTRY_VERIFY_WITH_TIMEOUT(connectEnabled(&dialog), kWaitMs);
    QCOMPARE(started.count(), 1);
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // A camera that fails while it is listed: the loader gives way to the
  // "No camera selected" caption, the banner names the camera, Connect
  // waits, and the device check does not start it again every second.
  // Once it was away and is back, the check starts it.
  void failingCameraIsNotRestartedByEveryCheck() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    userStore()->setValue("CameraName", "Desk Camera");
    const int starts = m_control.calls("CameraCaptureInit").size();
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("CameraCaptureInit").size(), starts + 1, kWaitMs);
    auto *loader = child<QLabel>(&dialog, "cameraStartingLabel");
    auto *caption = child<QLabel>(&dialog, "noCameraLabel");
    QVERIFY(loader->isVisible() && loader->movie());
    QVERIFY(!caption->isVisible());

    emit PlixConference::getInstance()->sig_cameraCaptureError("The camera stopped");
    QCOMPARE(banner(&dialog), QString("Selected camera is not available"));
    QVERIFY(!loader->isVisible());
    QVERIFY(caption->isVisible());
    QVERIFY(!connectEnabled(&dialog));
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-camera-failed"));
    QTest::qWait(20 * Timings::instance().computerAudioDeviceCheckMs);
    QCOMPARE(m_control.calls("CameraCaptureInit").size(), starts + 1);

    const CameraInfo side[] = {camera("cam-side", "Side Camera")};
    m_video.qvstub_setCameraDevices(side, 1);
    QTRY_COMPARE_WITH_TIMEOUT(child<QListWidget>(&dialog, "cameraListWidget")->count(), 1, kWaitMs);
    useTwoCameras();
    QTRY_COMPARE_WITH_TIMEOUT(m_control.calls("CameraCaptureInit").size(), starts + 2, kWaitMs);
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // An own picture refused for its size, then the camera failing and coming
  // back: the banner keeps the warning alone, and Connect, held back by the
  // camera, no longer waits (the camera's message stayed, Connect with it).
  void pictureWarningOutlastsACameraError() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    userStore()->setValue("CameraName", "Desk Camera");
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(connectEnabled(&dialog), kWaitMs);
    const QString huge = TestSupport::sandbox() + "/huge.png";
    QFile file(huge);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(10485761));
    file.close();
    HomeTesting::ModalHandler answer([] { return HomeTesting::visibleWindow("QFileDialog"); },
                                     [&](QWidget *chooser) {
                                       auto *name = chooser->findChild<QLineEdit *>("fileNameEdit");
                                       name->setText(huge);
                                       QTest::keyClick(name, Qt::Key_Return);
                                     });
    auto *strip = child<QListWidget>(&dialog, "backgroundList");
    QVERIFY(strip && strip->count() > 0);
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_listImageItemClicked",
                                      Q_ARG(QListWidgetItem *, strip->item(strip->count() - 1))));
    QVERIFY(answer.handled());
    const QString warning = "Maximum limit [10 MB] on Image size exceeded";
    QCOMPARE(banner(&dialog), warning);
    QVERIFY(connectEnabled(&dialog));

    emit PlixConference::getInstance()->sig_cameraCaptureError("The camera stopped");
    QCOMPARE(banner(&dialog), QString("Selected camera is not available"));
    QVERIFY(!connectEnabled(&dialog));
    const int width = 640, height = 480;
    QSharedPointer<unsigned char> frame(new unsigned char[width * height * 4], [](unsigned char *p) { delete[] p; });
    std::fill(frame.data(), frame.data() + width * height * 4, 0x80);
    emit PlixConference::getInstance()->sig_displayLocalView(frame, frame, width, height);
    QCOMPARE(banner(&dialog), warning);
    QVERIFY(connectEnabled(&dialog));
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-picture-warning"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // A wide frame widens the preview to the left: it keeps to the right edge
  // of the controls above it.
  void widePreviewKeepsToTheControls() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    ComputerAudio dialog(nullptr, true, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int width = 1280, height = 720;
    QSharedPointer<unsigned char> frame(new unsigned char[width * height * 4], [](unsigned char *p) { delete[] p; });
    std::fill(frame.data(), frame.data() + width * height * 4, 0xff);
    emit PlixConference::getInstance()->sig_displayLocalView(frame, frame, width, height);
    auto *preview = child<QGraphicsView>(&dialog, "previewView");
    QCOMPARE(preview->size(), QSize(162, 92));
    auto rightEdge = [&](QWidget *widget) { return widget->mapTo(&dialog, QPoint(widget->width(), 0)).x(); };
    QCOMPARE(rightEdge(preview), rightEdge(child<QPushButton>(&dialog, "micSelectionButton")));
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", "computer-audio-wide-preview"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // A saved camera that is gone: the dialog opens saying that no camera is
  // available, with the saved name on the button; the first check, finding
  // other cameras, says the chosen one is not.
  void savedCameraGone() {
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-gone");
    userStore()->setValue("CameraName", "Travel Camera");
    ComputerAudio dialog(nullptr, true, true);
    QCOMPARE(banner(&dialog), QString("No camera is available"));
    QCOMPARE(child<QPushButton>(&dialog, "cameraSelectionButton")->text(), QString("Travel Camera"));
    QVERIFY(!connectEnabled(&dialog));
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(banner(&dialog), QString("Selected camera is not available"), kWaitMs);
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // In each layout with video the video section, the background strip
  // included, ends above "Remember this setting".
  void videoSectionAboveTheRememberBox_data() {
    QTest::addColumn<bool>("audio");
    QTest::newRow("audio and video") << true;
    QTest::newRow("video only") << false;
  }

  void videoSectionAboveTheRememberBox() {
    QFETCH(bool, audio);
    saveDevices(kMicrophone, kSpeakers);
    useTwoCameras();
    userStore()->setValue("CameraID", "cam-desk");
    ComputerAudio dialog(nullptr, audio, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *strip = child<QFrame>(&dialog, "backgroundStrip");
    QVERIFY(strip->isVisible());
    const int stripBottom = strip->mapTo(&dialog, QPoint(0, strip->height())).y();
    QVERIFY2(stripBottom <= child<QCheckBox>(&dialog, "rememberSetting")->y(), qPrintable(QString::number(stripBottom)));
    QVERIFY(child<QLabel>(&dialog, "title")->geometry().bottom() < child<QLabel>(&dialog, "videoCaption")->y());
    QVERIFY(HomeTesting::saveScreenshot(&dialog, "dialogs", audio ? "computer-audio-video" : "computer-video-only"));
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // Each mode's title, at the form's 25 px in the program's font, lies whole
  // within its label, left of the close button.
  void titleFitsItsLabel_data() {
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("title");
    QTest::newRow("audio and video") << true << true << "Computer Audio / Video Settings";
    QTest::newRow("audio, video offered") << true << false << "Computer Audio / Video Settings";
    QTest::newRow("video only") << false << true << "Computer Video Settings";
  }

  void titleFitsItsLabel() {
    QFETCH(bool, audio);
    QFETCH(bool, video);
    QFETCH(QString, title);
    saveDevices(kMicrophone, kSpeakers);
    ComputerAudio dialog(nullptr, audio, video);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *label = child<QLabel>(&dialog, "title");
    QCOMPARE(label->text(), title);
    const int needed = label->fontMetrics().horizontalAdvance(title);
    QVERIFY2(needed <= label->contentsRect().width(),
             qPrintable(QString("%1 px of text in %2 px").arg(needed).arg(label->contentsRect().width())));
    QVERIFY(label->geometry().right() < child<QPushButton>(&dialog, "closeButton")->x());
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  // Cameras present but none chosen yet: the dialog opens without a camera
  // error, and its device log names every camera.
  void camerasPresentWithNoneChosen() {
    TestSupport::TraceCapture trace;
    saveDevices(kMicrophone, kSpeakers);
    userStore()->setValue("CameraID", QString());
    const QList<CameraInfo> cameras = PlixConference::getInstance()->getCameraList();
    QVERIFY(!cameras.isEmpty());
    ComputerAudio dialog(nullptr, true, true);
    QCOMPARE(banner(&dialog), QString());
    for (int i = 0; i < cameras.size(); ++i) {
      const QString line = QString("%1: %2 %3").arg(i).arg(cameras.at(i).id, cameras.at(i).name);
      QVERIFY2(trace.contains(line), qPrintable(line));
    }
    QTest::mouseClick(child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
  }

  void connectWritesTheChoice_data() {
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembered") << true;
    QTest::newRow("for this call only") << false;
  }

  void connectWritesTheChoice() {
    QFETCH(bool, remember);
    saveDevices(QString(), QString());
    ComputerAudio dialog(nullptr, true, false);
    dialog.setConnectAction(eConnectActionDeviceChange, true, false);
    QSignalSpy connected(&dialog, &ComputerAudio::sig_closeAudioSettingsStartCall);
    for (const auto &device : {std::make_pair("mic", kMicrophone), std::make_pair("spk", kSpeakers)}) {
      const QString prefix(device.first);
      QTest::mouseClick(child<QPushButton>(&dialog, qPrintable(prefix + "ArrowButton")), Qt::LeftButton);
      auto *list = child<QListWidget>(&dialog, qPrintable(prefix + "ListWidget"));
      const QList<QListWidgetItem *> items = list->findItems("*", Qt::MatchWildcard);
      for (QListWidgetItem *item : items)
        if (item->data(Qt::UserRole).toString() == device.second) emit list->itemClicked(item);
    }
    child<QCheckBox>(&dialog, "rememberSetting")->setChecked(remember);
    // The next device check clears what the choice of the other device left.
    QTRY_VERIFY_WITH_TIMEOUT(connectEnabled(&dialog), kWaitMs);
    QTest::mouseClick(child<QPushButton>(&dialog, "connectButton"), Qt::LeftButton);
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).value<eConnectAction>(), eConnectActionDeviceChange);
    auto store = userStore();
    QCOMPARE(store->value("MicDevName").toString(), kMicrophone);
    QCOMPARE(store->value("SpkDevName").toString(), kSpeakers);
    QCOMPARE(store->value("RememberAudioDevice").toInt(), remember ? 1 : 0);
    QCOMPARE(store->value("SavedMicDevName").toString(), remember ? kMicrophone : QString());
  }
};

int main(int argc, char **argv) {
  enterPrivateNetwork(argc, argv);
  QApplication app(argc, argv);
  ComputerAudioTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_computeraudio.moc"
