/*
 * Runs the worker loop behind each media stream, keeps the streams by handle and builds the frames
 * handed to the program. A delivery goes from postToStream through find into the stream's queue,
 * and run later takes it out and calls it. Periodic ticks use the same thread, so a stream's ticks
 * and deliveries do not overlap. A stream must be registered with add before postToStream can
 * reach it.
 */
#include "mediastreams.h"
#include "screenloopback.h"

#include <algorithm>
#include <chrono>
#include <cstring>


namespace qv {

// thread_ is declared last in the class, so the mutex, queue and flags that run uses at once exist
// before the thread starts.
MediaThread::MediaThread(int periodMs, std::function<void()> tick)
    : periodMs_(periodMs), tick_(std::move(tick)), thread_([this] { run(); }) {}

MediaThread::~MediaThread() { stop(); }

bool MediaThread::post(std::function<void()> delivery) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(delivery));
  }
  wake_.notify_one();
  return true;
}

// An empty queue is not enough, because run takes a delivery out before calling it; running_
// covers that gap. Stopping also ends the wait with true, even if deliveries are left unrun.
bool MediaThread::drain(int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return drained_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return stopping_ || (queue_.empty() && !running_); });
}

void MediaThread::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  drained_.notify_all();
  // Deliveries still queued are dropped, since run checks stopping_ before taking the next one. A
  // thread cannot join itself, hence the comparison of ids.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void MediaThread::run() {
  auto nextTick = std::chrono::steady_clock::now() + std::chrono::milliseconds(periodMs_);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    if (!queue_.empty()) {
      auto delivery = std::move(queue_.front());
      queue_.pop_front();
      running_ = true;
      // Unlocked during the call, so a delivery can post more work without deadlocking on mutex_.
      lock.unlock();
      delivery();
      lock.lock();
      running_ = false;
      if (queue_.empty()) drained_.notify_all();
      continue;
    }
    if (periodMs_ <= 0) {
      wake_.wait(lock);
      continue;
    }
    // An early wake-up goes back to the top with nextTick unchanged, and waiting deliveries go
    // before ticks. After a tick the deadline moves on from its old value, not from now: at 66 ms,
    // a tick that starts 10 ms late leaves 56 ms to the next.
    if (wake_.wait_until(lock, nextTick) == std::cv_status::timeout) {
      nextTick += std::chrono::milliseconds(periodMs_);
      lock.unlock();
      tick_();
      lock.lock();
    }
  }
}

MediaStreams &MediaStreams::instance() {
  // Never destroyed: stream threads may still be stopping while the process exits.
  static MediaStreams *streams = new MediaStreams();
  return *streams;
}

int MediaStreams::add(std::shared_ptr<MediaStream> stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Numbers count up from 1000 and are not reused, which leaves 0 free to mean no stream.
  stream->handle = nextHandle_++;
  lastHandleOf(stream->kind) = stream->handle;
  streams_[stream->handle] = stream;
  return stream->handle;
}

std::shared_ptr<MediaStream> MediaStreams::find(int handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = streams_.find(handle);
  return it == streams_.end() ? nullptr : it->second;
}

void MediaStreams::remove(int handle) {
  std::shared_ptr<MediaStream> stream;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(handle);
    if (it == streams_.end()) return;
    stream = it->second;
    streams_.erase(it);
  }
  // Joined with the lock released: a callback still running there may need mutex_ itself, for
  // example through postToStream, and the join would never end. The local pointer keeps the stream
  // alive meanwhile.
  if (stream->thread) stream->thread->stop();
}

void MediaStreams::removeAll() {
  std::map<int, std::shared_ptr<MediaStream>> streams;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    streams.swap(streams_);
  }
  for (auto &entry : streams)
    if (entry.second->thread) entry.second->thread->stop();
}

int MediaStreams::count(MediaKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(std::count_if(streams_.begin(), streams_.end(),
                           [kind](const auto &entry) { return entry.second->kind == kind; }));
}

int MediaStreams::handleOfViewer(int viewerIndex) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto &entry : streams_)
    if (entry.second->kind == MediaKind::Viewer && entry.second->viewer.viewerIndex == viewerIndex)
      return entry.first;
  return 0;
}

// Removing a stream does not reset this, so the handle may belong to a stream that is gone.
int MediaStreams::lastHandle(MediaKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastHandleOf(kind);
}

int &MediaStreams::lastHandleOf(MediaKind kind) {
  if (kind == MediaKind::Camera) return lastCamera_;
  return kind == MediaKind::Viewer ? lastViewer_ : lastScreen_;
}

