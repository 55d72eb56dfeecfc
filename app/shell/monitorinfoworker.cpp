/*
 * Looks a monitor up by its exact top-left corner on a separate thread. The rectangle fields carry
 * both the request and the answer, so they may be read only after wait().
 */
#include "shell/monitorinfoworker.h"

#include "platform/windowsystem.h"

void MonitorInfoWorker::setMonitorRect(int left, int top, int right, int bottom) {
  setRect(left, top, right, bottom);
}

void MonitorInfoWorker::unloadLibraries() { releaseWindowSystem(); }

void MonitorInfoWorker::run() { GetMonitorInfoW(); }

QRect MonitorInfoWorker::monitorRect(int left, int top, int right, int bottom) {
  auto *worker = new MonitorInfoWorker();
  worker->setMonitorRect(left, top, right, bottom);
  worker->start();
  worker->wait();
  // QRect's corner constructor takes an inclusive corner: left 0 and right 1920 give a last column
  // of 1919 and a width of 1920.
  const QRect rect(QPoint(worker->left, worker->top), QPoint(worker->right - 1, worker->bottom - 1));
  worker->unloadLibraries();
  worker->deleteLater();
  return rect;
}

void MonitorInfoWorker::GetMonitorInfoW() {
  Platform::WindowSystem *windows = windowSystem();
  if (!windows) return;
  const QList<Platform::MonitorInfo> monitors = windows->monitors();
  const Platform::MonitorInfo *match = nullptr;
  for (const Platform::MonitorInfo &monitor : monitors)  // the last match wins
    if (monitor.geometry.topLeft() == QPoint(left, top)) match = &monitor;
  // Set before the match is checked, so a failed search leaves 96.
  dpi = 96.0;
  if (!match) return;
  setResultRect(match->geometry);
  dpi = windows->monitorDpi(match->name);
}
