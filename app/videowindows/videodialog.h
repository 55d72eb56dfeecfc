#pragma once

#include <QRect>

#include "shell/pendingwindow.h"
#include "shell/videowindowgeometry.h"

// The meeting's video window. Not built yet: it answers the geometry that
// the home window and dialog placement read, and shows nothing. GUI thread.
class VideoDialog : public PendingWindow, public VideoWindowGeometry {
  Q_OBJECT
 public:
  VideoDialog(QWidget *parent, QString text);

  // Global rectangles (x1, y1, x2, y2) of the content area and the top bar.
  QRect getContentRect() const;
  QRect getTopBarRect() const override;
  QPoint getTopBarGlobalPos() const override;
};
