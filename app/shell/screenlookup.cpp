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
  return QRect(int(std::floor(topLeft.x())), int(std::floor(topLeft.y())),
               int(std::lround(physical.width() / ratio)), int(std::lround(physical.height() / ratio)));
}

}  // namespace ScreenLookup
