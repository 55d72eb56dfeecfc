/*
 * Answers questions about windows, monitors, DPI and window pictures by talking to an X server
 * over one X11Connection. open() makes the connection, and the constructor then probes it once for
 * RandR 1.5 and Composite, so later calls branch on two fixed flags. Lookups send requests, wait
 * for the replies and turn a failure into an empty, zero or null result. Where an EWMH window
 * manager runs, activation is asked of it; without one, bringToFront acts on the window directly.
 * The state that changes between calls is the mutex-guarded set of redirected windows, which
 * windowPicture fills and releaseWindowPictures empties, at the latest in the destructor.
 */
#include "platform/x11/x11windowsystem_p.h"

#include <xcb/composite.h>
#include <xcb/randr.h>

#include <QMargins>
#include <algorithm>

#include "platform/platformlog.h"
#include "platform/none/nonehotkeyservice_p.h"
#include "platform/x11/x11connection_p.h"
#include "platform/x11/x11hotkeyservice_p.h"
#include "platform/x11/x11monitorwatcher_p.h"
#include "platform/x11/x11mousehook_p.h"

namespace Platform {

namespace {

// The DPI of 100 % scaling, so an Xft.dpi of 144 means 150 %. effectiveDpi falls back to it.
const double kDefaultDpi = 96.0;

// Reorders the four values for QMargins, which takes left, top, right, bottom: {1, 2, 30, 4}
// becomes left 1, top 30, right 2, bottom 4.
QMargins marginsFromCardinals(const std::vector<uint32_t> &values) {
  // Anything but four values counts as no margins, so adding or removing the result leaves a
  // rectangle unchanged.
  if (values.size() != 4) return QMargins();
  // left, right, top, bottom
  return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

QString atomNameReply(xcb_connection_t *connection, xcb_get_atom_name_cookie_t cookie) {
  const auto reply = takeReply(xcb_get_atom_name_reply, connection, cookie);
  if (!reply) return QString();
  // The name in the reply is not null-terminated, so its length has to be passed along.
  return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                             xcb_get_atom_name_name_length(reply.get()));
}

QString friendlyNameReply(xcb_connection_t *connection,
                          xcb_randr_get_output_property_cookie_t cookie) {
  const auto property = takeReply(xcb_randr_get_output_property_reply, connection, cookie);
  // A property the output does not have is answered with format 0, not with an error; format 8
  // means the data is plain bytes, as the EDID parser needs.
  if (!property || property->format != 8) return QString();
  return edidMonitorName(QByteArray(
      reinterpret_cast<const char *>(xcb_randr_get_output_property_data(property.get())),
      xcb_randr_get_output_property_data_length(property.get())));
}

// Automatic redirection of a window into a picture of its own needs
// version 0.2 of the Composite extension.
bool hasComposite(xcb_connection_t *connection) {
  // xcb owns and caches this data, so it must not be freed here.
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_composite_id);
  if (!extension || !extension->present) return false;
  const auto version = takeReply(xcb_composite_query_version_reply, connection,
                                 xcb_composite_query_version(connection, 0, 2));
  // Version 0.2 passes by its minor number and 1.0 by its major number; 0.1 fails both tests.
  return version && (version->major_version > 0 || version->minor_version >= 2);
}

}  // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(QByteArray *error) {
  std::unique_ptr<X11Connection> connection = X11Connection::open(error);
  if (!connection) return nullptr;
  // std::make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(connection)));
}

// The probes use m_x11, which works because the class declares it before the two flags and members
// are initialised in declaration order. Keep that order when adding fields.
X11WindowSystem::X11WindowSystem(std::unique_ptr<X11Connection> connection)
    : m_x11(std::move(connection)),
      m_hasRandr15(hasRandr15(m_x11->connection())),
      m_hasComposite(hasComposite(m_x11->connection())) {}

// The destructor's body runs before the members are destroyed, so the connection is still there to
// undo the redirections.
X11WindowSystem::~X11WindowSystem() { releaseWindowPictures(); }

QString X11WindowSystem::name() const { return QStringLiteral("x11"); }

bool X11WindowSystem::isAvailable() const { return true; }

