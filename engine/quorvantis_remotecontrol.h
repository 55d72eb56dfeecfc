#pragma once

// The remote-control event channel of the engine library "quorvantis": the
// input of the controlling participant carried to the controlled computer.
// One channel per process; entry points resolved by name (decltype(&Name)
// gives the pointer type), called on pool threads of the program.

#include <cstdint>
#include <string>

#include "engine/quorvantis_abi.h"

#if defined(QUORVANTIS_BUILDING_ENGINE)
#define QV_REMOTE_API __attribute__((visibility("default")))
#else
#define QV_REMOTE_API
#endif

// One input event; a wire record of 56 bytes exchanged by value.
struct RemoteCtrlEvents {
  int32_t x = 0;  // in the shared picture, from its left edge (0 for keys)
  int32_t y = 0;  // from its top edge (0 for keys)
  char key[32] = {};  // key name, NUL-terminated; all zero for mouse events
  int32_t source = 0;  // 0 keyboard, 1 mouse
  int32_t type = 0;    // RemoteCtrlEventType
  int64_t timestamp = 0;
};
static_assert(sizeof(RemoteCtrlEvents) == 56, "RemoteCtrlEvents is a 56-byte wire record");

enum RemoteCtrlEventType : int32_t {
  MOUSECLICK = 0,
  MOUSEDOUBLECLICK = 1,
  MOUSERIGHTCLICK = 2,
  MOUSEUP = 3,
  MOUSEDOWN = 4,
  MOUSEMOVESTOP = 5,
  MOUSEMOVE = 6,
  KEYDOWN = 7,
  KEYUP = 8,
  KEYPRESS = 9,
};

// An error of the channel (48 bytes).
struct RemoteCtrlAPIResponse {
  int32_t httpStatus = 0;
  int64_t value = 0;
  char text[24] = {};
  int32_t errorKind = 0;  // 17 sent, 18 send failed, 19 download failed
};

// The channel's statistics, passed on unread (40 bytes).
struct RemoteCtrlStatistics {
  int32_t value[8] = {};
  int64_t total = 0;
};

typedef void (*RemoteCtrlHttpErrorCallback)(void *userData, const RemoteCtrlAPIResponse *response, char *credentials);
typedef void (*RemoteCtrlEventCallback)(void *userData, RemoteCtrlEvents event);
typedef void (*RemoteCtrlStatsCallback)(void *userData, RemoteCtrlStatistics statistics);

// The channel's configuration: fourteen texts, then user data and callbacks.
struct RemoteCtrlConfig {
  std::string displayName;
  std::string userId;
  std::string meetingId;
  std::string participantNumber;
  std::string remoteControlText;  // the remote-control session of the meeting
  std::string channelText[8];     // the messaging channel's texts 1, 3, 4, 5, 9, 6, 7 and 8
  std::string certificatePath;
  void *userData = nullptr;
  RemoteCtrlHttpErrorCallback onHttpError = nullptr;
  RemoteCtrlEventCallback onEvent = nullptr;  // null: this side only sends
  RemoteCtrlStatsCallback onStatistics = nullptr;
};

extern "C" {

QV_REMOTE_API void RemoteCtrlInit(const RemoteCtrlConfig &config, const RestProxySetting &proxy, bool receive);
QV_REMOTE_API void RemoteCtrlUnInit(bool receive);
QV_REMOTE_API ServerResponse *RemoteCtrlSendKeyMousePressEvent(RemoteCtrlEvents event);
QV_REMOTE_API ServerResponse *RemoteCtrlSendMouseMoveEvent(RemoteCtrlEvents event);

// Test control: queues an event of the controlling side for the receiving
// channel, delivered in order on the channel's engine thread; 1 when a
// receiving channel is open.
QV_REMOTE_API int qvstub_fireRemoteCtrlEvent(const RemoteCtrlEvents *event);
// Queues a call of the channel's error callback the same way; 1 when one is open.
QV_REMOTE_API int qvstub_fireRemoteCtrlHttpError(int httpStatus, int errorKind);

}  // extern "C"

#define QV_REMOTE_CONTROL_ENTRY_POINTS(X) \
  X(RemoteCtrlInit) X(RemoteCtrlUnInit) X(RemoteCtrlSendKeyMousePressEvent) X(RemoteCtrlSendMouseMoveEvent)
