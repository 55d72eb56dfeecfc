#include "sharing/remotecontroloperations.h"

#include "shell/pendingfeature.h"

RemoteControlOperations::RemoteControlOperations(QObject *controller) : QObject(controller) {}

void RemoteControlOperations::remoteCtrlInit(pConferenceInfo, QMap<QString, QString>, bool) {
  logPendingFeature("RemoteControlOperations::remoteCtrlInit");
}

void RemoteControlOperations::remoteCtrlUnInit(bool) {
  logPendingFeature("RemoteControlOperations::remoteCtrlUnInit");
}
