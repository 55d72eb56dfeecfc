/*
 * Draws one video or shared-screen tile with its placeholder, loader, captions, name bar, hover
 * overlay and presenter's pointer. The display methods pass an image to paintFrame, or set the
 * scene up themselves in actual size, and drawBackground paints it beneath the scene's border and
 * pointer items. The members contentKind, paintedRect and paintedImage record what is on show, and
 * clearScene empties the scene before other content takes over. refreshOverlay places the child
 * widgets over the painted area, so it has to follow a change of the scene. Clicks on the buttons
 * and the menu become calls on the PlixConference controller.
 */
#include "videowindows/customgraphicsvideoview.h"

#include <QFrame>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

#include "session/plixconference.h"
#include "sharingwindows/mousecanvas.h"
#include "shell/writelog.h"
#include "videowindows/tileviewport.h"
#include "videowindows/videowindowlook.h"

namespace {

const QColor kSceneColour(37, 31, 74);
// Fills the scene beside a picture that is narrower than its tile.
const QColor kBarsColour(61, 54, 105);
QString imagePath(const char *name) { return QString(":/Images/images/") + name; }

}  // namespace

CustomGraphicsVideoView::CustomGraphicsVideoView(QWidget *parent)
    : QGraphicsView(parent), controller(PlixConference::getInstance()), scene(new QGraphicsScene(this)) {
  setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  if (TileViewport::useOpenGL()) setViewport(TileViewport::create());
  // The scene gets no mouse events; the handlers of this widget deal with them.
  setInteractive(false);
  scene->setBackgroundBrush(kSceneColour);
  // The scene holds few items and they are replaced often, so keeping an index would cost more
  // than a plain search.
  scene->setItemIndexMethod(QGraphicsScene::NoIndex);
  setScene(scene);
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Loaded once per tile. If loading fails the image stays null and drawPointer draws nothing.
  pointerImage.load(imagePath("mouse2.png"));
}

CustomGraphicsVideoView::~CustomGraphicsVideoView() { closeMenu(); }

// --- Participant ------------------------------------------------------------------

void CustomGraphicsVideoView::setParticipant(Conf_Meeting_Participant value, bool cameraOnValue,
                                             QSharedPointer<QImage> frame, int count) {
  participant = value;
  cameraOn = cameraOnValue;
  videoParticipantCount = count;
  // Type 1 shows the phone placeholder and ignores any frame passed in. The scene is rebuilt only
  // when that placeholder is not on show yet.
  if (participant.participantType == 1) {
    if (contentKind != PhonePlaceholder) {
      clearScene();
      showPlaceholder(PhonePlaceholder);
    }
  } else if (frame && !frame->isNull()) {
    displayVideoFrame(frame->width(), frame->height(), frame, false);
  } else {
    // The placeholder comes first because it also removes an old loader. With the camera on,
    // showLoader then swaps it for the blank plate and a new loader, unless the video is paused.
    showVideoPlaceholder();
    if (cameraOn) showLoader();
  }
  refreshOverlay();
}

// Takes new data for the tile. While type and video capability stay the same, only the overlay is
// refreshed and the picture is left alone; a change of either goes through setParticipant without
// a frame, which leads to a placeholder or the loader.
void CustomGraphicsVideoView::updateParticipant(Conf_Meeting_Participant value, int count) {
  if (value.participantType == participant.participantType && value.videoCapable == participant.videoCapable) {
    participant = value;
    videoParticipantCount = count;
    refreshOverlay();
    return;
  }
  setParticipant(value, cameraOn, {}, count);
}

// --- Frames -------------------------------------------------------------------------

QRectF CustomGraphicsVideoView::fitRect(int width, int height) const {
  if (width <= 0 || height <= 0) return {};
  // The smaller ratio makes the whole picture fit. A 1280x720 frame in a 640x480 tile gives
  // min(0.5, 0.667) = 0.5, so the result is 640x360 at (0, 60).
  const double scale = std::min(double(this->width()) / width, double(this->height()) / height);
  const QSizeF size(width * scale, height * scale);
  return QRectF(QPointF((this->width() - size.width()) / 2, (this->height() - size.height()) / 2), size);
}

double CustomGraphicsVideoView::fitScale() const {
  if (frameWidth <= 0 || frameHeight <= 0) return 1.0;
  return std::min(double(width()) / frameWidth, double(height()) / frameHeight);
}

// Keeps the frame and repaints; the scene is rebuilt when the fitted
// rectangle changed or when a placeholder or the loader's plate held it (its
// picture would stay drawn over the frames). A participant tile keeps its own
// aspect (bars beside a narrower picture), the other tiles take the picture's.
void CustomGraphicsVideoView::paintFrame(int width, int height, const QSharedPointer<QImage> &frame,
                                         bool keepTileAspect) {
  const QRectF fitted = fitRect(width, height);
  // An empty rectangle means a frame or tile without size; what was on show stays.
  if (fitted.isEmpty()) return;
  const QRectF local(QPointF(0, 0), fitted.size());
  if (local != paintedRect || contentKind != Frame) {
    // clearScene also resets paintedRect, so the new value has to be stored after it.
    clearScene();
    paintedRect = local;
  }
  contentKind = Frame;
  qreal sceneWidth = fitted.width();
  // For a tile of 640x360 in the wide aspect and a 640x480 frame, the picture is fitted to 480x360
  // and the scene becomes 360 * 16 / 9 = 640 wide. The offset below is then (640 - 480) / 2 = 80,
  // which leaves a bar of 80 on each side.
  if (keepTileAspect) sceneWidth = std::round(fitted.height() * (isWide() ? 16.0 / 9.0 : 4.0 / 3.0));
  const QRectF sceneRect(0, 0, sceneWidth, fitted.height());
  scene->setSceneRect(sceneRect);
  drawOffset = QPointF(std::trunc((sceneWidth - fitted.width()) / 2), 0);
  lastDrawnRect = sceneRect;
  paintedImage = frame;
  // In the main view the scene is stretched to the viewport whatever its aspect; the other modes
  // keep the aspect.
  fitInView(sceneRect, tileMode == MainView ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio);
  // The border is placed from the scene rectangle, so it is redrawn after that has been set.
  updateBorder();
  viewport()->update();
}

