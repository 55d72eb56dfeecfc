/*
 * Turns Qt mouse and key events on the canvas into remote-control records and hands them to the
 * callbacks in link. Mouse positions are mapped from view to scene, tested against the scene
 * rectangle and divided by the scale to give presenter pixels. Buttons and keys share one
 * callback; moves have their own and are thinned out by time stamp. The handlers ask
 * link.isSending() on every event, so control can begin or end between two events. pressSent ties
 * a press to its release across that gap.
 */
#include "sharingwindows/mousecanvas.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>
#include <cstring>
#include <utility>

#include "session/plixconference.h"
#include "shell/inputinjection.h"
#include "shell/writelog.h"

namespace {

// The record's source.
constexpr int KEYBOARD = 0;
constexpr int MOUSE = 1;

}  // namespace

// The lambdas hold the bare controller pointer, so the controller has to outlive every canvas that
// uses this link.
MouseCanvasLink MouseCanvasLink::controller() {
  PlixConference *controller = PlixConference::getInstance();
  return {[controller] { return controller->isRemoteControlSending(); },
          [controller] { return controller->getChatCurrentTimestamp(); },
          [controller](RemoteCtrlEvents event) { controller->remoteControlSendKeyMousePressEvent(event); },
          [controller](RemoteCtrlEvents event) { controller->remoteControlSendMouseMoveEvent(event); }};
}

MouseCanvas::MouseCanvas(QWidget *videoView, MouseCanvasLink canvasLink)
    : QGraphicsView(videoView), link(std::move(canvasLink)) {
  setObjectName("mouseCanvas");
  // Without tracking, Qt reports moves only while a button is held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setStyleSheet("background: transparent; border: none;");
  setBackgroundBrush(Qt::NoBrush);
  viewport()->setAutoFillBackground(false);
  // The policy only hides the bars; they still hold the scroll position, which can be set from
  // code.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setScene(new QGraphicsScene(this));
  // The first move is measured against this stamp, so moves right after construction are dropped
  // like any that come too soon.
  moveRecord.timestamp = link.timestamp();
  horizontalScrollBar()->installEventFilter(this);
  verticalScrollBar()->installEventFilter(this);
}

void MouseCanvas::setDrawnSize(int width, int height) {
  pictureWidth = width;
  pictureHeight = height;
}

RemoteCtrlEvents MouseCanvas::makeRemoteCtrlEvent(int x, int y, int source, int type) const {
  RemoteCtrlEvents event;
  event.x = x;
  event.y = y;
  event.source = source;
  event.type = type;
  event.timestamp = link.timestamp();
  return event;
}

// --- Mouse ----------------------------------------------------------------------------------

QPoint MouseCanvas::presenterPixel(const QPointF &scenePos) const {
  // Without a usable scale the result is (0, 0) rather than a division by zero. Rounding goes
  // down, so each pixel covers its whole drawn area: scene x 151 at scale 1.5 is 100.67 and gives
  // pixel 100.
  if (scaleFactor <= 0) return {};
  return QPoint(int(std::floor(scenePos.x() / scaleFactor)), int(std::floor(scenePos.y() / scaleFactor)));
}

// A coordinate of 0 counts as outside in both modes; the modes differ only at the far edges. With
// a scene 800 wide, x = 800 is on the picture for a button but not for a move.
bool MouseCanvas::onPicture(const QPointF &scenePos, bool inclusive) const {
  const QRectF scene = sceneRect();
  if (scenePos.x() <= 0 || scenePos.y() <= 0) return false;
  return inclusive ? scenePos.x() <= scene.width() && scenePos.y() <= scene.height()
                   : scenePos.x() < scene.width() && scenePos.y() < scene.height();
}

bool MouseCanvas::sendButton(QMouseEvent *event, int type) {
  // Accepted before any test, so a click that is not sent does not travel on to the parent widget
  // either.
  event->accept();
  if (!link.isSending()) return false;
  const QPointF scenePos = mapToScene(event->pos());
  if (!onPicture(scenePos, true)) return false;
  const QPoint pixel = presenterPixel(scenePos);
  link.sendKeyMousePress(makeRemoteCtrlEvent(pixel.x(), pixel.y(), MOUSE, type));
  return true;
}

void MouseCanvas::mousePressEvent(QMouseEvent *event) {
  // The comparison is with the whole set of held buttons: only the right button alone gives
  // MOUSERIGHTCLICK, every other combination gives MOUSEDOWN.
  if (sendButton(event, event->buttons() == Qt::RightButton ? MOUSERIGHTCLICK : MOUSEDOWN)) pressSent = true;
}

