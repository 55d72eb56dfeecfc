/*
 * Builds the numbered monitor list from the window system's monitors, or from Qt's screens when it
 * reports none. Each monitor is matched to the Qt screen that contains it, and its physical
 * rectangle is converted to that screen's device-independent pixels. Only the window system's
 * records are then sorted and freed of duplicates; Qt's screens keep their order.
 */
#include "shell/monitorlist.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "shell/platformbridge.h"

namespace MonitorList {

namespace {

// "DP-1" becomes "DP1".
QString cleanedName(QString name) {
  static const QRegularExpression notPlain(QStringLiteral("[^a-zA-Z\\d\\s]"));
  return name.remove(notPlain);
}

void setArea(MonitorDetails &record, const QRect &geometry, const QRect &available, double scale) {
  record.width = geometry.width();
  record.height = geometry.height();
  record.x = geometry.x();
  record.y = geometry.y();
  record.isPrimary = record.x == 0 && record.y == 0;
  record.availableWidth = available.width();
  record.availableHeight = available.height();
  record.availableX = available.x();
  record.availableY = available.y();
  record.scaleFactor = scale;
}

// A screen's area in physical pixels: Qt keeps a screen's origin and scales
// its size.
QRect physicalArea(const QScreen *screen) {
  // A 1920x1080 screen with ratio 2 at (1920, 0) covers 3840x2160 from the same origin.
  const QRect geometry = screen->geometry();
  return QRect(geometry.topLeft(), geometry.size() * screen->devicePixelRatio());
}

MonitorDetails recordOfScreen(const QScreen *screen) {
  MonitorDetails record;
  record.screenName = screen->name();
  record.friendlyName = record.deviceId = cleanedName(record.screenName);
  setArea(record, screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio());
  record.desktopArea = physicalArea(screen);
  return record;
}

// The screen that holds the centre of a physical area; null when none does.
QScreen *screenHolding(const QRect &physical) {
  for (QScreen *screen : QGuiApplication::screens())
    if (physicalArea(screen).contains(physical.center())) return screen;
  return nullptr;
}

MonitorDetails recordOfMonitor(const Platform::MonitorInfo &monitor) {
  MonitorDetails record;
  record.deviceId = monitor.name;
  record.friendlyName = monitor.friendlyName.isEmpty() ? monitor.name : monitor.friendlyName;
  record.desktopArea = monitor.geometry;
  const QScreen *screen = screenHolding(monitor.geometry);
  // With no screen to scale by, the physical rectangle is used as it is and screenName stays
  // empty.
  if (!screen) {
    setArea(record, monitor.geometry, monitor.geometry, 1.0);
    return record;
  }
  record.screenName = screen->name();
  const double scale = screen->devicePixelRatio();
  const QPoint origin = screen->geometry().topLeft();
  // Only the offset from the screen's origin is scaled. With origin (1920, 0) and scale 2, a
  // 1920x2160 monitor at (3840, 0) gets x = 1920 + 1920 / 2 = 2880 and a size of 960x1080.
  const QRect geometry(origin + (monitor.geometry.topLeft() - origin) / scale, monitor.geometry.size() / scale);
  // The available area belongs to the whole screen, so it is cut to this monitor's part; if
  // nothing is left, the full geometry stands in.
  const QRect available = screen->availableGeometry().intersected(geometry);
  setArea(record, geometry, available.isEmpty() ? geometry : available, scale);
  return record;
}

}  // namespace

QList<MonitorDetails> build() {
  const QList<Platform::MonitorInfo> monitors = PlatformBridge::windowSystem()->monitors();
  QList<MonitorDetails> list;
  if (monitors.isEmpty()) {
    for (const QScreen *screen : QGuiApplication::screens()) list.append(recordOfScreen(screen));
    return list;
  }
  for (const Platform::MonitorInfo &monitor : monitors) list.append(recordOfMonitor(monitor));
  return orderedByDeviceId(list);
}

QList<MonitorDetails> orderedByDeviceId(QList<MonitorDetails> records) {
  // std::unique removes only neighbouring duplicates, so sorting must come first; the stable sort
  // keeps input order among equal ids, so the first record survives.
  std::stable_sort(records.begin(), records.end(), [](const MonitorDetails &a, const MonitorDetails &b) {
    return a.deviceId < b.deviceId;
  });
  const auto sameId = [](const MonitorDetails &a, const MonitorDetails &b) { return a.deviceId == b.deviceId; };
  records.erase(std::unique(records.begin(), records.end(), sameId), records.end());
  return records;
}

}  // namespace MonitorList