// A paused video is blurred once, as it pauses: the frames that still come
// while it is paused (those queued before the pause) are kept for the
// resume but not painted, so the paused picture costs nothing per frame.
void CustomGraphicsVideoView::displayVideoFrame(int width, int height, QSharedPointer<QImage> frame,
                                                bool blurredValue) {
  removeLoader();
  if (showsParticipantVideo) deleteCaption(waitingCaption);
  // Applies only when a blurred frame is already on show. A call with blurredValue set still gets
  // through, which is how showPausedPicture asks for the blurred picture in the first place.
  if (isVideoPaused() && !blurredValue && blurred && contentKind == Frame) {
    if (frame && !frame->isNull()) lastFrame = frame;
    return;
  }
  // The sharp frame is kept here, before the blur below replaces the local pointer, so that
  // resuming can show it again.
  lastFrame = frame;
  frameWidth = width;
  frameHeight = height;
  // A null frame clears lastFrame but leaves the picture on show.
  if (!frame || frame->isNull()) return;
  blurred = blurredValue || isVideoPaused();
  if (blurred) frame = QSharedPointer<QImage>::create(applyBlur(*frame));
  // Width and height are those of the sharp frame, so the larger image from applyBlur is drawn
  // into the same rectangle.
  paintFrame(width, height, frame, tileMode == ParticipantTile);
  // The overlay's place depends on the scene rectangle, which this frame may have changed.
  if (overlay && overlay->isVisible()) refreshOverlay();
}

void CustomGraphicsVideoView::displayScreenFrame(int width, int height, QSharedPointer<QImage> frame,
                                                 bool actualSizeValue) {
  // A change of mode first redraws the previous frame through setActualSize. That nested call
  // finds the modes equal and does not come back here, and the new frame then follows.
  if (actualSizeValue != actualSize) setActualSize(actualSizeValue);
  removeLoader();
  deleteCaption(waitingCaption);
  deleteCaption(pausedCaption);
  frameWidth = width;
  frameHeight = height;
  lastFrame = frame;
  if (!frame || frame->isNull()) return;
  blurred = false;  // a shared screen is never shown blurred
  if (actualSize) {
    const QRectF natural(0, 0, width, height);
    // The scene is kept while the frame size stays the same, so the items in it outlive a frame of
    // equal size.
    if (natural != paintedRect) clearScene();
    paintedRect = natural;
    contentKind = Frame;
    scene->setSceneRect(natural);
    drawOffset = QPointF(0, 0);
    lastDrawnRect = natural;
    paintedImage = frame;
    // One scene pixel is one viewport pixel here; any scaling left by an earlier fitInView has to
    // go.
    resetTransform();
    viewport()->update();
  } else {
    paintFrame(width, height, frame, false);
  }
  // Shown once drawn: before the presenter's pointer is known there is
  // nothing to draw, and the next frame tries again.
  if (canvasAttached && !pointerShown) pointerShown = drawPointer();
  // Runs last because it copies the scene rectangle and transform set above to the canvas.
  syncMouseCanvas();
}

void CustomGraphicsVideoView::displayGridFrame(int width, int height, QSharedPointer<QImage> frame) {
  removeLoader();
  frameWidth = width;
  frameHeight = height;
  lastFrame = frame;
  // The size and the null frame are stored, but the picture on show is not touched.
  if (!frame || frame->isNull()) return;
  blurred = false;
  paintFrame(width, height, frame, false);
  if (menu) menu->raise();
}

// The picture is painted as background and not as an item, so a new frame needs no scene change
// and the border and pointer stay above it. Without a painted image only the scene colour is
// filled; placeholders are pixmap items.
void CustomGraphicsVideoView::drawBackground(QPainter *painter, const QRectF &rect) {
  painter->fillRect(rect, kSceneColour);
  if (!paintedImage) return;
  const QRectF target(drawOffset, paintedRect.size());
  // The two differ when the scene is wider than the picture, and the bars are then filled before
  // the picture is drawn over them.
  if (target != lastDrawnRect) painter->fillRect(lastDrawnRect, kBarsColour);
  painter->drawImage(target, *paintedImage);
}

// Renders the image through a temporary scene with a blur effect. The result has a transparent
// margin of 25 pixels on each side for the blur to spread into, so a 640x360 image comes back as
// 690x410.
QImage CustomGraphicsVideoView::applyBlur(const QImage &image) {
  QGraphicsScene blurScene;
  QGraphicsPixmapItem item(QPixmap::fromImage(image));
  auto *effect = new QGraphicsBlurEffect;
  effect->setBlurRadius(25);
  // The item takes ownership of the effect, so it is not deleted here.
  item.setGraphicsEffect(effect);
  blurScene.addItem(&item);
  const int extent = 25;
  QImage result(image.size() + QSize(extent * 2, extent * 2), QImage::Format_ARGB32);
  result.fill(Qt::transparent);
  QPainter painter(&result);
  blurScene.render(&painter, QRectF(), QRectF(-extent, -extent, image.width() + extent * 2,
                                                image.height() + extent * 2));
  painter.end();
  // The item lives on the stack and the scene would delete items it still holds, so it is taken
  // out first.
  blurScene.removeItem(&item);
  return result;
}

// --- Placeholders, loader and captions ------------------------------------------------

