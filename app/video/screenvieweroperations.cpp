#include "video/screenvieweroperations.h"

#include "shell/pendingfeature.h"

ScreenViewerOperations::ScreenViewerOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<MousePayload>("MousePayload");
  qRegisterMetaType<VPXPacketStatsData>("VPXPacketStatsData");
  qRegisterMetaType<MouseStatsData>("MouseStatsData");
  qRegisterMetaType<VPXDecoderStatsData>("VPXDecoderStatsData");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
  qRegisterMetaType<int64>("int64");
}

void ScreenViewerOperations::ScreenViewerInit(pConferenceInfo, QMap<QString, QString>, int, int, bool) {
  logPendingFeature("ScreenViewerOperations::ScreenViewerInit");
}

void ScreenViewerOperations::ScreenViewerUnInit() { logPendingFeature("ScreenViewerOperations::ScreenViewerUnInit"); }

void ScreenViewerOperations::ScreenViewerReSubscribe() {
  logPendingFeature("ScreenViewerOperations::ScreenViewerReSubscribe");
}

bool ScreenViewerOperations::hasFrame() { return false; }

bool ScreenViewerOperations::popFrame(RGBFrame &frame) {
  frame = RGBFrame();
  return false;
}

void ScreenViewerOperations::ScreenViewerLoggingStart(int, QString) {
  logPendingFeature("ScreenViewerOperations::ScreenViewerLoggingStart");
}

void ScreenViewerOperations::ScreenViewerChangeProxySetting() {
  logPendingFeature("ScreenViewerOperations::ScreenViewerChangeProxySetting");
}

void ScreenViewerOperations::ScreenViewerChangeAuthToken(pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature("ScreenViewerOperations::ScreenViewerChangeAuthToken");
}
