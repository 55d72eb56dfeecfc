// Test controls of the camera captures and stream viewers.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/quorvantis_videocontrol.h"
#include "mediastreams.h"
#include "screenloopback.h"

using namespace qv;

namespace {

// Copies at most size - 1 characters and ends them with a zero; null counts as empty text. With
// size 4, "abcdef" becomes "abc". The size must be at least 1, since size - 1 would wrap around at
// 0. Bytes after the terminator are left as they were.
void copyField(char *target, size_t size, const char *text) {
  const size_t length = text ? std::min(std::strlen(text), size - 1) : 0;
  if (length) std::memcpy(target, text, length);
  target[length] = '\0';
}

// Stores the user name at the start of the answer and the password one field size further on.
// Whole fields are copied, not just the text up to its zero, so both sources must be at least
// kProxyCredentialFieldSize long. The flag is set under the same lock, so a reader never sees half
// an answer.
void keepAnswer(MediaStream &stream, const char *user, const char *password) {
  std::lock_guard<std::mutex> lock(stream.answerMutex);
  std::memcpy(stream.answer, user, kProxyCredentialFieldSize);
  std::memcpy(stream.answer + kProxyCredentialFieldSize, password, kProxyCredentialFieldSize);
  stream.answered = true;
}

// Called before a new request is posted, so that the answer to an earlier one is not taken for the
// new one. Only the flag is cleared; the old bytes stay until overwritten.
void forgetAnswer(int handle) {
  if (auto stream = mediaStreams().find(handle)) {
    std::lock_guard<std::mutex> lock(stream->answerMutex);
    stream->answered = false;
  }
}

}  // namespace

void qvstub_resetVideo() {
  resetScreenShare();
  mediaStreams().removeAll();
  mediaStreams().setFramePeriod(-1);
  mediaStreams().setCameraDevices({}, false);
}

// Anything below -1 becomes -1, the value the reset uses; 0 passes through unchanged.
void qvstub_setVideoFramePeriod(int milliseconds) { mediaStreams().setFramePeriod(std::max(-1, milliseconds)); }

void qvstub_setCameraDevices(const CameraInfo *devices, int count) {
  // A null list with count 0 is not refused: it sets an empty list with the flag true, whereas a
  // negative count, or null with a positive count, sets it false.
  if (count < 0 || (!devices && count > 0)) {
    mediaStreams().setCameraDevices({}, false);
    return;
  }
  mediaStreams().setCameraDevices(std::vector<CameraInfo>(devices, devices + count), true);
}

int qvstub_cameraCaptures() { return mediaStreams().count(MediaKind::Camera); }

int qvstub_streamViewers() { return mediaStreams().count(MediaKind::Viewer); }

int qvstub_lastCameraHandle() { return mediaStreams().lastHandle(MediaKind::Camera); }

int qvstub_viewerHandle(int viewerIndex) { return mediaStreams().handleOfViewer(viewerIndex); }

// An unknown handle and a stream without a thread give 0, the same as a drain that does not
// succeed in time.
int qvstub_waitVideoDeliveries(int handle, int timeoutMs) {
  auto stream = mediaStreams().find(handle);
  return stream && stream->thread && stream->thread->drain(timeoutMs) ? 1 : 0;
}

// Returns -1 for an unknown handle or a stream of another kind, so 0 means a viewer that has had
// no frames yet.
long long qvstub_viewerFramesDelivered(int handle) {
  auto stream = mediaStreams().find(handle);
  return stream && stream->kind == MediaKind::Viewer ? stream->viewer.framesDelivered.load() : -1;
}

// The result is that of the post alone. In the functions below as well, a missing callback makes
// the posted work return quietly and does not turn the result into 0.
int qvstub_fireCameraFrames(int handle, int count, int format) {
  return postToStream(handle, [count, format](MediaStream &stream) {
           for (int i = 0; i < count; ++i) deliverCameraFrame(stream, eColorFormat(format));
         })
             ? 1
             : 0;
}

int qvstub_fireCameraEvent(int handle, int eventCode, const char *errorText, const char *user,
                           const char *password) {
  ScreenShareMessage message;
  message.eventCode = eventCode;
  copyField(message.proxyUser, sizeof message.proxyUser, user);
  copyField(message.proxyPassword, sizeof message.proxyPassword, password);
  // A std::string must not be built from null, so a missing error text becomes an empty one. The
  // posted work takes its own copy and does not depend on the caller's pointer.
  std::string text = errorText ? errorText : "";
  return postToStream(handle, [message, text](MediaStream &stream) mutable {
           if (!stream.camera.onEvent) return;
           // The text lives only during the call, as a real engine's would.
           message.errorText = text.c_str();
           stream.camera.onEvent(stream.camera.userData, &message);
           // The same number of '#' replaces the text, "abc" becoming "###", so a receiver that
           // kept the pointer instead of copying the text is likely to show it.
           text.assign(text.size(), '#');
         })
             ? 1
             : 0;
}

