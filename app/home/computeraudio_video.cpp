// The video section of the computer audio/video settings dialog: the camera
// list, the live preview (frames come back from the controller with the
// chosen background already applied), the video switch and the background
// strip, whose choice is written to the settings at once and re-read by the
// running capture.

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>

#include "home/computeraudio.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/clickableviews.h"

namespace {

constexpr qint64 kCustomBackgroundLimit = 10485760;
const char *kCameraNotAvailable = "CAMERA_NOT_AVAILABLE";

// Position i of the strip shows entry i.
const QStringList &backgroundImageNames() {
  static const QStringList names = {"none.png",     "blur.png",         "confetti-bg.png",
                                    "office-bg.png", "stars-bg.png",     "abstract-bg.png",
                                    "wall-bg.png",  "custom-bg.png",    "custom.png"};
  return names;
}

constexpr int kCustomRow = 7;

QString assetsFolder() { return AppPaths::programFolder() + "/resource/bgrp" + "/assets/"; }

// The user's own picture is kept with the user's data, not in the program's
// folder; the settings name it by its absolute path.
QString customBackgroundFile() { return AppPaths::userDataFolder() + "/custom-bg.png"; }

QString backgroundFile(int position) {
  return position == kCustomRow ? customBackgroundFile() : assetsFolder() + backgroundImageNames().at(position);
}

QString backgroundSetting(int position) {
  return position == kCustomRow ? customBackgroundFile() : backgroundImageNames().at(position);
}

void writeBackground(const QString &type, const QString &image) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("BackgroundReplacementType", type);
  store->setValue("BackgroundReplacementImage", image);
}

CustomGraphicsView *thumbnailOf(QListWidget *list, int row) {
  return qobject_cast<CustomGraphicsView *>(list->itemWidget(list->item(row)));
}

QPushButton *arrowButton(QWidget *parent, const char *name, QSize size, const char *image) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  button->setFixedSize(size);
  button->setFlat(true);
  button->setStyleSheet(QString("QPushButton { border: none; image: url(:/Images/images/%1); }").arg(image));
  return button;
}

}  // namespace

// --- Set-up ---------------------------------------------------------------------------------

void ComputerAudio::connectCamera() {
  using C = PlixConference;
  connect(controller, &C::sig_cameraCaptureStartComplete, this, &ComputerAudio::on_cameraCaptureStartComplete);
  connect(controller, &C::sig_displayLocalView, this, &ComputerAudio::on_displayFrame);
  connect(controller, &C::sig_cameraCaptureError, this, &ComputerAudio::on_cameraFailure);
  connect(controller, &C::sig_invalidCameraFormat, this, &ComputerAudio::on_invalidCameraFormat);

  previewView = new QGraphicsView(videoFrame);
  previewView->setObjectName("previewView");
  previewView->setGeometry(256, 0, 146, 110);
  previewView->setStyleSheet("border:1px solid #857ab4;background-color:#251f4a;");
  previewView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  previewView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  startingLabel = new QLabel(videoFrame);
  startingLabel->setObjectName("cameraStartingLabel");
  startingLabel->setAlignment(Qt::AlignCenter);
  startingLabel->hide();
  noCameraLabel->raise();
  videoFrame->resize(420, backgroundEnabled ? 197 : 120);

  dnArrowButtonCamera = arrowButton(videoFrame, "dnArrowButtonCamera", QSize(30, 42), "arrow_dark.png");
  dnArrowButtonCamera->move(202, 0);
  connect(cameraSelectionButton, &QPushButton::clicked, this, &ComputerAudio::on_cameraSelectionButton_clicked);
  connect(dnArrowButtonCamera, &QPushButton::clicked, this, &ComputerAudio::on_dnArrowButtonCamera_clicked);
  cameraListWidget = new QListWidget(videoFrame);
  cameraListWidget->setObjectName("cameraListWidget");
  cameraListWidget->setGeometry(0, 42, 232, 55);
  cameraListWidget->hide();
  connect(cameraListWidget, &QListWidget::clicked, this, &ComputerAudio::on_cameraListWidget_clicked);
  loadBackgroundImages();
}