// A press sent to the presenter is always answered by its release, also when
// the pointer was dragged off the picture (Qt still delivers the release
// here): it goes out at the nearest point of the picture's edge, so that no
// button stays held on the presenter's desktop.
void MouseCanvas::mouseReleaseEvent(QMouseEvent *event) {
  // The flag is read and cleared in one step, so a press is answered once, and a press left over
  // from ended control does not affect a later release. With no press owed, the release must lie
  // on the picture like any other button event.
  if (!std::exchange(pressSent, false) || !link.isSending()) {
    sendButton(event, MOUSEUP);
    return;
  }
  event->accept();
  const QRectF scene = sceneRect();
  const QPointF scenePos = mapToScene(event->pos());
  // With an 800 x 600 scene at scale 0.5, a release at (-20, 650) is held to (0, 600) and sent as
  // pixel (0, 1200).
  const QPoint pixel = presenterPixel(QPointF(qBound(0.0, scenePos.x(), scene.width()),
                                              qBound(0.0, scenePos.y(), scene.height())));
  link.sendKeyMousePress(makeRemoteCtrlEvent(pixel.x(), pixel.y(), MOUSE, MOUSEUP));
}

void MouseCanvas::mouseDoubleClickEvent(QMouseEvent *event) {
  // Qt delivers this in place of the second press; an ordinary release follows it.
  if (link.isSending()) sendButton(event, MOUSEDOUBLECLICK);
}

// Outside the picture the pointer rests at the presenter's centre.
void MouseCanvas::mouseMoveEvent(QMouseEvent *event) {
  event->accept();
  if (!link.isSending()) return;
  const QPointF scenePos = mapToScene(event->pos());
  QPoint pixel = presenterPixel(scenePos);
  // A drawn size of 800 x 600 at scale 0.5 is a 1600 x 1200 picture, so the pointer rests at (800,
  // 600).
  if (!onPicture(scenePos, false) && scaleFactor > 0)
    pixel = QPoint(int(pictureWidth / scaleFactor) / 2, int(pictureHeight / scaleFactor) / 2);
  const qint64 now = link.timestamp();
  // After a move stamped 1000, one at 1050 is dropped and one at 1051 is sent. Dropped moves are
  // not kept for later.
  if (now - moveRecord.timestamp <= kMoveIntervalStamps) return;
  moveRecord.source = MOUSE;
  moveRecord.type = MOUSEMOVE;
  moveRecord.x = pixel.x();
  moveRecord.y = pixel.y();
  moveRecord.timestamp = link.timestamp();
  link.sendMouseMove(moveRecord);
}

// --- Keys -------------------------------------------------------------------------------------

void MouseCanvas::sendKey(QKeyEvent *event, int type) {
  QString name = InputInjection::keyNameFromQtKey(event->key());
  if (name == QLatin1String("Key")) {
    // Keys without a name travel as their character; a function key
    // without one has no character and is not sent.
    if (event->key() >= Qt::Key_Escape) return;
    // Below Key_Escape, Qt's key codes for printable keys are the character codes, with letters in
    // upper case: the A key gives "A" whether or not Shift is held.
    name = QString(QChar(event->key()));
  }
  RemoteCtrlEvents record;
  // One byte of the field stays free. memcpy writes no terminator, so the end of the text rests on
  // what the record's bytes hold when it is created.
  const QByteArray text = name.toUtf8().left(int(sizeof record.key) - 1);
  std::memcpy(record.key, text.constData(), size_t(text.size()));
  record.source = KEYBOARD;
  record.type = type;
  link.sendKeyMousePress(record);
}

void MouseCanvas::keyPressEvent(QKeyEvent *event) {
  if (link.isSending()) {
    if (event->key() == Qt::Key_unknown) return;
    sendKey(event, KEYDOWN);
  }
  // Escape asks for the viewer to close in both cases; while controlling, it has also been sent to
  // the presenter by now.
  if (event->key() == Qt::Key_Escape) emit sig_closeViewerDialog();
  TRACE_LOG(LOG_SEVERITY_INFO, "Key is pressed on Mouse Canvas");
}

void MouseCanvas::keyReleaseEvent(QKeyEvent *event) {
  if (!link.isSending() || event->key() == Qt::Key_unknown || event->key() == Qt::Key_Alt) return;
  sendKey(event, KEYUP);
}

// --- Pointer shape and scrolling -------------------------------------------------------------

// The presenter's pointer is drawn in the picture; the local one is hidden.
void MouseCanvas::enterEvent(QEvent *event) {
  if (!link.isSending()) return;
  event->accept();
  setCursor(Qt::BlankCursor);
}

void MouseCanvas::leaveEvent(QEvent *event) {
  if (!link.isSending()) return;
  event->accept();
  setCursor(Qt::ArrowCursor);
}

bool MouseCanvas::eventFilter(QObject *watched, QEvent *event) {
  const bool scrollBar = watched == horizontalScrollBar() || watched == verticalScrollBar();
  if (scrollBar && link.isSending() && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    // The bars lie beside the picture, so the rule of enterEvent and leaveEvent is reversed here:
    // the arrow shows over a bar and is hidden again on the way back.
    setCursor(event->type() == QEvent::Enter ? Qt::ArrowCursor : Qt::BlankCursor);
    event->accept();
    return true;
  }
  return QGraphicsView::eventFilter(watched, event);
}

void MouseCanvas::scrollContentsBy(int dx, int dy) {
  // The base class scrolls first, so that receivers of the signal find the view at its new
  // position.
  QGraphicsView::scrollContentsBy(dx, dy);
  emit sig_mouseCanvasScrolled(dx, dy);
}
