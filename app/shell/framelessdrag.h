#pragma once

#include <QPoint>

class QMouseEvent;
class QWidget;

// Dragging a frameless window by its own area: a left press on it records
// the pointer's offset from the window's top-left corner, moves with the
// left button held keep that offset. Nothing moves before the first press
// on the window, nor after a press beside it (a pop-up receives those). The
// window calls these from its mouse press and move handlers. GUI thread.
class FramelessDrag {
 public:
  void press(QWidget *window, QMouseEvent *event);
  void move(QWidget *window, QMouseEvent *event);

 private:
  QPoint offset{-1, -1};
};
