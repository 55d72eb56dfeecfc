#include "records/enginemetatypes.h"

void registerEngineMetaTypes() {
  qRegisterMetaType<ServerResponse>("ServerResponse");
  qRegisterMetaType<IDPResponse>("IDPResponse");
  qRegisterMetaType<SSOUser>("SSOUser");
  qRegisterMetaType<VOIPConfig>("VOIPConfig");
  qRegisterMetaType<CtrlIntrptMessage>("CtrlIntrptMessage");
  qRegisterMetaType<PresenterRoleEvent>("PresenterRoleEvent");
  qRegisterMetaType<pConferenceInfo>("pConferenceInfo");
  qRegisterMetaType<MeetingStatistics>("MeetingStatistics");
  qRegisterMetaType<ScreenShareStatistics>("ScreenShareStatistics");
  qRegisterMetaType<PresenterRoleState>("PresenterRoleState");
  qRegisterMetaType<RemoteControlState>("RemoteControlState");
}
