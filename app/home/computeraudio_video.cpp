// The video section of the computer audio/video settings dialog: the camera
// list, the live preview (frames come back from the controller with the
// chosen background already applied), the video switch and the background
// strip, whose choice is written to the settings at once and re-read by the
// running capture.

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include "home/computeraudio.h"
#include "home/programlook.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/writelog.h"
#include "videowindows/backgroundstrip.h"

namespace {

// The answer of getCameraNameFromID that counts here as "this camera is not there". On it the code
// shows the name saved in the settings instead of the controller's answer.
const char *kCameraNotAvailable = "CAMERA_NOT_AVAILABLE";
// The preview's right edge in the video section: that of the controls above
// it. The preview grows to the left for wide frames.
const int kPreviewRight = 402;

// Type and image form one choice and are written together. Writing alone does not tell a running
// capture anything; on_listImageItemClicked calls the controller afterwards for that.
void writeBackground(const QString &type, const QString &image) {
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  store->setValue("BackgroundReplacementType", type);
  store->setValue("BackgroundReplacementImage", image);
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
  // A start can be answered by the start signal, by one of the two failure signals or just by a
  // first frame. The slots behind these four connections therefore share cameraState,
  // cameraAnswered and the errors flags.
  connect(controller, &C::sig_cameraCaptureStartComplete, this, &ComputerAudio::on_cameraCaptureStartComplete);
  connect(controller, &C::sig_displayLocalView, this, &ComputerAudio::on_displayFrame);
  connect(controller, &C::sig_cameraCaptureError, this, &ComputerAudio::on_cameraFailure);
  connect(controller, &C::sig_invalidCameraFormat, this, &ComputerAudio::on_invalidCameraFormat);

  previewView = new QGraphicsView(videoFrame);
  previewView->setObjectName("previewView");
  // The size is the 144 x 108 box of drawPreviewFrame plus a pixel of border on each side, so the
  // view starts at x = 402 - 146 = 256.
  previewView->setGeometry(kPreviewRight - 146, 0, 146, 110);
  previewView->setStyleSheet("border:1px solid #857ab4;background-color:#251f4a;");
  previewView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  previewView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  startingLabel = new QLabel(videoFrame);
  startingLabel->setObjectName("cameraStartingLabel");
  startingLabel->setAlignment(Qt::AlignCenter);
  startingLabel->hide();
  noCameraLabel->setGeometry(previewView->x(), 37, previewView->width(), 36);
  // The view was created after this label and would cover it, so the label is lifted again. With y
  // 37 and height 36 its middle is at 55, half the height of the view.
  noCameraLabel->raise();
  // With backgrounds enabled the frame must also hold the strip, which loadBackgroundImages places
  // at y 145 with a height of 48, ending at 193.
  videoFrame->resize(402, backgroundEnabled ? 197 : 120);

  dnArrowButtonCamera = arrowButton(videoFrame, "dnArrowButtonCamera", QSize(30, 42), "arrow_dark.png");
  dnArrowButtonCamera->move(202, 0);
  connect(cameraSelectionButton, &QPushButton::clicked, this, &ComputerAudio::on_cameraSelectionButton_clicked);
  connect(dnArrowButtonCamera, &QPushButton::clicked, this, &ComputerAudio::on_dnArrowButtonCamera_clicked);
  cameraListWidget = new QListWidget(videoFrame);
  cameraListWidget->setObjectName("cameraListWidget");
  cameraListWidget->setGeometry(0, 42, 232, 55);
  cameraListWidget->setFont(ProgramLook::pixelFont("ArialMT", 16));
  cameraListWidget->setStyleSheet(
      "QListWidget{background-color:white;border:2px solid white;border-radius:5px;color:rgb(155,155,155);"
      "padding-left:16px;}");
  cameraListWidget->setFocusPolicy(Qt::NoFocus);
  cameraListWidget->hide();
  connect(cameraListWidget, &QListWidget::clicked, this, &ComputerAudio::on_cameraListWidget_clicked);
  loadBackgroundImages();
}

QString ComputerAudio::elidedCameraName(const QString &name) const {
  // The width comes from the camera list and not from the button, so the list must exist before
  // this is called. At the list's width of 232 a name gets 183 pixels.
  return cameraSelectionButton->fontMetrics().elidedText(name, Qt::ElideRight, cameraListWidget->width() - 49);
}

// The saved camera, shown and started when the controller still knows it.
void ComputerAudio::restoreSavedCamera() {
  // Ends in one of three ways: no saved ID gives the prompt text, an ID the controller does not
  // know gives the saved name and perhaps an error, and a known ID is handed to the controller and
  // started.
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
    // The dialog is not shown yet: the switch counts as shown unless hidden.
    if (!videoSelectionSwitch->isHidden() && videoSelectionSwitch->value() == 1) {
      errors.camera = true;
      updateDeviceErrorMessage(eCameraDevice, true, true);
    }
    return;
  }
  cameraSelectionButton->setText(elidedCameraName(name));
  // The controller has to know which camera is meant before startCamera asks it to capture.
  controller->setStreamingCameraID(cameraId);
  cameraList = controller->getCameraList();
  startCamera();
}