QString CustomGraphicsVideoView::placeholderImage(int kind, bool wide) {
  static const char *const names[] = {"ic_thumb_blank", "ic_thumb_phone_only", "ic_thumb_no_video", "ic_thumb_video"};
  // The kind indexes the table above, so the order of the names has to match the placeholder
  // values. Kind 1 in the wide shape gives ic_thumb_phone_only_800x450.png; a kind outside 0 to 3
  // gives an empty path.
  if (kind < 0 || kind > 3) return {};
  return QString(":/Images/images/%1_%2.png").arg(names[kind], wide ? "800x450" : "800x600");
}

// Empties the scene and forgets the painted image and its rectangle. It leaves contentKind alone,
// so the caller sets that for what it shows next.
void CustomGraphicsVideoView::clearScene() {
  // scene->clear() deletes the items it holds, and pointerItem would be left pointing at a deleted
  // one.
  removePointer();
  scene->clear();
  paintedImage.reset();
  paintedRect = QRectF();
}

void CustomGraphicsVideoView::displayImage(const QImage &image) {
  // A picture that could not be loaded changes nothing in the scene.
  if (image.isNull()) return;
  const QRectF fitted = fitRect(image.width(), image.height());
  // Scaled once here and added as a pixmap, so repaints need no smooth scaling from the full size.
  // An 800x450 picture in a 320x240 tile becomes 320x180.
  const QImage scaled = image.scaled(fitted.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  clearScene();
  scene->addPixmap(QPixmap::fromImage(scaled));
  scene->setSceneRect(0, 0, scaled.width(), scaled.height());
  paintedRect = scene->sceneRect();
  fitInView(scene->sceneRect(), Qt::KeepAspectRatio);
}

void CustomGraphicsVideoView::showPlaceholder(int kind) {
  contentKind = kind;
  displayImage(QImage(placeholderImage(kind, isWide())));
  updateBorder();
}

// Puts the animated loader over a blank plate. A paused video gets none, and a second call while
// one is up does nothing. Showing a frame or another placeholder method takes it away through
// removeLoader.
void CustomGraphicsVideoView::showLoader() {
  if (isVideoPaused() || m_loader) return;
  // Comes before positionLoader, which centres the loader on the scene rectangle set here.
  showPlaceholder(BlankPlaceholder);
  m_loader = new QLabel(this);
  m_loader->setObjectName("tileLoader");
  m_loader->setAttribute(Qt::WA_TranslucentBackground);
  m_loader->setStyleSheet("background: transparent;");
  positionLoader();
  m_loader->show();
}

QSize CustomGraphicsVideoView::loaderSize() const { return m_loader ? m_loader->size() : QSize(); }

void CustomGraphicsVideoView::positionLoader() {
  if (!m_loader) return;
  const QRectF painted = mapFromScene(scene->sceneRect()).boundingRect();
  // Either side below 200 picks the small loader: a painted area of 320x180 gets the 40-pixel one
  // because of its height.
  const bool small = painted.width() < 200 || painted.height() < 200;
  const int side = small ? 40 : 150;
  const QString file = imagePath(small ? "loader_40x40.gif" : "loader_150x150.gif");
  // The movie is replaced only when the size class changes; otherwise each call from
  // refreshOverlay or a resize would restart the animation.
  if (!loaderMovie || loaderMovie->fileName() != file) {
    delete loaderMovie;
    // The label is the movie's parent, so deleting the label deletes the movie too.
    loaderMovie = new QMovie(file, QByteArray(), m_loader);
    m_loader->setMovie(loaderMovie);
    loaderMovie->start();
  }
  const QPoint centre = painted.isEmpty() ? rect().center() : painted.center().toPoint();
  m_loader->setGeometry(centre.x() - side / 2, centre.y() - side / 2, side, side);
  // The waiting caption hangs on the loader and has to move with it.
  if (waitingCaption) waitingCaption->setGeometry(m_loader->x() - 30, m_loader->y() - 20, 300, 30);
}

void CustomGraphicsVideoView::removeLoader() {
  if (!m_loader) return;
  delete m_loader;  // takes the movie with it
  m_loader = nullptr;
  loaderMovie = nullptr;
}

// Creates the label on first use and afterwards only changes its text and raises it. The pixel
// size counts at creation only; a new size needs deleteCaption first. The label is passed by
// reference so that the member itself is set.
QLabel *CustomGraphicsVideoView::caption(QLabel *&label, const QString &text, int pixelSize) {
  if (!label) {
    label = new QLabel(this);
    label->setStyleSheet(QString("background-color:transparent;color:rgb(255,255,255);font-family: Arial; "
                                 "font-size: %1px;").arg(pixelSize));
    label->setAlignment(Qt::AlignCenter);
  }
  label->setText(text);
  label->show();
  label->raise();
  return label;
}

void CustomGraphicsVideoView::deleteCaption(QLabel *&label) {
  delete label;
  // Set to null so that caption can create the label again and a second delete does no harm.
  label = nullptr;
}

// Gives the text of the first caption that exists, in the order waiting, screen share paused,
// video paused; empty without one.
QString CustomGraphicsVideoView::captionText() const {
  for (QLabel *label : {waitingCaption, pausedCaption, videoPausedCaption})
    if (label) return label->text();
  return {};
}

void CustomGraphicsVideoView::showWaitingForPresenter(int x1, int y1, int x2, int y2) {
  // This check also matters below: showLoader makes no loader for a paused video, and m_loader is
  // used right after it without a test.
  if (isVideoPaused()) return;
  deleteCaption(pausedCaption);
  if (!m_loader) showLoader();
  // The given corners describe the area to centre in, and the loader sits 100 pixels above its
  // middle. For (0, 0) and (800, 600) the centre is (400, 200).
  const QPoint centre((x1 + x2) / 2, (y1 + y2) / 2 - 100);
  m_loader->move(centre.x() - m_loader->width() / 2, centre.y() - m_loader->height() / 2);
  if (!waitingCaption) caption(waitingCaption, "Waiting for Presenter to share screen", 16);
  waitingCaption->setGeometry(m_loader->x() - 30, m_loader->y() - 20, 300, 30);
}

void CustomGraphicsVideoView::showScreenSharePaused(bool withCaption) {
  removePointer();
  removeLoader();
  deleteCaption(waitingCaption);
  showPlaceholder(BlankPlaceholder);
  if (!withCaption) return;
  caption(pausedCaption, "Screen Share Paused", 18);
  pausedCaption->setGeometry(width() / 2 - 100, height() / 2 - 15, 200, 30);
}

// Shows the camera picture or the no-video one, depending on whether the participant can send
// video. The scene is rebuilt only if another kind is on show.
void CustomGraphicsVideoView::showVideoPlaceholder() {
  removeLoader();
  const int kind = participant.videoCapable ? VideoPlaceholder : NoVideoPlaceholder;
  if (!participant.videoCapable && cameraButton) cameraButton->hide();
  if (contentKind != kind) showPlaceholder(kind);
  updateBorder();
}

// Takes the tile back to an empty state: scene, canvas, menu and child widgets go, and
// refreshOverlay creates the name bar again when it next runs.
void CustomGraphicsVideoView::clearView() {
  removeLoader();
  clearScene();
  contentKind = Nothing;
  lastFrame.reset();
  // The canvas goes with the shared screen; a later attach makes a new one.
  delete mouseCanvas;
  mouseCanvas = nullptr;
  canvasAttached = false;
  pointerShown = false;
  // Runs after the canvas pointer is null, so the tile's own scroll bars are no longer kept
  // hidden.
  applyScrollPolicies();
  // The menu is a child of the overlay deleted below, so it is closed first; otherwise its pointer
  // would outlive it.
  closeMenu();
  for (QWidget *widget : std::initializer_list<QWidget *>{overlay, nameBar, minimizeButton, waitingCaption,
                                                          pausedCaption, videoPausedCaption})
    delete widget;
  overlay = nullptr;
  // These buttons are children of the overlay and were deleted with it; only the pointers are left
  // to reset.
  cameraButton = muteButton = menuButton = overlayClickArea = nullptr;
  nameBar = nullptr;
  minimizeButton = nullptr;
  waitingCaption = pausedCaption = videoPausedCaption = nullptr;
}

// --- Modes and looks ------------------------------------------------------------------

void CustomGraphicsVideoView::setTileMode(int mode) {
  tileMode = mode;
  // Only buttons that already exist are switched; showOverlay creates them when the tile is first
  // hovered.
  for (QPushButton *button : {cameraButton, muteButton})
    if (button) button->setVisible(mode == ParticipantTile);
}

// Type 0 removes the border, 1, 3 and 4 give the pink one, 2 and 5 the green one. Any other value
// keeps the present colour and width.
void CustomGraphicsVideoView::setBorderType(int type) {
  switch (type) {
    case 0:
      m_borderColor = Qt::transparent;
      m_borderWidth = 0;
      break;
    case 1:
    case 3:
    case 4:
      m_borderColor = QColor(238, 75, 130);
      m_borderWidth = 1;
      break;
    case 2:
    case 5:
      m_borderColor = QColor(144, 221, 35);
      m_borderWidth = 1;
      break;
    default:
      break;
  }
  updateBorder();
}

// Replaces the border with one that fits the present scene rectangle. The border is found as the
// rectangle item with z value 1, so no other rectangle item in this scene may use that value. The
// pointer has 2 and stays above it.
void CustomGraphicsVideoView::updateBorder() {
  for (QGraphicsItem *item : scene->items()) {
    if (item->type() == QGraphicsRectItem::Type && item->zValue() == 1) {
      scene->removeItem(item);
      delete item;
      break;
    }
  }
  if (m_borderWidth == 0) return;
  const QRectF inner = scene->sceneRect().adjusted(1, 1, -1, -1);
  scene->addRect(inner, QPen(m_borderColor, m_borderWidth))->setZValue(1);
}

void CustomGraphicsVideoView::setAspectSize(int width, int height) {
  aspectWidth = width;
  aspectHeight = height;
}

void CustomGraphicsVideoView::setMinimized(bool minimize) {
  // Kept even when there is no button yet; refreshOverlay passes it in again once the button has
  // been created.
  minimizeFlag = minimize;
  if (!minimizeButton) return;
  minimizeButton->setStyleSheet(VideoWindowLook::contentButton(minimize ? "ic_nav_off_full" : "ic_nav_on_full"));
  minimizeButton->setToolTip(minimize ? "MINIMIZE" : "MAXIMIZE");
}

// In actual size the picture scrolls: with a canvas over it, the canvas
// shows the scroll bars and the tile follows its scrolling
// (on_mouseCanvasScrolled); without one, the tile's own bars show.
void CustomGraphicsVideoView::setActualSize(bool value) {
  actualSize = value;
  applyScrollPolicies();
  // While loading or without a frame only the mode is stored, and the next frame is drawn with it.
  if (m_loader || !lastFrame) return;
  if (mouseCanvas) pointerShown = false;  // drawn again at the new scale
  displayScreenFrame(frameWidth, frameHeight, lastFrame, actualSize);
}

// Under a canvas the tile keeps the canvas's policy with its own bar
// widgets hidden: its viewport then leaves room for bars as the canvas's
// does, so both scroll over the same range and the canvas can reach the
// picture's last row and column.
void CustomGraphicsVideoView::applyScrollPolicies() {
  const Qt::ScrollBarPolicy policy = actualSize ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
  horizontalScrollBar()->setVisible(!mouseCanvas);
  verticalScrollBar()->setVisible(!mouseCanvas);
  if (!mouseCanvas) return;
  mouseCanvas->setHorizontalScrollBarPolicy(policy);
  mouseCanvas->setVerticalScrollBarPolicy(policy);
}

// --- Presenter's pointer ---------------------------------------------------------------

// The canvas comes raised and hidden; it shows once the presenter's
// pointer is drawn.
void CustomGraphicsVideoView::attachMouseCanvas(QString) {
  // A second attach does nothing until clearView has dropped the canvas.
  if (canvasAttached) return;
  canvasAttached = true;
  // clearView leaves this connection in place, so it has to be unique or a later attach would
  // deliver each pointer message twice.
  connect(controller, &PlixConference::sig_displayMouse, this, &CustomGraphicsVideoView::on_displayMouse,
          Qt::UniqueConnection);
  mouseCanvas = new MouseCanvas(this);
  mouseCanvas->setStyleSheet("background: transparent");
  connect(mouseCanvas, &MouseCanvas::sig_closeViewerDialog, controller, &PlixConference::sig_closeViewerDialog);
  connect(mouseCanvas, &MouseCanvas::sig_mouseCanvasScrolled, this, &CustomGraphicsVideoView::on_mouseCanvasScrolled);
  for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QScrollBar::valueChanged, this, &CustomGraphicsVideoView::syncMouseCanvas);
  mouseCanvas->raise();
  mouseCanvas->hide();
  applyScrollPolicies();
  // Gives the canvas its geometry and scale at once, without waiting for the next frame.
  syncMouseCanvas();
}