void MediaStreams::setFramePeriod(int milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  framePeriod_ = milliseconds;
}

int MediaStreams::framePeriodFor(int frameRate) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (framePeriod_ >= 0) return framePeriod_;
  // A rate of 15 gives 66 ms, 0 is raised to 1 and gives 1000 ms, and 100 is cut to 60 and gives
  // 16 ms.
  return 1000 / std::clamp(frameRate, 1, 60);
}

void MediaStreams::setCameraDevices(std::vector<CameraInfo> devices, bool overridden) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_ = std::move(devices);
  devicesOverridden_ = overridden;
}

const CameraInfo *MediaStreams::cameraDevices(int *count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!devicesOverridden_) {
    devices_ = machineCameras();
    if (devices_.empty()) devices_.push_back(patternCamera());
  }
  *count = int(devices_.size());
  // Points into devices_, so it holds only until the list is next replaced, by setCameraDevices or
  // by another call here without an override.
  return devices_.empty() ? nullptr : devices_.data();
}

bool postToStream(int handle, std::function<void(MediaStream &)> delivery) {
  auto stream = mediaStreams().find(handle);
  if (!stream || !stream->thread) return false;
  // The stream owns its thread and so the queue; a shared_ptr in a queued delivery would make the
  // stream keep itself alive.
  std::weak_ptr<MediaStream> weak = stream;
  return stream->thread->post([weak, delivery] {
    if (auto alive = weak.lock()) delivery(*alive);
  });
}

void paintTestPattern(std::vector<unsigned char> &pixels, int width, int height, int seed, int64_t frameNumber) {
  pixels.resize(size_t(width) * size_t(height) * 4);
  // Seed 1 gives 113, 157 and 89 for blue, green and red.
  const unsigned char background[3] = {static_cast<unsigned char>(60 + (seed * 53) % 160),
                                       static_cast<unsigned char>(60 + (seed * 97) % 160),
                                       static_cast<unsigned char>(60 + (seed * 29) % 160)};
  const int barWidth = std::max(1, width / 8);
  const int barStart = width > 0 ? int((frameNumber * 4) % width) : 0;
  for (int y = 0; y < height; ++y) {
    unsigned char *row = pixels.data() + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x) {
      // Adding width before the remainder lets the bar wrap round the right edge: at width 320 and
      // frame 79 it starts at 316, and column 0 gives 4, which is below the bar's 40.
      const bool bar = ((x - barStart + width) % width) < barWidth;
      unsigned char *pixel = row + size_t(x) * 4;
      pixel[0] = bar ? 255 : background[0];
      pixel[1] = bar ? 255 : background[1];
      pixel[2] = bar ? 255 : static_cast<unsigned char>(std::min(254, background[2] + (y * 32) / std::max(1, height)));
      pixel[3] = 255;
    }
  }
}

void deliverCameraFrame(MediaStream &stream, eColorFormat format) {
  CameraStream &camera = stream.camera;
  if (!camera.onFrame) return;
  std::vector<unsigned char> withoutBackground;
  if (!camera.device || !camera.device->read(withoutBackground))
    paintTestPattern(withoutBackground, camera.width, camera.height, camera.participantId, stream.frameNumber);
  ++stream.frameNumber;
  std::vector<unsigned char> withBackground = withoutBackground;
  if (camera.backgroundType != kBackgroundNone) {
    // A visible change for the replaced background: the picture is dimmed.
    for (size_t i = 0; i < withBackground.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) withBackground[i + c] = static_cast<unsigned char>(withBackground[i + c] / 2);
  }
  // Both buffers are locals, so the pointers are valid only until onFrame returns.
  camera.onFrame(camera.userData, withBackground.data(), withoutBackground.data(), camera.width, camera.height,
                 format);
}

void deliverViewerFrame(MediaStream &stream, int width, int height) {
  ViewerStream &viewer = stream.viewer;
  if (!viewer.onFrame) return;
  // latestSharedFrame overwrites width and height with the shared frame's size; when it fails they
  // keep the requested size for the pattern.
  std::vector<unsigned char> pixels;
  // A shared screen's viewer shows what the own screen share sends.
  if (viewer.isVideoViewer || !latestSharedFrame(pixels, width, height))
    paintTestPattern(pixels, width, height, viewer.viewerIndex, stream.frameNumber);
  const int64_t timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  ++stream.frameNumber;
  ++viewer.framesDelivered;
  viewer.onFrame(viewer.userData, pixels.data(), width, height, timestamp, 0, 0, 0);
}

}  // namespace qv
