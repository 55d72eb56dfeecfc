#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "platform/windowid.h"

class QObject;

namespace Platform {

class HotKeyService;
class MonitorWatcher;
class MouseHook;

// Geometry and state of one top-level window. Rectangles are in physical
// pixels of the desktop (root window coordinates).
struct WindowInfo {
  bool exists = false;  // the id names a live window; nothing else is set otherwise
  QRect frame;          // outer rectangle with the window manager's decorations
  QRect client;         // the window's own area
  // Visible bounds of a window that draws its own invisible shadow margins
  // (client-side decorations); null when the window declares none.
  QRect extendedFrameBounds;
  bool viewable = false;   // mapped and shown on the desktop
  bool minimized = false;  // iconified / hidden by the window manager
  bool maximized = false;  // maximized in both directions, or full screen
  bool keptAbove = false;  // kept above ordinary windows (always on top)
};

// One display monitor as the window system sees it, in physical pixels.
struct MonitorInfo {
  QString name;          // connector or monitor name ("DP-1"); Qt's screen name on X11
  QString friendlyName;  // the monitor's own name (EDID), empty when unknown
  QRect geometry;
  bool primary = false;  // the desktop's primary monitor (the first when none is set)
  QSize physicalSizeMm;
};

// The desktop's window services. Obtain the process-wide instance with
// Platform::windowSystem(). Query functions are callable from any thread;
// functions that create Qt objects say so.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // "x11" or "none".
  virtual QString name() const = 0;
  virtual bool isAvailable() const = 0;

  // Windows.
  virtual WindowInfo windowInfo(WindowId window) = 0;
  virtual WindowId foregroundWindow() = 0;
  // Activates the window (raising and de-iconifying it) and gives it the
  // keyboard focus; false when that could not even be asked for.
  virtual bool bringToFront(WindowId window) = 0;
  // Asks the window manager to keep the window above ordinary windows (the
  // state windowInfo() reports as keptAbove); false when that could not even
  // be asked for.
  virtual bool keepAbove(WindowId window) = 0;
  // Whether the window is kept above ordinary windows: windowInfo()'s
  // keptAbove alone, asked of the window system in one request.
  virtual bool isKeptAbove(WindowId window) = 0;

  // Monitors, in the window system's order; empty when the window system
  // keeps no monitor list of its own (X11 without RandR 1.5), where the
  // toolkit's screens stand for the monitors.
  virtual QList<MonitorInfo> monitors() = 0;
  // A watcher of that monitor list that looks again at least every pollMs,
  // or null when there is no list to watch. GUI thread; the watcher emits
  // there; the caller owns it (or its parent).
  virtual MonitorWatcher *createMonitorWatcher(QObject *parent, int pollMs) = 0;

  // Effective DPI (96 is 100 % scaling) of a window or of a named monitor.
  virtual double windowDpi(WindowId window) = 0;
  virtual double monitorDpi(const QString &monitorName) = 0;

  // The window's own picture (its content without the window manager's
  // decorations) as it shows when nothing covers it; a null image when it
  // cannot be read. Where the desktop allows, the window is kept in a
  // picture of its own from the first ask until releaseWindowPictures(), so
  // that what lies above it is no part of its picture; what was covered at
  // the first ask shows there once the window has repainted, and *fresh
  // tells whether this ask began the keeping.
  virtual QImage windowPicture(WindowId window, bool *fresh) = 0;
  // Ends the keeping of every window picture that windowPicture() began.
  virtual void releaseWindowPictures() = 0;

  // Whether the keyboard's Caps Lock is locked on; empty when the desktop
  // does not tell.
  virtual std::optional<bool> capsLockOn() = 0;

  // Desktop composition: whether a compositor runs, and the global switch
  // (false when the switch could not be made).
  virtual bool isCompositionEnabled() = 0;
  virtual bool setCompositionEnabled(bool enabled) = 0;

  // A global mouse hook reporting pointer motion and left-button changes
  // anywhere on the desktop, or null when none can be installed. GUI thread;
  // the hook's signals are emitted there; the caller owns it (or its parent).
  virtual MouseHook *createMouseHook(QObject *parent) = 0;

  // The system-wide keyboard shortcuts; never null: where the desktop has
  // none, a service that says so once and refuses every registration. GUI
  // thread; the service emits there; the caller owns it (or its parent).
  virtual HotKeyService *createHotKeyService(QObject *parent) = 0;
};

// The window system of this session, chosen on the first call: X11 when the
// program runs on Qt's xcb platform (or, without a GUI application, when
// DISPLAY names a reachable X server); otherwise "none", whose services log
// once that they are unavailable and answer neutrally. Any thread.
WindowSystem *windowSystem();

}  // namespace Platform