// Gathers state from six requests on the window. If the attributes, geometry or origin cannot be
// read, for example because the window is gone, the default info is returned; missing properties
// merely leave their parts unset.
WindowInfo X11WindowSystem::windowInfo(WindowId id) {
  WindowInfo info;
  const auto window = static_cast<xcb_window_t>(id);
  if (window == XCB_WINDOW_NONE) return info;
  xcb_connection_t *c = m_x11->connection();
  const X11Atoms &atoms = m_x11->atoms();
  // All requests first: one round trip for the lot.
  const auto attributesCookie = xcb_get_window_attributes(c, window);
  const auto geometryCookie = xcb_get_geometry(c, window);
  // The position in the geometry reply is relative to the parent, which may be a window manager's
  // frame. Translating the window's point (0, 0) to the root gives its place on the desktop.
  const auto originCookie = xcb_translate_coordinates(c, window, m_x11->root(), 0, 0);
  const auto frameCookie = m_x11->requestProperty(window, atoms.netFrameExtents);
  const auto shadowsCookie = m_x11->requestProperty(window, atoms.gtkFrameExtents);
  const auto stateCookie = m_x11->requestProperty(window, atoms.netWmState);
  // Every reply is taken before the first check, so that a vanished window does not leave
  // unclaimed replies behind on the connection.
  const auto attributes = takeReply(xcb_get_window_attributes_reply, c, attributesCookie);
  const auto geometry = takeReply(xcb_get_geometry_reply, c, geometryCookie);
  const auto origin = takeReply(xcb_translate_coordinates_reply, c, originCookie);
  const QMargins frame = marginsFromCardinals(m_x11->cardinalsReply(frameCookie));
  const QMargins shadows = marginsFromCardinals(m_x11->cardinalsReply(shadowsCookie));
  // The states are atoms, which are 32-bit values like cardinals, so the same reader serves for
  // both.
  const std::vector<uint32_t> states = m_x11->cardinalsReply(stateCookie);
  if (!attributes || !geometry || !origin) return info;

  info.exists = true;
  info.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  info.client = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
  // The frame lies outside the client area: a client at (100, 100) of 800x600 with margins left 1,
  // top 30, right 1, bottom 1 gives a frame at (99, 70) of 802x631.
  info.frame = info.client.marginsAdded(frame);
  // These margins lie inside the client's own window, so they are taken off rather than added.
  // With none, extendedFrameBounds keeps its default value.
  if (!shadows.isNull()) info.extendedFrameBounds = info.client.marginsRemoved(shadows);

  bool maximizedVertically = false, maximizedHorizontally = false, fullScreen = false;
  for (uint32_t state : states) {
    if (state == atoms.netWmStateHidden) info.minimized = true;
    if (state == atoms.netWmStateMaximizedVert) maximizedVertically = true;
    if (state == atoms.netWmStateMaximizedHorz) maximizedHorizontally = true;
    if (state == atoms.netWmStateFullscreen) fullScreen = true;
    if (state == atoms.netWmStateAbove) info.keptAbove = true;
  }
  // A window maximized in one direction alone does not count as maximized, while a full-screen one
  // does.
  info.maximized = fullScreen || (maximizedVertically && maximizedHorizontally);
  return info;
}

