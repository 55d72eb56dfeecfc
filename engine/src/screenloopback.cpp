/*
 * Keeps one frame under a mutex, replaced by each publish and copied out by each reader.
 */
#include "screenloopback.h"

#include <mutex>

namespace qv {

namespace {

struct SharedFrame {
  std::mutex mutex;
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
};

SharedFrame &sharedFrame() {
  // Never destroyed: viewer threads may still ask while the process exits.
  static SharedFrame *frame = new SharedFrame();
  return *frame;
}

}  // namespace

// Taken by value and moved in, so a caller that moves its buffer pays for no pixel copy under the
// lock.
void publishSharedFrame(std::vector<unsigned char> pixels, int width, int height) {
  SharedFrame &frame = sharedFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  frame.pixels = std::move(pixels);
  frame.width = width;
  frame.height = height;
}

bool latestSharedFrame(std::vector<unsigned char> &pixels, int &width, int &height) {
  SharedFrame &frame = sharedFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  // Empty pixels are the mark for no frame, which is the state clearSharedFrame restores.
  if (frame.pixels.empty()) return false;
  pixels = frame.pixels;
  width = frame.width;
  height = frame.height;
  return true;
}

void clearSharedFrame() {
  SharedFrame &frame = sharedFrame();
  std::lock_guard<std::mutex> lock(frame.mutex);
  frame.pixels.clear();
  frame.width = frame.height = 0;
}

}  // namespace qv