// --- Camera ------------------------------------------------------------------------------------

void ComputerAudio::startCamera() {
  // cameraState is 3 while stopped and 1 once started. A start is accepted only from 3 and with
  // the video section shown, so callers need not check for a camera that already runs.
  if (cameraState != 3 || videoFrame->isHidden()) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "startCamera");
  controller->cameraCaptureInit(controller->isVideoActive());
  // The animation hides the "no camera" label, so it is left out while a camera error is still
  // showing. The first frame clears that error.
  if (!errors.camera) displayCameraStartingAnimation();
  cameraState = 1;
  // Stays false until the start signal or the first usable frame arrives, whichever comes first.
  cameraAnswered = false;
}

void ComputerAudio::stopCamera() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopCamera");
  // Does nothing unless the camera was started, which lets the failure, poll and switch code call
  // it without asking first.
  if (cameraState != 1) return;
  controller->cameraCaptureStop(false);
  cameraState = 3;
  if (previewScene) {
    previewScene->clear();
    // Clearing the scene deletes its items, so the pointer must go too. The next frame then adds a
    // new item instead of writing to a deleted one.
    previewItem = nullptr;
  }
  // A video call cannot connect without its camera. applyVideoSelection sets videoCall to false
  // before it stops the camera, so switching video off leaves the button as it is.
  if (videoCall) setConnectEnabled(false);
}

void ComputerAudio::displayCameraStartingAnimation() {
  qDebug() << "displayCameraStartingAnimation";
  // loaderMovie doubles as the "animation is running" mark: a second start keeps the one there is,
  // and stopCameraStartingAnimation sets it back to null.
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
    cameraAnswered = true;
    setConnectEnabled(true);
    return;
  }
  // Keeps pollCamera from restarting a camera that is still listed but has just failed; otherwise
  // each poll would try it again. A new choice, a frame, or the camera leaving the list clears the
  // mark.
  cameraFailedWhileListed = true;
  stopCamera();
  errors.camera = true;
  updateDeviceErrorMessage(eCameraDevice, true, false);
}

void ComputerAudio::on_cameraFailure(QString) { on_cameraCaptureStartComplete(false); }

void ComputerAudio::on_invalidCameraFormat() {
  cameraFailedWhileListed = true;
  stopCamera();
  errors.camera = true;
  // Same path as any other failed start, with this extra flag set before the message is updated so
  // that it is known by then.
  errors.cameraUnsupported = true;
  updateDeviceErrorMessage(eCameraDevice, true, false);
}

void ComputerAudio::on_displayFrame(QSharedPointer<unsigned char> frame, QSharedPointer<unsigned char>, int width,
                                    int height) {
  // A frame that arrives during an error proves that the camera works again. It only clears the
  // error flags and the message; drawing begins with the frame after it.
  if (errors.camera) {
    errors.camera = false;
    errors.cameraUnsupported = false;
    cameraFailedWhileListed = false;
    updateDeviceErrorMessage(eCameraDevice, false, false);
    return;
  }
  if (!frame || width <= 0 || height <= 0) return;
  // A camera found running (another window's, or one an earlier dialog
  // left) gives no start answer: its first frame is the answer.
  if (cameraState == 1 && !cameraAnswered) {
    cameraAnswered = true;
    // The camera's answer alone is not enough here: an error of another device keeps the connect
    // button as it is.
    if (!errors.anyDevice()) setConnectEnabled(true);
  }
  noCameraLabel->hide();
  stopCameraStartingAnimation();
  // The image is laid over the frame's buffer without a copy, at four bytes a pixel, so a line of
  // 640 pixels takes 2560 bytes. The shared pointer keeps the buffer alive during the call, and
  // drawPreviewFrame retains only a pixmap made from it.
  drawPreviewFrame(QImage(frame.data(), width, height, width * 4, QImage::Format_ARGB32_Premultiplied));
}