QString ComputerAudio::elidedCameraName(const QString &name) const {
  return cameraSelectionButton->fontMetrics().elidedText(name, Qt::ElideRight, cameraListWidget->width() - 49);
}

// The saved camera, shown and started when the controller still knows it.
void ComputerAudio::restoreSavedCamera() {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  cameraId = store->value("CameraID").toString();
  const QString savedName = store->value("CameraName").toString();
  store.reset();
  if (cameraId.isEmpty()) {
    cameraSelectionButton->setText("Select camera");
    return;
  }
  const QString name = controller->getCameraNameFromID(cameraId);
  if (name == kCameraNotAvailable) {
    cameraSelectionButton->setText(elidedCameraName(savedName));
    if (videoSelectionSwitch->isVisible() && videoSelectionSwitch->value() == 1) {
      errors.camera = true;
      updateDeviceErrorMessage(eCameraDevice, true, true);
    }
    return;
  }
  cameraSelectionButton->setText(elidedCameraName(name));
  controller->setStreamingCameraID(cameraId);
  cameraList = controller->getCameraList();
  startCamera();
}

// --- Camera ------------------------------------------------------------------------------------

void ComputerAudio::startCamera() {
  if (cameraState != 3 || videoFrame->isHidden()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "startCamera");
  controller->cameraCaptureInit(controller->isVideoActive());
  if (!errors.camera) displayCameraStartingAnimation();
  cameraState = 1;
}

void ComputerAudio::stopCamera() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopCamera");
  if (cameraState != 1) return;
  controller->cameraCaptureStop(false);
  cameraState = 3;
  if (previewScene) {
    previewScene->clear();
    previewItem = nullptr;
  }
  if (videoCall) setConnectEnabled(false);
}

void ComputerAudio::displayCameraStartingAnimation() {
  qDebug() << "displayCameraStartingAnimation";
  if (loaderMovie) return;
  noCameraLabel->hide();
  loaderMovie = new QMovie(":/Images/images/loader-opaque.gif", QByteArray(), this);
  startingLabel->setGeometry(previewView->geometry());
  startingLabel->setMovie(loaderMovie);
  startingLabel->show();
  startingLabel->raise();
  loaderMovie->start();
}

void ComputerAudio::stopCameraStartingAnimation() {
  if (!loaderMovie) return;
  qDebug() << "stopCameraStartingAnimation";
  loaderMovie->stop();
  loaderMovie->deleteLater();
  loaderMovie = nullptr;
  startingLabel->hide();
}

void ComputerAudio::on_cameraCaptureStartComplete(bool started) {
  if (started) {
    setConnectEnabled(true);
    return;
  }
  stopCamera();
  errors.camera = true;
  updateDeviceErrorMessage(eCameraDevice, true, false);
}

void ComputerAudio::on_cameraFailure(QString) { on_cameraCaptureStartComplete(false); }

void ComputerAudio::on_invalidCameraFormat() {
  stopCamera();
  errors.camera = true;
  errors.cameraUnsupported = true;
  updateDeviceErrorMessage(eCameraDevice, true, false);
}

void ComputerAudio::on_displayFrame(QSharedPointer<unsigned char> frame, QSharedPointer<unsigned char>, int width,
                                    int height) {
  if (errors.camera) {
    errors.camera = false;
    errors.cameraUnsupported = false;
    updateDeviceErrorMessage(eCameraDevice, false, false);
    return;
  }
  if (!frame || width <= 0 || height <= 0) return;
  noCameraLabel->hide();
  stopCameraStartingAnimation();
  drawPreviewFrame(QImage(frame.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied));
}

