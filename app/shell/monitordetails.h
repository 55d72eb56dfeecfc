#pragma once

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

// One display monitor; coordinates in Qt's device-independent pixels.
// Copied by value.
struct MonitorDetails {
  QString friendlyName;  // the monitor's name for users
  QString deviceId;      // the monitor's identity; orders the monitor list
  QString screenName;    // the Qt screen's own name
  int width = 0;         // screen geometry
  int height = 0;
  int x = 0;
  int y = 0;
  bool isPrimary = false;  // true when x and y are both 0
  int availableWidth = 0;  // available geometry (without panels and task bars)
  int availableHeight = 0;
  int availableX = 0;
  int availableY = 0;
  double scaleFactor = 1.0;  // the screen's device pixel ratio
  // The monitor's area in the desktop's (physical) pixels, as the window
  // system gives it: the geometry above is in the screen's device-independent
  // pixels, rounded, and a monitor that divides a scaled screen cannot be
  // found again from it.
  QRect desktopArea;

  QRect geometry() const { return QRect(x, y, width, height); }
};

Q_DECLARE_METATYPE(MonitorDetails)