// Drawn (scene) pixels per pixel of the presenter's screen: the picture's
// scale on the tile times the engine's scale of the screen into the frame.
double CustomGraphicsVideoView::canvasScale() const {
  const double onTile = actualSize ? 1.0 : fitScale();
  if (lastScreenWidth <= 0 || frameWidth <= 0) return onTile;
  // With a 1280-pixel frame drawn at 0.5 and a presenter's screen 1920 wide, this is 0.5 * 1280 /
  // 1920 = 0.333, which is the 640 drawn pixels over the 1920 of the screen.
  return onTile * double(frameWidth) / double(lastScreenWidth);
}

// Scene rectangle, transform and scroll position as here, so a canvas
// position maps to the same scene point. The canvas covers the whole tile:
// its bars lie over the room the tile's hidden ones keep.
void CustomGraphicsVideoView::syncMouseCanvas() {
  if (!mouseCanvas) return;
  // Setting the canvas's scroll bars below may make it report a scroll. While this flag is set
  // on_mouseCanvasScrolled ignores such reports, so the tile is not moved a second time.
  canvasSyncing = true;
  mouseCanvas->setGeometry(rect());
  mouseCanvas->setAlignment(alignment());
  mouseCanvas->setSceneRect(scene->sceneRect());
  mouseCanvas->setTransform(transform());
  // The scroll range follows from the scene rectangle and transform, so the values are copied
  // after those.
  mouseCanvas->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  mouseCanvas->verticalScrollBar()->setValue(verticalScrollBar()->value());
  mouseCanvas->setScaleFactor(float(canvasScale()));
  mouseCanvas->setDrawnSize(int(scene->sceneRect().width()), int(scene->sceneRect().height()));
  canvasSyncing = false;
}

