/*
 * Wraps one xcb connection with its root window, interned atoms and EWMH data, and reads window
 * properties as bytes or 32-bit values. open() is the way in: it rejects a failed connection or an
 * unknown screen before handing out an object, which then owns the connection until destruction.
 * Property reads send a request and wait for its reply, and a failed or differently formatted
 * reply becomes an empty result.
 */
#include "platform/x11/x11connection_p.h"

#include <cstdlib>
#include <cstring>

#include <xcb/randr.h>

namespace Platform {

namespace {

// Equals 4 MiB; a longer property is cut off there, as no further request fetches the rest.
const uint32_t kMaxPropertyLength = 1u << 20;  // in 32-bit units

// Screens can only be reached by stepping the iterator, so the index is counted alongside. A
// number past the last screen gives XCB_WINDOW_NONE, which open() turns into an error.
xcb_window_t rootOfScreen(xcb_connection_t *connection, int screenNumber) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; it.rem; ++i, xcb_screen_next(&it))
    if (i == screenNumber) return it.data->root;
  return XCB_WINDOW_NONE;
}

}  // namespace

// True when the server offers RandR 1.5 or later: 1.4 is refused, 1.5 and 2.0 pass. eventBase may
// be null and is written only on success; RandR event codes are offsets from it.
bool hasRandr15(xcb_connection_t *connection, uint8_t *eventBase) {
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return false;
  const auto version = takeReply(xcb_randr_query_version_reply, connection,
                                 xcb_randr_query_version(connection, 1, 5));
  if (!version || (version->major_version == 1 && version->minor_version < 5)) return false;
  if (eventBase) *eventBase = extension->first_event;
  return true;
}

std::unique_ptr<X11Connection> X11Connection::open(QByteArray *error) {
  int screenNumber = 0;
  xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    // xcb_connect() returns an object even on failure, and that object still has to be
    // disconnected.
    xcb_disconnect(connection);
    *error = "no X11 display could be opened";
    return nullptr;
  }
  std::unique_ptr<X11Connection> result(new X11Connection(connection, screenNumber));
  // From here the unique_ptr owns the connection, so this early return closes it through the
  // destructor.
  if (result->m_root == XCB_WINDOW_NONE) {
    *error = "the X11 display has no such screen";
    return nullptr;
  }
  return result;
}

X11Connection::X11Connection(xcb_connection_t *connection, int screenNumber)
    : m_connection(connection), m_screenNumber(screenNumber) {
  m_root = rootOfScreen(connection, screenNumber);
  internAtoms();
  // The replies call collects and frees these cookies, so they must not be used or freed
  // afterwards.
  xcb_intern_atom_cookie_t *cookies = xcb_ewmh_init_atoms(connection, &m_ewmh);
  m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr);
}

X11Connection::~X11Connection() {
  // Wiped only after successful initialisation; this frees the EWMH data, not the connection,
  // which is closed next.
  if (m_ewmhReady) xcb_ewmh_connection_wipe(&m_ewmh);
  xcb_disconnect(m_connection);
}

// Sends all requests before reading any reply, so the atoms cost about one round trip instead of
// one each. Cookies and table entries share their index, so both loops must keep the same order.
void X11Connection::internAtoms() {
  struct Wanted {
    const char *name;
    xcb_atom_t *atom;
  };
  const Wanted wanted[] = {
      {"_NET_ACTIVE_WINDOW", &m_atoms.netActiveWindow},
      {"_NET_FRAME_EXTENTS", &m_atoms.netFrameExtents},
      {"_GTK_FRAME_EXTENTS", &m_atoms.gtkFrameExtents},
      {"_NET_WM_STATE", &m_atoms.netWmState},
      {"_NET_WM_STATE_HIDDEN", &m_atoms.netWmStateHidden},
      {"_NET_WM_STATE_MAXIMIZED_VERT", &m_atoms.netWmStateMaximizedVert},
      {"_NET_WM_STATE_MAXIMIZED_HORZ", &m_atoms.netWmStateMaximizedHorz},
      {"_NET_WM_STATE_FULLSCREEN", &m_atoms.netWmStateFullscreen},
      {"_NET_WM_STATE_ABOVE", &m_atoms.netWmStateAbove},
      {"EDID", &m_atoms.edid},
  };
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const Wanted &w : wanted)
    cookies.push_back(xcb_intern_atom(m_connection, 0, std::strlen(w.name), w.name));
  for (size_t i = 0; i < cookies.size(); ++i) {
    const auto reply = takeReply(xcb_intern_atom_reply, m_connection, cookies[i]);
    // A failed request leaves that atom's field as it was, and the others are still filled.
    if (reply) *wanted[i].atom = reply->atom;
  }
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window,
                                                         xcb_atom_t atom) const {
  // The first 0 keeps the property from being deleted by the read. Any type is accepted, so
  // callers check only the format.
  return xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                          kMaxPropertyLength);
}

QByteArray X11Connection::bytesProperty(xcb_window_t window, xcb_atom_t atom) const {
  const auto reply =
      takeReply(xcb_get_property_reply, m_connection, requestProperty(window, atom));
  // Format 8 means byte data; a missing property reports format 0 and also ends here.
  if (!reply || reply->format != 8) return QByteArray();
  return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

std::vector<uint32_t> X11Connection::cardinalsProperty(xcb_window_t window,
                                                       xcb_atom_t atom) const {
  return cardinalsReply(requestProperty(window, atom));
}

// Takes a cookie rather than a window, so a caller can send several requests first and collect the
// answers later.
std::vector<uint32_t> X11Connection::cardinalsReply(xcb_get_property_cookie_t cookie) const {
  const auto reply = takeReply(xcb_get_property_reply, m_connection, cookie);
  if (!reply || reply->format != 32) return {};
  const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
  // value_len counts items of the reply's format, here 32-bit ones, so it serves directly as the
  // element count. The values are copied because the reply's memory is freed on return.
  return std::vector<uint32_t>(values, values + reply->value_len);
}

// Checks that the root window names a supporting window, which EWMH window managers set to
// announce themselves.
bool X11Connection::hasEwmhWindowManager() {
  if (!m_ewmhReady) return false;
  xcb_window_t checkWindow = XCB_WINDOW_NONE;
  xcb_generic_error_t *error = nullptr;
  const bool answered = xcb_ewmh_get_supporting_wm_check_reply(
      &m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, m_root), &checkWindow, &error);
  // The error is allocated by xcb and belongs to the caller; when there was none, freeing null
  // does nothing.
  std::free(error);
  return answered && checkWindow != XCB_WINDOW_NONE;
}

}  // namespace Platform