// Returns 0 when no window is active. With an EWMH window manager the root window's property
// decides; otherwise the server's input focus does.
WindowId X11WindowSystem::foregroundWindow() {
  xcb_connection_t *c = m_x11->connection();
  if (m_x11->hasEwmhWindowManager()) {
    const std::vector<uint32_t> active =
        m_x11->cardinalsProperty(m_x11->root(), m_x11->atoms().netActiveWindow);
    return active.empty() ? 0 : WindowId(active.front());
  }
  const auto focus = takeReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
  // The focus can also be two special values that are no windows: "none" is already 0, and
  // "pointer root" is mapped to 0 here.
  if (!focus || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return 0;
  return WindowId(focus->focus);
}

std::optional<bool> X11WindowSystem::capsLockOn() {
  xcb_connection_t *c = m_x11->connection();
  // The pointer reply also carries the state of the modifier keys, so one query is enough; nullopt
  // tells "unknown" from "off".
  const auto pointer = takeReply(xcb_query_pointer_reply, c, xcb_query_pointer(c, m_x11->root()));
  if (!pointer) return std::nullopt;
  return (pointer->mask & XCB_MOD_MASK_LOCK) != 0;
}

// True means that the request was sent, not that the window manager obeyed; isKeptAbove reads the
// actual state.
bool X11WindowSystem::keepAbove(WindowId id) {
  xcb_ewmh_connection_t *ewmh = m_x11->ewmh();
  if (!ewmh || !m_x11->hasEwmhWindowManager()) return false;
  xcb_ewmh_request_change_wm_state(ewmh, m_x11->screenNumber(), static_cast<xcb_window_t>(id),
                                   XCB_EWMH_WM_STATE_ADD, m_x11->atoms().netWmStateAbove, XCB_ATOM_NONE,
                                   XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
  // xcb buffers requests, and no reply is awaited here that would push this one out.
  xcb_flush(m_x11->connection());
  return true;
}

// Reads the one property afresh instead of going through windowInfo, which would send five more
// requests. A window without the property gives false.
bool X11WindowSystem::isKeptAbove(WindowId id) {
  const auto window = static_cast<xcb_window_t>(id);
  if (window == XCB_WINDOW_NONE) return false;
  const xcb_atom_t above = m_x11->atoms().netWmStateAbove;
  const std::vector<uint32_t> states = m_x11->cardinalsReply(m_x11->requestProperty(window, m_x11->atoms().netWmState));
  return std::find(states.begin(), states.end(), above) != states.end();
}

// With an EWMH window manager, true means that the request was sent; without one, it means that
// the server accepted both the raise and the focus change.
bool X11WindowSystem::bringToFront(WindowId id) {
  const auto window = static_cast<xcb_window_t>(id);
  xcb_connection_t *c = m_x11->connection();
  if (m_x11->hasEwmhWindowManager()) {
    // Asking as a pager: the window manager then neither refuses the request
    // as focus stealing nor merely marks the window as demanding attention.
    xcb_ewmh_request_change_active_window(m_x11->ewmh(), m_x11->screenNumber(), window,
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          xcb_window_t(foregroundWindow()));
    xcb_flush(c);
    return true;
  }
  const uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_generic_error_t *raiseError = xcb_request_check(
      c, xcb_configure_window_checked(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above));
  // The server refuses focus to a window that is not viewable, which shows up as focusError. If
  // the window is hidden later, the focus goes to its parent.
  xcb_generic_error_t *focusError = xcb_request_check(
      c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
  const bool asked = !raiseError && !focusError;
  // xcb_request_check hands over errors allocated with malloc, and null on success, which free
  // accepts.
  std::free(raiseError);
  std::free(focusError);
  return asked;
}

QList<MonitorInfo> X11WindowSystem::monitors() { return m_hasRandr15 ? randrMonitors() : QList<MonitorInfo>(); }

// Follows the same flag as monitors(): without RandR 1.5 the list is empty and there is no
// watcher, so callers must expect null.
MonitorWatcher *X11WindowSystem::createMonitorWatcher(QObject *parent, int pollMs) {
  return m_hasRandr15 ? X11MonitorWatcher::create(parent, pollMs) : nullptr;
}

// Works in two passes: the first sends the name and EDID requests while filling in the geometry,
// the second collects the replies. The list and both cookie vectors share one index, so each
// monitor must add one element to all three.
QList<MonitorInfo> X11WindowSystem::randrMonitors() {
  xcb_connection_t *c = m_x11->connection();
  QList<MonitorInfo> list;
  const auto reply =
      takeReply(xcb_randr_get_monitors_reply, c, xcb_randr_get_monitors(c, m_x11->root(), 1));
  if (!reply) return list;
  // Names and EDID blocks of all monitors in one round trip.
  std::vector<xcb_get_atom_name_cookie_t> nameCookies;
  // The flag says whether a request was really sent. A monitor can have no outputs, and its
  // placeholder cookie must not be waited for.
  std::vector<std::pair<bool, xcb_randr_get_output_property_cookie_t>> edidCookies;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t *monitor = it.data;
    nameCookies.push_back(xcb_get_atom_name(c, monitor->name));
    const bool hasOutput = xcb_randr_monitor_info_outputs_length(monitor) > 0;
    // Only the monitor's first output is asked. The length counts 4-byte units, so 256 allows up
    // to 1024 bytes.
    edidCookies.emplace_back(
        hasOutput, hasOutput ? xcb_randr_get_output_property(
                                   c, xcb_randr_monitor_info_outputs(monitor)[0],
                                   m_x11->atoms().edid, XCB_ATOM_ANY, 0, 256, 0, 0)
                             : xcb_randr_get_output_property_cookie_t{0});
    MonitorInfo info;
    info.geometry = QRect(monitor->x, monitor->y, monitor->width, monitor->height);
    info.primary = monitor->primary;
    info.physicalSizeMm =
        QSize(int(monitor->width_in_millimeters), int(monitor->height_in_millimeters));
    list.append(info);
  }
  for (int i = 0; i < list.size(); ++i) {
    list[i].name = atomNameReply(c, nameCookies[i]);
    if (edidCookies[i].first) list[i].friendlyName = friendlyNameReply(c, edidCookies[i].second);
  }
  // Without a primary output the first monitor is the primary one, as for
  // Qt and the desktops.
  const bool anyPrimary =
      std::any_of(list.cbegin(), list.cend(), [](const MonitorInfo &m) { return m.primary; });
  if (!list.isEmpty() && !anyPrimary) list.first().primary = true;
  return list;
}

// X11 has one scaling setting for the whole desktop, the Xft.dpi resource
// that desktops set for their scale; without it a desktop is at 100 %.
double X11WindowSystem::effectiveDpi() {
  // An absent, unreadable or non-positive value comes back as 0 and gives the default of 96.
  const double dpi =
      xftDpiFromResources(m_x11->bytesProperty(m_x11->root(), XCB_ATOM_RESOURCE_MANAGER));
  return dpi > 0 ? dpi : kDefaultDpi;
}

// The scale is one for the desktop, so the window, like the monitor name below, does not matter.
double X11WindowSystem::windowDpi(WindowId) { return effectiveDpi(); }

double X11WindowSystem::monitorDpi(const QString &) { return effectiveDpi(); }

// Copies the window's present content, or returns a null image when it cannot be read. *fresh is
// true only when this very call redirected the window, and it can be true even if the picture is
// null.
QImage X11WindowSystem::windowPicture(WindowId id, bool *fresh) {
  *fresh = false;
  const auto window = static_cast<xcb_window_t>(id);
  if (window == XCB_WINDOW_NONE) return QImage();
  xcb_connection_t *c = m_x11->connection();
  if (m_hasComposite) {
    // Redirected, the window draws into a picture of its own, which the
    // server still shows on the desktop; reading the window then reads that
    // picture, not the desktop's pixels where windows above it show.
    QMutexLocker lock(&m_picturesMutex);
    // The lock is held from this test to the insert, so two threads cannot both redirect the same
    // window.
    if (!m_keptPictures.contains(window)) {
      xcb_generic_error_t *error = xcb_request_check(
          c, xcb_composite_redirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
      // A refused redirection is not remembered, so the next call tries again; this call still
      // goes on to read the window.
      if (!error) {
        m_keptPictures.insert(window);
        *fresh = true;
      }
      std::free(error);
    }
  }
  // The requested area must lie within the window, so its current size is needed first. If the
  // window shrinks in between, the image request fails and a null image results.
  const auto geometry = takeReply(xcb_get_geometry_reply, c, xcb_get_geometry(c, window));
  if (!geometry || geometry->width == 0 || geometry->height == 0) return QImage();
  const int width = geometry->width;
  const int height = geometry->height;
  const auto image = takeReply(xcb_get_image_reply, c,
                               xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width),
                                             uint16_t(height), ~0u));
  // Four bytes a pixel (blue, green, red, unused or alpha), rows unpadded;
  // the picture is opaque, as the window shows on the desktop.
  if (!image || (image->depth != 24 && image->depth != 32) ||
      xcb_get_image_data_length(image.get()) < width * height * 4)
    return QImage();
  QImage picture(width, height, QImage::Format_RGB32);
  const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(picture.scanLine(y));
    // Sets the alpha byte and keeps the colour: 0x00112233 becomes 0xff112233.
    for (int x = 0; x < width; ++x) line[x] = pixels[size_t(y) * size_t(width) + size_t(x)] | 0xff000000u;
  }
  return picture;
}

