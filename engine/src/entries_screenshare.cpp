// Screen-share entry points: the share is a media stream whose thread
// captures the display (or paints the synthetic pattern without one) and
// publishes each frame to the meeting's shared-screen viewers.

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "callertext.h"
#include "engine.h"
#include "engine/quorvantis_screenshare.h"
#include "engine/quorvantis_screensharecontrol.h"
#include "mediastreams.h"
#include "screencapture.h"
#include "screenloopback.h"

using namespace qv;

namespace {

// Frames per second the simulated share sends at least, so that viewers see
// a live picture even with the configured rate of 1.
constexpr int kMinimumShareFrameRate = 5;
// Divided by the frame period to get the number of frames between two statistics callbacks.
constexpr int kStatisticsEveryMs = 1000;

// State of the one share in the process. The atomics are read and written by both the calling
// threads and the share's thread.
struct ShareState {
  std::atomic<int> handle{0};
  std::atomic<bool> sending{false};
  std::atomic<int> appHideState{0};
  std::atomic<int> frames{0};
  std::atomic<bool> patternOnly{false};
  uint64_t window = 0;  // fixed from Init to Stop
  std::string monitor;  // the shared monitor's device key; fixed from Init to Stop
};

ShareState &shareState() {
  // Never destroyed: the share's thread may still stop while the process exits.
  static ShareState *state = new ShareState();
  return *state;
}

// A null array or a count of zero or less gives an empty string, so callers can pass optional
// arrays unchecked.
std::string firstOf(char **array, int count) { return array && count > 0 ? textOf(array[0]) : std::string(); }

// One step of the share's thread. It does nothing once the stream is gone or while sending is off,
// so the frame number and the frame count stand still during a pause.
void shareTick(const std::weak_ptr<MediaStream> &weak, const std::shared_ptr<ScreenGrabber> &grabber) {
  auto stream = weak.lock();
  ShareState &state = shareState();
  if (!stream || !state.sending) return;
  std::vector<unsigned char> pixels;
  int width = 0;
  int height = 0;
  // patternOnly is tested first, so the grabber is not called at all in that mode. A failed grab
  // takes the same path, and the size then comes from the stream instead of the display.
  if (state.patternOnly || !grabber->grab(state.window, state.monitor, pixels, width, height)) {
    width = stream->camera.width;
    height = stream->camera.height;
    paintTestPattern(pixels, width, height, stream->camera.participantId, stream->frameNumber);
  }
  publishSharedFrame(std::move(pixels), width, height);
  ++stream->frameNumber;
  ++state.frames;
  const int period = std::max(1, mediaStreams().framePeriodFor(stream->camera.frameRate));
  // With a period of 200 ms this fires on every 5th frame (1000 / 200). A period above 1000 ms
  // divides to 0, which is raised to 1 so that the remainder is defined and each frame reports.
  if (stream->camera.onStatistics && stream->frameNumber % std::max(1, kStatisticsEveryMs / period) == 0) {
    ScreenShareStatistics statistics;
    statistics.words[0] = int32_t(stream->frameNumber);
    stream->camera.onStatistics(stream->camera.userData, statistics);
  }
}

// Common start of the share calls. The journal entry is written before the hold, so a held call
// can already be seen there. The script is asked for an answer even when the caller passes no
// pointer for it, and the answer is then dropped.
void admitShareCall(const char *entry, Args args, std::optional<ScriptedAnswer> *answer = nullptr) {
  engine().journal().add(entry, shareState().handle, shareState().handle ? "open" : "none", std::move(args));
  engine().script().hold(entry, [] { return false; });
  auto taken = engine().script().take(entry);
  if (answer) *answer = taken;
}

void stopShare() {
  ShareState &state = shareState();
  // Cleared before the stream is removed, so a tick that starts from here on publishes nothing.
  state.sending = false;
  // The exchange hands the handle to one caller only, so two overlapping stops cannot both remove
  // it. Without a share the handle is 0 and the removal is skipped.
  if (const int handle = state.handle.exchange(0)) mediaStreams().remove(handle);
  clearSharedFrame();
}

}  // namespace

// Leaves the frame count, window and monitor as they are; the next successful ScreenShareInit sets
// them again.
void qv::resetScreenShare() {
  stopShare();
  shareState().appHideState = 0;
  shareState().patternOnly = false;
}

