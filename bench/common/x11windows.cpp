/*
 * Finds windows by title over one xcb connection and acts on them by running xdotool. Lookups ask
 * the server afresh: windows() reads the window manager's list, viewableWindows() filters it by
 * title and map state, and largest() picks by area; waiting, clicking and closing build on these.
 * What is kept between calls is the connection, the root window and three atoms.
 */
#include "x11windows.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <memory>

// A null name means the display in DISPLAY. xcb_connect returns an object even when it fails, so
// failure shows through usable(), and the destructor can disconnect in both cases.
X11Windows::X11Windows() : m_connection(xcb_connect(nullptr, nullptr)) {
  if (!usable()) return;
  m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
  m_clientList = atom("_NET_CLIENT_LIST");
  m_name = atom("_NET_WM_NAME");
  m_utf8 = atom("UTF8_STRING");
}

X11Windows::~X11Windows() { xcb_disconnect(m_connection); }

bool X11Windows::usable() const { return !xcb_connection_has_error(m_connection); }

std::vector<xcb_window_t> X11Windows::viewableWindows(const QByteArray &name) {
  std::vector<xcb_window_t> found;
  for (xcb_window_t window : windows()) {
    // Qt adds " \u2014 <program name>" to a title other than the program's name.
    const QByteArray title = property(window, m_name, m_utf8);
    // Comparing up to and including the dash lets "Chat" match itself and its suffixed form, but
    // not "Chat room".
    if (title != name && !title.startsWith(name + " \xe2\x80\x94 ")) continue;
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
        &std::free);
    // The reply is null when the window has gone since the list was read.
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found.push_back(window);
  }
  return found;
}

bool X11Windows::viewable(const QByteArray &name) { return !viewableWindows(name).empty(); }

xcb_window_t X11Windows::largest(const QByteArray &name, QSize *size) {
  xcb_window_t found = 0;
  *size = QSize();
  for (xcb_window_t window : viewableWindows(name)) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
    // An empty QSize is -1 by -1, so the area to beat starts at 1. On equal areas the earlier
    // window in the list stays.
    if (geometry && geometry->width * geometry->height > size->width() * size->height()) {
      *size = QSize(geometry->width, geometry->height);
      found = window;
    }
  }
  return found;
}

QSize X11Windows::largestViewable(const QByteArray &name) {
  QSize size;
  largest(name, &size);
  return size;
}

double X11Windows::waitUntilViewable(const QByteArray &name, int timeoutMs, const QElapsedTimer *since,
                                     int minWidth) {
  QElapsedTimer own;
  own.start();
  // The timeout runs on own, the result on clock: with since started 300 ms before the call, a
  // window found 200 ms into it gives about 500.
  const QElapsedTimer &clock = since ? *since : own;
  while (own.elapsed() < timeoutMs) {
    if (minWidth > 0 ? largestViewable(name).width() >= minWidth : viewable(name)) return clock.nsecsElapsed() / 1e6;
    QThread::usleep(500);
  }
  return -1;
}

bool X11Windows::xdotool(const QStringList &args) {
  QProcess tool;
  tool.start("xdotool", args);
  // Also false when xdotool can't be started or runs past 20 seconds, which bounds the waits that
  // --sync asks for.
  return tool.waitForFinished(20000) && tool.exitCode() == 0;
}

bool X11Windows::activate(const QByteArray &name) {
  return xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + QString(name) + "$", "windowactivate", "--sync"});
}

bool X11Windows::clickAt(const QByteArray &name, int x, int y) {
  QSize size;
  const xcb_window_t window = largest(name, &size);
  // In a window 400 wide, -10 becomes 390. With no window the size is meaningless, but the check
  // of window below keeps xdotool from running.
  if (x < 0) x += size.width();
  if (y < 0) y += size.height();
  return window && xdotool({"mousemove", "--window", QString::number(window), QString::number(x),
                            QString::number(y), "click", "1"});
}

int X11Windows::closeWithEscape(const QByteArray &name, int minWidth, int x, int y, int firstWaitMs,
                                int nextWaitMs) {
  int closed = 0;
  for (int wait = firstWaitMs; waitUntilViewable(name, wait, nullptr, minWidth) >= 0; wait = nextWaitMs) {
    QSize size;
    const xcb_window_t window = largest(name, &size);
    if (!window || !clickAt(name, x, y) || !xdotool({"key", "Escape"})) break;
    QElapsedTimer gone;
    gone.start();
    while (largest(name, &size) == window && gone.elapsed() < nextWaitMs) QThread::msleep(50);
    // Without this, a window that stays open would be clicked again and again. A different largest
    // window counts as success, so the next one may already be up.
    if (largest(name, &size) == window) break;  // not a window that Escape closes
    ++closed;
  }
  return closed;
}

xcb_atom_t X11Windows::atom(const char *name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray X11Windows::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
  // The limit of 1024 is in units of four bytes, so a value is cut at 4096 bytes. A property of
  // another type comes back empty.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr),
      &std::free);
  if (!reply) return QByteArray();
  return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

std::vector<xcb_window_t> X11Windows::windows() {
  const QByteArray list = property(m_root, m_clientList, XCB_ATOM_WINDOW);
  const auto *ids = reinterpret_cast<const xcb_window_t *>(list.constData());
  // The list is raw 32-bit ids: 12 bytes make 3 windows, and an empty property makes none.
  return std::vector<xcb_window_t>(ids, ids + list.size() / int(sizeof(xcb_window_t)));
}