// The frame in a 160 x 90 (16:9) or 144 x 108 box; the view is the box and
// a pixel of border each side.
void ComputerAudio::drawPreviewFrame(const QImage &frame) {
  // Compared in whole numbers, so only an exact 16:9 frame counts as wide: 1280 x 720 gives 11520
  // on both sides. For 640 x 480 it is 7680 against 5760, and the 144 x 108 box is used.
  const bool wide = frame.height() * 16 == frame.width() * 9;
  const QSize box = wide ? QSize(160, 90) : QSize(144, 108);
  // The heights 92 and 110 tell the two boxes apart, so the geometry changes only when the frame
  // shape does. For a wide frame x becomes 402 - 160 - 2 = 240 and the right edge stays where it
  // was.
  if (previewView->height() != box.height() + 2) {
    const QRect view(QPoint(kPreviewRight - box.width() - 2, previewView->y()), box + QSize(2, 2));
    previewView->setGeometry(view);
    startingLabel->setGeometry(view);
    noCameraLabel->setGeometry(view.x(), noCameraLabel->y(), view.width(), noCameraLabel->height());
  }
  // The smaller ratio wins, so the whole picture fits the box. A 1280 x 720 frame has 0.125 both
  // ways and becomes 160 x 90.
  const float scale = std::min(float(box.width()) / frame.width(), float(box.height()) / frame.height());
  const QImage image = frame.scaled(int(frame.width() * scale), int(frame.height() * scale), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
  if (!previewScene) {
    previewScene = new QGraphicsScene(this);
    previewView->setScene(previewScene);
    previewView->raise();
  }
  // One item is reused from frame to frame; it is null at the beginning and after stopCamera has
  // cleared the scene.
  if (!previewItem)
    previewItem = previewScene->addPixmap(QPixmap::fromImage(image));
  else
    previewItem->setPixmap(QPixmap::fromImage(image));
  // Set for each frame because a scene left to itself only grows its rectangle, and a smaller
  // picture would then sit off centre.
  previewScene->setSceneRect(0, 0, image.width(), image.height());
  previewView->fitInView(previewScene->itemsBoundingRect(), Qt::KeepAspectRatio);
}

// --- Camera list --------------------------------------------------------------------------------

void ComputerAudio::fillCameraList(bool elided) {
  // The list rows and cameraList are filled together in the same order, since
  // on_cameraListWidget_clicked uses the row as an index into cameraList.
  cameraList = controller->getCameraList();
  cameraListWidget->clear();
  for (const CameraInfo &camera : cameraList) {
    const QString name = QString::fromUtf8(camera.name);
    auto *item = new QListWidgetItem(elided ? elidedCameraName(name) : name, cameraListWidget);
    // The tooltip keeps the full name, also where the row shows a shortened one.
    item->setToolTip(name);
  }
}

void ComputerAudio::on_cameraSelectionButton_clicked() {
  microphone.list->hide();
  speaker.list->hide();
  // A second click closes the open list, and without a login it does not open at all.
  if (cameraListWidget->isVisible() || !controller->isLoggedIn()) {
    cameraListWidget->hide();
    return;
  }
  fillCameraList(false);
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
  // The camera already running stays; one not started yet (the device poll
  // took it without asking) starts now.
  if (chosen == cameraId && (cameraState == 1 || errors.camera)) return;
  // The order matters from here on: the saved ID is read before it is overwritten, and the old
  // camera is stopped before the new one is set, because startCamera refuses while cameraState is
  // 1.
  cameraId = chosen;
  cameraFailedWhileListed = false;
  auto store = SettingsStores::open(SettingsStores::kUserStore);
  const QString previous = store->value("CameraID").toString();
  stopCamera();
  if (controller->getCameraCount() < 1) return;
  const QString name = elidedCameraName(QString::fromUtf8(cameraList.at(index.row()).name));
  cameraSelectionButton->setText(name);
  // The saved camera is chosen again while an error stands. The start is left to pollCamera, which
  // may try it now that cameraFailedWhileListed is cleared.
  if (chosen == previous && errors.camera) return;
  hideErrorMessage();
  // Connecting has to wait for the new camera: its start answer or its first frame enables the
  // button again.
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
  fillCameraList(true);
  const int count = controller->getCameraCount();
  const bool switchOn = videoSelectionSwitch->isVisible() && videoSelectionSwitch->value() == 1;
  if (count > 0) {
    cameraListWidget->setFixedHeight(count == 1 ? 33 : 60);
    const bool known = std::any_of(cameraList.begin(), cameraList.end(),
                                   [&](const CameraInfo &camera) { return QString::fromUtf8(camera.id) == cameraId; });
    // The chosen camera is back in the list after an error that was not its own failure, for
    // example when it was plugged in again. The error itself stays until a frame arrives.
    if (known && errors.camera && !cameraFailedWhileListed) {
      cameraSelectionButton->setText(elidedCameraName(controller->getCameraNameFromID(cameraId)));
      controller->setStreamingCameraID(cameraId);
      startCamera();
    } else if (!known && cameraId.isEmpty()) {
      // No camera chosen yet: the first one is taken, shown and, with the
      // video section open, started.
      auto store = SettingsStores::open(SettingsStores::kUserStore);
      // The value is used as an ID from here on: it is saved as CameraID and looked up to get the
      // name to show.
      cameraId = controller->getDefaultCameraName();
      const QString name = controller->getCameraNameFromID(cameraId);
      store->setValue("CameraID", cameraId);
      store->setValue("CameraName", name);
      store.reset();
      cameraSelectionButton->setText(elidedCameraName(name));
      if (switchOn || videoOnly) {
        videoCall = true;
        controller->setStreamingCameraID(cameraId);
        startCamera();
      }
    } else if (!known) {
      // Other cameras remain but the chosen one is gone. Its ID is kept and the failure mark
      // cleared, so the branch for a known camera can start it when it returns.
      cameraFailedWhileListed = false;
      stopCamera();
      if (switchOn || videoOnly) {
        errors.camera = true;
        updateDeviceErrorMessage(eCameraDevice, true, false);
      }
    }
    return;
  }
  // No camera is left at all. An earlier failure no longer counts, so a camera plugged in later
  // gets a fresh try.
  cameraFailedWhileListed = false;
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
  // Must come before startCamera below, which does nothing while the frame is hidden.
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
  // A missing or failed camera is not started here; pollCamera deals with it once the section is
  // shown.
  if (controller->getCameraNameFromID(cameraId) == kCameraNotAvailable || errors.camera) return;
  videoCall = true;
  startCamera();
}

// --- Background strip ------------------------------------------------------------------------------

void ComputerAudio::loadBackgroundImages() {
  auto *frame = new QFrame(videoFrame);
  frame->setObjectName("backgroundStrip");
  frame->setGeometry(0, 145, 402, 48);
  frame->setVisible(backgroundEnabled);
  BackgroundStrip::Look look;
  // Four items of 90 fill the list's 360 pixels, and the 85 wide tiles leave a gap of 5 in each
  // item.
  look.listSize = QSize(360, 48);
  look.tileSize = QSize(85, 48);
  look.itemSize = QSize(90, 48);
  look.scaling = Qt::SmoothTransformation;
  look.arrowStyle = "QPushButton { border: none; image: url(:/Images/images/%1); }";
  look.leftImage = "ic_arrow_left_list.png";
  look.rightImage = "ic_arrow_right_list.png";
  look.leftSize = QSize(15, 21);
  look.rightSize = QSize(10, 21);
  backgroundStrip = new BackgroundStrip(frame, frame, look, this);
  // The pictures lie on the dialog's purple, not on a white list.
  backgroundStrip->list()->setStyleSheet("QListWidget{background:transparent;border:none;}");
  connect(backgroundStrip, &BackgroundStrip::sig_tilePressed, this, &ComputerAudio::on_listImageItemClicked);
  connect(backgroundStrip->list(), &QListWidget::itemClicked, this, &ComputerAudio::on_listImageItemClicked);
  const BackgroundStrip::Choice chosen = backgroundStrip->load(initialBackgroundType, initialBackgroundImage);
  // load may answer with a choice that has a type, and this is then stored. An empty type leaves
  // the settings as they are.
  if (!chosen.type.isEmpty()) writeBackground(chosen.type, chosen.image);
}

void ComputerAudio::on_listImageItemClicked(QListWidgetItem *item) {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_listImageItemClicked");
  // The complaint about an earlier picture is withdrawn first, whichever tile was pressed.
  errors.imageSizeWarning = errors.imagePixelsWarning = errors.imageUnreadable = false;
  updateDeviceErrorMessage(ePictureFile, true, false);
  int row = backgroundStrip->list()->row(item);
  const bool added = backgroundStrip->isNewPictureTile(row);
  if (added) {
    if (!backgroundStrip->takeOwnPicture(this, &errors.imageSizeWarning, &errors.imagePixelsWarning,
                                         &errors.imageUnreadable)) {
      // takeOwnPicture can also return false without setting a flag; then nothing is shown and the
      // old background stays.
      if (errors.pictureRefused()) updateDeviceErrorMessage(ePictureFile, true, false);
      return;
    }
    // The pressed tile only adds pictures, so the choice is read from the row that holds the
    // picture just taken.
    row = backgroundStrip->ownPictureRow();
  }
  const BackgroundStrip::Choice choice = backgroundStrip->choiceOfRow(row);
  if (choice.type.isEmpty()) return;
  writeBackground(choice.type, choice.image);
  // Pressing the selected tile again need not disturb the capture. A newly added picture goes on
  // even in the selected row, because the image behind that row may be another one.
  if (row == backgroundStrip->selectedRow() && !added) return;
  backgroundStrip->select(row);
  // Comes after writeBackground because the capture reads the choice back from the settings.
  controller->changeBackgroundReplacementSettings();
}
