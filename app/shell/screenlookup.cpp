#include "shell/screenlookup.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

QRect physicalArea(const QScreen *screen) {
  const qreal ratio = screen->devicePixelRatio();
  const QRect logical = screen->geometry();
  return QRect(logical.topLeft(), QSize(int(std::lround(logical.width() * ratio)),
                                        int(std::lround(logical.height() * ratio))));
}

}  // namespace

namespace ScreenLookup {

QScreen *screenOfMonitor(const QList<MonitorDetails> &monitors, int index) {
  if (index < 0 || index >= monitors.size()) return nullptr;
  for (QScreen *screen : QGuiApplication::screens())
    if (screen->name() == monitors.at(index).screenName) return screen;
  return nullptr;
}

QScreen *screenAt(const QRect &physical) {
  const QPoint centre = physical.center();
  for (QScreen *screen : QGuiApplication::screens())
    if (physicalArea(screen).contains(centre)) return screen;
  return QGuiApplication::primaryScreen();
}

QRect grabArea(const QRect &physical, const QRect &screenGeometry, qreal ratio) {
  if (ratio <= 0) ratio = 1;
  const QPointF topLeft = QPointF(physical.topLeft() - screenGeometry.topLeft()) / ratio;
  const QPointF end = topLeft + QPointF(physical.width(), physical.height()) / ratio;
  // From the pixel that holds the rectangle's corner to the one that holds
  // its last: rounded back, the grab's start lies at or before the corner
  // and its end at or after the rectangle's.
  const QPoint first(int(std::floor(topLeft.x())), int(std::floor(topLeft.y())));
  const QPoint past(int(std::ceil(end.x())), int(std::ceil(end.y())));
  return QRect(first, QSize(past.x() - first.x(), past.y() - first.y()));
}

QRect partOfGrab(const QRect &physical, const QRect &screenGeometry, qreal ratio) {
  if (ratio <= 0) ratio = 1;
  // The grab starts where Qt rounds the area's corner to.
  const QPoint start = grabArea(physical, screenGeometry, ratio).topLeft() * ratio;
  return QRect(physical.topLeft() - screenGeometry.topLeft() - start, physical.size());
}

QPixmap grabDesktop(const QRect &physical) {
  QScreen *screen = screenAt(physical);
  if (!screen || physical.isEmpty()) return QPixmap();
  const qreal ratio = screen->devicePixelRatio();
  const QRect area = grabArea(physical, screen->geometry(), ratio);
  const QPixmap grab = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  const QRect part = partOfGrab(physical, screen->geometry(), ratio);
  return part == QRect(QPoint(0, 0), grab.size()) ? grab : grab.copy(part);
}

}  // namespace ScreenLookup
