// The audio and video setup page's rules without the dialog: the banner
// text for the error flags and after a device came back, the pending-change
// checks, and the preview box for a frame size.
#include <QTest>

#include "preferences/audiovideochecks.h"
#include "preferences/audiovideoerrors.h"

Q_DECLARE_METATYPE(eDeviceErrorType)
Q_DECLARE_METATYPE(AudioVideoErrors)
Q_DECLARE_METATYPE(AudioVideoPage)

namespace {
AudioVideoErrors flags(bool microphone, bool speaker, bool camera, bool imageSize = false, bool format = false) {
  AudioVideoErrors errors;
  errors.microphone = microphone;
  errors.speaker = speaker;
  errors.camera = camera;
  errors.imageSize = imageSize;
  errors.cameraFormat = format;
  return errors;
}

AudioVideoPage savedPage() {
  AudioVideoPage page;
  page.microphone = "Microphone (USB Audio Device)";
  page.speaker = "Speakers (Realtek High Definition Audio)";
  page.cameraId = "/dev/video0";
  page.cameraName = "Integrated Camera";
  page.remember = true;
  page.backgroundType = "Image";
  page.backgroundImage = "office-bg.png";
  return page;
}

AudioVideoStored storedOf(const AudioVideoPage &page) {
  AudioVideoStored stored;
  stored.micDevName = page.microphone;
  stored.spkDevName = page.speaker;
  stored.cameraId = page.cameraId;
  stored.cameraName = page.cameraName;
  stored.rememberVideo = page.remember;
  stored.backgroundType = page.backgroundType;
  stored.backgroundImage = page.backgroundImage;
  return stored;
}
}  // namespace

class TstAudioVideoChecks : public QObject {
  Q_OBJECT

 private slots:
  void textForFlags_data();
  void textForFlags();
  void textAfterReturn_data();
  void textAfterReturn();
  void lostDevicesComeBackOneByOne();
  void changeChecks_data();
  void changeChecks();
  void previewBox_data();
  void previewBox();
};

void TstAudioVideoChecks::textForFlags_data() {
  QTest::addColumn<AudioVideoErrors>("errors");
  QTest::addColumn<bool>("noDevice");
  QTest::addColumn<QString>("text");
  QTest::newRow("camera") << flags(0, 0, 1) << false << "Selected camera is not available";
  QTest::newRow("camera kind") << flags(0, 0, 1) << true << "No camera is available";
  QTest::newRow("camera format") << flags(0, 0, 1, false, true) << false << "Selected camera is not supported";
  QTest::newRow("format with another device") << flags(1, 0, 1, false, true) << false
                                              << "Selected Microphone and camera is not available";
  QTest::newRow("speaker") << flags(0, 1, 0) << false << "Selected Speaker is not available";
  QTest::newRow("speaker kind") << flags(0, 1, 0) << true << "No Speaker is available";
  QTest::newRow("speaker, camera") << flags(0, 1, 1) << false << "Selected Speaker and camera is not available";
  QTest::newRow("speaker, camera kinds") << flags(0, 1, 1) << true << "No Speaker and camera is available";
  QTest::newRow("microphone") << flags(1, 0, 0) << false << "Selected Microphone is not available";
  QTest::newRow("microphone kind") << flags(1, 0, 0) << true << "No Microphone is available";
  QTest::newRow("microphone, camera kinds") << flags(1, 0, 1) << true << "No Microphone and camera is available";
  QTest::newRow("both audio") << flags(1, 1, 0) << false << "Selected microphone and speaker is not available";
  QTest::newRow("both audio kinds") << flags(1, 1, 0) << true << "No microphone and speaker is available";
  QTest::newRow("all") << flags(1, 1, 1) << false << "Selected microphone,speaker and camera is not available";
  QTest::newRow("all kinds") << flags(1, 1, 1) << true << "No microphone,speaker and camera is available";
  QTest::newRow("picture only") << flags(0, 0, 0, true) << false << "Maximum limit [10 MB] on Image size exceeded";
  QTest::newRow("device before picture") << flags(1, 0, 0, true) << false << "Selected Microphone is not available";
  QTest::newRow("no flag keeps the text") << flags(0, 0, 0) << false << "earlier text";
}

void TstAudioVideoChecks::textForFlags() {
  QFETCH(AudioVideoErrors, errors);
  QFETCH(bool, noDevice);
  QFETCH(QString, text);
  QCOMPARE(AudioVideoErrorText::forFlags(errors, noDevice, "earlier text"), text);
}

