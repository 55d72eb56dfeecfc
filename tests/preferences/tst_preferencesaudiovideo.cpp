// The preferences dialog's Audio & Video Setup page on its own, in a
// meeting with computer audio and video: the device check without sound
// devices, the background strip's choices as pending changes, camera frames
// previewed through the segmentation library on a generated network, the
// user's own picture put back when the dialog is left without saving or
// ends with the meeting, device names stored whole, the device errors the
// tab drops while another conference service is chosen, and the speaker
// test outside a meeting.

#include <QCheckBox>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

#include "controllertesting.h"
#include "hometesting.h"
#include "preferences/backgroundpreview.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "testsupport.h"
#include "videowindows/backgroundstrip.h"
#include "videowindows/clickableviews.h"

namespace {

constexpr int kWaitMs = 10000;
constexpr int kNoDeviceCheckMs = 24 * 3600 * 1000;

QVariant stored(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key); }

void store(const char *key, const QVariant &value) {
  auto settings = SettingsStores::open(SettingsStores::kUserStore);
  settings->setValue(key, value);
  settings->sync();
}

bool writePicture(const QString &path, QColor colour, QSize size = QSize(64, 36)) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  return picture.save(path);
}

// One PNG chunk: length, type, data and their CRC.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data) {
  QByteArray chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(quint32(data.size()) >> shift));
  const QByteArray checked = type + data;
  quint32 crc = 0xffffffff;
  for (char byte : checked) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
  }
  crc ^= 0xffffffff;
  chunk.append(checked);
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(crc >> shift));
  return chunk;
}

