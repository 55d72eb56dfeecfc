#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include "platform/windowid.h"

namespace Platform {

// A top-level window as a share picker lists it.
struct TopLevelWindow {
  WindowId id = 0;
  QString title;
  QString windowClass;  // the class part of WM_CLASS
  QRect frame;          // physical pixels of the desktop
  bool minimized = false;
  // Kept off task bars and window switchers (tool windows, docks, menus).
  bool skipped = false;
  // The window it is a pop-up of (WM_TRANSIENT_FOR), 0 when none; an
  // application's dialogs name its main window, a group's dialogs the
  // group's hidden leader.
  WindowId owner = 0;
  // The window's own icon (_NET_WM_ICON): of the sizes it offers, the
  // smallest at least 32 pixels wide, else the largest; null when none.
  QImage icon;
};

// The window manager's client windows, front to back (the EWMH stacking
// list); empty where there is no X11 display or no EWMH window manager.
// Any thread.
QList<TopLevelWindow> topLevelWindows();

}  // namespace Platform
