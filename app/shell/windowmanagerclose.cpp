/*
 * Turns a spontaneous close event into a queued call of a stored function. The filter object is a
 * child of the window it watches, so Qt deletes both together, and pressButton is route with a
 * function that picks a button when the close arrives.
 */
#include "shell/windowmanagerclose.h"

#include <QAbstractButton>
#include <QEvent>
#include <QWidget>

#include "shell/writelog.h"

WindowManagerClose::WindowManagerClose(QWidget *window, std::function<void()> ownClose)
    : QObject(window), m_ownClose(std::move(ownClose)) {
  window->installEventFilter(this);
}

void WindowManagerClose::route(QWidget *window, std::function<void()> ownClose) {
  new WindowManagerClose(window, std::move(ownClose));
}

void WindowManagerClose::pressButton(QWidget *window, const QList<QAbstractButton *> &buttons) {
  // A button may be deleted before a close comes; its QPointer then reads null and is skipped.
  QList<QPointer<QAbstractButton>> guarded;
  for (QAbstractButton *button : buttons) guarded << button;
  route(window, [window, guarded] {
    for (const QPointer<QAbstractButton> &button : guarded) {
      if (button && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
    }
    TRACE_LOG(LOG_SEVERITY_INFO, "%s offers no close now; the window manager's close is refused",
              qPrintable(window->objectName()));
  });
}

bool WindowManagerClose::eventFilter(QObject *watched, QEvent *event) {
  if (watched != parent() || event->type() != QEvent::Close || !event->spontaneous())
    return QObject::eventFilter(watched, event);
  event->ignore();
  TRACE_LOG(LOG_SEVERITY_INFO, "%s closed by the window manager", qPrintable(watched->objectName()));
  // With this as context, Qt drops the queued call if the window goes first.
  QMetaObject::invokeMethod(this, [this] { m_ownClose(); }, Qt::QueuedConnection);
  return true;
}
