// The Audio & Video Setup page's camera preview and its background strip:
// the preview camera started and stopped, each frame passed through the
// background replacement and drawn into the preview box.
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>

#include "preferences/audiovideochecks.h"
#include "preferences/backgroundpreview.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"
#include "videowindows/clickableviews.h"

namespace {

// The picture behind a setting value: a stock name or the own picture's path.
QString pictureOfSetting(const QString &setting) {
  // An absolute path is taken as it is; any other value is looked up as a file name in the
  // program's assets folder.
  return QFileInfo(setting).isAbsolute() ? setting
                                         : AppPaths::programFolder() + "/resource/bgrp/assets/" + setting;
}

// The page's strip: 120 x 68 tiles in a 500 x 70 row.
BackgroundStrip::Look stripLook() {
  // An item is 5 pixels wider and 2 higher than its tile, which leaves a gap between pictures. The
  // item height of 70 equals the row's, so the strip holds a single row.
  BackgroundStrip::Look look;
  look.listSize = QSize(500, 70);
  look.tileSize = QSize(120, 68);
  look.itemSize = QSize(125, 70);
  look.scaling = Qt::FastTransformation;
  // The %1 stands for the arrow's picture and appears three times, so normal, pressed and hover
  // looks share one image.
  look.arrowStyle =
      "QPushButton {border: none;background-image: url(:/Images/images/%1);"
      "background-repeat: no-repeat;background-position: center center;}"
      "QToolTip {border: 0px; background-color: rgb(238, 75, 130); color:white;}"
      "QPushButton:pressed{image:url(:/Images/images/%1);}"
      "QPushButton:hover{background-image: url(:/Images/images/%1); }";
  look.leftImage = "left_arrow.png";
  look.rightImage = "right_arrow.png";
  look.leftSize = QSize(15, 21);
  look.rightSize = QSize(10, 21);
  return look;
}

}  // namespace

// --- Preview camera ----------------------------------------------------------------------------

bool PreferencesDialog::isPreviewCameraStreaming() const {
  // The answer comes from the two stored ids at the moment of the call, not from what was started.
  // It can therefore change while a preview runs, which is why stopCameraPreview relies on
  // previewCameraStarted instead.
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  return store->value("StreamingCameraID").toString() == store->value("PreviewCameraID").toString();
}

// Chooses the source of the frames. A camera other than the streaming one gets its own preview
// capture. The streaming camera is started only if the meeting's video is off; if it is on, its
// frames are already coming and previewCameraStarted stays None, so a later stop leaves it
// running.
void PreferencesDialog::startCameraPreview() {
  if (previewState != PreviewStopped || controller->getCameraCount() <= 0) return;
  previewCameraStarted = PreviewCameraStarted::None;
  if (!isPreviewCameraStreaming()) {
    controller->cameraPreviewCaptureInit(false);
    previewCameraStarted = PreviewCameraStarted::PreviewCamera;
  } else if (!controller->isVideoActive()) {
    controller->cameraCaptureInit(false);
    previewCameraStarted = PreviewCameraStarted::MeetingCamera;
  }
  if (!cameraError) startCameraStartingAnimation();
  // Set even when no capture was started here, so that stopCameraPreview still clears the picture.
  previewState = PreviewRunning;
}

// The camera the preview started is the one stopped, whatever the settings
// say by now (the streaming camera may have changed meanwhile). A meeting
// camera that sends the user's own video by now is left running.
void PreferencesDialog::stopCameraPreview() {
  // Makes repeated stops harmless, so callers need not know whether a preview is running.
  if (previewState != PreviewRunning) return;
  if (previewCameraStarted == PreviewCameraStarted::PreviewCamera)
    controller->cameraPreviewCaptureStop(false);
  else if (previewCameraStarted == PreviewCameraStarted::MeetingCamera && !controller->isVideoActive())
    controller->cameraCaptureStop(false);
  previewCameraStarted = PreviewCameraStarted::None;
  previewState = PreviewStopped;
  if (previewScene) {
    previewScene->clear();
    // clear() deletes the scene's items, so the pointer must be dropped with them;
    // showPreviewImage would otherwise update a deleted item.
    previewItem = nullptr;
  }
}

