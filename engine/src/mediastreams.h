#pragma once

// The engine's running camera captures and stream viewers. Each has its own
// engine thread that delivers everything the program receives from it
// (frames, events, statistics, pointer positions, prompts) in order: either
// on its own pace (the synthetic video) or when a test posts a delivery.
// Stopping a stream joins its thread, so no callback of it runs once the
// stop entry point has returned.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/quorvantis_media.h"
#include "videodevices.h"

namespace qv {

class MachineCamera;

class MediaThread {
 public:
  // tick runs every periodMs on the thread (never when periodMs is 0).
  MediaThread(int periodMs, std::function<void()> tick);
  ~MediaThread();

  // Queues a delivery; false once stopping.
  bool post(std::function<void()> delivery);
  // Waits until every queued delivery has run; false on timeout.
  bool drain(int timeoutMs);
  // Stops taking deliveries and joins the thread (never call it from the
  // thread itself).
  void stop();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a delivery is under way
  bool stopping_ = false;
  int periodMs_;
  std::function<void()> tick_;
  std::thread thread_;
};

// A screen share keeps its callbacks in the camera fields.
enum class MediaKind { Camera, Viewer, Screen };

// A camera capture: what CameraCaptureInit was given, kept as copies.
struct CameraStream {
  void *userData = nullptr;
  CameraCaptureEventCallback onEvent = nullptr;
  CameraCaptureProxyCallback onProxy = nullptr;
  CameraCaptureStatsCallback onStatistics = nullptr;
  CameraCaptureFrameCallback onFrame = nullptr;
  int participantId = 0;
  int width = 320;
  int height = 240;
  int frameRate = 15;
  int backgroundType = 0;
  std::string cameraId;
  bool sending = false;
  std::unique_ptr<MachineCamera> device;  // open while a machine camera is captured
};

// A stream viewer: what ScreenViewerInit was given, kept as copies.
struct ViewerStream {
  void *userData = nullptr;
  ViewerHttpErrorCallback onHttpError = nullptr;
  ViewerFrameCallback onFrame = nullptr;
  ViewerMouseCallback onMouse = nullptr;
  ViewerStatisticsCallback onStatistics = nullptr;
  int viewerIndex = 0;  // a participant's video: the participant's id
  std::string meetingId;
  bool isVideoViewer = false;
  int64_t sequence = 0;
  // Frames handed to the program (tests read it from their own thread).
  std::atomic<int64_t> framesDelivered{0};
};

struct MediaStream {
  int handle = 0;
  MediaKind kind = MediaKind::Camera;
  CameraStream camera;
  ViewerStream viewer;
  int64_t frameNumber = 0;  // touched on the stream's thread only
  std::unique_ptr<MediaThread> thread;
  // Credentials the program wrote back to the last proxy prompt.
  std::mutex answerMutex;
  bool answered = false;
  char answer[kEngineTextBufferSize] = {};
};

class MediaStreams {
 public:
  static MediaStreams &instance();

  int add(std::shared_ptr<MediaStream> stream);
  std::shared_ptr<MediaStream> find(int handle);
  // Removes the stream and joins its thread.
  void remove(int handle);
  // Joins every stream's thread (tests).
  void removeAll();
  int count(MediaKind kind);
  int handleOfViewer(int viewerIndex);
  int lastHandle(MediaKind kind);

  // -1: each stream's own pace; 0: no frames of their own; else the period.
  void setFramePeriod(int milliseconds);
  int framePeriodFor(int frameRate);

  void setCameraDevices(std::vector<CameraInfo> devices, bool overridden);
  // The scripted list, else the machine's video devices, else one pattern camera.
  const CameraInfo *cameraDevices(int *count);

 private:
  int &lastHandleOf(MediaKind kind);  // under mutex_

  std::mutex mutex_;
  std::map<int, std::shared_ptr<MediaStream>> streams_;
  int nextHandle_ = 1000;
  int lastCamera_ = 0;
  int lastViewer_ = 0;
  int lastScreen_ = 0;
  int framePeriod_ = -1;
  bool devicesOverridden_ = false;
  std::vector<CameraInfo> devices_;
};

inline MediaStreams &mediaStreams() { return MediaStreams::instance(); }

// Posts to the stream's thread; false when the stream is not running.
bool postToStream(int handle, std::function<void(MediaStream &)> delivery);

// The synthetic pictures, 4 bytes per pixel (B, G, R, A): a bar moving over a
// background whose colour is chosen by seed.
void paintTestPattern(std::vector<unsigned char> &pixels, int width, int height, int seed, int64_t frameNumber);

// One camera frame pair of the stream delivered to the program (stream
// thread); format other than 6 sends undecodable bytes of that format.
void deliverCameraFrame(MediaStream &stream, eColorFormat format);
void deliverViewerFrame(MediaStream &stream, int width, int height);

}  // namespace qv
