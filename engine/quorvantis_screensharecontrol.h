#pragma once

// Test-only exports of the engine's screen share (names start with
// "qvstub_"). The running share is a media stream: the camera fire calls of
// engine/quorvantis_videocontrol.h (events, statistics, proxy prompts) and
// qvstub_waitVideoDeliveries take its handle. Gates, delays and scripted
// answers of engine/quorvantis_testcontrol.h apply to "ScreenShareInit" (a
// status other than 1 sets nothing up), "...Start" and "...Stop"; the journal
// records every call.

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_SHARE_TEST_API __attribute__((visibility("default")))
#else
#define QV_SHARE_TEST_API
#endif

extern "C" {

// The handle of the share set up by ScreenShareInit, 0 when none is.
QV_SHARE_TEST_API int qvstub_screenShareHandle();
// 1 while the share sends frames (started, not paused).
QV_SHARE_TEST_API int qvstub_screenShareSending();
// The last app-hide state the program set.
QV_SHARE_TEST_API int qvstub_screenShareAppHideState();
// Frames the share has captured since it was set up.
QV_SHARE_TEST_API int qvstub_screenShareFrames();
// The latest frame the share sent: its size in *width and *height and, when
// capacity (in bytes) holds it, its pixels (B, G, R, A) in pixels. 0 when no
// frame is there (then nothing is written).
QV_SHARE_TEST_API int qvstub_screenShareLatestFrame(unsigned char *pixels, int capacity, int *width, int *height);
// 0: capture the display (when there is one); 1: always send the synthetic
// pattern, so that tests see the same frames everywhere.
QV_SHARE_TEST_API void qvstub_setScreenSharePattern(int pattern);

}  // extern "C"

#define QV_SCREEN_SHARE_TEST_CONTROL_EXPORTS(X)                                             \
  X(qvstub_screenShareHandle) X(qvstub_screenShareSending) X(qvstub_screenShareAppHideState) \
  X(qvstub_screenShareFrames) X(qvstub_screenShareLatestFrame) X(qvstub_setScreenSharePattern)
