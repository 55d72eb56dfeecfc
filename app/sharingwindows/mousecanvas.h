#pragma once

#include <QGraphicsView>

#include <functional>

#include "engine/quorvantis_remotecontrol.h"

// Where the canvas's records go, and what it asks before sending: by
// default the session controller's remote-control sends, its "sending now"
// flag and its messaging time stamp. Tests hand their own.
struct MouseCanvasLink {
  std::function<bool()> isSending;
  std::function<qint64()> timestamp;
  std::function<void(RemoteCtrlEvents)> sendKeyMousePress;
  std::function<void(RemoteCtrlEvents)> sendMouseMove;

  static MouseCanvasLink controller();
};

// The transparent view over the received picture of a shared screen. While
// this user controls the presenter's computer it turns mouse and keyboard
// input into remote-control records: positions in the presenter's picture
// pixels (scene position / scale), moves at most one per 50 time-stamp
// units, and the presenter's centre when the pointer is outside the
// picture. A press sent is always followed by its release, off the picture
// at the picture's edge. The video view mirrors its scene rectangle,
// transform and scroll position onto the canvas and keeps the scale values
// current. GUI thread.
class MouseCanvas : public QGraphicsView {
  Q_OBJECT
 public:
  static constexpr qint64 kMoveIntervalStamps = 50;

  explicit MouseCanvas(QWidget *videoView = nullptr, MouseCanvasLink link = MouseCanvasLink::controller());

  // Drawn (scene) pixels per pixel of the presenter's picture.
  void setScaleFactor(float scale) { scaleFactor = scale; }
  float getScaleFactor() const { return scaleFactor; }
  // The drawn picture's size, in drawn pixels.
  void setDrawnSize(int width, int height);
  int drawnWidth() const { return pictureWidth; }
  int drawnHeight() const { return pictureHeight; }

  RemoteCtrlEvents makeRemoteCtrlEvent(int x, int y, int source, int type) const;

 signals:
  void sig_mouseCanvasScrolled(int locationX, int locationY);
  void sig_closeViewerDialog();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void enterEvent(QEvent *event) override;
  void leaveEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The presenter's pixel under the event, and whether it lies on the picture
  // (edges included: inclusive; strictly inside: the move rule).
  QPoint presenterPixel(const QPointF &scenePos) const;
  bool onPicture(const QPointF &scenePos, bool inclusive) const;
  // False when nothing was sent (not controlling, or off the picture).
  bool sendButton(QMouseEvent *event, int type);
  void sendKey(QKeyEvent *event, int type);

  float scaleFactor = 1.0f;
  int pictureWidth = 0;
  int pictureHeight = 0;
  MouseCanvasLink link;
  RemoteCtrlEvents moveRecord;
  // A press went to the presenter and its release has not yet.
  bool pressSent = false;
};
