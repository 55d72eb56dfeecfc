/*
 * Registers the engine's records with Qt so that queued signals can carry them, and turns
 * screen-share event codes into names for the trace log.
 */
#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"

void registerEngineMetaTypes() {
  qRegisterMetaType<ServerResponse>("ServerResponse");
  qRegisterMetaType<IDPResponse>("IDPResponse");
  qRegisterMetaType<SSOUser>("SSOUser");
  qRegisterMetaType<VOIPConfig>("VOIPConfig");
  qRegisterMetaType<CtrlIntrptMessage>("CtrlIntrptMessage");
  qRegisterMetaType<PresenterRoleEvent>("PresenterRoleEvent");
  // A queued signal copies only this pointer, so the receiver sees the meeting record as it is on
  // delivery, not as it was when emitted.
  qRegisterMetaType<pConferenceInfo>("pConferenceInfo");
  qRegisterMetaType<MeetingStatistics>("MeetingStatistics");
  qRegisterMetaType<ScreenShareStatistics>("ScreenShareStatistics");
  qRegisterMetaType<PresenterRoleState>("PresenterRoleState");
  qRegisterMetaType<RemoteControlState>("RemoteControlState");
}

// The names are string literals, so the caller never frees them. It must test for null before
// printing.
const char *screenShareEventName(int eventCode) {
  switch (eventCode) {
    case CAMERA_CAPTURE_FAILED: return "CAMERA_CAPTURE_FAILED";
    case SCREEN_CAPTURE_FAILED: return "SCREEN_CAPTURE_FAILED";
    case SERVER_PERMISSION_DENIED: return "SERVER_PERMISSION_DENIED";
    case HEADER_SEND_FAILED: return "HEADER_SEND_FAILED";
    case SERVER_CONNECTION_ERROR: return "SERVER_CONNECTION_ERROR";
    case PROXY_AUTH_INFO: return "PROXY_AUTH_INFO";
    default: return nullptr;
  }
}