void ScreenShareInit(ScreenShareConfig config) {
  try {
    std::optional<ScriptedAnswer> answer;
    admitShareCall("ScreenShareInit",
                   {argText(config.meetingNumber), argText(config.memberID), argText(config.streamId),
                    argText(config.fixedTwo), std::to_string(config.sharedWindow), textOf(config.cameraIdentifier),
                    argText(config.width), argText(config.height), argText(config.frameRate),
                    argText(config.bitRate), argText(config.codec), textOf(config.caFilePath),
                    argText(config.channelCount), firstOf(config.publishUrls, config.channelCount),
                    argText(config.proxyEnabled), firstOf(config.proxyHosts, config.proxyCount)},
                   &answer);
    // The previous share ends before the scripted answer is examined, so a refused Init also
    // leaves no share behind. Without a scripted answer Init goes ahead.
    stopShare();
    if (answer && answer->status != 1) return;
    auto stream = std::make_shared<MediaStream>();
    stream->kind = MediaKind::Screen;
    CameraStream &share = stream->camera;
    share.userData = config.userData;
    share.onEvent = config.eventCallback;
    share.onProxy = config.proxyCallback;
    share.onStatistics = config.statisticsCallback;
    share.participantId = config.memberID;
    // The size used for the test pattern. The configured width and height are only journalled, and
    // a grabbed frame brings its own size.
    share.width = 640;
    share.height = 360;
    // A configured rate of 1 becomes 5, while 15 stays 15.
    share.frameRate = std::max(kMinimumShareFrameRate, config.frameRate);
    shareState().window = config.sharedWindow;
    shareState().monitor = textOf(config.cameraIdentifier);
    shareState().frames = 0;
    // Stored last, so whoever finds the stream through the handle sees the window and monitor
    // already set. No thread exists until ScreenShareStart.
    shareState().handle = mediaStreams().add(stream);
  } catch (...) {
  }
}

void ScreenShareStart() {
  try {
    admitShareCall("ScreenShareStart", {});
    auto stream = mediaStreams().find(shareState().handle);
    // A repeated Start returns here and leaves sending alone, so it does not end a pause;
    // ScreenShareResume does that.
    if (!stream || stream->thread) return;
    // Set before the thread exists, because a first tick that found it false would publish
    // nothing.
    shareState().sending = true;
    // The stream owns the thread, and the thread's function must not own the stream in turn, or
    // neither would ever be released.
    std::weak_ptr<MediaStream> weak = stream;
    auto grabber = std::make_shared<ScreenGrabber>();
    stream->thread = std::make_unique<MediaThread>(mediaStreams().framePeriodFor(stream->camera.frameRate),
                                                   [weak, grabber] { shareTick(weak, grabber); });
  } catch (...) {
  }
}

// The thread keeps ticking without publishing, and the last shared frame is not cleared, unlike in
// ScreenShareStop.
void ScreenSharePause(ScreenShareCallbackInfo_s) {
  admitShareCall("ScreenSharePause", {});
  shareState().sending = false;
}

void ScreenShareResume() {
  admitShareCall("ScreenShareResume", {});
  // Without a handle the flag stays off. After Init but before Start it is set, yet no frame
  // follows until Start creates the thread.
  if (shareState().handle) shareState().sending = true;
}

void ScreenShareStop(ScreenShareCallbackInfo_s) {
  try {
    admitShareCall("ScreenShareStop", {});
    stopShare();
  } catch (...) {
  }
}

void ScreenShareSetCaptureFrame(int left, int top, int width, int height) {
  admitShareCall("ScreenShareSetCaptureFrame", {argText(left), argText(top), argText(width), argText(height)});
}

// Reads each optional field only when its flag is set. The values go to the journal and do not
// alter the running stream.
void ScreenShareConfigure(ScreenShareRuntimeConfig config) {
  try {
    Args args = {argText(config.flags)};
    if (config.flags & kRuntimeKeyFrame) args.push_back("keyFrame=" + argText(config.keyFrameRequested));
    if (config.flags & kRuntimeProxy) args.push_back("proxyUser=" + textOf(config.proxyUser));
    if (config.flags & kRuntimeTokens) args.push_back("tokens=" + firstOf(config.tokens1, config.channelCount));
    admitShareCall("ScreenShareConfigure", std::move(args));
  } catch (...) {
  }
}

void ScreenShareCleanUp() { admitShareCall("ScreenShareCleanUp", {}); }

void ScreenShareSetAppHideState(int state) {
  admitShareCall("ScreenShareSetAppHideState", {argText(state)});
  shareState().appHideState = state;
}

void ScreenShareSimulateCrash() {
  admitShareCall("ScreenShareSimulateCrash", {});
  std::abort();
}

int qvstub_screenShareHandle() { return shareState().handle; }

int qvstub_screenShareSending() { return shareState().sending ? 1 : 0; }

int qvstub_screenShareAppHideState() { return shareState().appHideState; }

int qvstub_screenShareFrames() { return shareState().frames; }

// Returns 1 when a frame exists, even if it was not copied because pixels is null or capacity is
// too small. A caller can therefore ask for the dimensions first; any of the pointers may be null.
int qvstub_screenShareLatestFrame(unsigned char *pixels, int capacity, int *width, int *height) {
  std::vector<unsigned char> frame;
  int frameWidth = 0;
  int frameHeight = 0;
  if (!latestSharedFrame(frame, frameWidth, frameHeight)) return 0;
  if (width) *width = frameWidth;
  if (height) *height = frameHeight;
  if (pixels && capacity >= int(frame.size())) std::copy(frame.begin(), frame.end(), pixels);
  return 1;
}

// Takes effect at the next tick, also on a running share, and lasts until it is set again or
// resetScreenShare turns it off.
void qvstub_setScreenSharePattern(int pattern) { shareState().patternOnly = pattern != 0; }
