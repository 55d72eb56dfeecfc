#pragma once

#include <QThread>

namespace Platform {
class WindowSystem;
}

// Finds a monitor by its top-left corner and reads its rectangle and DPI on
// a thread of its own. Use, from the caller's thread: create; setMonitorRect;
// start(); wait(); read the results; unloadLibraries(); deleteLater(). While
// running, the thread touches only its own members.
class MonitorInfoWorker : public QThread {
  Q_OBJECT
 public:
  MonitorInfoWorker();

  // The rectangle whose top-left corner names the monitor; resets dpi to 96.
  void setMonitorRect(int left, int top, int right, int bottom);
  // Lets go of the window services; later runs keep the inputs and 96.
  void unloadLibraries();

  // Input and result: the monitor's rectangle in physical pixels, right and
  // bottom exclusive; unchanged when no monitor has that corner.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Result: the monitor's effective DPI; 96 until the thread has run or
  // when no monitor matched.
  double dpi = 96.0;

 public slots:
  // The thread's body.
  void GetMonitorInfoW();

 protected:
  void run() override;

 private:
  Platform::WindowSystem *m_windowSystem;
};
