#pragma once

#include <QThread>

#include "platform/windowid.h"

namespace Platform {
class WindowSystem;
}

// Reads one window's rectangle and DPI on a thread of its own. Use, from the
// caller's thread: create; setWindowRect; start(); wait(); read the results;
// unloadLibrary(); deleteLater(). While running, the thread touches only its
// own members, so the caller reads them after wait() without a lock.
class ApplicationInfoWorker : public QThread {
  Q_OBJECT
 public:
  ApplicationInfoWorker();

  // The window and a starting rectangle; resets dpi to 96.
  void setWindowRect(Platform::WindowId window, int left, int top, int right, int bottom);
  // Lets go of the window services; later runs keep the inputs and 96.
  void unloadLibrary();

  // Input and result: the window's outer rectangle in physical pixels, right
  // and bottom exclusive; unchanged when the window cannot be read.
  Platform::WindowId window = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Result: the window's effective DPI, 96 until the thread has run.
  double dpi = 96.0;

 public slots:
  // The thread's body.
  void GetApplicationInfo();

 protected:
  void run() override;

 private:
  Platform::WindowSystem *m_windowSystem;
};
