#pragma once

#include <QLibrary>

#include "engine/quorvantis_videocontrol.h"
#include "enginecontrol.h"
#include "testsupport.h"

// The engine's camera and viewer test controls, resolved from an engine
// library that EngineControl (or a test) has loaded.
struct VideoControl {
#define QV_VIDEO_CONTROL_POINTER(name) decltype(&::name) name = nullptr;
  QV_VIDEO_TEST_CONTROL_EXPORTS(QV_VIDEO_CONTROL_POINTER)
#undef QV_VIDEO_CONTROL_POINTER

  // False when a control is missing.
  bool resolve(QLibrary &library) {
    bool all = true;
#define QV_VIDEO_CONTROL_RESOLVE(name)                                          \
  name = reinterpret_cast<decltype(&::name)>(library.resolve(#name)); \
  all = all && name;
    QV_VIDEO_TEST_CONTROL_EXPORTS(QV_VIDEO_CONTROL_RESOLVE)
#undef QV_VIDEO_CONTROL_RESOLVE
    return all;
  }
};

namespace TestSupport {

// A sandbox program folder with the engine, its test controls loaded and
// the video controls resolved (initTestCase).
inline bool installVideoEngine(EngineControl &control, VideoControl &video) {
  return installEngine(makeProgramFolder()) && control.load() && video.resolve(control.library());
}

// Between two tests: nothing scripted, no stream running, and streams that
// deliver only what the test fires.
inline void startOverVideo(EngineControl &control, VideoControl &video) {
  control.qvstub_reset();
  video.qvstub_resetVideo();
  video.qvstub_setVideoFramePeriod(0);
}

}  // namespace TestSupport
