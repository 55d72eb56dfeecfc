#pragma once

#include <QRect>

#include "platform/windowid.h"

// The desktop's windows as an application share sees them. GUI thread.
class SharedWindowInfo {
 public:
  // Geometry and state of a window that is, or is about to be, shared.
  // Returns whether it can be shown in a share (mapped, not minimized). rect
  // (preset by the caller, usually to QRect()) becomes the window's visible
  // frame in physical pixels; monitorIndex the index in MonitorList::build()
  // of the last monitor its client area overlaps (0 when none); maximized is
  // true when the window is visible and either shown maximised or exactly
  // covers a monitor or its work area. A
  // window that no longer exists gives false, rect as given, monitorIndex 0.
  static bool getWindowShareInfo(Platform::WindowId window, int *monitorIndex, QRect *rect, bool *maximized,
                                 bool *foreground);
  // The window's own area without the window manager's decorations (what
  // a share of the window captures) in physical pixels; empty when the
  // window cannot be shown in a share.
  static QRect contentArea(Platform::WindowId window);
  // Makes the window the foreground window with the keyboard focus; true.
  static bool bringWindowToFront(Platform::WindowId window);
};
