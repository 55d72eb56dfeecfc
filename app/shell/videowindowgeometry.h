#pragma once

#include <QPoint>
#include <QRect>

// What dialog placement reads of the meeting's video window, so that
// drop-downs can be lined up with its top bar. The video window implements
// it. GUI thread.
class VideoWindowGeometry {
 public:
  virtual ~VideoWindowGeometry() = default;
  // The top bar's position in global coordinates.
  virtual QPoint getTopBarGlobalPos() const = 0;
  // The top bar's rectangle (x1, y1, x2, y2).
  virtual QRect getTopBarRect() const = 0;
};