// Ends the redirections made by windowPicture. The set is emptied as well, so a later
// windowPicture call redirects its window anew and reports it as fresh.
void X11WindowSystem::releaseWindowPictures() {
  QMutexLocker lock(&m_picturesMutex);
  xcb_connection_t *c = m_x11->connection();
  // A window destroyed meanwhile answers with an error that nobody reads.
  for (uint32_t window : qAsConst(m_keptPictures)) {
    // The checked form keeps an error out of the event queue, and discarding its sequence number
    // drops it without waiting for an answer.
    const auto cookie = xcb_composite_unredirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_discard_reply(c, cookie.sequence);
  }
  m_keptPictures.clear();
  xcb_flush(c);
}

// Composition counts as on when some window owns the compositing manager's selection for this
// screen; no owner or a failed query means off.
bool X11WindowSystem::isCompositionEnabled() {
  xcb_ewmh_connection_t *ewmh = m_x11->ewmh();
  if (!ewmh) return false;
  xcb_window_t owner = XCB_WINDOW_NONE;
  xcb_generic_error_t *error = nullptr;
  const bool answered = xcb_ewmh_get_wm_cm_owner_reply(
      ewmh, xcb_ewmh_get_wm_cm_owner(ewmh, m_x11->screenNumber()), &owner, &error);
  std::free(error);
  return answered && owner != XCB_WINDOW_NONE;
}