// A PNG file of a few bytes whose header announces a picture of that size;
// its picture data is empty.
QByteArray pngHeader(quint32 width, quint32 height) {
  QByteArray header;
  for (quint32 value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.append(char(value >> shift));
  header.append("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray()) +
         pngChunk("IEND", QByteArray());
}

// The stock pictures and the generated network beside the program.
bool installBackgrounds() {
  const QString folder = AppPaths::programFolder() + "/resource/bgrp/";
  if (!QDir().mkpath(folder + "assets") || !QDir().mkpath(folder + "models")) return false;
  const QStringList names = {"none.png",        "blur.png",     "confetti-bg.png", "office-bg.png",
                             "stars-bg.png",    "abstract-bg.png", "wall-bg.png", "custom.png"};
  for (int i = 0; i < names.size(); ++i)
    if (!writePicture(folder + "assets/" + names.at(i), QColor::fromHsv(i * 40, 150, 200), QSize(640, 360)))
      return false;
  QFile::remove(folder + "models/deeplab_human_161.pb");
  return QFile::copy(QString(PLIX_TEST_GRAPHS) + "/bright_97x161.pb", folder + "models/deeplab_human_161.pb");
}

}  // namespace

class PreferencesAudioVideoTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  PreferencesMeetingState m_state;
  std::unique_ptr<PreferencesDialog> m_dialog;

  PreferencesDialog &open() {
    m_dialog.reset();
    m_dialog = std::make_unique<PreferencesDialog>(nullptr);
    m_dialog->show();
    QTest::mouseClick(m_dialog->ui->tabAudioSetup, Qt::LeftButton);
    return *m_dialog;
  }
  PreferencesForm &ui() { return *m_dialog->ui; }

  void clickTile(int row) {
    QListWidget *strip = m_dialog->backgroundStrip->list();
    auto *tile = qobject_cast<QGraphicsView *>(strip->itemWidget(strip->item(row)));
    QVERIFY(tile);
    strip->scrollToItem(strip->item(row));
    QTest::mouseClick(tile->viewport(), Qt::LeftButton);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QVERIFY(installBackgrounds());
    m_state.inMeeting = m_state.voipEnabled = m_state.videoAllowed = true;
    m_state.backgroundReplacementAvailable = true;
    PreferencesDialog::meetingStateSource() = [this] { return m_state; };
  }

  void init() {
    // No sound device exists here: the page's periodic device check would
    // put its own message into the banner that the other cases read, as
    // soon as a case takes longer than one period. Only the device check's
    // own case lets it run.
    Timings::instance().preferencesDeviceCheckMs = kNoDeviceCheckMs;
    Utilities::getInstance()->setDefaultPreferences();
    QFile::remove(customBackgroundFile());
    QFile::remove(customBackgroundBackupFile());
  }

  void cleanup() { m_dialog.reset(); }

  // Without a SIP stack no sound device exists: the first check says so in
  // the banner and the speaker test cannot start.
  void deviceCheckWithoutSoundDevices() {
    Timings::instance().preferencesDeviceCheckMs = Timings().preferencesDeviceCheckMs;
    open();
    QTRY_COMPARE_WITH_TIMEOUT(m_dialog->audioErrorText.startsWith("No microphone"), true, kWaitMs);
    QVERIFY(m_dialog->microphoneError && m_dialog->speakerError);
    QVERIFY(!ui().playButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(ui().errorBannerLbl->isVisible(), kWaitMs);
    QCOMPARE(ui().errorBannerLbl->text(), m_dialog->audioErrorText);
    // The missing devices' boxes are marked red; the camera's is not.
    QVERIFY(ui().microphonePushButton->styleSheet().contains("#ee4b82"));
    QVERIFY(ui().speakerPushButton->styleSheet().contains("#ee4b82"));
    QVERIFY(!ui().cameraPushButton->styleSheet().contains("#ee4b82"));
    QCOMPARE(ui().playButton->toolTip(), QString("Play"));
    QVERIFY(HomeTesting::saveScreenshot(m_dialog.get(), "preferences", "audio-video-no-devices"));
    // Save is refused while a sound device is missing.
    QVERIFY(!m_dialog->saveComputerAudioData());
  }

  // A camera's failure notice marks the camera only when the preview uses
  // that camera: the meeting's one (the settings name the same camera for
  // both) or its own.
  void cameraFailureNotices_data() {
    QTest::addColumn<bool>("ownPreviewCamera");
    QTest::addColumn<bool>("previewCameraFails");
    QTest::addColumn<bool>("marked");
    QTest::newRow("meeting camera fails under the preview") << false << false << true;
    QTest::newRow("own preview camera fails") << true << true << true;
    QTest::newRow("unused preview camera fails") << false << true << false;
    QTest::newRow("meeting camera fails beside the own preview camera") << true << false << false;
  }

  void cameraFailureNotices() {
    QFETCH(bool, ownPreviewCamera);
    QFETCH(bool, previewCameraFails);
    QFETCH(bool, marked);
    open();
    if (ownPreviewCamera) store("PreviewCameraID", "another camera");
    QVERIFY(!m_dialog->cameraError);
    PlixConference *controller = PlixConference::getInstance();
    if (previewCameraFails)
      emit controller->sig_cameraPreviewCaptureError("the camera went away");
    else
      emit controller->sig_cameraCaptureError("the camera went away");
    QCOMPARE(m_dialog->cameraError, marked);
    // A failed camera's preview is stopped.
    if (marked) QCOMPARE(m_dialog->previewState, int(PreferencesDialog::PreviewStopped));
    QCOMPARE(m_dialog->audioErrorText.contains("camera", Qt::CaseInsensitive), marked);
  }

  // Choosing a tile is a pending change until the saved one is chosen
  // again; only Save writes the choice.
  void backgroundChoiceIsAPendingChange() {
    open();
    QCOMPARE(m_dialog->backgroundStrip->list()->count(), 8);
    QCOMPARE(m_dialog->backgroundStrip->selectedRow(), 0);
    clickTile(1);
    QCOMPARE(m_dialog->backgroundType, QString("Blur"));
    QVERIFY(m_dialog->videoChanged);
    QVERIFY(ui().saveButton->isEnabled());
    QCOMPARE(stored("BackgroundReplacementType").toString(), QString("None"));
    clickTile(0);
    QVERIFY(!m_dialog->videoChanged);
    clickTile(3);
    QCOMPARE(m_dialog->backgroundImage, QString("office-bg.png"));
    QVERIFY(m_dialog->saveComputerVideoData());
    QCOMPARE(stored("BackgroundReplacementType").toString(), QString("Image"));
    QCOMPARE(stored("BackgroundReplacementImage").toString(), QString("office-bg.png"));
  }

  // Frames of the preview camera are shown in the 4:3 box; with "Blur" the
  // background behind the bright person is replaced, with "None" not.
  void previewShowsFramesThroughTheBackground_data() {
    QTest::addColumn<int>("tile");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("none") << 0 << false;
    QTest::newRow("blur") << 1 << true;
    QTest::newRow("stock picture") << 4 << true;
  }
  void previewShowsFramesThroughTheBackground() {
    QFETCH(int, tile);
    QFETCH(bool, replaced);
    open();
    clickTile(tile);
    // A bright person on a dark pattern.
    QImage original(640, 480, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        original.setPixel(x, y, qRgb(((x + y) * 7) % 90 + 10, (y * 5) % 90, (x * 3) % 90));
    QPainter(&original).fillRect(240, 120, 160, 240, QColor(250, 225, 200));
    const QImage expected = original.scaled(144, 108, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QSharedPointer<unsigned char> pixels(new unsigned char[640 * 480 * 4], [](unsigned char *p) { delete[] p; });
    // The frame as the meeting camera delivers it (the preview camera is the
    // meeting camera when the dialog opens); read before the next frame.
    // Whether its background shows replaced.
    const auto showFrame = [&]() {
      std::memcpy(pixels.data(), original.constBits(), 640 * 480 * 4);
      m_dialog->on_displayFrame(pixels, pixels, 640, 480);
      if (!m_dialog->previewScene || m_dialog->previewScene->items().isEmpty()) return false;
      auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(m_dialog->previewScene->items().first());
      const QImage shown = item->pixmap().toImage();
      if (shown.size() != QSize(144, 108)) return false;
      int differing = 0;
      for (int y = 0; y < 108; ++y)
        for (int x = 0; x < 30; ++x)
          differing += qAbs(qRed(shown.pixel(x, y)) - qRed(expected.pixel(x, y))) > 8 ? 1 : 0;
      return differing > 30 * 108 / 4;
    };
    // A picture is cut for the frame beside the frames shown, so it shows
    // from a later frame on.
    if (replaced)
      QTRY_VERIFY(showFrame());
    else
      QVERIFY(!showFrame());
    QVERIFY(m_dialog->previewScene && !m_dialog->previewScene->items().isEmpty());
    QCOMPARE(ui().localView->size(), QSize(146, 110));
    auto *item = qgraphicsitem_cast<QGraphicsPixmapItem *>(m_dialog->previewScene->items().first());
    QCOMPARE(item->pixmap().size(), QSize(144, 108));
    QVERIFY(HomeTesting::saveScreenshot(m_dialog.get(), "preferences",
                                        QString("audio-video-preview-%1").arg(QTest::currentDataTag())));
  }

  // An own picture put in place on the page but not saved gives way to the
  // one of the last Save when the dialog is left, by Cancel or by its end
  // without a close (the meeting ended, sleep, removal, a logout from it:
  // its owner deletes it).
  void ownPictureIsPutBackWithoutSave_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("Cancel") << true;
    QTest::newRow("ended with the meeting") << false;
  }
  void ownPictureIsPutBackWithoutSave() {
    QFETCH(bool, cancelled);
    QVERIFY(writePicture(customBackgroundFile(), Qt::red));
    store("BackgroundReplacementType", "Image");
    store("BackgroundReplacementImage", customBackgroundFile());
    open();
    QCOMPARE(m_dialog->backgroundStrip->list()->count(), 9);
    QCOMPARE(m_dialog->backgroundStrip->selectedRow(), 7);
    QVERIFY(HomeTesting::saveScreenshot(m_dialog.get(), "preferences", "audio-video-own-picture"));
    QVERIFY(QFile::remove(customBackgroundFile()));
    QVERIFY(writePicture(customBackgroundFile(), Qt::blue));
    if (cancelled) {
      QTest::mouseClick(ui().cancelButton, Qt::LeftButton);
    } else {
      m_dialog->hide();
      m_dialog.reset();
    }
    QTRY_COMPARE_WITH_TIMEOUT(QImage(customBackgroundFile()).pixelColor(0, 0), QColor(Qt::red), kWaitMs);
    QVERIFY(QFile::exists(customBackgroundBackupFile()));
  }

  // The own picture taken through the file dialog: an accepted picture
  // counts as a change even at the same byte size; cancelling changes
  // nothing; a file that is no picture, is over 10 MB or is wider or
  // higher than 8192 pixels is named in the banner and the earlier picture
  // stays. Leaving without saving puts the
  // saved picture back in every case.
  void ownPictureFromTheFileDialog_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("banner");
    QTest::newRow("same-size picture") << "picture" << true << QString();
    QTest::newRow("cancelled") << "" << false << QString();
    QTest::newRow("not a picture") << "text" << false << "Selected file is not a PNG or JPEG picture";
    QTest::newRow("over 10 MB") << "huge" << false << "Maximum limit [10 MB] on Image size exceeded";
    // Refused from the picture's header, before anything is decoded.
    const QString pixels = "Maximum limit [8192 x 8192 pixels] on Image size exceeded";
    QTest::newRow("16000 x 16000 pixels in a few bytes") << "vast" << false << pixels;
    QTest::newRow("8193 pixels wide") << "wide" << false << pixels;
    QTest::newRow("8193 pixels high") << "high" << false << pixels;
    QTest::newRow("8192 pixels wide") << "widest" << true << QString();
  }
  void ownPictureFromTheFileDialog() {
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QFETCH(QString, banner);
    QVERIFY(writePicture(customBackgroundFile(), Qt::red));
    QFile saved(customBackgroundFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    store("BackgroundReplacementType", "Image");
    store("BackgroundReplacementImage", customBackgroundFile());
    const QString chosen = TestSupport::sandbox() + "/chosen.png";
    QFile::remove(chosen);
    if (kind == "picture") {
      QVERIFY(writePicture(chosen, Qt::green));
      QCOMPARE(QFileInfo(chosen).size(), QFileInfo(customBackgroundFile()).size());
    } else if (kind == "text") {
      QFile text(chosen);
      QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture\n") > 0);
    } else if (kind == "huge") {
      QFile huge(chosen);
      QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(10485761));
    } else if (kind == "vast") {
      QFile vast(chosen);
      QVERIFY(vast.open(QIODevice::WriteOnly) && vast.write(pngHeader(16000, 16000)) > 0);
    } else if (kind == "wide" || kind == "high" || kind == "widest") {
      const int side = kind == "widest" ? 8192 : 8193;
      QVERIFY(writePicture(chosen, Qt::green, kind == "high" ? QSize(2, side) : QSize(side, 2)));
    }
    open();
    QCOMPARE(m_dialog->backgroundStrip->list()->count(), 9);
    QCOMPARE(m_dialog->backgroundStrip->selectedRow(), 7);
    HomeTesting::ModalHandler answer([] { return HomeTesting::visibleWindow("QFileDialog"); },
                                     [&](QWidget *dialog) {
                                       if (kind.isEmpty()) {
                                         QTest::keyClick(dialog, Qt::Key_Escape);
                                         return;
                                       }
                                       auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
                                       name->setText(chosen);
                                       QTest::keyClick(name, Qt::Key_Return);
                                     });
    clickTile(8);
    QVERIFY(answer.handled());
    QTRY_VERIFY(!HomeTesting::visibleWindow("QFileDialog"));
    QCOMPARE(m_dialog->videoChanged, taken);
    QCOMPARE(ui().saveButton->isEnabled(), taken);
    QCOMPARE(m_dialog->audioErrorText, banner);
    QCOMPARE(ui().errorBannerLbl->isVisible(), !banner.isEmpty());
    QCOMPARE(m_dialog->backgroundStrip->list()->count(), 9);
    QCOMPARE(m_dialog->backgroundStrip->selectedRow(), 7);
    QCOMPARE(QImage(customBackgroundFile()).pixelColor(0, 0), taken ? QColor(Qt::green) : QColor(Qt::red));
    QTest::mouseClick(ui().cancelButton, Qt::LeftButton);
    QFile kept(customBackgroundFile());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), savedBytes);
    QCOMPARE(stored("BackgroundReplacementImage").toString(), customBackgroundFile());
  }

  // The lists show names shortened to their width; the choice and Save
  // keep the whole name.
  void deviceNamesAreStoredWhole() {
    open();
    m_dialog->microphoneError = m_dialog->speakerError = false;
    const QString microphone = "Microphone Array (Realtek High Definition Audio with a very long name)";
    QListWidgetItem entry(microphone.left(20) + "...");
    entry.setData(Qt::UserRole, microphone);
    m_dialog->on_microphoneList_itemClicked(&entry);
    QCOMPARE(ui().microphonePushButton->text(), microphone);
    QVERIFY(m_dialog->audioChanged);
    m_dialog->microphoneError = m_dialog->speakerError = false;
    QVERIFY(m_dialog->saveComputerAudioData());
    QCOMPARE(stored("MicDevName").toString(), microphone);
  }

  // With another conference-call service chosen, the tab's button drops
  // the microphone and speaker errors and their text; with the meeting's
  // own service they stay.
  void tabDropsDeviceErrorsForAnotherService_data() {
    QTest::addColumn<bool>("otherService");
    QTest::newRow("another service") << true;
    QTest::newRow("the meeting's own") << false;
  }
  void tabDropsDeviceErrorsForAnotherService() {
    QFETCH(bool, otherService);
    open();
    m_dialog->microphoneError = m_dialog->speakerError = true;
    m_dialog->updateAudioSetupErrorMessage(eMicrophoneSpeakerDevice, true, false);
    const QString text = "Selected microphone and speaker is not available";
    QCOMPARE(m_dialog->audioErrorText, text);
    QTest::mouseClick(ui().tabConferenceSettings, Qt::LeftButton);
    if (otherService) QTest::mouseClick(ui().customConferenceSettings, Qt::LeftButton, {}, QPoint(8, 10));
    QCOMPARE(ui().customConferenceSettings->isChecked(), otherService);
    QTest::mouseClick(ui().tabAudioSetup, Qt::LeftButton);
    QCOMPARE(m_dialog->microphoneError, !otherService);
    QCOMPARE(m_dialog->speakerError, !otherService);
    QCOMPARE(m_dialog->audioErrorText, otherService ? QString() : text);
    QCOMPARE(ui().errorBannerLbl->isVisible(), !otherService);
  }

  // Play outside a meeting (it ended under the open dialog) plays nothing
  // and is disabled.
  void speakerTestOutsideAMeeting() {
    open();
    QVERIFY(!PlixConference::getInstance()->isInMeeting());
    ui().playButton->setEnabled(true);
    QTest::mouseClick(ui().playButton, Qt::LeftButton);
    QVERIFY(!ui().playButton->isEnabled());
    QVERIFY(!m_dialog->audioPlayer);
    QCOMPARE(ui().playButton->toolTip(), QString("Play"));
  }
};

QTEST_MAIN(PreferencesAudioVideoTest)

#include "tst_preferencesaudiovideo.moc"
