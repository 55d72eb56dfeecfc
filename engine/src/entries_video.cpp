// Camera capture and stream viewer entry points: each capture or viewer is a
// media stream with its own thread that delivers synthetic video (a moving
// test pattern per participant, or the machine's camera when one is chosen).

#include <algorithm>
#include <cstring>
#include <string>

#include "callertext.h"
#include "engine.h"
#include "engine/quorvantis_entrypoints.h"
#include "engine/quorvantis_video.h"
#include "mediastreams.h"
#include "service.h"

using namespace qv;

namespace {

// Statistics once a second on the stream's own pace.
constexpr int kStatisticsEveryMs = 1000;

// The shared screen and a participant's camera as the simulated service sends them.
constexpr int kSharedScreenWidth = 640;
constexpr int kSharedScreenHeight = 360;
// Serves as the viewer's pace and also as the number of frames between its statistics, which makes
// them come about once a second.
constexpr int kSharedScreenFrameRate = 10;
constexpr int kParticipantWidth = 320;
constexpr int kParticipantHeight = 240;
constexpr int kParticipantFrameRate = 15;

// Holds the call at its gate and delay; the scripted answer, when there is one.
std::optional<ScriptedAnswer> admitMediaCall(const char *entry, int handle, Args args) {
  // Journalled before the hold, so a call waiting at its gate is already visible. The handle's
  // state is the one at entry, not the one after the wait.
  engine().journal().add(entry, handle, mediaStreams().find(handle) ? "open" : "none", std::move(args));
  engine().script().hold(entry, [] { return false; });
  return engine().script().take(entry);
}

// For calls that the script neither delays nor answers. A handle without a stream is recorded as
// "unknown" here, but as "none" by admitMediaCall.
void journalOnly(const char *entry, int handle, Args args = {}) {
  engine().journal().add(entry, handle, mediaStreams().find(handle) ? "open" : "unknown", std::move(args));
}

// One step of a capture's thread. The lock keeps the stream alive for the whole tick, even if its
// handle is removed meanwhile.
void cameraTick(const std::weak_ptr<MediaStream> &weak) {
  auto stream = weak.lock();
  if (!stream) return;
  deliverCameraFrame(*stream, eColorFormatRGBA32);
  // At least 1, because the next line divides by it.
  const int period = std::max(1, mediaStreams().framePeriodFor(stream->camera.frameRate));
  // With a period of 50 ms the statistics come on every 20th frame (1000 / 50). The inner maximum
  // keeps the divisor at 1 when the period is longer than a second.
  if (stream->camera.onStatistics && stream->frameNumber % std::max(1, kStatisticsEveryMs / period) == 0) {
    ScreenShareStatistics statistics;
    statistics.words[0] = int32_t(stream->frameNumber);
    stream->camera.onStatistics(stream->camera.userData, statistics);
  }
}

// One step of a viewer's thread. A participant's video ends after the frame, paused or not; the
// mouse and statistics callbacks belong to the shared screen only.
void viewerTick(const std::weak_ptr<MediaStream> &weak) {
  auto stream = weak.lock();
  if (!stream) return;
  ViewerStream &viewer = stream->viewer;
  if (viewer.isVideoViewer) {
    // A participant who paused the video sends none until it resumes.
    if (!engine().service().attendeeVideoPaused(viewer.meetingId, viewer.viewerIndex))
      deliverViewerFrame(*stream, kParticipantWidth, kParticipantHeight);
    return;
  }
  deliverViewerFrame(*stream, kSharedScreenWidth, kSharedScreenHeight);
  if (viewer.onMouse) {
    MousePayload payload;
    // The remainders keep the pointer inside the screen while it moves 7 across and 3 down per
    // frame. At frame 100, x is 700 % 640 = 60 and y is 300.
    payload.x = int32_t((stream->frameNumber * 7) % kSharedScreenWidth);
    payload.y = int32_t((stream->frameNumber * 3) % kSharedScreenHeight);
    payload.screenWidth = kSharedScreenWidth;
    payload.sequenceNumber = ++viewer.sequence;
    // The payload is on this thread's stack, so the pointer is valid only until the callback
    // returns.
    viewer.onMouse(viewer.userData, &payload);
  }
  if (viewer.onStatistics && stream->frameNumber % kSharedScreenFrameRate == 0) {
    VPXPacketStatsData packet;
    MouseStatsData mouse;
    VPXDecoderStatsData decoder;
    // memcpy puts the first four bytes of the frame number into the raw packet without any demand
    // on alignment. The mouse and decoder structures are passed just as they were constructed.
    std::memcpy(packet.bytes + 24, &stream->frameNumber, sizeof(int32_t));
    viewer.onStatistics(viewer.userData, 0, &packet, &mouse, &decoder, 0);
  }
}

// Joins the elements with commas, so "a" and "b" give "a,b". A null array or a count of zero or
// less gives an empty text. Commas inside an element are not escaped.
std::string arrayText(char **array, int count) {
  std::string text;
  for (int i = 0; array && i < count; ++i) text += (i ? "," : "") + textOf(array[i]);
  return text;
}

}  // namespace

