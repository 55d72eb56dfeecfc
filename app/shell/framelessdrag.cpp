#include "shell/framelessdrag.h"

#include <QMouseEvent>
#include <QWidget>

void FramelessDrag::press(QWidget *window, QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  // A pop-up sees presses beside it too: one there moves nothing until the
  // next press on the window itself.
  if (!window->rect().contains(event->pos())) {
    offset = QPoint(-1, -1);
    return;
  }
  offset = event->globalPos() - window->frameGeometry().topLeft();
  event->accept();
}

void FramelessDrag::move(QWidget *window, QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton) || offset.x() < 0 || offset.y() < 0) return;
  window->move(event->globalPos() - offset);
  event->accept();
}
