#pragma once

#include <QLibrary>

#include "engine/quorvantis_screensharecontrol.h"

// The engine's screen-share test controls, resolved from an engine library
// that EngineControl (or a test) has loaded.
struct ScreenShareControl {
#define QV_SHARE_CONTROL_POINTER(name) decltype(&::name) name = nullptr;
  QV_SCREEN_SHARE_TEST_CONTROL_EXPORTS(QV_SHARE_CONTROL_POINTER)
#undef QV_SHARE_CONTROL_POINTER

  // False when a control is missing.
  bool resolve(QLibrary &library) {
    bool all = true;
#define QV_SHARE_CONTROL_RESOLVE(name)                                  \
  name = reinterpret_cast<decltype(&::name)>(library.resolve(#name)); \
  all = all && name;
    QV_SCREEN_SHARE_TEST_CONTROL_EXPORTS(QV_SHARE_CONTROL_RESOLVE)
#undef QV_SHARE_CONTROL_RESOLVE
    return all;
  }
};