// Registers a capture and returns its handle, or -1 on failure. The camera is not opened and no
// thread runs until CameraCaptureStart, which finds the stream by this handle.
int CameraCaptureInit(ScreenShareConfig config, bool *ok, ScreenShareCallbackInfo_s) {
  try {
    const std::string cameraId = textOf(config.cameraIdentifier);
    auto answer = admitMediaCall(
        "CameraCaptureInit", 0,
        {argText(config.participantId), cameraId, argText(config.width), argText(config.height),
         argText(config.frameRate), argText(config.meetingNumber), argText(config.streamId),
         textOf(config.caFilePath), argText(config.backgroundType), textOf(config.backgroundImagePath),
         textOf(config.dumpPath), argText(config.enableWebMDump), argText(config.channelCount),
         arrayText(config.publishUrls, config.channelCount)});
    // A call without a scripted answer succeeds; with one, only status 1 does.
    const bool succeeded = !answer || answer->status == 1;
    if (ok) *ok = succeeded;
    // A capture that could not be set up holds nothing.
    if (!succeeded) return -1;
    auto stream = std::make_shared<MediaStream>();
    stream->kind = MediaKind::Camera;
    CameraStream &camera = stream->camera;
    camera.userData = config.userData;
    camera.onEvent = config.eventCallback;
    camera.onProxy = config.proxyCallback;
    camera.onStatistics = config.statisticsCallback;
    camera.onFrame = config.frameCallback;
    camera.participantId = config.participantId;
    // Out-of-range sizes are pulled to the nearest limit instead of being refused: a width of 0
    // becomes 16 and 4000 becomes 1920. A frame rate of zero or less becomes 15.
    camera.width = std::clamp(config.width, 16, 1920);
    camera.height = std::clamp(config.height, 16, 1080);
    camera.frameRate = config.frameRate > 0 ? config.frameRate : 15;
    camera.backgroundType = config.backgroundType;
    camera.cameraId = cameraId;
    return mediaStreams().add(stream);
  } catch (...) {
    return -1;
  }
}

// The local counter lets callers pass a null count.
const CameraInfo *CameraCaptureAvailableDevices(int *count) {
  int local = 0;
  const CameraInfo *devices = mediaStreams().cameraDevices(&local);
  if (count) *count = local;
  return devices;
}

void CameraCaptureStart(int handle, bool sendMode) {
  admitMediaCall("CameraCaptureStart", handle, {argText(sendMode)});
  auto stream = mediaStreams().find(handle);
  // Viewers share the handle table with captures, so the kind is checked before the camera part of
  // the stream is used.
  if (!stream || stream->kind != MediaKind::Camera) return;
  // Updated ahead of the thread check, so a second Start can change the send mode of a running
  // capture without reopening the camera.
  stream->camera.sending = sendMode;
  if (stream->thread) return;
  // Opened before the thread is created, so the first tick already finds the device in place.
  stream->camera.device = MachineCamera::open(stream->camera.cameraId, stream->camera.width, stream->camera.height);
  // A weak reference, since the stream owns the thread and a strong one would keep both alive
  // forever.
  std::weak_ptr<MediaStream> weak = stream;
  stream->thread = std::make_unique<MediaThread>(mediaStreams().framePeriodFor(stream->camera.frameRate),
                                                 [weak] { cameraTick(weak); });
}

// Pause, Resume and CleanUp leave only a journal entry. The stream and its thread carry on until
// CameraCaptureStop removes them.
void CameraCapturePause(int handle) { journalOnly("CameraCapturePause", handle); }

void CameraCaptureResume(int handle) { journalOnly("CameraCaptureResume", handle); }

void CameraCaptureCleanUp(int handle) { journalOnly("CameraCaptureCleanUp", handle); }

// Journals the fields selected by the flags; each optional field is read only when its flag is
// set. Of all the settings, just the background type is passed on to the stream.
void CameraCaptureConfigure(int handle, ScreenShareRuntimeConfig config) {
  Args args = {argText(config.flags)};
  if (config.flags & kRuntimeKeyFrame) args.push_back("keyFrame=" + argText(config.keyFrameRequested));
  if (config.flags & kRuntimeProxy) args.push_back("proxyUser=" + textOf(config.proxyUser));
  if (config.flags & kRuntimeTokens) args.push_back("tokens=" + arrayText(config.tokens1, config.channelCount));
  if (config.flags & kRuntimeCamera) args.push_back("camera=" + textOf(config.cameraIdentifier));
  if (config.flags & kRuntimeStreamId) args.push_back("streamId=" + argText(config.streamId));
  if (config.flags & kRuntimeBackground)
    args.push_back("background=" + argText(config.backgroundType) + ",gpuDisabled=" + argText(config.gpuDisabled) +
                   "," + textOf(config.backgroundImagePath));
  admitMediaCall("CameraCaptureConfigure", handle, std::move(args));
  if (!(config.flags & kRuntimeBackground)) return;
  // Captures the type by value, so the change does not depend on config, which ends with this
  // call. It goes through postToStream instead of being written from the caller's thread.
  postToStream(handle, [type = config.backgroundType](MediaStream &stream) { stream.camera.backgroundType = type; });
}

