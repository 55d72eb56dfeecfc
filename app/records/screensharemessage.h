#pragma once

#include <QMetaType>

// The event record that the engine hands to the screen-share and camera
// event callbacks; the session controller interprets it. The error text
// belongs to the engine and is valid only while the event is handled.
struct ScreenShareMessage {
  int reserved = 0;
  int eventCode = 0;
  const char *errorText = nullptr;
  char proxyUser[512] = {};      // event PROXY_AUTH_INFO
  char proxyPassword[512] = {};  // event PROXY_AUTH_INFO
};

// Event codes of ScreenShareMessage; other codes are ignored.
enum ScreenShareEventCode {
  CAMERA_CAPTURE_FAILED = -44,
  SCREEN_CAPTURE_FAILED = -43,
  SERVER_PERMISSION_DENIED = -42,
  HEADER_SEND_FAILED = -41,
  SERVER_CONNECTION_ERROR = -40,
  PROXY_AUTH_INFO = 40,
};

Q_DECLARE_METATYPE(ScreenShareMessage)
