#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QSize>
#include <QStringList>

#include <xcb/xcb.h>

#include <vector>

// The windows a window manager manages on the X display of the environment,
// and xdotool to act on them as a user would.
class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows &) = delete;
  X11Windows &operator=(const X11Windows &) = delete;

  bool usable() const;
  // The size of the largest viewable window of that title (empty: none).
  QSize largestViewable(const QByteArray &name);
  // Whether a window of that title is viewable (its _NET_WM_NAME, with or
  // without the program's name that Qt adds).
  bool viewable(const QByteArray &name);
  // Milliseconds until a window of that name (at least minWidth wide) is
  // viewable, counted from since (from the call without it), or -1 after
  // timeoutMs.
  double waitUntilViewable(const QByteArray &name, int timeoutMs, const QElapsedTimer *since = nullptr,
                           int minWidth = 0);

  // Runs xdotool; true when it succeeded.
  static bool xdotool(const QStringList &args);
  // Activates the visible window whose whole name is that, once it is there
  // (a name of ASCII letters only: xdotool matches the window's plain name,
  // where other letters are not kept).
  static bool activate(const QByteArray &name);
  // Clicks the first button at x, y inside the largest viewable window of
  // that title, counted from its top left corner, or from its bottom right
  // one where negative.
  bool clickAt(const QByteArray &name, int x, int y);
  // Closes the windows of that title, at least minWidth wide, that come up
  // one after the other, as a user does: a click at x, y inside the largest
  // takes the focus and Escape closes it. Waits firstWaitMs for the first
  // and nextWaitMs for each further one; returns how many were closed.
  int closeWithEscape(const QByteArray &name, int minWidth, int x, int y, int firstWaitMs, int nextWaitMs);

 private:
  xcb_atom_t atom(const char *name);
  QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
  std::vector<xcb_window_t> windows();
  // The viewable windows of that title.
  std::vector<xcb_window_t> viewableWindows(const QByteArray &name);
  // The largest of them, with its size (0 and an empty size: none).
  xcb_window_t largest(const QByteArray &name, QSize *size);

  xcb_connection_t *m_connection;
  xcb_window_t m_root = 0;
  xcb_atom_t m_clientList = XCB_ATOM_NONE, m_name = XCB_ATOM_NONE, m_utf8 = XCB_ATOM_NONE;
};
