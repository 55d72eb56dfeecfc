/*
 * Reads the window services on the worker's thread and leaves the results in the object's own
 * fields, so the caller must wait() before reading them.
 */
#include "shell/applicationinfoworker.h"

#include "platform/windowsystem.h"

void ApplicationInfoWorker::setWindowRect(Platform::WindowId window, int left, int top, int right,
                                          int bottom) {
  this->window = window;
  setRect(left, top, right, bottom);
}

void ApplicationInfoWorker::unloadLibrary() { releaseWindowSystem(); }

void ApplicationInfoWorker::run() { GetApplicationInfo(); }

void ApplicationInfoWorker::GetApplicationInfo() {
  Platform::WindowSystem *windows = windowSystem();
  if (!windows) return;
  dpi = windows->windowDpi(window);
  const Platform::WindowInfo info = windows->windowInfo(window);
  // A window that is gone keeps the starting rectangle.
  if (info.exists) setResultRect(info.frame);
}
