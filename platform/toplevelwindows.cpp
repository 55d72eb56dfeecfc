/*
 * Builds the share picker's window list from the window manager's stacking order. Each call opens
 * its own X11 connection, reads titles, classes, states, owners and icons through it, and asks the
 * shared window system for geometry. Windows that vanish in between are left out. An unusable
 * connection gives an empty list.
 */
#include "platform/toplevelwindows.h"

#include <algorithm>

#include "platform/windowsystem.h"
#include "platform/x11/x11connection_p.h"

namespace Platform {

namespace {

// An atom that is NONE never matches, even if the list contains a zero.
bool hasAtom(const std::vector<uint32_t> &atoms, xcb_atom_t atom) {
  return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// _NET_WM_ICON holds images one after another: width, height, then width
// x height ARGB pixels. A size that does not fit what is left ends the list.
QImage chooseIcon(const std::vector<uint32_t> &data) {
  constexpr uint32_t kWanted = 32, kLargest = 1024;
  size_t chosen = 0, at = 0;
  uint32_t chosenWidth = 0;
  while (at + 2 <= data.size()) {
    const uint32_t width = data[at], height = data[at + 1];
    // The loop condition guarantees two header words, so the subtraction cannot wrap. Zero or
    // oversized dimensions also stop the walk, since the next image's position depends on them.
    if (width == 0 || height == 0 || width > kLargest || height > kLargest ||
        uint64_t(width) * height > data.size() - at - 2)
      break;
    // Below 32 a wider image wins; from 32 up only a narrower one that is still at least 32 does.
    // Widths 16, 48, 32 select 16, then 48, then 32, while 64 followed by 24 stays at 64.
    const bool better = chosenWidth == 0 || (chosenWidth < kWanted ? width > chosenWidth
                                                                  : width >= kWanted && width < chosenWidth);
    if (better) {
      chosen = at;
      chosenWidth = width;
    }
    at += 2 + size_t(width) * height;
  }
  if (chosenWidth == 0) return QImage();
  const int width = int(data[chosen]), height = int(data[chosen + 1]);
  QImage icon(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<uint32_t *>(icon.scanLine(y));
    // Rows are copied through scanLine(); the source is tightly packed, so pixel (x, y) lies y *
    // width + x words after the two-word header.
    for (int x = 0; x < width; ++x) line[x] = data[chosen + 2 + size_t(y) * width + x];
  }
  return icon;
}

TopLevelWindow describe(X11Connection &x11, xcb_window_t window) {
  xcb_ewmh_connection_t *ewmh = x11.ewmh();
  TopLevelWindow info;
  info.id = window;
  QByteArray title = x11.bytesProperty(window, ewmh->_NET_WM_NAME);
  if (title.isEmpty()) title = x11.bytesProperty(window, XCB_ATOM_WM_NAME);
  info.title = QString::fromUtf8(title);
  // WM_CLASS is two zero-terminated strings, instance then class, so the class is the second part.
  const QList<QByteArray> classParts = x11.bytesProperty(window, XCB_ATOM_WM_CLASS).split('\0');
  info.windowClass = classParts.size() > 1 ? QString::fromUtf8(classParts.at(1)) : QString();
  const std::vector<uint32_t> state = x11.cardinalsProperty(window, ewmh->_NET_WM_STATE);
  const std::vector<uint32_t> types = x11.cardinalsProperty(window, ewmh->_NET_WM_WINDOW_TYPE);
  info.minimized = hasAtom(state, ewmh->_NET_WM_STATE_HIDDEN);
  const std::vector<uint32_t> owner = x11.cardinalsProperty(window, XCB_ATOM_WM_TRANSIENT_FOR);
  // A window naming itself as owner is treated as having none.
  if (!owner.empty() && owner.front() != window) info.owner = owner.front();
  info.icon = chooseIcon(x11.cardinalsProperty(window, ewmh->_NET_WM_ICON));
  // Any listed type other than normal or dialog marks the window as skipped; a window that states
  // no type is not skipped on that account.
  info.skipped = hasAtom(state, ewmh->_NET_WM_STATE_SKIP_TASKBAR) ||
                 std::any_of(types.begin(), types.end(), [ewmh](uint32_t type) {
                   return type != ewmh->_NET_WM_WINDOW_TYPE_NORMAL && type != ewmh->_NET_WM_WINDOW_TYPE_DIALOG;
                 });
  return info;
}

}  // namespace

QList<TopLevelWindow> topLevelWindows() {
  QByteArray error;
  std::unique_ptr<X11Connection> x11 = X11Connection::open(&error);
  if (!x11 || !x11->ewmh()) return {};
  std::vector<uint32_t> stacking = x11->cardinalsProperty(x11->root(), x11->ewmh()->_NET_CLIENT_LIST_STACKING);
  QList<TopLevelWindow> windows;
  WindowSystem *system = windowSystem();
  // The EWMH list runs from bottom to top, so walking it backwards gives front to back.
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
    TopLevelWindow info = describe(*x11, *it);
    const WindowInfo geometry = system->windowInfo(info.id);
    if (!geometry.exists) continue;
    info.frame = geometry.frame;
    // Either source suffices: the EWMH hidden state or the window system's own finding.
    info.minimized = info.minimized || geometry.minimized;
    windows.append(info);
  }
  return windows;
}

}  // namespace Platform