// The frame in a 160 x 90 (16:9) or 144 x 108 box; the view is the box and
// a pixel of border each side.
void ComputerAudio::drawPreviewFrame(const QImage &frame) {
  const bool wide = frame.height() * 16 == frame.width() * 9;
  const QSize box = wide ? QSize(160, 90) : QSize(144, 108);
  if (previewView->height() != box.height() + 2) {
    previewView->resize(box + QSize(2, 2));
    startingLabel->resize(box + QSize(2, 2));
  }
  const float scale = std::min(float(box.width()) / frame.width(), float(box.height()) / frame.height());
  const QImage image = frame.scaled(int(frame.width() * scale), int(frame.height() * scale), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
  if (!previewScene) {
    previewScene = new QGraphicsScene(this);
    previewView->setScene(previewScene);
    previewView->raise();
  }
  if (!previewItem)
    previewItem = previewScene->addPixmap(QPixmap::fromImage(image));
  else
    previewItem->setPixmap(QPixmap::fromImage(image));
  previewScene->setSceneRect(0, 0, image.width(), image.height());
  previewView->fitInView(previewScene->itemsBoundingRect(), Qt::KeepAspectRatio);
}

// --- Camera list --------------------------------------------------------------------------------

void ComputerAudio::fillCameraList() {
  cameraList = controller->getCameraList();
  cameraListWidget->clear();
  for (const CameraInfo &camera : cameraList) cameraListWidget->addItem(QString::fromUtf8(camera.name));
}

void ComputerAudio::on_cameraSelectionButton_clicked() {
  microphone.list->hide();
  speaker.list->hide();
  if (cameraListWidget->isVisible() || !controller->isLoggedIn()) {
    cameraListWidget->hide();
    return;
  }
  fillCameraList();
  cameraListWidget->setFixedHeight(cameraList.size() == 1 ? 33 : 55);
  if (cameraList.isEmpty()) return;
  cameraListWidget->show();
  cameraListWidget->raise();
}

void ComputerAudio::on_dnArrowButtonCamera_clicked() { on_cameraSelectionButton_clicked(); }

void ComputerAudio::on_cameraListWidget_clicked(QModelIndex index) {
  cameraListWidget->hide();
  if (index.row() < 0 || index.row() >= cameraList.size()) return;
  const QString chosen = QString::fromUtf8(cameraList.at(index.row()).id);
  if (chosen == cameraId) return;
  cameraId = chosen;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const QString previous = store->value("CameraID").toString();
  stopCamera();
  if (controller->getCameraCount() < 1) return;
  const QString name = elidedCameraName(QString::fromUtf8(cameraList.at(index.row()).name));
  cameraSelectionButton->setText(name);
  if (chosen == previous && errors.camera) return;
  hideErrorMessage();
  setConnectEnabled(false);
  controller->setStreamingCameraID(chosen);
  store->setValue("CameraID", cameraId);
  store->setValue("CameraName", name);
  store.reset();
  startCamera();
}

// The camera half of the device poll.
void ComputerAudio::pollCamera() {
  if (videoFrame->isHidden()) return;
  fillCameraList();
  const int count = controller->getCameraCount();
  const bool switchOn = videoSelectionSwitch->isVisible() && videoSelectionSwitch->value() == 1;
  if (count > 0) {
    cameraListWidget->setFixedHeight(count == 1 ? 33 : 60);
    const bool known = std::any_of(cameraList.begin(), cameraList.end(),
                                   [&](const CameraInfo &camera) { return QString::fromUtf8(camera.id) == cameraId; });
    if (known && errors.camera) {
      cameraSelectionButton->setText(elidedCameraName(controller->getCameraNameFromID(cameraId)));
      controller->setStreamingCameraID(cameraId);
      startCamera();
    } else if (!known && cameraId.isEmpty()) {
      auto store = SettingsStores::open(SettingsStores::kUserStore);
      cameraId = controller->getDefaultCameraName();
      store->setValue("CameraID", cameraId);
      store->setValue("CameraName", controller->getCameraNameFromID(cameraId));
    } else if (!known) {
      stopCamera();
      if (switchOn || videoOnly) {
        errors.camera = true;
        updateDeviceErrorMessage(eCameraDevice, true, false);
      }
    }
    return;
  }
  noCameraLabel->show();
  noCameraLabel->raise();
  stopCameraStartingAnimation();
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  if (store->value("CameraID").toString().isEmpty())
    cameraSelectionButton->setText("Select camera");
  else if (controller->getCameraNameFromID(cameraId) == kCameraNotAvailable)
    cameraSelectionButton->setText(elidedCameraName(store->value("CameraName").toString()));
  store.reset();
  stopCamera();
  if (switchOn || videoOnly) {
    errors.camera = true;
    updateDeviceErrorMessage(eCameraDevice, true, true);
  }
}

// --- Video switch -----------------------------------------------------------------------------------

void ComputerAudio::applyVideoSelection(bool videoOn, int height) {
  setDialogHeight(height);
  videoCaption->setVisible(videoOn);
  videoFrame->setVisible(videoOn);
  if (!videoOn) {
    cameraListWidget->hide();
    videoCall = false;
    stopCamera();
    return;
  }
  if (controller->getCameraCount() < 1) return;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  cameraId = store->value("CameraID").toString();
  cameraSelectionButton->setText(elidedCameraName(store->value("CameraName").toString()));
  store.reset();
  if (controller->getCameraNameFromID(cameraId) == kCameraNotAvailable || errors.camera) return;
  videoCall = true;
  startCamera();
}

// --- Background strip ------------------------------------------------------------------------------

void ComputerAudio::addBackgroundThumbnail(int row, const QString &path) {
  const QPixmap picture = QPixmap(path).scaled(85, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  auto *view = new CustomGraphicsView(backgroundList);
  view->setFixedSize(85, 48);
  view->setStyleSheet("border: none;");
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *scene = new QGraphicsScene(view);
  scene->addPixmap(picture);
  scene->setSceneRect(0, 0, 85, 48);
  view->setScene(scene);
  auto *item = new QListWidgetItem();
  item->setSizeHint(QSize(90, 48));
  backgroundList->insertItem(row, item);
  backgroundList->setItemWidget(item, view);
  connect(view, &CustomGraphicsView::sig_mousePressEvent, this, &ComputerAudio::on_graphicsViewMousePress);
}

void ComputerAudio::loadBackgroundImages() {
  auto *strip = new QFrame(videoFrame);
  strip->setObjectName("backgroundStrip");
  strip->setGeometry(0, 145, 402, 48);
  strip->setVisible(backgroundEnabled);
  auto *layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  backgroundLeftArrow = arrowButton(strip, "backgroundLeftArrow", QSize(15, 21), "ic_arrow_left_list.png");
  backgroundLeftArrow->setEnabled(false);
  backgroundRightArrow = arrowButton(strip, "backgroundRightArrow", QSize(10, 21), "ic_arrow_right_list.png");
  backgroundList = new QListWidget(strip);
  backgroundList->setObjectName("backgroundList");
  backgroundList->setFixedSize(360, 48);
  backgroundList->setFrameShape(QFrame::NoFrame);
  backgroundList->setFlow(QListView::LeftToRight);
  backgroundList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  backgroundList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(backgroundLeftArrow);
  layout->addWidget(backgroundList);
  layout->addWidget(backgroundRightArrow);
  connect(backgroundLeftArrow, &QPushButton::clicked, this, &ComputerAudio::on_leftArrowBtnClicked);
  connect(backgroundRightArrow, &QPushButton::clicked, this, &ComputerAudio::on_rightArrowBtnClicked);
  connect(backgroundList, &QListWidget::itemClicked, this, &ComputerAudio::on_listImageItemClicked);

  const QString type = initialBackgroundType, image = initialBackgroundImage;
  const QStringList &names = backgroundImageNames();
  for (int i = 0; i < names.size(); ++i) {
    const QString path = backgroundFile(i);
    if (!QFileInfo::exists(path)) continue;
    const int row = backgroundList->count();
    addBackgroundThumbnail(row, path);
    bool chosen = false;
    if (i == 0 && (type == "None" || type.isEmpty())) {
      writeBackground("None", "none.png");
      chosen = true;
    } else if (i == 1 && type == "Blur") {
      writeBackground("Blur", "blur.png");
      chosen = true;
    } else if (i > 1 && type == "Image" && image == backgroundSetting(i)) {
      writeBackground("Image", backgroundSetting(i));
      chosen = true;
    }
    if (!chosen) continue;
    selectedBackgroundIndex = row;
    setGraphicsViewSelected(thumbnailOf(backgroundList, row), true);
  }
}

void ComputerAudio::on_leftArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_leftArrowBtnClicked");
  const int row = backgroundList->indexAt(QPoint(30, 30)).row();
  if (row <= 0) return;
  backgroundList->setCurrentRow(row - 1);
  backgroundList->scrollToItem(backgroundList->item(row - 1), QAbstractItemView::PositionAtTop);
  backgroundRightArrow->setEnabled(true);
  if (row - 1 == 0) backgroundLeftArrow->setEnabled(false);
}

void ComputerAudio::on_rightArrowBtnClicked(bool) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_rightArrowBtnClicked");
  const int row = backgroundList->indexAt(QPoint(backgroundList->width() - 30, backgroundList->height() - 30)).row();
  if (row < 0 || row >= backgroundList->count() - 1) return;
  backgroundList->setCurrentRow(row + 1);
  backgroundList->scrollToItem(backgroundList->item(row + 1), QAbstractItemView::PositionAtBottom);
  backgroundLeftArrow->setEnabled(true);
  if (row + 1 == backgroundList->count() - 1) backgroundRightArrow->setEnabled(false);
}