// The user scrolled the canvas (by dx, dy as its contents moved): the
// picture below follows, so that what is shown is what the canvas maps.
void CustomGraphicsVideoView::on_mouseCanvasScrolled(int x, int y) {
  if (canvasSyncing) return;
  // The contents move against the bar: when they go up by 30, y is -30 and the bar's value grows
  // by 30.
  if (y != 0) verticalScrollBar()->setValue(verticalScrollBar()->value() - y);
  if (x != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - x);
}

void CustomGraphicsVideoView::removePointer() {
  if (!pointerItem) return;
  // Removing the item hands its ownership back to us, so it is deleted here.
  scene->removeItem(pointerItem);
  delete pointerItem;
  pointerItem = nullptr;
}

bool CustomGraphicsVideoView::drawPointer() {
  // A coordinate of -1 means no position is known yet. The false result makes displayScreenFrame
  // try again with its next frame.
  if (pointerX == -1 || pointerY == -1 || pointerImage.isNull()) return false;
  removePointer();
  pointerItem = scene->addPixmap(pointerImage);
  pointerItem->setZValue(2);
  const double scale = actualSize ? 1.0 : fitScale();
  // The position is taken in frame pixels: (400, 200) at a scale of 0.5 lands at (200, 100) in the
  // scene. No offset is added because screen frames are drawn with a drawOffset of zero.
  pointerItem->setPos(pointerX * scale, pointerY * scale);
  if (mouseCanvas) {
    mouseCanvas->show();
    mouseCanvas->raise();
  }
  return true;
}

void CustomGraphicsVideoView::on_displayMouse(MousePayload payload) {
  pointerX = payload.x;
  pointerY = payload.y;
  if (payload.sequenceNumber <= lastSequenceNumber) return;
  lastSequenceNumber = payload.sequenceNumber;
  // Until the pointer has been drawn only its position is kept, and displayScreenFrame draws it
  // from there.
  if (!pointerShown || !pointerItem) return;
  // The same screen needs no more than moving the item.
  if (payload.screenWidth == lastScreenWidth && payload.screenTag == lastScreenTag) {
    const double scale = actualSize ? 1.0 : fitScale();
    pointerItem->setPos(pointerX * scale, pointerY * scale);
    return;
  }
  lastScreenWidth = payload.screenWidth;
  lastScreenTag = payload.screenTag;
  // Another screen or width: the next shared frame draws the pointer afresh, and canvasScale uses
  // the new width from now on.
  pointerShown = false;
}

// --- Name bar and overlay ----------------------------------------------------------------

QString CustomGraphicsVideoView::nameText() const { return nameBar ? nameBar->text() : QString(); }

