#include "shell/monitorlist.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "shell/platformbridge.h"

namespace MonitorList {

namespace {

QString cleanedName(QString name) {
  static const QRegularExpression notPlain(QStringLiteral("[^a-zA-Z\\d\\s]"));
  return name.remove(notPlain);
}

MonitorDetails recordOf(const QScreen *screen, const QList<Platform::MonitorInfo> &monitors) {
  MonitorDetails record;
  record.screenName = screen->name();
  record.friendlyName = record.deviceId = cleanedName(record.screenName);
  for (const Platform::MonitorInfo &monitor : monitors) {
    if (monitor.name != record.screenName) continue;
    record.deviceId = monitor.name;
    record.friendlyName = monitor.friendlyName.isEmpty() ? monitor.name : monitor.friendlyName;
    break;
  }
  const QRect geometry = screen->geometry();
  const QRect available = screen->availableGeometry();
  record.width = geometry.width();
  record.height = geometry.height();
  record.x = geometry.x();
  record.y = geometry.y();
  record.isPrimary = record.x == 0 && record.y == 0;
  record.availableWidth = available.width();
  record.availableHeight = available.height();
  record.availableX = available.x();
  record.availableY = available.y();
  record.scaleFactor = screen->devicePixelRatio();
  return record;
}

}  // namespace

QList<MonitorDetails> build() {
  const QList<Platform::MonitorInfo> monitors = PlatformBridge::windowSystem()->monitors();
  QList<MonitorDetails> list;
  for (const QScreen *screen : QGuiApplication::screens()) list.append(recordOf(screen, monitors));
  std::stable_sort(list.begin(), list.end(), [](const MonitorDetails &a, const MonitorDetails &b) {
    return a.deviceId < b.deviceId;
  });
  return list;
}

}  // namespace MonitorList
