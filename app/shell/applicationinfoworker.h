#pragma once

#include "platform/windowid.h"
#include "shell/geometryworker.h"

// Reads one window's outer rectangle and DPI on a thread of its own. Use,
// from the caller's thread: create; setWindowRect; start(); wait(); read
// left, top, right, bottom and dpi; unloadLibrary(); deleteLater().
class ApplicationInfoWorker : public GeometryWorker {
  Q_OBJECT
 public:
  ApplicationInfoWorker() = default;

  // The window and a starting rectangle; resets dpi to 96.
  void setWindowRect(Platform::WindowId window, int left, int top, int right, int bottom);
  // Lets go of the window services; later runs keep the inputs and 96.
  void unloadLibrary();

  Platform::WindowId window = 0;

 public slots:
  // The thread's body.
  void GetApplicationInfo();

 protected:
  void run() override;
};
