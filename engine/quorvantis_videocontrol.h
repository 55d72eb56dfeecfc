#pragma once

// Test-only exports of the engine's camera captures and stream viewers
// (names start with "qvstub_"). Handles are those CameraCaptureInit and
// ScreenViewerInit returned. The fire calls queue a delivery on the
// stream's own engine thread and return 1 when it was queued (0: no such
// stream); qvstub_waitVideoDeliveries waits until they have run.
//
// Gates, delays and scripted answers of engine/quorvantis_testcontrol.h
// apply to "CameraCaptureInit" (status other than 1 fails it), "...Start",
// "...Configure", "...Stop", "ScreenViewerInit", "...UnInit" and
// "...ReSubscribe"; the journal records every call.

#include "engine/quorvantis_media.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_VIDEO_TEST_API __attribute__((visibility("default")))
#else
#define QV_VIDEO_TEST_API
#endif

extern "C" {

// Stops every capture and viewer, forgets the device list and the pace.
QV_VIDEO_TEST_API void qvstub_resetVideo();
// -1: each stream's own pace; 0: streams deliver only what tests fire; else
// the period in milliseconds of every stream started afterwards.
QV_VIDEO_TEST_API void qvstub_setVideoFramePeriod(int milliseconds);
// The camera list the device call answers; a negative count restores the
// machine's (its cameras, or the pattern camera).
QV_VIDEO_TEST_API void qvstub_setCameraDevices(const CameraInfo *devices, int count);

QV_VIDEO_TEST_API int qvstub_cameraCaptures();
QV_VIDEO_TEST_API int qvstub_streamViewers();
QV_VIDEO_TEST_API int qvstub_lastCameraHandle();
// The running viewer of that index, 0 when none.
QV_VIDEO_TEST_API int qvstub_viewerHandle(int viewerIndex);
QV_VIDEO_TEST_API int qvstub_waitVideoDeliveries(int handle, int timeoutMs);
// Frames the viewer handed to the program so far; -1 when no such viewer.
QV_VIDEO_TEST_API long long qvstub_viewerFramesDelivered(int handle);

QV_VIDEO_TEST_API int qvstub_fireCameraFrames(int handle, int count, int format);
QV_VIDEO_TEST_API int qvstub_fireCameraEvent(int handle, int eventCode, const char *errorText, const char *user,
                                             const char *password);
QV_VIDEO_TEST_API int qvstub_fireCameraStatistics(int handle, int marker);
// Asks for proxy credentials with the given status and texts; once the
// program has answered, qvstub_proxyAnswer gives 1 and the 1024-byte area
// (user name at 0, password at 512) as the program left it.
QV_VIDEO_TEST_API int qvstub_fireCameraProxyRequest(int handle, int status, const char *user, const char *password);

QV_VIDEO_TEST_API int qvstub_fireViewerFrames(int handle, int count, int width, int height);
QV_VIDEO_TEST_API int qvstub_fireViewerMouse(int handle, int x, int y, long long sequence);
QV_VIDEO_TEST_API int qvstub_fireViewerStatistics(int handle, int marker);
QV_VIDEO_TEST_API int qvstub_fireViewerHttpError(int handle, int httpStatus, const char *user, const char *password);

QV_VIDEO_TEST_API int qvstub_proxyAnswer(int handle, char *buffer1024);

}  // extern "C"

#define QV_VIDEO_TEST_CONTROL_EXPORTS(X)                                                              \
  X(qvstub_resetVideo) X(qvstub_setVideoFramePeriod) X(qvstub_setCameraDevices) X(qvstub_cameraCaptures) \
  X(qvstub_streamViewers) X(qvstub_lastCameraHandle) X(qvstub_viewerHandle) X(qvstub_waitVideoDeliveries) \
  X(qvstub_viewerFramesDelivered)                                                                      \
  X(qvstub_fireCameraFrames) X(qvstub_fireCameraEvent) X(qvstub_fireCameraStatistics)                    \
  X(qvstub_fireCameraProxyRequest) X(qvstub_fireViewerFrames) X(qvstub_fireViewerMouse)                  \
  X(qvstub_fireViewerStatistics) X(qvstub_fireViewerHttpError) X(qvstub_proxyAnswer)
