#pragma once

#include <QMetaType>

#include "engine/quorvantis_media.h"

// The event record that the engine hands to the screen-share and camera
// event callbacks (engine/quorvantis_media.h); the session controller
// interprets it.

// Event codes of ScreenShareMessage; other codes are ignored.
enum ScreenShareEventCode {
  CAMERA_CAPTURE_FAILED = -44,
  SCREEN_CAPTURE_FAILED = -43,
  SERVER_PERMISSION_DENIED = -42,
  HEADER_SEND_FAILED = -41,
  SERVER_CONNECTION_ERROR = -40,
  PROXY_AUTH_INFO = 40,
};

// The code's name as the trace log shows it ("CAMERA_CAPTURE_FAILED"); null
// for codes outside the list.
const char *screenShareEventName(int eventCode);

Q_DECLARE_METATYPE(ScreenShareMessage)