void PreferencesDialog::startCameraStartingAnimation() {
  // The movie pointer also tells whether the animation is running, so a second start changes
  // nothing.
  if (cameraStartingMovie) return;
  ui->noCameraLabel->hide();
  cameraStartingMovie = new QMovie(":/Images/images/loader-opaque.gif", QByteArray(), this);
  ui->cameraStartingLabel->show();
  // The label is laid exactly over the preview and raised, hiding an old picture until the first
  // frame arrives.
  ui->cameraStartingLabel->setGeometry(ui->localView->geometry());
  ui->cameraStartingLabel->setMovie(cameraStartingMovie);
  ui->cameraStartingLabel->raise();
  cameraStartingMovie->start();
}

void PreferencesDialog::stopCameraStartingAnimation() {
  if (!cameraStartingMovie) return;
  cameraStartingMovie->stop();
  cameraStartingMovie->deleteLater();
  cameraStartingMovie = nullptr;
  ui->cameraStartingLabel->hide();
}

void PreferencesDialog::showNoCameraPicture() {
  ui->noCameraLabel->show();
  ui->noCameraLabel->raise();
  stopCameraStartingAnimation();
  // Lets checkCameras know that the camera must be started again once it is back. Callers compose
  // the message after this call, since it is built from this flag.
  cameraError = true;
}

void PreferencesDialog::showPreviewImage(QImage image) {
  // The size comes from the frameWidth and frameHeight fields, not from the image, so
  // showPreviewFrame has to set them first.
  const QSize frame(frameWidth, frameHeight);
  const QSize box = AudioVideoChecks::previewBox(frame);
  // The widgets are 2 pixels larger than the box in each direction. Comparing the height first
  // avoids a resize on every frame; a box 180 high is left alone once the view is 182 high.
  if (ui->localView->height() != box.height() + 2) {
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->localView, ui->cameraStartingLabel,
                                                             ui->cameraPreviewFrame})
      widget->resize(box + QSize(2, 2));
  }
  const QSize size = AudioVideoChecks::previewImageSize(frame);
  const QPixmap picture =
      QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  if (!previewScene) {
    previewScene = new QGraphicsScene(this);
    previewScene->clear();
    ui->localView->setScene(previewScene);
    ui->localView->raise();
  }
  // One item is reused for all frames; a new one is added only for the first frame or after
  // stopCameraPreview cleared the scene.
  if (!previewItem) previewItem = previewScene->addPixmap(picture);
  else previewItem->setPixmap(picture);
  previewScene->setSceneRect(0, 0, picture.width(), picture.height());
  ui->localView->fitInView(previewScene->sceneRect(), Qt::KeepAspectRatio);
}

// --- Frames ------------------------------------------------------------------------------------

void PreferencesDialog::on_displayFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char> pixels,
                                        int width, int height) {
  // Frames of the meeting's camera are drawn only while that is the previewed camera. The slot
  // below has the opposite condition, so the two sources never mix in the picture.
  if (isPreviewCameraStreaming()) showPreviewFrame(pixels, width, height);
}

void PreferencesDialog::on_displayPreviewFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char> pixels,
                                               int width, int height) {
  if (!isPreviewCameraStreaming()) showPreviewFrame(pixels, width, height);
}

