#pragma once

// The screen-share entry points of the engine library "quorvantis",
// resolved by name like the others (decltype(&Name) gives the pointer type).
// The share captures the monitor or the window named in its configuration
// and sends it to the meeting; in the simulated service the captured frames
// go to the meeting's shared-screen viewers.
//
// Threads: Init, Start, Pause, Resume, Configure and Stop run on pool threads
// of the program; logging, the app-hide state and the simulated crash on the
// caller's thread. The callbacks of ScreenShareConfig run on the engine's own
// thread between ScreenShareInit and the return of ScreenShareStop. The
// configuration's texts stay the program's: the engine copies what it keeps.

#include "engine/quorvantis_media.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_SHARE_API __attribute__((visibility("default")))
#else
#define QV_SHARE_API
#endif

// What ScreenShareConfig::fixedTwo names as the capture source.
enum : int { kCaptureSourceScreen = 1, kCaptureSourceCamera = 2 };

extern "C" {

QV_SHARE_API void ScreenShareInit(ScreenShareConfig config);
QV_SHARE_API void ScreenShareStart();
QV_SHARE_API void ScreenSharePause(ScreenShareCallbackInfo_s callback);
QV_SHARE_API void ScreenShareResume();
QV_SHARE_API void ScreenShareStop(ScreenShareCallbackInfo_s callback);
QV_SHARE_API void ScreenShareSetCaptureFrame(int left, int top, int width, int height);
QV_SHARE_API void ScreenShareConfigure(ScreenShareRuntimeConfig config);
QV_SHARE_API void ScreenShareCleanUp();
// 1: the program's own windows are kept out of the shared picture.
QV_SHARE_API void ScreenShareSetAppHideState(int state);
// Ends the process the way a fault inside the engine would.
QV_SHARE_API void ScreenShareSimulateCrash();

}  // extern "C"

// In the order the binding resolves them (the logging entry points are
// declared with the session core's).
#define QV_SCREEN_SHARE_ENTRY_POINTS(X)                                                            \
  X(ScreenShareLoggingStart) X(ScreenShareLoggingStop) X(ScreenShareInit) X(ScreenShareStart)   \
  X(ScreenSharePause) X(ScreenShareResume) X(ScreenShareStop) X(ScreenShareSetCaptureFrame)     \
  X(ScreenShareConfigure) X(ScreenShareCleanUp) X(ScreenShareSetAppHideState)                   \
  X(ScreenShareSimulateCrash)
