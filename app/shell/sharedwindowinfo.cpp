#include "shell/sharedwindowinfo.h"

#include <cstdlib>

#include "shell/monitorlist.h"
#include "shell/platformbridge.h"

namespace {

// Visible bounds that a window declares replace its frame only when every
// edge is this close to the frame's.
const int kFrameBoundsTolerance = 10;

QRect visibleFrame(const Platform::WindowInfo &info) {
  const QRect &frame = info.frame;
  const QRect &bounds = info.extendedFrameBounds;
  if (bounds.isNull()) return frame;
  auto near = [](int a, int b) { return std::abs(a - b) < kFrameBoundsTolerance; };
  const bool close = near(bounds.left(), frame.left()) && near(bounds.top(), frame.top()) &&
                     near(bounds.right(), frame.right()) && near(bounds.bottom(), frame.bottom());
  return close ? bounds : frame;
}

// The scale of the monitor at the desktop's origin.
double originScale(const QList<MonitorDetails> &monitors) {
  for (const MonitorDetails &monitor : monitors)
    if (monitor.x == 0 && monitor.y == 0) return monitor.scaleFactor;
  return 1.0;
}

// A monitor area (in device-independent pixels) in physical pixels: the far
// edges scaled from the origin, truncated toward zero.
QRect scaledArea(int x, int y, int width, int height, double scale) {
  return QRect(QPoint(x, y), QPoint(int(x + scale * (width - 1)), int(y + scale * (height - 1))));
}

bool sameArea(const QRect &a, const QRect &b) {
  return a.topLeft() == b.topLeft() && a.size() == b.size();
}

// The index of the last monitor the client area overlaps, and whether the
// window exactly covers a monitor or a monitor's work area.
int monitorOfWindow(const Platform::WindowInfo &info, const QList<MonitorDetails> &monitors,
                    bool *coversMonitor) {
  const double scale = originScale(monitors);
  int index = 0;
  *coversMonitor = false;
  for (int i = 0; i < monitors.size(); ++i) {
    const MonitorDetails &m = monitors.at(i);
    const QRect screen = scaledArea(m.x, m.y, m.width, m.height, scale);
    const QRect work =
        scaledArea(m.availableX, m.availableY, m.availableWidth, m.availableHeight, scale);
    if (info.client.isEmpty() || !info.client.intersects(screen)) continue;
    index = i;
    if (sameArea(info.frame, screen) || sameArea(info.frame, work)) *coversMonitor = true;
  }
  return index;
}

}  // namespace

bool SharedWindowInfo::getWindowShareInfo(Platform::WindowId window, int *monitorIndex, QRect *rect, bool *maximized,
                                          bool *foreground) {
  Platform::WindowSystem *windowSystem = PlatformBridge::windowSystem();
  const QList<MonitorDetails> monitors = MonitorList::build();
  const Platform::WindowInfo info = windowSystem->windowInfo(window);

  const bool visible = info.exists && info.viewable && !info.minimized;
  bool coversMonitor = false;
  int index = 0;
  if (info.exists) {
    *rect = visibleFrame(info);
    index = monitorOfWindow(info, monitors, &coversMonitor);
  }
  // A minimised or unmapped window keeps its place on X11, but it is not
  // shown: it is not shown maximised either.
  const bool isMaximized = visible && (info.maximized || coversMonitor);
  *monitorIndex = index;
  *maximized = isMaximized;
  *foreground = info.exists && windowSystem->foregroundWindow() == window;
  return visible;
}

QRect SharedWindowInfo::contentArea(Platform::WindowId window) {
  const Platform::WindowInfo info = PlatformBridge::windowSystem()->windowInfo(window);
  return info.exists && info.viewable && !info.minimized ? info.client : QRect();
}

bool SharedWindowInfo::bringWindowToFront(Platform::WindowId window) {
  PlatformBridge::windowSystem()->bringToFront(window);
  return true;
}
