#pragma once

#include <QObject>
#include <QTimer>

// The text cursor blinks while the user works with the program and stays
// lit once the program has had no keyboard or mouse input for a while, as
// desktops do, so that a window left with a text field focused does not
// wake the program twice a second for as long as it stays open. The first
// key or mouse input makes it blink again. GUI thread.
class CursorBlinkPause : public QObject {
  Q_OBJECT
 public:
  // Watches the application's input (the object is the application's
  // child); the cursor stops blinking idleMs after the last input.
  CursorBlinkPause(int idleMs, QObject *application);

  bool isPaused() const { return m_paused; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void pause();

  QTimer m_idle;
  int m_flashTime;
  bool m_paused = false;
};
