#include "screencapture.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qv {

struct ScreenGrabber::Connection {
  xcb_connection_t *xcb = nullptr;
  xcb_window_t root = 0;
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
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return;
  connection->root = screens.data->root;
  connection_ = std::move(connection);
}

ScreenGrabber::~ScreenGrabber() = default;

bool ScreenGrabber::grab(uint64_t window, std::vector<unsigned char> &pixels, int &width, int &height) {
  if (!connection_) return false;
  xcb_connection_t *xcb = connection_->xcb;
  const xcb_drawable_t drawable = window ? xcb_drawable_t(window) : connection_->root;
  xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, drawable), nullptr);
  if (!geometry) return false;
  const int sourceWidth = geometry->width;
  const int sourceHeight = geometry->height;
  std::free(geometry);
  if (sourceWidth <= 0 || sourceHeight <= 0) return false;
  xcb_get_image_reply_t *image = xcb_get_image_reply(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0, uint16_t(sourceWidth), uint16_t(sourceHeight),
                    ~0u),
      nullptr);
  if (!image) return false;
  const unsigned char *data = xcb_get_image_data(image);
  const bool fourBytes = xcb_get_image_data_length(image) >= sourceWidth * sourceHeight * 4 &&
                         (image->depth == 24 || image->depth == 32);
  if (fourBytes) {
    const int step = (sourceWidth + kMaximumWidth - 1) / kMaximumWidth;
    width = sourceWidth / step;
    height = sourceHeight / step;
    pixels.resize(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned char *source = data + (size_t(y * step) * size_t(sourceWidth) + size_t(x * step)) * 4;
        unsigned char *target = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        std::memcpy(target, source, 3);
        target[3] = 255;
      }
    }
  }
  std::free(image);
  return fourBytes;
}

}  // namespace qv
