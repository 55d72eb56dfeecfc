/*
 * Finds V4L2 cameras and turns their YUYV frames into 4-byte pixels of a size the caller picks.
 * Listing goes through sysfs names and probes each node; opening negotiates a format, maps the
 * driver's buffers, queues them and starts the stream. After that, each read takes one filled
 * buffer, converts it and queues it again, so the buffers circulate between driver and reader. The
 * descriptor and the mappings belong to the camera object, whose destructor also cleans up after
 * an open that failed halfway.
 */
#include "videodevices.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>

namespace qv {

namespace {

// A signal can interrupt an ioctl before it has done its work; repeating on EINTR keeps that from
// looking like a device failure.
int retryingIoctl(int fd, unsigned long request, void *argument) {
  int result;
  do {
    result = ioctl(fd, request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

// Cuts the text to size - 1 bytes so the terminator always fits: a 32-byte target takes at most 31
// bytes of text. The size must be at least 1.
void copyText(char *target, size_t size, const std::string &text) {
  const size_t length = std::min(text.size(), size - 1);
  std::memcpy(target, text.data(), length);
  target[length] = '\0';
}

bool isCaptureDevice(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
  if (fd < 0) return false;
  v4l2_capability capability{};
  // device_caps describes this node alone, while one camera may register several nodes, some
  // without pictures. Streaming is required because frames are exchanged through mapped buffers.
  const bool capture = retryingIoctl(fd, VIDIOC_QUERYCAP, &capability) == 0 &&
                       (capability.device_caps & V4L2_CAP_VIDEO_CAPTURE) &&
                       (capability.device_caps & V4L2_CAP_STREAMING);
  ::close(fd);
  return capture;
}

unsigned char clampByte(int value) { return static_cast<unsigned char>(std::clamp(value, 0, 255)); }

}  // namespace

std::vector<CameraInfo> machineCameras() {
  std::vector<std::string> paths;
  if (DIR *folder = opendir("/sys/class/video4linux")) {
    while (dirent *entry = readdir(folder))
      if (std::strncmp(entry->d_name, "video", 5) == 0) paths.push_back(entry->d_name);
    closedir(folder);
  }
  // readdir gives no particular order. This one is textual, so video10 comes before video2.
  std::sort(paths.begin(), paths.end());
  std::vector<CameraInfo> cameras;
  for (const std::string &node : paths) {
    const std::string device = "/dev/" + node;
    if (!isCaptureDevice(device)) continue;
    std::string name;
    std::getline(std::ifstream("/sys/class/video4linux/" + node + "/name"), name);
    CameraInfo info;
    // The device path stands in when sysfs gives no name, so an entry is not left without a label.
    copyText(info.name, sizeof info.name, name.empty() ? device : name);
    copyText(info.id, sizeof info.id, device);
    cameras.push_back(info);
  }
  return cameras;
}

CameraInfo patternCamera() {
  CameraInfo info;
  copyText(info.name, sizeof info.name, "Test Pattern Camera");
  copyText(info.id, sizeof info.id, "pattern");
  return info;
}

std::unique_ptr<MachineCamera> MachineCamera::open(const std::string &identifier, int width, int height) {
  if (identifier.rfind("/dev/video", 0) != 0 || width <= 0 || height <= 0) return nullptr;
  // From here on, each early return destroys the object, and the destructor undoes whatever was
  // set up so far.
  std::unique_ptr<MachineCamera> camera(new MachineCamera());
  camera->width_ = width;
  camera->height_ = height;
  camera->fd_ = ::open(identifier.c_str(), O_RDWR | O_NONBLOCK);
  if (camera->fd_ < 0) return nullptr;
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.width = unsigned(width);
  format.fmt.pix.height = unsigned(height);
  format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
  format.fmt.pix.field = V4L2_FIELD_NONE;
  // The driver may succeed and still change the request. Another pixel format is refused, since
  // read() decodes only YUYV; another size is accepted and kept for scaling.
  if (retryingIoctl(camera->fd_, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
    return nullptr;
  camera->deviceWidth_ = int(format.fmt.pix.width);
  camera->deviceHeight_ = int(format.fmt.pix.height);
  v4l2_requestbuffers request{};
  request.count = 4;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // The driver may grant a different number of buffers than the four asked for, so the loop runs
  // to the count it wrote back.
  if (retryingIoctl(camera->fd_, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return nullptr;
  for (unsigned index = 0; index < request.count; ++index) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    if (retryingIoctl(camera->fd_, VIDIOC_QUERYBUF, &buffer) != 0) return nullptr;
    void *start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, camera->fd_, buffer.m.offset);
    if (start == MAP_FAILED) return nullptr;
    // Appended in index order, so the index the driver reports in read() selects the matching
    // mapping. Recorded before queueing, so a failure there still gets it unmapped.
    camera->buffers_.push_back({start, buffer.length});
    if (retryingIoctl(camera->fd_, VIDIOC_QBUF, &buffer) != 0) return nullptr;
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (retryingIoctl(camera->fd_, VIDIOC_STREAMON, &type) != 0) return nullptr;
  return camera;
}

MachineCamera::~MachineCamera() {
  // Streaming stops before the buffers are unmapped, and the descriptor closes last because
  // STREAMOFF needs it.
  if (fd_ >= 0) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    retryingIoctl(fd_, VIDIOC_STREAMOFF, &type);
  }
  for (const Buffer &buffer : buffers_) munmap(buffer.start, buffer.length);
  if (fd_ >= 0) ::close(fd_);
}

bool MachineCamera::read(std::vector<unsigned char> &pixels) {
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(fd_, &ready);
  timeval timeout{1, 0};
  if (select(fd_ + 1, &ready, nullptr, nullptr, &timeout) <= 0) return false;
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  if (retryingIoctl(fd_, VIDIOC_DQBUF, &buffer) != 0 || buffer.index >= buffers_.size()) return false;
  const auto *yuyv = static_cast<const unsigned char *>(buffers_[buffer.index].start);
  // Limits reading to what the driver filled and to what is mapped, whichever is smaller.
  const size_t available = std::min<size_t>(buffer.bytesused, buffers_[buffer.index].length);
  // Pixels that a short frame doesn't reach stay zero in all four bytes.
  pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
  for (int y = 0; y < height_; ++y) {
    // Nearest-neighbour scaling: from 640 device columns to 320 asked, x = 10 reads column 20.
    const int sourceY = y * deviceHeight_ / height_;
    for (int x = 0; x < width_; ++x) {
      const int sourceX = x * deviceWidth_ / width_;
      // Two neighbouring pixels share four bytes, Y0 U Y1 V, hence the rounding down to an even
      // column. Column 5 in row 0 gives pair 8: luma at byte 10, U at 9, V at 11.
      const size_t pair = (size_t(sourceY) * size_t(deviceWidth_) + size_t(sourceX & ~1)) * 2;
      if (pair + 3 >= available) continue;
      const int luma = yuyv[pair + ((sourceX & 1) ? 2 : 0)] - 16;
      const int u = yuyv[pair + 1] - 128;
      const int v = yuyv[pair + 3] - 128;
      unsigned char *pixel = pixels.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
      // Fixed-point video-range conversion with factors scaled by 256; adding 128 rounds. The
      // bytes are blue, green, red, alpha. With neutral chroma, Y 16 gives 0 and Y 235 gives 65390
      // >> 8 = 255.
      pixel[0] = clampByte((298 * luma + 516 * u + 128) >> 8);
      pixel[1] = clampByte((298 * luma - 100 * u - 208 * v + 128) >> 8);
      pixel[2] = clampByte((298 * luma + 409 * v + 128) >> 8);
      pixel[3] = 255;
    }
  }
  // Queued again only after the conversion, since the driver may overwrite the buffer once it has
  // it back.
  retryingIoctl(fd_, VIDIOC_QBUF, &buffer);
  return true;
}

}  // namespace qv