void CustomGraphicsVideoView::placeNameBar(const QRectF &painted) {
  // The compact form is for the local user alone in the tiles, and gives up 24 pixels at the right
  // for the minimize button. A painted width of 240 leaves a bar of 216.
  const bool compactLocal = isLocalTile() && videoParticipantCount == 1 && !controller->isPresenterRolePassed();
  int barHeight = 30, barWidth = int(painted.width()), fontSize = 14, leftMargin = 14;
  if (compactLocal) {
    barWidth -= 24;
    if (!minimizeFlag) {
      barHeight = 24;
      fontSize = 10;
      leftMargin = 7;
    }
  }
  const QRect bar(int(painted.left()), int(painted.bottom()) - barHeight, barWidth, barHeight);
  nameBar->setGeometry(bar);
  // The local user's bar carries the own-participant mark at its right end.
  const QString ownMark = isLocalTile() ? QString("background-image: url(:/Images/images/ic_chat_current_attendee.png);"
                                                  "background-repeat: no-repeat; background-position: right;")
                                        : QString();
  nameBar->setStyleSheet(QString("background-color: rgba(37, 31, 74,64);font-weight: normal;font-style: normal;"
                                 "color: #ffffff; font-family: Arial; font-size: %1px; padding-left: %2px;"
                                 "padding-bottom: 6px;%3")
                             .arg(fontSize)
                             .arg(leftMargin)
                             .arg(ownMark));
  const QString name = (tileMode == MainView && !showsParticipantVideo) ? QString("Active Screen Share")
                                                                         : participant.participantName;
  // The limit never goes below zero, which a very narrow tile would otherwise cause.
  nameBar->setText(nameBar->fontMetrics().elidedText(name, Qt::ElideRight, std::max(0, barWidth - 10)));
  nameBar->show();
  nameBar->raise();
  if (!minimizeButton) return;
  minimizeButton->setVisible(compactLocal);
  if (compactLocal) {
    // The 24-pixel button is centred in the 30-pixel bar by moving it down 3; the 24-pixel bar
    // needs no shift.
    const int top = minimizeFlag ? bar.top() + 3 : bar.top();
    minimizeButton->setGeometry(bar.right() + 1, top, 24, 24);
    minimizeButton->raise();
  }
}

// Brings the name bar, overlay, captions and loader in line with the participant's data and the
// painted area. It creates the name bar on first use, and the minimize button with it if the tile
// is the local one at that moment.
void CustomGraphicsVideoView::refreshOverlay() {
  if (!nameBar) {
    nameBar = new QLabel(this);
    nameBar->setObjectName("tileNameBar");
    nameBar->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // A participant's name is shown as typed, even if it contains markup.
    nameBar->setTextFormat(Qt::PlainText);
    if (isLocalTile()) {
      minimizeButton = new QPushButton(this);
      minimizeButton->setObjectName("youMinimizeButton");
      minimizeButton->setCursor(Qt::PointingHandCursor);
      connect(minimizeButton, &QPushButton::clicked, this, &CustomGraphicsVideoView::on_youVideoMinimizeLblClicked,
              Qt::QueuedConnection);
      setMinimized(minimizeFlag);
    }
  }
  // Comes before the area is measured, because it may change the scene rectangle.
  showPausedPicture();
  QRectF painted = mapFromScene(scene->sceneRect()).boundingRect();
  if (painted.isEmpty()) painted = rect();
  // In actual size the scene can be larger than the tile; the widgets have to stay within the
  // visible part.
  painted = painted.intersected(QRectF(rect()));
  placeNameBar(painted);
  if (tileMode == ParticipantTile) {
    overlayRect = painted.toRect();
    showOverlay(overlayRect.x(), overlayRect.y(), overlayRect.width(), overlayRect.height());
  }
  if (isVideoPaused()) {
    caption(videoPausedCaption, "Video Paused", 18);
    videoPausedCaption->setGeometry(int(painted.center().x()) - 56, int(painted.center().y()) - 9, 120, 30);
  } else {
    deleteCaption(videoPausedCaption);
  }
  positionLoader();
}

// A paused video shows its last frame blurred, or the video placeholder
// without one; a resumed one shows its last frame sharp again. The frame is
// repainted only when its look changes: the repaint refreshes the overlay of
// a hovered tile, which comes back here and must find nothing more to do.
void CustomGraphicsVideoView::showPausedPicture() {
  // Compares the wanted look with the one on show, so a call without a change of state does no
  // painting.
  const bool paused = isVideoPaused();
  if (contentKind == Frame && lastFrame && !lastFrame->isNull() && blurred != paused)
    displayVideoFrame(lastFrame->width(), lastFrame->height(), lastFrame, paused);
  else if (paused && contentKind != Frame)
    showVideoPlaceholder();
}

QPushButton *CustomGraphicsVideoView::overlayButton(const QString &picture, const QString &toolTip) {
  auto *button = new QPushButton(overlay);
  button->setCursor(Qt::PointingHandCursor);
  if (!picture.isEmpty()) button->setStyleSheet(VideoWindowLook::contentButton(picture));
  button->setToolTip(toolTip);
  return button;
}

