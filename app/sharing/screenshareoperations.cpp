#include "sharing/screenshareoperations.h"

#include "shell/pendingfeature.h"

ScreenShareOperations::ScreenShareOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
}

void ScreenShareOperations::ScreenShareInit(pConferenceInfo, QMap<QString, QString>, QString) {
  logPendingFeature("ScreenShareOperations::ScreenShareInit");
}

void ScreenShareOperations::ScreenShareStop() { logPendingFeature("ScreenShareOperations::ScreenShareStop"); }

void ScreenShareOperations::ScreenSharePause() { logPendingFeature("ScreenShareOperations::ScreenSharePause"); }

void ScreenShareOperations::ScreenShareResume() { logPendingFeature("ScreenShareOperations::ScreenShareResume"); }

void ScreenShareOperations::ScreenShareConfiguration(int, pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature("ScreenShareOperations::ScreenShareConfiguration");
}

void ScreenShareOperations::ScreenShareSetAppHideState(int) {
  logPendingFeature("ScreenShareOperations::ScreenShareSetAppHideState");
}

bool ScreenShareOperations::isSharedMonitorConnected() { return false; }

void ScreenShareOperations::SimulateLibraryCrash() {
  logPendingFeature("ScreenShareOperations::SimulateLibraryCrash");
}
