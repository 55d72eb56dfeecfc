#pragma once

// The machine's cameras (V4L2 capture devices) and the pattern camera that
// stands in when there is none.

#include <memory>
#include <string>
#include <vector>

#include "engine/quorvantis_media.h"

namespace qv {

// The capture devices under /dev (name, then the device path as identifier).
std::vector<CameraInfo> machineCameras();
// The synthetic camera: "Test Pattern Camera", identifier "pattern".
CameraInfo patternCamera();

// One open V4L2 camera delivering 4-byte pixels of the asked size (the
// picture is scaled from whatever size the device gives, YUYV only).
class MachineCamera {
 public:
  // Null when the identifier is not a capture device or it cannot stream.
  static std::unique_ptr<MachineCamera> open(const std::string &identifier, int width, int height);
  ~MachineCamera();

  // Waits up to a second for the next picture; false when none came.
  bool read(std::vector<unsigned char> &pixels);

 private:
  MachineCamera() = default;
  struct Buffer {
    void *start = nullptr;
    size_t length = 0;
  };
  int fd_ = -1;
  int deviceWidth_ = 0;
  int deviceHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<Buffer> buffers_;
};

}  // namespace qv
