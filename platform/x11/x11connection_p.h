#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>

#include <QByteArray>
#include <memory>
#include <vector>

namespace Platform {

// An xcb reply, freed when it goes out of scope.
struct XcbFree {
  void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

// Waits for the reply of a request; an error reply is freed here (rather
// than left in the connection's event queue, which nobody reads) and gives
// null.
template <typename Reply, typename Cookie>
XcbReply<Reply> takeReply(Reply *(*replyFunction)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                          xcb_connection_t *connection, Cookie cookie) {
  xcb_generic_error_t *error = nullptr;
  Reply *reply = replyFunction(connection, cookie, &error);
  std::free(error);
  return XcbReply<Reply>(reply);
}

// Whether the server speaks RandR 1.5 (monitors); its first event code goes
// to *eventBase when given.
bool hasRandr15(xcb_connection_t *connection, uint8_t *eventBase = nullptr);

// Atoms the platform layer asks about, interned once per connection.
struct X11Atoms {
  xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
  xcb_atom_t netFrameExtents = XCB_ATOM_NONE;
  xcb_atom_t gtkFrameExtents = XCB_ATOM_NONE;
  xcb_atom_t netWmState = XCB_ATOM_NONE;
  xcb_atom_t netWmStateHidden = XCB_ATOM_NONE;
  xcb_atom_t netWmStateMaximizedVert = XCB_ATOM_NONE;
  xcb_atom_t netWmStateMaximizedHorz = XCB_ATOM_NONE;
  xcb_atom_t netWmStateFullscreen = XCB_ATOM_NONE;
  xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
  xcb_atom_t edid = XCB_ATOM_NONE;
};

// One xcb connection to the X server of DISPLAY with the EWMH atoms. The
// platform layer keeps its own connections rather than borrowing Qt's, so its
// queries work from any thread (xcb is thread-safe) and never disturb Qt's
// event stream.
class X11Connection {
 public:
  // Null, with the reason in *error, when the server cannot be reached.
  static std::unique_ptr<X11Connection> open(QByteArray *error);
  ~X11Connection();

  xcb_connection_t *connection() const { return m_connection; }
  // Null when the EWMH atoms could not be set up.
  xcb_ewmh_connection_t *ewmh() { return m_ewmhReady ? &m_ewmh : nullptr; }
  int screenNumber() const { return m_screenNumber; }
  xcb_window_t root() const { return m_root; }

  const X11Atoms &atoms() const { return m_atoms; }

  // A window property of 8-bit items as bytes, or of 32-bit items as
  // numbers; empty when the property is missing or of another format.
  QByteArray bytesProperty(xcb_window_t window, xcb_atom_t atom) const;
  std::vector<uint32_t> cardinalsProperty(xcb_window_t window, xcb_atom_t atom) const;
  // The same in two steps, so that several requests share one round trip.
  xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t atom) const;
  std::vector<uint32_t> cardinalsReply(xcb_get_property_cookie_t cookie) const;

  // Whether a window manager that speaks EWMH runs.
  bool hasEwmhWindowManager();

 private:
  X11Connection(xcb_connection_t *connection, int screenNumber);
  void internAtoms();

  xcb_connection_t *m_connection;
  int m_screenNumber;
  xcb_window_t m_root = XCB_WINDOW_NONE;
  X11Atoms m_atoms;
  xcb_ewmh_connection_t m_ewmh{};
  bool m_ewmhReady = false;
};

}  // namespace Platform
