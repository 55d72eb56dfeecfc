#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>

#include "shell/monitordetails.h"

class QScreen;

// The toolkit's screens for the program's monitors and desktop areas. A
// screen keeps its top-left corner in desktop pixels whatever its scale;
// its size is in its own device-independent pixels (desktop pixels divided
// by its device pixel ratio). GUI thread.
namespace ScreenLookup {

// The screen that holds monitor-list entry index; null when there is none.
QScreen *screenOfMonitor(const QList<MonitorDetails> &monitors, int index);
// The screen whose desktop area holds the centre of a rectangle of desktop
// (physical) pixels; the primary screen when none does.
QScreen *screenAt(const QRect &physical);
// The area to ask a screen's grab of the desktop (QScreen::grabWindow with
// no window) for a rectangle of desktop pixels: the grab takes its area
// relative to the screen's corner, in the screen's device-independent
// pixels, multiplies it by the pixel ratio, rounding, and adds the corner.
// At a ratio that makes the rectangle no whole number of those pixels the
// area covers a little more than the rectangle.
QRect grabArea(const QRect &physical, const QRect &screenGeometry, qreal ratio);
// Where the rectangle lies in the picture of that grab, in its pixels.
QRect partOfGrab(const QRect &physical, const QRect &screenGeometry, qreal ratio);
// The desktop's pixels of a rectangle of desktop pixels, exactly that
// rectangle, grabbed through the screen that shows it; a null picture for
// an empty rectangle.
QPixmap grabDesktop(const QRect &physical);

}  // namespace ScreenLookup
