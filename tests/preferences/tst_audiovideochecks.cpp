// The audio and video setup page's rules without the dialog: the
// pending-change checks, the preview box for a frame size, and which rows
// of the page show and can be used.
#include <QTest>

#include "preferences/audiovideochecks.h"

// QtTest carries column values as QVariant, so the types used in addColumn() and QFETCH must be
// known to the meta-type system.
Q_DECLARE_METATYPE(AudioVideoPage)
Q_DECLARE_METATYPE(AudioVideoRowsState)
Q_DECLARE_METATYPE(AudioVideoRows)

namespace {

// The common starting point: the rows of changeChecks_data() each alter a copy of it, so a
// reported change comes from the altered fields alone.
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

// Fills the stored side with the same values, so page and store agree until a row alters the page.
// The remember box goes into rememberVideo only; rememberAudio keeps its default until
// changeChecks() sets it.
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
  void changeChecks_data();
  void changeChecks();
  void previewBox_data();
  void previewBox();
  void rows_data();
  void rows();
};

void TstAudioVideoChecks::changeChecks_data() {
  QTest::addColumn<AudioVideoPage>("page");
  QTest::addColumn<bool>("forced");
  QTest::addColumn<bool>("audio");
  QTest::addColumn<bool>("video");
  const AudioVideoPage saved = savedPage();
  QTest::newRow("as stored") << saved << false << false << false;
  // Force reaches the video check alone: nothing differs, yet video counts as changed and audio
  // does not.
  QTest::newRow("forced") << saved << true << false << true;
  AudioVideoPage page = saved;
  // Only the case of the letters differs, and that is already a change.
  page.microphone = "microphone (usb audio device)";
  QTest::newRow("microphone, by case") << page << false << true << false;
  page = saved;
  // The beginning of the stored name is not enough for a match.
  page.speaker = "Speakers (Realtek High Definition";
  QTest::newRow("speaker, a shorter name") << page << false << true << false;
  page = saved;
  // The camera counts for both checks, unlike microphone and speaker, which leave video alone.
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
  // The type stays "Image", so the file name alone has to trigger the change.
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
  // The second pass moves the stored mark from the video key to the audio key. The audio result
  // must stay the same in every row, also in "remember box", where the page is unchecked.
  stored.rememberAudio = true;
  QCOMPARE(AudioVideoChecks::audioChanged(page, stored), audio);
}

void TstAudioVideoChecks::previewBox_data() {
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QSize>("image");
  QTest::newRow("16:9") << QSize(1280, 720) << QSize(160, 90) << QSize(160, 90);
  QTest::newRow("4:3") << QSize(640, 480) << QSize(144, 108) << QSize(144, 108);
  // Any shape but 16:9 gets the 144 x 108 box, and the image keeps its own ratio inside it: 144 *
  // 1200 / 1920 = 90 high.
  QTest::newRow("16:10") << QSize(1920, 1200) << QSize(144, 108) << QSize(144, 90);
  // One line too many for 16:9, as 1280 * 9 = 11520 but 721 * 16 = 11536, so there is no
  // tolerance. The image height, 144 * 721 / 1280 = 81.1, becomes 81.
  QTest::newRow("nearly 16:9") << QSize(1280, 721) << QSize(144, 108) << QSize(144, 81);
}

void TstAudioVideoChecks::previewBox() {
  QFETCH(QSize, frame);
  QFETCH(QSize, box);
  QFETCH(QSize, image);
  QCOMPARE(AudioVideoChecks::previewBox(frame), box);
  QCOMPARE(AudioVideoChecks::previewImageSize(frame), image);
}

void TstAudioVideoChecks::rows_data() {
  QTest::addColumn<AudioVideoRowsState>("state");
  QTest::addColumn<AudioVideoRows>("rows");
  AudioVideoRowsState both;
  // The editable flags and speakerError keep their defaults, on which the enabled rows expected
  // below depend.
  both.inMeeting = both.voipEnabled = both.videoAllowed = both.backgroundAvailable = true;
  AudioVideoRows all;
  all.pageShown = all.audioShown = all.audioEnabled = all.playEnabled = true;
  all.cameraShown = all.cameraEnabled = all.backgroundShown = all.rememberShown = true;
  QTest::newRow("audio and video") << both << all;

  AudioVideoRowsState state = both;
  state.inMeeting = false;
  // A default AudioVideoRows has to mean that nothing is shown; the "neither" row relies on it
  // too.
  QTest::newRow("outside a meeting") << state << AudioVideoRows();

  state = both;
  state.videoAllowed = false;
  AudioVideoRows rows = all;
  // The remember box stays, as it does with video alone; it goes only with the whole page.
  rows.cameraShown = rows.cameraEnabled = rows.backgroundShown = false;
  QTest::newRow("audio only") << state << rows;

  state = both;
  state.voipEnabled = false;
  rows = all;
  rows.audioShown = rows.audioEnabled = rows.playEnabled = false;
  rows.cameraFirst = true;
  QTest::newRow("video only: the camera moves up") << state << rows;

  // Builds on the row before without a reset: voice is still off and the camera still first. A row
  // put in between would change this one.
  state.backgroundAvailable = false;
  rows.backgroundShown = false;
  QTest::newRow("video without background replacement") << state << rows;

  state = both;
  state.voipEnabled = state.videoAllowed = false;
  QTest::newRow("neither") << state << AudioVideoRows();

  state = both;
  state.speakerError = true;
  rows = all;
  // Only the sound test is lost; the audio row stays usable, so another speaker can be picked.
  rows.playEnabled = false;
  QTest::newRow("speaker missing: no sound test") << state << rows;

  state = both;
  state.videoEditable = false;
  rows = all;
  rows.cameraEnabled = false;
  QTest::newRow("camera locked") << state << rows;

  state = both;
  state.audioEditable = false;
  rows = all;
  // Locked audio stays visible, but takes the sound test with it.
  rows.audioEnabled = rows.playEnabled = false;
  QTest::newRow("audio locked") << state << rows;
}

void TstAudioVideoChecks::rows() {
  QFETCH(AudioVideoRowsState, state);
  QFETCH(AudioVideoRows, rows);
  // Compares all fields in one go, so a failure names the data row but not the field that differs.
  QVERIFY(AudioVideoChecks::rows(state) == rows);
}

// The rules work on plain values, so no application object or event loop is created.
QTEST_APPLESS_MAIN(TstAudioVideoChecks)

#include "tst_audiovideochecks.moc"
