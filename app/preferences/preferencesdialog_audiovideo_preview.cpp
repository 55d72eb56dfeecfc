// The Audio & Video Setup page's camera preview and its background strip:
// the preview camera started and stopped, each frame passed through the
// background replacement and drawn into the preview box.
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QStandardPaths>

#include "preferences/audiovideochecks.h"
#include "preferences/backgroundpreview.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/clickableviews.h"

namespace {

constexpr qint64 kCustomPictureLimit = 10485760;  // 10 MB; exactly 10 MB is accepted
constexpr int kCustomRow = 7;

// Row i of the strip shows entry i (the own picture's row only once one
// was chosen).
const QStringList &backgroundImageNames() {
  static const QStringList names = {"none.png",      "blur.png",   "confetti-bg.png",
                                    "office-bg.png", "stars-bg.png", "abstract-bg.png",
                                    "wall-bg.png",   "custom-bg.png", "custom.png"};
  return names;
}

QString assetsFolder() { return AppPaths::programFolder() + "/resource/bgrp/assets/"; }

QString backgroundFile(int row) {
  return row == kCustomRow ? customBackgroundFile() : assetsFolder() + backgroundImageNames().at(row);
}

// The value stored as BackgroundReplacementImage for a row.
QString backgroundSetting(int row) {
  return row == kCustomRow ? customBackgroundFile() : backgroundImageNames().at(row);
}

// The picture behind a setting value: a stock name or the own picture's path.
QString pictureOfSetting(const QString &setting) {
  return QFileInfo(setting).isAbsolute() ? setting : assetsFolder() + setting;
}

CustomGraphicsView *tileOf(QListWidget *list, int row) {
  return qobject_cast<CustomGraphicsView *>(list->itemWidget(list->item(row)));
}

QPushButton *arrowButton(QWidget *parent, const char *name, QSize size, const QString &image) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFixedSize(size);
  button->setFlat(true);
  button->setStyleSheet(QString("QPushButton {border: none;background-image: url(:/Images/images/%1);"
                                "background-repeat: no-repeat;background-position: center center;}"
                                "QToolTip {border: 0px; background-color: rgb(238, 75, 130); color:white;}"
                                "QPushButton:pressed{image:url(:/Images/images/%1);}"
                                "QPushButton:hover{background-image: url(:/Images/images/%1); }")
                            .arg(image));
  return button;
}

}  // namespace

// --- Preview camera ----------------------------------------------------------------------------

bool PreferencesDialog::isPreviewCameraStreaming() const {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  return store->value("StreamingCameraID").toString() == store->value("PreviewCameraID").toString();
}

void PreferencesDialog::startCameraPreview() {
  if (previewState != PreviewStopped || controller->getCameraCount() <= 0) return;
  if (!isPreviewCameraStreaming())
    controller->cameraPreviewCaptureInit(false);
  else if (!controller->isVideoActive())
    controller->cameraCaptureInit(false);
  if (!cameraError) startCameraStartingAnimation();
  previewState = PreviewRunning;
}

void PreferencesDialog::stopCameraPreview(bool waitForStop) {
  if (previewState != PreviewRunning) return;
  if (!isPreviewCameraStreaming())
    controller->cameraPreviewCaptureStop(waitForStop);
  else if (!controller->isVideoActive())
    controller->cameraCaptureStop(false);
  previewState = PreviewStopped;
  if (previewScene) {
    previewScene->clear();
    previewItem = nullptr;
  }
}

void PreferencesDialog::startCameraStartingAnimation() {
  if (cameraStartingMovie) return;
  ui->noCameraLabel->hide();
  cameraStartingMovie = new QMovie(":/Images/images/loader-opaque.gif", QByteArray(), this);
  ui->cameraStartingLabel->show();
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
  cameraError = true;
}

void PreferencesDialog::showPreviewImage(QImage image) {
  const QSize frame(frameWidth, frameHeight);
  const QSize box = AudioVideoChecks::previewBox(frame);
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
  if (!previewItem) previewItem = previewScene->addPixmap(picture);
  else previewItem->setPixmap(picture);
  previewScene->setSceneRect(0, 0, picture.width(), picture.height());
  ui->localView->fitInView(previewScene->sceneRect(), Qt::KeepAspectRatio);
}

// --- Frames ------------------------------------------------------------------------------------

void PreferencesDialog::on_displayFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char> pixels,
                                        int width, int height) {
  if (isPreviewCameraStreaming()) showPreviewFrame(pixels, width, height);
}

