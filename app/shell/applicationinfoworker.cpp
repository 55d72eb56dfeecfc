#include "shell/applicationinfoworker.h"

#include "shell/platformbridge.h"

ApplicationInfoWorker::ApplicationInfoWorker()
    : QThread(nullptr), m_windowSystem(PlatformBridge::windowSystem()) {}

void ApplicationInfoWorker::setWindowRect(Platform::WindowId window, int left, int top, int right,
                                          int bottom) {
  this->window = window;
  this->left = left;
  this->top = top;
  this->right = right;
  this->bottom = bottom;
  dpi = 96.0;
}

void ApplicationInfoWorker::unloadLibrary() { m_windowSystem = nullptr; }

void ApplicationInfoWorker::run() { GetApplicationInfo(); }

void ApplicationInfoWorker::GetApplicationInfo() {
  if (!m_windowSystem) return;
  dpi = m_windowSystem->windowDpi(window);
  const Platform::WindowInfo info = m_windowSystem->windowInfo(window);
  if (!info.exists) return;
  left = info.frame.left();
  top = info.frame.top();
  right = info.frame.left() + info.frame.width();
  bottom = info.frame.top() + info.frame.height();
}
