/*
 * Reads a window or a monitor's part of the root window from the X server and turns it into a
 * reduced BGRA picture. The constructor opens the connection, and grab then asks areaOf for the
 * rectangle, fetches the image and samples it. For a monitor share with RandR 1.5, areaOf passes
 * the root's size on to monitorArea, which narrows it. The connection and the last monitor atom
 * are kept between grabs.
 */
#include "screencapture.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qv {

namespace {

// XCB hands replies over as malloc'ed memory that the caller must free. Copying is disabled
// because two owners would free the same reply twice.
template <typename Reply>
struct Freed {
  Reply *reply;
  explicit Freed(Reply *r) : reply(r) {}
  ~Freed() { std::free(reply); }
  Freed(const Freed &) = delete;
  Freed &operator=(const Freed &) = delete;
  Reply *operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

bool hasRandr15(xcb_connection_t *xcb) {
  // XCB owns this cached reply, so it is not wrapped in Freed. Presence is checked first because
  // sending a request of an absent extension shuts the connection down.
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(xcb, &xcb_randr_id);
  if (!extension || !extension->present) return false;
  Freed<xcb_randr_query_version_reply_t> version(
      xcb_randr_query_version_reply(xcb, xcb_randr_query_version(xcb, 1, 5), nullptr));
  return version && (version->major_version > 1 || version->minor_version >= 5);
}

}  // namespace

struct ScreenGrabber::Connection {
  xcb_connection_t *xcb = nullptr;
  xcb_window_t root = 0;
  bool randr15 = false;
  std::string monitorName;         // the name whose atom is kept
  xcb_atom_t monitorAtom = XCB_ATOM_NONE;
  // xcb_connect returns an object even when it fails, and that one has to be disconnected as well.
  ~Connection() {
    if (xcb) xcb_disconnect(xcb);
  }
};

ScreenGrabber::ScreenGrabber() {
  if (!std::getenv("DISPLAY")) return;
  int screenNumber = 0;
  auto connection = std::make_unique<Connection>();
  connection->xcb = xcb_connect(nullptr, &screenNumber);
  if (!connection->xcb || xcb_connection_has_error(connection->xcb)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection->xcb));
  // Steps to the screen that DISPLAY names: ":0.1" gives screenNumber 1 and one step.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return;
  connection->root = screens.data->root;
  connection->randr15 = hasRandr15(connection->xcb);
  // Set only once everything above has worked, so a null connection_ tells grab that there is no
  // usable display.
  connection_ = std::move(connection);
}

// Defined here because unique_ptr needs the complete Connection type to delete it.
ScreenGrabber::~ScreenGrabber() = default;

// The monitor's rectangle on the root window, cut to the root's size.
bool ScreenGrabber::monitorArea(const std::string &monitor, Area &area) {
  xcb_connection_t *xcb = connection_->xcb;
  // The atom is looked up again when the name changes, or when the last lookup found none, so a
  // monitor that appears later is still found.
  if (connection_->monitorName != monitor || connection_->monitorAtom == XCB_ATOM_NONE) {
    Freed<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        xcb, xcb_intern_atom(xcb, 1, uint16_t(monitor.size()), monitor.data()), nullptr));
    connection_->monitorName = monitor;
    connection_->monitorAtom = atom ? atom->atom : XCB_ATOM_NONE;
  }
  if (connection_->monitorAtom == XCB_ATOM_NONE) return false;
  Freed<xcb_randr_get_monitors_reply_t> monitors(
      xcb_randr_get_monitors_reply(xcb, xcb_randr_get_monitors(xcb, connection_->root, 1), nullptr));
  if (!monitors) return false;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.reply); it.rem; xcb_randr_monitor_info_next(&it)) {
    if (it.data->name != connection_->monitorAtom) continue;
    // area still holds the root's size here, so both far edges are worked out before it is
    // overwritten. With a root 3000 wide, a monitor at x 1920 and 1920 wide ends at 3000 and keeps
    // a width of 1080.
    const int right = std::min(int(it.data->x) + int(it.data->width), area.width);
    const int bottom = std::min(int(it.data->y) + int(it.data->height), area.height);
    area.x = std::max(0, int(it.data->x));
    area.y = std::max(0, int(it.data->y));
    area.width = right - area.x;
    area.height = bottom - area.y;
    return area.width > 0 && area.height > 0;
  }
  return false;
}

bool ScreenGrabber::areaOf(uint64_t window, const std::string &monitor, Area &area) {
  xcb_connection_t *xcb = connection_->xcb;
  area.drawable = window ? xcb_drawable_t(window) : connection_->root;
  Freed<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, area.drawable), nullptr));
  if (!geometry) return false;
  area.width = geometry->width;
  area.height = geometry->height;
  // x and y stay 0 here, as image coordinates are relative to the drawable.
  if (window || monitor.empty() || !connection_->randr15) return area.width > 0 && area.height > 0;
  return monitorArea(monitor, area);
}

bool ScreenGrabber::grab(uint64_t window, const std::string &monitor, std::vector<unsigned char> &pixels, int &width,
                         int &height) {
  Area area;
  if (!connection_ || !areaOf(window, monitor, area)) return false;
  xcb_connection_t *xcb = connection_->xcb;
  Freed<xcb_get_image_reply_t> image(xcb_get_image_reply(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, area.drawable, int16_t(area.x), int16_t(area.y),
                    uint16_t(area.width), uint16_t(area.height), ~0u),
      nullptr));
  // The server sends an error instead of an image when, for example, the window is not viewable.
  if (!image) return false;
  const unsigned char *data = xcb_get_image_data(image.reply);
  const bool fourBytes = xcb_get_image_data_length(image.reply) >= area.width * area.height * 4 &&
                         (image->depth == 24 || image->depth == 32);
  if (!fourBytes) return false;
  // Rounds up so the result fits: 1920 gives step 2 and a width of 960, while 1280 gives step 1.
  // Each target pixel is the top left one of its step by step square.
  const int step = (area.width + kMaximumWidth - 1) / kMaximumWidth;
  width = area.width / step;
  height = area.height / step;
  pixels.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char *source = data + (size_t(y * step) * size_t(area.width) + size_t(x * step)) * 4;
      unsigned char *target = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
      std::memcpy(target, source, 3);
      // At depth 24 the fourth byte holds no picture data, so alpha is set to opaque.
      target[3] = 255;
    }
  }
  return true;
}

}  // namespace qv
