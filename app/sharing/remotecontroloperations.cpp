#include "sharing/remotecontroloperations.h"

#include "shell/pendingfeature.h"

RemoteControlOperations::RemoteControlOperations(QObject *controller) : QObject(controller) {}

void RemoteControlOperations::remoteCtrlInit(pConferenceInfo, QMap<QString, QString>, bool) {
  logPendingFeature(TRACE_FUNCTION);
}

void RemoteControlOperations::remoteCtrlUnInit(bool) {
  logPendingFeature(TRACE_FUNCTION);
}
