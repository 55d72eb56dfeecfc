#include "sharing/remotecontroloperations.h"

#include "session/pendingfeature.h"
#include "session/plixconference.h"

RemoteControlOperations::RemoteControlOperations(PlixConference *controller) : QObject(controller) {}

void RemoteControlOperations::remoteCtrlInit(pConferenceInfo, QMap<QString, QString>, bool) {
  logPendingFeature("RemoteControlOperations::remoteCtrlInit");
}

void RemoteControlOperations::remoteCtrlUnInit(bool) {
  logPendingFeature("RemoteControlOperations::remoteCtrlUnInit");
}
