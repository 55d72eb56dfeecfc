#pragma once

// The camera and stream-viewer entry points of the engine library
// "quorvantis", resolved by name like the session core's (decltype(&Name)
// gives the pointer type).
//
// Threads: the Init, Start, Configure, Stop, UnInit and ReSubscribe calls
// run on pool threads of the program; the device list, the viewer's proxy,
// token and logging calls on the caller's thread. Callbacks run on the
// engine's own threads, never on the caller's. Once CameraCaptureStop or
// ScreenViewerUnInit has returned, no callback of that capture or viewer
// runs any more.

#include "engine/quorvantis_media.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_VIDEO_API __attribute__((visibility("default")))
#else
#define QV_VIDEO_API
#endif

extern "C" {

// Camera. *ok is set to true when the capture was set up; the result is the
// capture's handle.
QV_VIDEO_API int CameraCaptureInit(ScreenShareConfig config, bool *ok, ScreenShareCallbackInfo_s callback);
// The cameras of the machine, count entries back to back; the array stays
// the engine's until the next call.
QV_VIDEO_API const CameraInfo *CameraCaptureAvailableDevices(int *count);
// sendMode true: the frames go to the meeting; false: local capture only.
QV_VIDEO_API void CameraCaptureStart(int handle, bool sendMode);
QV_VIDEO_API void CameraCapturePause(int handle);
QV_VIDEO_API void CameraCaptureResume(int handle);
QV_VIDEO_API void CameraCaptureConfigure(int handle, ScreenShareRuntimeConfig config);
QV_VIDEO_API void CameraCaptureStop(int handle, ScreenShareCallbackInfo_s callback);
QV_VIDEO_API void CameraCaptureCleanUp(int handle);

// Stream viewer. The six trailing words are always 0.
QV_VIDEO_API void ScreenViewerLoggingStart(int severity, const char *logFilePath);
QV_VIDEO_API void ScreenViewerLoggingStop();
QV_VIDEO_API int ScreenViewerInit(const ViewerProxySetting *proxy, const ScreenViewerConfig *config, int, int,
                                  int, int, int, int);
QV_VIDEO_API void ScreenViewerUnInit(int handle);
QV_VIDEO_API void ScreenViewerReSubscribe(int handle);
QV_VIDEO_API void ScreenViewerChangeProxySetting(int handle, const ViewerProxySetting *proxy);
QV_VIDEO_API void ScreenViewerChangeAuthToken(int handle, const ViewerAuthTokens *tokens);
QV_VIDEO_API void fpScreenViewerGenerateKeyFrame(int handle);
QV_VIDEO_API void ScreenViewerImageScaling(int handle, int percentage);
QV_VIDEO_API void Convert_yuv420_to_rgba32(const unsigned char *yuv, unsigned char *rgba, int width, int height);
QV_VIDEO_API void Convert_yuv420_to_rgb24(const unsigned char *yuv, unsigned char *rgb, int width, int height);

}  // extern "C"

#define QV_CAMERA_ENTRY_POINTS(X)                                                                     \
  X(CameraCaptureInit) X(CameraCaptureAvailableDevices) X(CameraCaptureStart) X(CameraCapturePause) \
  X(CameraCaptureResume) X(CameraCaptureConfigure) X(CameraCaptureStop) X(CameraCaptureCleanUp)

#define QV_VIEWER_ENTRY_POINTS(X)                                                               \
  X(ScreenViewerLoggingStart) X(ScreenViewerLoggingStop) X(ScreenViewerInit) X(ScreenViewerUnInit) \
  X(ScreenViewerReSubscribe) X(ScreenViewerChangeProxySetting) X(ScreenViewerChangeAuthToken)      \
  X(fpScreenViewerGenerateKeyFrame) X(ScreenViewerImageScaling) X(Convert_yuv420_to_rgba32)        \
  X(Convert_yuv420_to_rgb24)