void PreferencesDialog::on_displayPreviewFrame(QSharedPointer<unsigned char>, QSharedPointer<unsigned char> pixels,
                                               int width, int height) {
  if (!isPreviewCameraStreaming()) showPreviewFrame(pixels, width, height);
}

void PreferencesDialog::showPreviewFrame(const QSharedPointer<unsigned char> &pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return;
  if (reinitializeBackground) {
    reinitializeBackground = false;
    backgroundPreview->choose(backgroundType, pictureOfSetting(backgroundImage));
  }
  unsigned char *shown = backgroundPreview->process(pixels.data(), width, height);
  if (cameraError) {
    cameraError = false;
    cameraFormatError = false;
    updateAudioSetupErrorMessage(eCameraDevice, false, false);
  }
  ui->noCameraLabel->hide();
  stopCameraStartingAnimation();
  frameWidth = width;
  frameHeight = height;
  showPreviewImage(QImage(shown, width, height, width * 4, QImage::Format_ARGB32_Premultiplied).copy());
}

void PreferencesDialog::invalidCameraFormat() {
  stopCameraPreview(false);
  cameraError = true;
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

void PreferencesDialog::addBackgroundTile(int row, const QString &path) {
  const QPixmap picture = QPixmap(path).scaled(120, 68, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  auto *view = new CustomGraphicsView(this);
  view->setGeometry(0, 0, 120, 68);
  view->setStyleSheet("border: none;");
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setFixedSize(120, 68);
  auto *scene = new QGraphicsScene(view);
  scene->addPixmap(picture)->setPos(0, 0);
  view->setScene(scene);
  auto *item = new QListWidgetItem();
  item->setSizeHint(QSize(125, 70));
  backgroundList->insertItem(row, item);
  backgroundList->setItemWidget(item, view);
  connect(view, &CustomGraphicsView::sig_mousePressEvent, this, &PreferencesDialog::on_graphicsViewMousePress);
}

void PreferencesDialog::setupBackgroundImageList() {
  backgroundPreview = std::make_unique<BackgroundPreview>();
  auto *layout = new QHBoxLayout(ui->bgrpFrame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  backgroundList = new QListWidget(this);
  backgroundList->setObjectName("backgroundList");
  backgroundList->setFlow(QListView::LeftToRight);
  backgroundList->setWrapping(false);
  backgroundList->setFrameShape(QFrame::NoFrame);
  backgroundList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  backgroundList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  backgroundList->setFixedSize(500, 70);
  leftArrowButton = arrowButton(this, "leftArrowButton", QSize(15, 21), "left_arrow.png");
  leftArrowButton->setEnabled(false);
  connect(leftArrowButton, &QPushButton::clicked, this, &PreferencesDialog::on_leftArrowBtnClicked);
  layout->insertWidget(0, leftArrowButton);
  layout->addWidget(backgroundList);

  auto store = SettingsStores::open(SettingsStores::kUserStore);
  savedBackgroundType = backgroundType = store->value("BackgroundReplacementType").toString();
  savedBackgroundImage = backgroundImage = store->value("BackgroundReplacementImage").toString();
  if (QFile::exists(customBackgroundFile())) {
    QFile::remove(customBackgroundBackupFile());
    QFile::copy(customBackgroundFile(), customBackgroundBackupFile());
  }
  for (int i = 0; i < backgroundImageNames().size(); ++i) {
    if (!QFile::exists(backgroundFile(i))) continue;
    const int row = backgroundList->count();
    addBackgroundTile(row, backgroundFile(i));
    QString kind;
    if (i == 0 && (savedBackgroundType == "None" || savedBackgroundType.isEmpty())) kind = "None";
    if (i == 1 && savedBackgroundType == "Blur") kind = "Blur";
    if (savedBackgroundType == "Image" && savedBackgroundImage == backgroundSetting(i)) kind = "Image";
    if (kind.isEmpty()) continue;
    selectedBackgroundRow = row;
    setGraphicsViewSelected(tileOf(backgroundList, row), true);
    backgroundList->setCurrentRow(row);
    store->setValue("BackgroundReplacementType", kind);
    store->setValue("BackgroundReplacementImage", backgroundSetting(i));
    backgroundType = kind;
    backgroundImage = backgroundSetting(i);
  }
  rightArrowButton = arrowButton(this, "rightArrowButton", QSize(10, 21), "right_arrow.png");
  connect(rightArrowButton, &QPushButton::clicked, this, &PreferencesDialog::on_rightArrowBtnClicked);
  layout->addWidget(rightArrowButton);
  backgroundPreview->choose(backgroundType, pictureOfSetting(backgroundImage));
}

// An own picture chosen on an earlier opening but not saved gives way to
// the copy made then.
void PreferencesDialog::restoreCustomBackground() {
  if (!QFile::exists(customBackgroundFile()) || !QFile::exists(customBackgroundBackupFile())) return;
  QFile::remove(customBackgroundFile());
  QFile::copy(customBackgroundBackupFile(), customBackgroundFile());
}

void PreferencesDialog::on_graphicsViewMousePress(CustomGraphicsView *view) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_graphicsViewMousePress");
  for (int row = 0; row < backgroundList->count(); ++row) {
    if (tileOf(backgroundList, row) != view) continue;
    on_listImageItemClicked(backgroundList->item(row));
    return;
  }
}

// Asks for the user's own picture and puts it in row 7; false when none was
// taken.
bool PreferencesDialog::chooseCustomBackground(bool *changed) {
  const QString file = QFileDialog::getOpenFileName(
      this, "Open Image", QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0),
      "Image Files (*.png *.jpg *.jpeg)");
  if (file.isEmpty()) return false;
  if (QFileInfo(file).size() > kCustomPictureLimit) {
    imageSizeError = true;
    updateAudioSetupErrorMessage(eCameraDevice, true, false);
    return false;
  }
  // Every picture taken counts as a change, also one of the same size.
  *changed = true;
  customPictureTaken = true;
  if (backgroundList->count() == backgroundImageNames().size()) delete backgroundList->takeItem(kCustomRow);
  const QString target = customBackgroundFile();
  QFile::remove(target);
  QFile::copy(file, target);
  addBackgroundTile(kCustomRow, target);
  rightArrowButton->setEnabled(true);
  return true;
}

void PreferencesDialog::on_listImageItemClicked(QListWidgetItem *item) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_listImageItemClicked");
  imageSizeError = false;
  bool changed = false;
  int row = backgroundList->row(item);
  const int count = backgroundList->count();
  const bool customTile = (count == 9 && row == 8) || (count == 8 && row == 7);
  if (row == 0) {
    backgroundType = "None";
    backgroundImage = "none.png";
  } else if (row == 1) {
    backgroundType = "Blur";
    backgroundImage = "blur.png";
  } else if (customTile) {
    if (!chooseCustomBackground(&changed)) return;
    row = kCustomRow;
    backgroundType = "Image";
    backgroundImage = backgroundSetting(kCustomRow);
  } else if (row > 1 && row < backgroundImageNames().size()) {
    backgroundType = "Image";
    backgroundImage = backgroundSetting(row);
  }
  if (row == selectedBackgroundRow && !changed) return;
  reinitializeBackground = true;
  checkVideoSettingsChanged(changed);
  if (selectedBackgroundRow >= 0 && selectedBackgroundRow < backgroundList->count() && selectedBackgroundRow != row)
    setGraphicsViewSelected(tileOf(backgroundList, selectedBackgroundRow), false);
  backgroundList->setCurrentRow(row);
  setGraphicsViewSelected(tileOf(backgroundList, row), true);
  selectedBackgroundRow = row;
}

void PreferencesDialog::on_leftArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_leftArrowBtnClicked");
  const int row = backgroundList->indexAt(QPoint(30, 30)).row();
  if (row < 1) return;
  backgroundList->setCurrentRow(row - 1);
  backgroundList->scrollToItem(backgroundList->item(row - 1), QAbstractItemView::PositionAtTop);
  rightArrowButton->setEnabled(true);
  if (row == 1) leftArrowButton->setEnabled(false);
}

void PreferencesDialog::on_rightArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_rightArrowBtnClicked");
  const int row = backgroundList->indexAt(QPoint(backgroundList->width() - 30, backgroundList->height() - 30)).row();
  if (row < 0 || row >= backgroundList->count() - 1) return;
  backgroundList->setCurrentRow(row + 1);
  backgroundList->scrollToItem(backgroundList->item(row + 1), QAbstractItemView::PositionAtBottom);
  leftArrowButton->setEnabled(true);
  if (row + 2 == backgroundList->count()) rightArrowButton->setEnabled(false);
}
