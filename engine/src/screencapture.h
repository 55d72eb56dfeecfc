#pragma once

// Captures the display of DISPLAY for the simulated screen share: one
// monitor of the root window for a monitor share, the window itself for an
// application share. Used from the share's own engine thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class ScreenGrabber {
 public:
  ScreenGrabber();
  ~ScreenGrabber();

  // window: the shared window, 0 for a monitor share; monitor: the shared
  // monitor's device key, the name of a RandR monitor (the whole root window
  // where the server has no RandR 1.5 or the key is empty). pixels becomes
  // width x height, 4 bytes per pixel (B, G, R, A), at most kMaximumWidth
  // wide (larger pictures are reduced by a whole factor). False when there is
  // no display, the window cannot be read or the monitor is gone: a vanished
  // monitor is never replaced by the rest of the desktop.
  bool grab(uint64_t window, const std::string &monitor, std::vector<unsigned char> &pixels, int &width,
            int &height);

  static constexpr int kMaximumWidth = 1280;

 private:
  struct Connection;
  struct Area {
    uint32_t drawable = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  bool areaOf(uint64_t window, const std::string &monitor, Area &area);
  bool monitorArea(const std::string &monitor, Area &area);

  std::unique_ptr<Connection> connection_;
};

}  // namespace qv
