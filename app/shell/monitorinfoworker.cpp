#include "shell/monitorinfoworker.h"

#include "shell/platformbridge.h"

MonitorInfoWorker::MonitorInfoWorker()
    : QThread(nullptr), m_windowSystem(PlatformBridge::windowSystem()) {}

void MonitorInfoWorker::setMonitorRect(int left, int top, int right, int bottom) {
  this->left = left;
  this->top = top;
  this->right = right;
  this->bottom = bottom;
  dpi = 96.0;
}

void MonitorInfoWorker::unloadLibraries() { m_windowSystem = nullptr; }

void MonitorInfoWorker::run() { GetMonitorInfoW(); }

void MonitorInfoWorker::GetMonitorInfoW() {
  if (!m_windowSystem) return;
  const Platform::MonitorInfo *match = nullptr;
  const QList<Platform::MonitorInfo> monitors = m_windowSystem->monitors();
  for (const Platform::MonitorInfo &monitor : monitors)  // the last match wins
    if (monitor.geometry.topLeft() == QPoint(left, top)) match = &monitor;
  if (!match) {
    dpi = 96.0;
    return;
  }
  left = match->geometry.left();
  top = match->geometry.top();
  right = match->geometry.left() + match->geometry.width();
  bottom = match->geometry.top() + match->geometry.height();
  dpi = m_windowSystem->monitorDpi(match->name);
}