void ComputerAudio::on_graphicsViewMousePress(CustomGraphicsView *view) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_graphicsViewMousePress");
  for (int row = 0; row < backgroundList->count(); ++row) {
    if (thumbnailOf(backgroundList, row) != view) continue;
    on_listImageItemClicked(backgroundList->item(row));
    return;
  }
}

// The user's own picture: at most 10 MB, copied over the previous one; its
// thumbnail takes row 7.
bool ComputerAudio::addCustomBackground() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Open Image", QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0),
      "Image Files (*.png *.jpg *.jpeg)");
  if (file.isEmpty()) return false;
  if (QFileInfo(file).size() > kCustomBackgroundLimit) {
    errors.imageSizeWarning = true;
    updateDeviceErrorMessage(eCameraDevice, true, false);
    return false;
  }
  if (backgroundList->count() == 9) delete backgroundList->takeItem(kCustomRow);
  const QString target = customBackgroundFile();
  QFile::remove(target);
  QFile::copy(file, target);
  writeBackground("Image", target);
  addBackgroundThumbnail(kCustomRow, target);
  backgroundRightArrow->setEnabled(true);
  return true;
}

void ComputerAudio::on_listImageItemClicked(QListWidgetItem *item) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_listImageItemClicked");
  errors.imageSizeWarning = false;
  updateDeviceErrorMessage(eCameraDevice, true, false);
  int row = backgroundList->row(item);
  const int count = backgroundList->count();
  const bool addTile = (count == 9 && row == 8) || (count == 8 && row == 7);
  bool added = false;
  if (addTile) {
    if (!addCustomBackground()) return;
    added = true;
    row = kCustomRow;
  } else if (row == 0) {
    writeBackground("None", "none.png");
  } else if (row == 1) {
    writeBackground("Blur", "blur.png");
  } else if (row >= 0 && row < backgroundImageNames().size()) {
    writeBackground("Image", backgroundSetting(row));
  }
  if (row != selectedBackgroundIndex || added) selectBackground(row);
}

void ComputerAudio::selectBackground(int row) {
  if (selectedBackgroundIndex >= 0 && selectedBackgroundIndex < backgroundList->count() &&
      selectedBackgroundIndex != row)
    setGraphicsViewSelected(thumbnailOf(backgroundList, selectedBackgroundIndex), false);
  backgroundList->setCurrentRow(row);
  setGraphicsViewSelected(thumbnailOf(backgroundList, row), true);
  selectedBackgroundIndex = row;
  controller->changeBackgroundReplacementSettings();
}
