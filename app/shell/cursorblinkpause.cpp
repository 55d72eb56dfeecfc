/*
 * Watches input through an event filter on the application object and restarts a single-shot timer
 * at each input event. When the timer runs out the flash time becomes zero, and the next input
 * puts back the value that was read at construction.
 */
#include "shell/cursorblinkpause.h"

#include <QApplication>
#include <QEvent>

namespace {

bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}

}  // namespace

CursorBlinkPause::CursorBlinkPause(int idleMs, QObject *application)
    : QObject(application), m_flashTime(QApplication::cursorFlashTime()) {
  m_idle.setSingleShot(true);
  m_idle.setInterval(idleMs);
  connect(&m_idle, &QTimer::timeout, this, &CursorBlinkPause::pause);
  application->installEventFilter(this);
  m_idle.start();
}

bool CursorBlinkPause::eventFilter(QObject *watched, QEvent *event) {
  if (isUserInput(event->type())) {
    if (m_paused) {
      m_paused = false;
      QApplication::setCursorFlashTime(m_flashTime);
    }
    m_idle.start();
  }
  // The base filter returns false, so input is only observed and still reaches its target.
  return QObject::eventFilter(watched, event);
}

void CursorBlinkPause::pause() {
  // A flash time of zero keeps the cursor lit without a timer.
  m_paused = true;
  QApplication::setCursorFlashTime(0);
}
