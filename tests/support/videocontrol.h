#pragma once

#include <QLibrary>

#include "engine/quorvantis_videocontrol.h"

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