int qvstub_fireCameraStatistics(int handle, int marker) {
  return postToStream(handle, [marker](MediaStream &stream) {
           if (!stream.camera.onStatistics) return;
           ScreenShareStatistics statistics;
           // The marker goes into the first word only, where the receiver can look for it.
           statistics.words[0] = marker;
           stream.camera.onStatistics(stream.camera.userData, statistics);
         })
             ? 1
             : 0;
}

int qvstub_fireCameraProxyRequest(int handle, int status, const char *user, const char *password) {
  forgetAnswer(handle);
  ProxyCredentialRequest request;
  request.status = status;
  copyField(request.userName, sizeof request.userName, user);
  copyField(request.password, sizeof request.password, password);
  return postToStream(handle, [request](MediaStream &stream) mutable {
           if (!stream.camera.onProxy) return;
           // The callback may write into the request. Its fields are kept as the answer
           // afterwards, so a callback that changes nothing answers with the credentials it was
           // offered.
           stream.camera.onProxy(stream.camera.userData, &request);
           keepAnswer(stream, request.userName, request.password);
         })
             ? 1
             : 0;
}

int qvstub_fireViewerFrames(int handle, int count, int width, int height) {
  return postToStream(handle, [count, width, height](MediaStream &stream) {
           for (int i = 0; i < count; ++i) deliverViewerFrame(stream, width, height);
         })
             ? 1
             : 0;
}

int qvstub_fireViewerMouse(int handle, int x, int y, long long sequence) {
  return postToStream(handle, [x, y, sequence](MediaStream &stream) {
           if (!stream.viewer.onMouse) return;
           MousePayload payload;
           payload.x = x;
           payload.y = y;
           payload.sequenceNumber = sequence;
           stream.viewer.onMouse(stream.viewer.userData, &payload);
         })
             ? 1
             : 0;
}

int qvstub_fireViewerStatistics(int handle, int marker) {
  return postToStream(handle, [marker](MediaStream &stream) {
           if (!stream.viewer.onStatistics) return;
           VPXPacketStatsData packet;
           MouseStatsData mouse;
           VPXDecoderStatsData decoder;
           // The same marker opens each of the three blocks, which lets the receiver check them
           // one by one.
           std::memcpy(packet.bytes, &marker, sizeof marker);
           std::memcpy(mouse.bytes, &marker, sizeof marker);
           std::memcpy(decoder.bytes, &marker, sizeof marker);
           stream.viewer.onStatistics(stream.viewer.userData, 0, &packet, &mouse, &decoder, 0);
         })
             ? 1
             : 0;
}

int qvstub_fireViewerHttpError(int handle, int httpStatus, const char *user, const char *password) {
  forgetAnswer(handle);
  // Laid out like the stored answer: user name first, password one field size later, the rest
  // zero.
  char area[kEngineTextBufferSize] = {};
  copyField(area, kProxyCredentialFieldSize, user);
  copyField(area + kProxyCredentialFieldSize, kProxyCredentialFieldSize, password);
  std::vector<char> credentials(area, area + sizeof area);
  return postToStream(handle, [httpStatus, credentials](MediaStream &stream) mutable {
           if (!stream.viewer.onHttpError) return;
           // The callback gets the address of this local copy; a status it writes there is
           // dropped, and only the credentials are kept.
           int status = httpStatus;
           stream.viewer.onHttpError(stream.viewer.userData, &status, credentials.data());
           keepAnswer(stream, credentials.data(), credentials.data() + kProxyCredentialFieldSize);
         })
             ? 1
             : 0;
}

// Gives 0 for an unknown handle or while no answer has been kept. A null buffer only asks whether
// there is one. Reading does not clear the answer, so repeated calls return it until the next
// request forgets it.
int qvstub_proxyAnswer(int handle, char *buffer1024) {
  auto stream = mediaStreams().find(handle);
  if (!stream) return 0;
  std::lock_guard<std::mutex> lock(stream->answerMutex);
  if (!stream->answered) return 0;
  if (buffer1024) std::memcpy(buffer1024, stream->answer, sizeof stream->answer);
  return 1;
}
