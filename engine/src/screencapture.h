#pragma once

// Captures the display of DISPLAY for the simulated screen share: the root
// window for a monitor share, the window itself for an application share.
// Used from the share's own engine thread only.

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class ScreenGrabber {
 public:
  ScreenGrabber();
  ~ScreenGrabber();

  // pixels becomes width x height, 4 bytes per pixel (B, G, R, A), at most
  // kMaximumWidth wide (larger pictures are reduced by a whole factor).
  // False when there is no display or the window cannot be read.
  bool grab(uint64_t window, std::vector<unsigned char> &pixels, int &width, int &height);

  static constexpr int kMaximumWidth = 1280;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace qv
