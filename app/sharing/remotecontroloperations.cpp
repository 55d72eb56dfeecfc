#include "sharing/remotecontroloperations.h"

#include "session/pendingfeature.h"
#include "session/plixconference.h"

RemoteControlOperations::RemoteControlOperations(PlixConference *controller) : QObject(controller) {}

void RemoteControlOperations::remoteCtrlInit(pConferenceInfo, QMap<QString, QString>, bool) {
  logPendingFeature(TRACE_FUNCTION);
}

void RemoteControlOperations::remoteCtrlUnInit(bool) {
  logPendingFeature(TRACE_FUNCTION);
}