bool X11WindowSystem::setCompositionEnabled(bool) {
  logUnavailableOnce("Desktop composition switch",
                     "not applicable on X11, where composition is the job of a separate "
                     "compositing manager and has no global switch");
  return false;
}

MouseHook *X11WindowSystem::createMouseHook(QObject *parent) {
  return X11MouseHook::create(parent);
}

HotKeyService *X11WindowSystem::createHotKeyService(QObject *parent) {
  QByteArray error;
  if (HotKeyService *service = X11HotKeyService::create(parent, &error)) return service;
  return new NoneHotKeyService(error, parent);
}

QString edidMonitorName(const QByteArray &edid) {
  // Four 18-byte descriptors follow the 54-byte header; a display descriptor
  // (first three bytes zero) of tag 0xFC holds the monitor's name in 13
  // bytes, ended by a line feed when shorter.
  const int descriptorsStart = 54, descriptorSize = 18, nameTag = 0xFC, nameLength = 13;
  for (int i = 0; i < 4; ++i) {
    const int at = descriptorsStart + i * descriptorSize;
    // The descriptors start at 54, 72, 90 and 108. The check covers a whole descriptor, so the
    // reads below stay inside a short or empty block.
    if (edid.size() < at + descriptorSize) break;
    if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 2] != 0) continue;
    // The cast matters where char is signed: the byte 0xFC would then compare as -4 and not match.
    if (quint8(edid[at + 3]) != nameTag) continue;
    // The text begins at byte 5, and 5 + 13 is exactly the descriptor's 18 bytes. Trimming
    // afterwards removes padding blanks.
    QByteArray name = edid.mid(at + 5, nameLength);
    const int end = name.indexOf('\n');
    if (end >= 0) name.truncate(end);
    return QString::fromLatin1(name).trimmed();
  }
  return QString();
}

// The first line whose key is exactly Xft.dpi decides: "Xft.dpi:\t120" gives 120, and an
// unreadable or non-positive number there gives 0 without looking at later lines.
double xftDpiFromResources(const QByteArray &resources) {
  for (const QByteArray &line : resources.split('\n')) {
    const int colon = line.indexOf(':');
    if (colon < 0 || line.left(colon).trimmed() != "Xft.dpi") continue;
    bool ok = false;
    const double dpi = line.mid(colon + 1).trimmed().toDouble(&ok);
    return ok && dpi > 0 ? dpi : 0;
  }
  return 0;
}

}  // namespace Platform