// Creates the overlay hidden and, once it is shown, lays out its buttons. It is therefore called
// twice on the first hover: enterEvent makes it exist, shows it, and refreshOverlay then comes
// here with the real rectangle. Hosts and other tile modes get none.
void CustomGraphicsVideoView::showOverlay(int x, int y, int w, int h) {
  if (isHost() || tileMode != ParticipantTile) return;
  if (!overlay) {
    overlay = new QFrame(this);
    overlay->setObjectName("tileOverlay");
    overlay->setStyleSheet("background-color: rgba(86,79,130,150);");
    overlay->setMouseTracking(true);
    overlay->hide();
    overlay->setGeometry(QRect());
  }
  if (overlay->isHidden()) return;
  overlay->setGeometry(x, y, w, h);
  if (participant.videoCapable) {
    if (!cameraButton) {
      cameraButton = overlayButton({}, {});
      cameraButton->setObjectName("tileCameraButton");
      // Queued, as for the other overlay buttons, so that the click is finished before the slot
      // runs and possibly changes or deletes the button.
      connect(cameraButton, &QPushButton::clicked, this, &CustomGraphicsVideoView::on_cameraClicked,
              Qt::QueuedConnection);
    }
    cameraButton->setGeometry(8, 8, 24, 24);
    showCameraButtonState();
    cameraButton->show();
  } else if (cameraButton) {
    cameraButton->hide();
  }
  if (participant.confParticipantID > 0 && controller->isMeetingStarted()) {
    if (!muteButton) {
      muteButton = overlayButton({}, {});
      muteButton->setObjectName("tileMuteButton");
      connect(muteButton, &QPushButton::clicked, this, &CustomGraphicsVideoView::on_muteClicked, Qt::QueuedConnection);
    }
    // Takes the second place when the camera button is shown, 8 + 24 + 8 = 40, and the first place
    // otherwise.
    muteButton->setGeometry(cameraButton && cameraButton->isVisible() ? 40 : 8, 8, 24, 24);
    muteButton->setStyleSheet(VideoWindowLook::contentButton(participant.isMuted ? "ic_thum_muted" : "ic_thum_unmuted"));
    muteButton->setToolTip(participant.isMuted ? "TURN ON AUDIO" : "TURN OFF AUDIO");
    muteButton->show();
  } else if (muteButton) {
    muteButton->hide();
  }
  // A pin state of 1 makes the area below the top row a large transparent button that maximizes
  // the tile. The top 30 pixels stay free for the small buttons.
  if (pinState == 1) {
    if (!overlayClickArea) {
      overlayClickArea = new QPushButton(overlay);
      overlayClickArea->setObjectName("tileOverlayClickArea");
      overlayClickArea->setFlat(true);
      overlayClickArea->setStyleSheet("background: transparent; border: none;");
      connect(overlayClickArea, &QPushButton::clicked, this, &CustomGraphicsVideoView::on_overlayButtonClicked,
              Qt::QueuedConnection);
    }
    overlayClickArea->setGeometry(0, 30, w, std::max(0, h - 30));
    overlayClickArea->show();
  } else if (overlayClickArea) {
    delete overlayClickArea;
    overlayClickArea = nullptr;
  }
  if (!menuButton) {
    menuButton = overlayButton("ic_thum_conmenu", "MENU");
    menuButton->setObjectName("tileMenuButton");
    connect(menuButton, &QPushButton::clicked, this, &CustomGraphicsVideoView::on_menuClicked, Qt::QueuedConnection);
  }
  // Its 24 pixels and a margin of 8 from the right edge: in an overlay 240 wide it starts at 208.
  menuButton->setGeometry(w - 32, 8, 24, 24);
  menuButton->show();
  if (menu) menu->raise();
  overlay->raise();
}

bool CustomGraphicsVideoView::isOverlayShown() const { return overlay && overlay->isVisible(); }

// --- Pointer events ------------------------------------------------------------------------

void CustomGraphicsVideoView::mousePressEvent(QMouseEvent *event) { event->accept(); }

void CustomGraphicsVideoView::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }

void CustomGraphicsVideoView::closeEvent(QCloseEvent *event) { event->accept(); }

void CustomGraphicsVideoView::mouseReleaseEvent(QMouseEvent *event) {
  // A release over the menu button is left to on_menuClicked, which closes an open menu. Closing
  // it here first would make that same click open it again.
  if (menu && !(menuButton && menuButton->geometry().contains(overlay->mapFrom(this, event->pos())))) closeMenu();
  event->accept();
}

void CustomGraphicsVideoView::enterEvent(QEvent *event) {
  QGraphicsView::enterEvent(event);
  // A tile with a mouse canvas gets no overlay, since the canvas lies over it.
  if (isHost() || tileMode != ParticipantTile || canvasAttached) return;
  if (!overlay) showOverlay(0, 0, 0, 0);
  if (!overlay) return;
  overlay->show();
  // Only after show(), because showOverlay leaves a hidden overlay without layout.
  refreshOverlay();
}

void CustomGraphicsVideoView::mouseMoveEvent(QMouseEvent *event) {
  // The flag keeps a move event that arrives during show, hide or refreshOverlay from running this
  // part again.
  if (!isHost() && tileMode == ParticipantTile && !canvasAttached && overlay && !inMouseMove) {
    inMouseMove = true;
    // The overlay covers the painted area only, so it also disappears when the mouse is over the
    // empty part of the tile.
    if (!overlayRect.contains(event->pos())) {
      overlay->hide();
      closeMenu();
    } else if (overlay->isHidden()) {
      overlay->show();
      refreshOverlay();
    }
    inMouseMove = false;
  }
  // Ignored so that the parent widget gets the move as well.
  event->ignore();
}

void CustomGraphicsVideoView::leaveEvent(QEvent *event) {
  QGraphicsView::leaveEvent(event);
  if (overlay) overlay->hide();
  closeMenu();
}

void CustomGraphicsVideoView::resizeEvent(QResizeEvent *event) {
  QGraphicsView::resizeEvent(event);
  if (!actualSize) {
    // The placeholder is loaded again from its file and not scaled from the old pixmap, since the
    // new size may call for the other aspect.
    if (contentKind >= BlankPlaceholder && contentKind <= VideoPlaceholder) {
      displayImage(QImage(placeholderImage(contentKind, isWide())));
      updateBorder();
    } else if (contentKind == Frame && paintedImage) {
      paintFrame(frameWidth, frameHeight, paintedImage, tileMode == ParticipantTile);
    }
  }
  if (nameBar && !mouseCanvas) refreshOverlay();
  // Needed on its own because refreshOverlay is skipped while a canvas is attached or the name bar
  // does not exist.
  positionLoader();
  syncMouseCanvas();
}

