#pragma once

#include <QRect>
#include <QThread>

namespace Platform {
class WindowSystem;
}

// The base of MonitorInfoWorker: a thread that reads one rectangle and its
// DPI through the window services. The caller
// sets the inputs, starts the thread, waits for it and then reads the
// members; while running, the thread touches only its own members, so no
// lock is needed.
class GeometryWorker : public QThread {
  Q_OBJECT
 public:
  // Input and result: a rectangle in physical pixels, right and bottom
  // exclusive; unchanged when the thread could not read it.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Result: the effective DPI, 96 until the thread has run.
  double dpi = 96.0;

 protected:
  GeometryWorker();
  // Sets the input rectangle and resets dpi to 96.
  void setRect(int left, int top, int right, int bottom);
  // Sets the result rectangle from a Qt rectangle.
  void setResultRect(const QRect &rect);
  // Null once the caller let go of the window services; runs then keep
  // their inputs and 96.
  Platform::WindowSystem *windowSystem() const { return m_windowSystem; }
  void releaseWindowSystem() { m_windowSystem = nullptr; }

 private:
  Platform::WindowSystem *m_windowSystem;
};
