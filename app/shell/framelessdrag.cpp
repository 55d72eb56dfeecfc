#include "shell/framelessdrag.h"

#include <QMouseEvent>
#include <QWidget>

void FramelessDrag::press(QWidget *window, QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  offset = event->globalPos() - window->frameGeometry().topLeft();
  event->accept();
}

void FramelessDrag::move(QWidget *window, QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton) || offset.x() < 0 || offset.y() < 0) return;
  window->move(event->globalPos() - offset);
  event->accept();
}