// --- Menu and buttons ----------------------------------------------------------------------

QStringList CustomGraphicsVideoView::menuRows() const {
  QStringList rows;
  if (participant.participantType == 1) return {"Remove User"};
  if (tileMode == MainView) return maximized ? QStringList() : QStringList{"Full Screen"};
  if (!maximized && pinState == 0) rows << "Pin Participant";
  if (!maximized && pinState == 1) rows << "Unpin Participant";
  if (controller->isPresenterRolePassed() && controller->isOwnParticipantId(participant.meetingParticipantID))
    rows << "Revoke Presenter";
  else
    rows << "Make Presenter";
  if (videoParticipantCount >= 6 && !controller->isRemoteControlSending() && !maximized) rows << "Full Screen";
  rows << "Remove User";
  return rows;
}

void CustomGraphicsVideoView::on_menuClicked(bool) {
  // Works as a toggle: a click with the menu open closes it.
  if (menu || !overlay || !overlay->isVisible()) {
    closeMenu();
    return;
  }
  // As a child of the overlay the menu is hidden together with it.
  menu = new QListWidget(overlay);
  menu->setObjectName("tileMenu");
  QFont font("ArialMT");
  font.setPixelSize(10);
  menu->setFont(font);
  menu->setFocusPolicy(Qt::NoFocus);
  menu->setStyleSheet("QListWidget {border: 2px solid white;color:rgb(86,79,130);background-color:white;"
                      "padding-top:3px;padding-bottom:8px;padding-left:5px;}"
                      "QListWidget::item:pressed{border:0px;background-color:rgb(241,238,250);}"
                      "QListWidget::item:hover{background-color:rgb(241,238,250);}");
  menu->setFixedSize(106, 88);
  menu->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  menu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // In a higher tile the menu hangs below its button at the right edge; in a low one it goes to
  // the button's left to gain height.
  if (height() > 108)
    menu->move(overlay->width() - 106, 34);
  else
    menu->move(menuButton->x() - 106, menuButton->y());
  for (const QString &row : menuRows()) {
    // The constructor adds the row to the menu, which also owns it.
    auto *item = new QListWidgetItem(row, menu);
    if (row == "Remove User") item->setForeground(QColor(238, 75, 130));
  }
  connect(menu, &QListWidget::itemClicked, this, &CustomGraphicsVideoView::on_menuList_clicked);
  menu->show();
  menu->raise();
}

void CustomGraphicsVideoView::closeMenu() {
  if (!menu) return;
  menu->disconnect(this);
  menu->hide();
  // Deletion is deferred because on_menuList_clicked gets here from inside the menu's own signal.
  // The pointer is cleared at once, so a new menu can open before the old one is gone.
  menu->deleteLater();
  menu = nullptr;
}

void CustomGraphicsVideoView::on_menuList_clicked(QListWidgetItem *item) {
  // The text is copied before any call, because the item belongs to the menu.
  const QString text = item ? item->text() : QString();
  const int id = participant.meetingParticipantID;
  if (text == "Pin Participant")
    controller->pinVideo(id);
  else if (text == "Unpin Participant")
    controller->unPinVideo(id);
  else if (text == "Make Presenter")
    controller->passPresenter(id);
  else if (text == "Revoke Presenter")
    controller->revokePresenterRole(false);
  else if (text == "Remove User")
    controller->removeParticipantFromVideo(id, participant.confParticipantID, participant.participantType,
                                           participant.participantName);
  else if (text == "Full Screen")
    controller->maximizeParticipantView(participant);
  else if (text == "Restore Screen" || text == "Restore Video")
    controller->restoreMaximizedParticipantView(participant);
  // Does nothing if one of the calls above has already closed the menu.
  closeMenu();
}

void CustomGraphicsVideoView::on_muteClicked(bool) {
  // Muting goes by confParticipantID, unlike pinning and video, which use meetingParticipantID.
  // The state is not changed here: the button changes its look once updated participant data
  // arrives.
  controller->muteUnmute(QString::number(participant.confParticipantID), !participant.isMuted, eMuteOneParticipant);
}

void CustomGraphicsVideoView::showCameraButtonState() {
  cameraButton->setStyleSheet(
      VideoWindowLook::contentButton(cameraOn ? "ic_thum_video" : "ic_thum_video_off"));
  cameraButton->setToolTip(cameraOn ? "CAMERA MUTE" : "CAMERA UNMUTE");
}

void CustomGraphicsVideoView::on_cameraClicked(bool) {
  // Clicks are ignored while the loader is up, so a second one cannot reverse a subscription still
  // waiting for its first frame.
  if (m_loader || !cameraButton) return;
  // Changed at once, without waiting for the controller, so the button answers the click
  // immediately.
  cameraOn = !cameraOn;
  showCameraButtonState();
  if (cameraOn) {
    showLoader();
    controller->subscribeVideo(participant.meetingParticipantID);
  } else {
    showVideoPlaceholder();
    controller->unsubscribeVideo(participant.meetingParticipantID);
  }
}

void CustomGraphicsVideoView::on_overlayButtonClicked() {
  // The full view is not opened during remote control or when the tile is maximized already.
  if (controller->isRemoteControlSending() || maximized) return;
  controller->maximizeParticipantView(participant);
}

void CustomGraphicsVideoView::on_youVideoMinimizeLblClicked(bool) {
  if (controller->isPresenterRolePassed()) return;
  setMinimized(!minimizeFlag);
  controller->minimizeMaximizeYouVideo(!minimizeFlag);
  // The height and font of the name bar depend on the flag, so they are laid out again.
  refreshOverlay();
}