// Takes a frame from either camera through the background replacement to the screen. A frame that
// arrives is also the proof that the camera works, so this is where a camera error and the
// starting animation end. setupBackgroundImageList must have created backgroundPreview before.
void PreferencesDialog::showPreviewFrame(const QSharedPointer<unsigned char> &pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  // A newly picked background is applied here, just before the next frame, as
  // on_listImageItemClicked only raises the flag.
  if (reinitializeBackground) {
    reinitializeBackground = false;
    backgroundPreview->choose(backgroundType, pictureOfSetting(backgroundImage));
  }
  unsigned char *shown = backgroundPreview->process(pixels.data(), width, height);
  if (cameraError) {
    // Both flags drop before the message is updated, because the text is composed from them.
    cameraError = false;
    cameraFormatError = false;
    updateAudioSetupErrorMessage(eCameraDevice, false, false);
  }
  ui->noCameraLabel->hide();
  stopCameraStartingAnimation();
  frameWidth = width;
  frameHeight = height;
  // Each pixel takes 4 bytes, so a row of 640 pixels is 2560 bytes long. The QImage only wraps the
  // buffer; copy() gives the picture its own memory, independent of how long that buffer lives.
  showPreviewImage(QImage(shown, width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy());
}

void PreferencesDialog::invalidCameraFormat() {
  stopCameraPreview();
  cameraError = true;
  // The extra flag is what sets this message apart from that of cameraFailed. It stays set until a
  // frame gets through.
  cameraFormatError = true;
  updateAudioSetupErrorMessage(eCameraDevice, true, false);
}

void PreferencesDialog::on_invalidCameraFormat() {
  if (isPreviewCameraStreaming()) invalidCameraFormat();
}

void PreferencesDialog::on_invalidPreviewCameraFormat() {
  if (!isPreviewCameraStreaming()) invalidCameraFormat();
}

// --- Background strip --------------------------------------------------------------------------

void PreferencesDialog::setupBackgroundImageList() {
  // The preview and the strip are created before the settings are read, since both are used with
  // them below.
  backgroundPreview = std::make_unique<BackgroundPreview>();
  backgroundStrip = new BackgroundStrip(ui->bgrpFrame, this, stripLook(), this);
  connect(backgroundStrip, &BackgroundStrip::sig_tilePressed, this, &PreferencesDialog::on_listImageItemClicked);
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  // The saved pair remembers what was stored on opening, while backgroundType and backgroundImage
  // follow the user's picks; a save compares the two.
  savedBackgroundType = backgroundType = store->value("BackgroundReplacementType").toString();
  savedBackgroundImage = backgroundImage = store->value("BackgroundReplacementImage").toString();
  keepCustomBackgroundCopy();
  const BackgroundStrip::Choice chosen = backgroundStrip->load(savedBackgroundType, savedBackgroundImage);
  // An empty type means the strip offers no choice of its own, and the stored values stand.
  // Otherwise its choice replaces them in the store and on the page, but not in the saved pair.
  if (!chosen.type.isEmpty()) {
    store->setValue("BackgroundReplacementType", chosen.type);
    store->setValue("BackgroundReplacementImage", chosen.image);
    backgroundType = chosen.type;
    backgroundImage = chosen.image;
  }
  backgroundPreview->choose(backgroundType, pictureOfSetting(backgroundImage));
}

void PreferencesDialog::on_listImageItemClicked(QListWidgetItem *item) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_listImageItemClicked");
  // A new click withdraws the refusal of an earlier picture, flags first and message second.
  if (imageSizeError || imagePixelsError || imageFormatError) {
    imageSizeError = imagePixelsError = imageFormatError = false;
    updateAudioSetupErrorMessage(ePictureFile, false, false);
  }
  int row = backgroundStrip->list()->row(item);
  // Every picture taken counts as a change, also one of the same size.
  const bool changed = backgroundStrip->isNewPictureTile(row);
  if (changed) {
    if (!backgroundStrip->takeOwnPicture(this, &imageSizeError, &imagePixelsError, &imageFormatError)) {
      // The call can fail with none of the flags set; the click then ends without a message and
      // the former background stays.
      if (imageSizeError || imagePixelsError || imageFormatError)
        updateAudioSetupErrorMessage(ePictureFile, true, false);
      return;
    }
    customPictureTaken = true;
    // The click was on the tile for adding a picture, so the row has to move to the tile that now
    // holds it.
    row = backgroundStrip->ownPictureRow();
  }
  const BackgroundStrip::Choice choice = backgroundStrip->choiceOfRow(row);
  if (choice.type.isEmpty()) return;
  backgroundType = choice.type;
  backgroundImage = choice.image;
  // Clicking the selected tile again changes nothing, unless a new picture has just been put
  // behind it.
  if (row == backgroundStrip->selectedRow() && !changed) return;
  reinitializeBackground = true;
  // The change is forced for a new picture, because its setting value can be the same as that of
  // the picture it replaces.
  checkVideoSettingsChanged(changed);
  backgroundStrip->select(row);
}