void CameraCaptureStop(int handle, ScreenShareCallbackInfo_s) {
  admitMediaCall("CameraCaptureStop", handle, {});
  mediaStreams().remove(handle);
}

void ScreenViewerLoggingStart(int severity, const char *logFilePath) {
  journalOnly("ScreenViewerLoggingStart", 0, {argText(severity), textOf(logFilePath)});
  ScreenShareLoggingStart(severity, logFilePath);
}

void ScreenViewerLoggingStop() { journalOnly("ScreenViewerLoggingStop", 0); }

// Creates a viewer that starts delivering at once, with no separate Start call. Failure is 0 here,
// not -1 as in CameraCaptureInit. A null config returns before anything is journalled.
int ScreenViewerInit(const ViewerProxySetting *proxy, const ScreenViewerConfig *config, int, int, int, int, int,
                     int) {
  try {
    if (!config) return 0;
    // The call can be held by the script, but the scripted answer is not used, so it cannot make
    // the viewer fail.
    admitMediaCall("ScreenViewerInit", 0,
                   {textOf(config->viewerIndexText), textOf(config->meetingId), textOf(config->idText),
                    argText(config->isVideoViewer), argText(config->channelCount),
                    argText(config->primaryChannelIndex),
                    arrayText(config->channelTextArrays[0], config->channelCount),
                    textOf(config->webConferenceUrl), textOf(config->resourcePath),
                    proxy ? textOf(proxy->proxyAddress) : std::string()});
    auto stream = std::make_shared<MediaStream>();
    stream->kind = MediaKind::Viewer;
    ViewerStream &viewer = stream->viewer;
    viewer.userData = config->userData;
    viewer.onHttpError = config->errorCallback;
    viewer.onFrame = config->rgbFrameCallback;
    viewer.onMouse = config->mouseCallback;
    viewer.onStatistics = config->statisticsCallback;
    // Null text counts as "0", and atoi also gives 0 for text that does not begin with a number.
    viewer.viewerIndex = std::atoi(config->viewerIndexText ? config->viewerIndexText : "0");
    viewer.meetingId = textOf(config->meetingId);
    viewer.isVideoViewer = config->isVideoViewer;
    // The thread may tick before the stream is listed. That works because the tick reaches the
    // stream through this reference and not through a handle.
    std::weak_ptr<MediaStream> weak = stream;
    const int frameRate = viewer.isVideoViewer ? kParticipantFrameRate : kSharedScreenFrameRate;
    // Running before it is listed: a listed viewer takes deliveries.
    stream->thread =
        std::make_unique<MediaThread>(mediaStreams().framePeriodFor(frameRate), [weak] { viewerTick(weak); });
    return mediaStreams().add(stream);
  } catch (...) {
    return 0;
  }
}

// Ends the viewer by removing its stream, after any hold, so frames can still arrive while the
// call waits.
void ScreenViewerUnInit(int handle) {
  admitMediaCall("ScreenViewerUnInit", handle, {});
  mediaStreams().remove(handle);
}

// Can be held by the script like the other admitted calls, but does not touch the stream.
void ScreenViewerReSubscribe(int handle) { admitMediaCall("ScreenViewerReSubscribe", handle, {}); }

// A null proxy still records three arguments, all empty, so the positions in the journal entry
// stay the same.
void ScreenViewerChangeProxySetting(int handle, const ViewerProxySetting *proxy) {
  journalOnly("ScreenViewerChangeProxySetting", handle,
              {proxy ? textOf(proxy->proxyAddress) : std::string(), proxy ? textOf(proxy->userName) : std::string(),
               proxy ? argText(proxy->useProxy) : std::string()});
}

// The token array is read only up to channelCount, which the caller must keep in step with it.
// Null tokens record two empty arguments.
void ScreenViewerChangeAuthToken(int handle, const ViewerAuthTokens *tokens) {
  journalOnly("ScreenViewerChangeAuthToken", handle,
              {tokens ? argText(tokens->channelCount) : std::string(),
               tokens ? arrayText(tokens->primaryTokens, tokens->channelCount) : std::string()});
}

void fpScreenViewerGenerateKeyFrame(int handle) { journalOnly("fpScreenViewerGenerateKeyFrame", handle); }

void ScreenViewerImageScaling(int handle, int percentage) {
  journalOnly("ScreenViewerImageScaling", handle, {argText(percentage)});
}

void Convert_yuv420_to_rgba32(const unsigned char *, unsigned char *, int, int) {}

void Convert_yuv420_to_rgb24(const unsigned char *, unsigned char *, int, int) {}
