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
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenViewerOperations::ScreenViewerUnInit() { logPendingFeature(TRACE_FUNCTION); }

void ScreenViewerOperations::ScreenViewerReSubscribe() {
  logPendingFeature(TRACE_FUNCTION);
}

bool ScreenViewerOperations::hasFrame() { return false; }

bool ScreenViewerOperations::popFrame(RGBFrame &frame) {
  frame = RGBFrame();
  return false;
}

void ScreenViewerOperations::ScreenViewerLoggingStart(int, QString) {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenViewerOperations::ScreenViewerChangeProxySetting() {
  logPendingFeature(TRACE_FUNCTION);
}

void ScreenViewerOperations::ScreenViewerChangeAuthToken(pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature(TRACE_FUNCTION);
}
