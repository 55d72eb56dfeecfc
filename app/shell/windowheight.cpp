#include "shell/windowheight.h"

#include <QResizeEvent>
#include <QWidget>

WindowHeight::WindowHeight(QWidget *window) : window(window) { window->installEventFilter(this); }

void WindowHeight::ask(int height) {
  wanted = height;
  askedAgain = false;
  window->resize(window->width(), height);
}

bool WindowHeight::eventFilter(QObject *watched, QEvent *event) {
  // Resizing from inside the window's own resize would be undone by the
  // rest of its handling: the request goes once the event is through.
  if (watched == window && event->type() == QEvent::Resize && event->spontaneous() && wanted >= 0 && !askedAgain &&
      static_cast<QResizeEvent *>(event)->size().height() != wanted)
    QMetaObject::invokeMethod(this, &WindowHeight::askAgain, Qt::QueuedConnection);
  return false;
}

void WindowHeight::askAgain() {
  if (askedAgain || window->height() == wanted) return;
  askedAgain = true;
  window->resize(window->width(), wanted);
}
