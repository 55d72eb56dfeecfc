#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include "platform/windowid.h"

namespace Platform {
class MouseHook;
}

// The utility singleton shared by all windows. Created on first use on the
// GUI thread and kept until the process ends.
class Utilities : public QObject {
  Q_OBJECT
 public:
  static Utilities *getInstance();

  // The log folder: the configuration key "LogFilePath" (blanks removed) or,
  // when that is empty or cannot be created, "logs" in the user's data folder.
  QString getLogFilePath();

  // Proxy credentials kept for the proxy in use. Callable from any thread.
  void saveProxyCredentials(QString userName, QString password);
  void readProxyCredentials(QString &userName, QString &password);

  // Window, monitor and desktop services; GUI thread.

  // Geometry and state of a window that is, or is about to be, shared.
  // Returns whether it can be shown in a share (mapped, not minimized). rect
  // (preset by the caller, usually to QRect()) becomes the window's visible
  // frame in physical pixels; monitorIndex the index in MonitorList::build()
  // of the last monitor its client area overlaps (0 when none); maximized is
  // also true when the window exactly covers a monitor or its work area. A
  // window that no longer exists gives false, rect as given, monitorIndex 0.
  bool getWindowShareInfo(Platform::WindowId window, int *monitorIndex, QRect *rect,
                          bool *maximized, bool *foreground);
  // Makes the window the foreground window with the keyboard focus; true.
  bool bringWindowToFront(Platform::WindowId window);
  // The global mouse hook of an application share: while installed,
  // sig_mouseMoved() follows every pointer motion made with the left button
  // held, anywhere on the desktop.
  void createHook();
  void destroyHook();
  // Around a share: switch desktop composition off, and back on when it was.
  void disableDesktopComposition();
  void enableDesktopComposition();
  // The image of a file's type for the chat, as a style-sheet url(...)
  // value or as a resource path.
  QString getIconStyleFromExtension(QString fileName, bool asStyleSheet);

 signals:
  void sig_mouseMoved();

 private:
  Utilities();
  void onMouseHookAction(int action);

  Platform::MouseHook *m_mouseHook = nullptr;
  bool m_leftButtonDown = false;
};
