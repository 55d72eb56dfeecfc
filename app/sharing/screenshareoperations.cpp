#include "sharing/screenshareoperations.h"

#include "shell/pendingfeature.h"

ScreenShareOperations::ScreenShareOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
}

void ScreenShareOperations::ScreenShareInit(pConferenceInfo, QMap<QString, QString>, QString) {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenShareOperations::ScreenShareStop() { logPendingFeature(TRACE_FUNCTION); }

void ScreenShareOperations::ScreenSharePause() { logPendingFeature(TRACE_FUNCTION); }

void ScreenShareOperations::ScreenShareResume() { logPendingFeature(TRACE_FUNCTION); }

void ScreenShareOperations::ScreenShareConfiguration(int, pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenShareOperations::ScreenShareSetAppHideState(AppHideState) {
  logPendingFeature(TRACE_FUNCTION);
}

bool ScreenShareOperations::isSharedMonitorConnected() { return false; }

void ScreenShareOperations::SimulateLibraryCrash() {
  logPendingFeature(TRACE_FUNCTION);
}