void TstAudioVideoChecks::textAfterReturn_data() {
  QTest::addColumn<eDeviceErrorType>("device");
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  const struct {
    eDeviceErrorType device;
    const char *before;
    const char *after;
  } rows[] = {
      {eMicrophoneDevice, "No microphone,speaker and camera is available", "No Speaker and camera is available"},
      {eMicrophoneDevice, "No Microphone and camera is available", "No camera is available"},
      {eMicrophoneDevice, "No microphone and speaker is available", "No Speaker is available"},
      {eMicrophoneDevice, "Selected microphone,speaker and camera is not available",
       "Selected Speaker and camera is not available"},
      {eMicrophoneDevice, "Selected Microphone and camera is not available", "Selected camera is not available"},
      {eMicrophoneDevice, "Selected microphone and speaker is not available", "Selected Speaker is not available"},
      {eSpeakerDevice, "No microphone,speaker and camera is available", "No Microphone and camera is available"},
      {eSpeakerDevice, "No Speaker and camera is available", "No camera is available"},
      {eSpeakerDevice, "No microphone and speaker is available", "No Microphone is available"},
      {eSpeakerDevice, "Selected microphone,speaker and camera is not available",
       "Selected Microphone and camera is not available"},
      {eSpeakerDevice, "Selected Speaker and camera is not available", "Selected camera is not available"},
      {eSpeakerDevice, "Selected microphone and speaker is not available", "Selected Microphone is not available"},
      {eCameraDevice, "No microphone,speaker and camera is available", "No microphone and speaker is available"},
      {eCameraDevice, "No Speaker and camera is available", "No Speaker is available"},
      {eCameraDevice, "No Microphone and camera is available", "No Microphone is available"},
      {eCameraDevice, "Selected microphone,speaker and camera is not available",
       "Selected microphone and speaker is not available"},
      {eCameraDevice, "Selected Speaker and camera is not available", "Selected Speaker is not available"},
      {eCameraDevice, "Selected Microphone and camera is not available", "Selected Microphone is not available"},
      // Texts that do not name the device with another one stay.
      {eMicrophoneDevice, "Selected Microphone is not available", "Selected Microphone is not available"},
      {eMicrophoneDevice, "No Speaker and camera is available", "No Speaker and camera is available"},
      {eCameraDevice, "Selected camera is not supported", "Selected camera is not supported"},
      {eCameraDevice, "Maximum limit [10 MB] on Image size exceeded", "Maximum limit [10 MB] on Image size exceeded"},
      {eAudioDevice, "No microphone and speaker is available", "No microphone and speaker is available"},
      {eBackgroundImage, "Selected Microphone and camera is not available",
       "Selected Microphone and camera is not available"},
  };
  for (const auto &row : rows)
    QTest::addRow("%d: %s", int(row.device), row.before) << row.device << QString(row.before) << QString(row.after);
}

void TstAudioVideoChecks::textAfterReturn() {
  QFETCH(eDeviceErrorType, device);
  QFETCH(QString, before);
  QFETCH(QString, after);
  QCOMPARE(AudioVideoErrorText::afterReturn(device, before), after);
}

// Microphone and camera lost, then back one after the other, as the page's
// status check reports them: the text follows and ends empty.
void TstAudioVideoChecks::lostDevicesComeBackOneByOne() {
  AudioVideoErrors errors = flags(1, 0, 1);
  QString text = AudioVideoErrorText::forFlags(errors, false, QString());
  QCOMPARE(text, QString("Selected Microphone and camera is not available"));
  errors.camera = false;
  text = AudioVideoErrorText::afterReturn(eCameraDevice, text);
  QCOMPARE(text, QString("Selected Microphone is not available"));
  errors.microphone = false;
  QVERIFY(!errors.any());
}

void TstAudioVideoChecks::changeChecks_data() {
  QTest::addColumn<AudioVideoPage>("page");
  QTest::addColumn<bool>("forced");
  QTest::addColumn<bool>("audio");
  QTest::addColumn<bool>("video");
  const AudioVideoPage saved = savedPage();
  QTest::newRow("as stored") << saved << false << false << false;
  QTest::newRow("forced") << saved << true << false << true;
  AudioVideoPage page = saved;
  page.microphone = "microphone (usb audio device)";
  QTest::newRow("microphone, by case") << page << false << true << false;
  page = saved;
  page.speaker = "Speakers (Realtek High Definition";
  QTest::newRow("speaker, a shorter name") << page << false << true << false;
  page = saved;
  page.cameraId = "/dev/video2";
  page.cameraName = "USB Camera";
  QTest::newRow("camera") << page << false << true << true;
  page = saved;
  page.remember = false;
  QTest::newRow("remember box") << page << false << true << true;
  page = saved;
  page.backgroundType = "Blur";
  page.backgroundImage = "blur.png";
  QTest::newRow("background") << page << false << false << true;
  page = saved;
  page.backgroundImage = "stars-bg.png";
  QTest::newRow("another stock picture") << page << false << false << true;
}

void TstAudioVideoChecks::changeChecks() {
  QFETCH(AudioVideoPage, page);
  QFETCH(bool, forced);
  QFETCH(bool, audio);
  QFETCH(bool, video);
  AudioVideoStored stored = storedOf(savedPage());
  QCOMPARE(AudioVideoChecks::audioChanged(page, stored), audio);
  QCOMPARE(AudioVideoChecks::videoChanged(page, stored, forced), video);
  // The box counts as checked when either remember key was stored set.
  stored.rememberVideo = false;
  stored.rememberAudio = true;
  QCOMPARE(AudioVideoChecks::audioChanged(page, stored), audio);
}

void TstAudioVideoChecks::previewBox_data() {
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QSize>("image");
  QTest::newRow("16:9") << QSize(1280, 720) << QSize(160, 90) << QSize(160, 90);
  QTest::newRow("4:3") << QSize(640, 480) << QSize(144, 108) << QSize(144, 108);
  QTest::newRow("16:10") << QSize(1920, 1200) << QSize(144, 108) << QSize(144, 90);
  QTest::newRow("nearly 16:9") << QSize(1280, 721) << QSize(144, 108) << QSize(144, 81);
}

void TstAudioVideoChecks::previewBox() {
  QFETCH(QSize, frame);
  QFETCH(QSize, box);
  QFETCH(QSize, image);
  QCOMPARE(AudioVideoChecks::previewBox(frame), box);
  QCOMPARE(AudioVideoChecks::previewImageSize(frame), image);
}

QTEST_APPLESS_MAIN(TstAudioVideoChecks)

#include "tst_audiovideochecks.moc"
