#include "video/cameracaptureoperations.h"

#include "shell/pendingfeature.h"

CameraCaptureOperations::CameraCaptureOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
}

void CameraCaptureOperations::CameraCaptureInit(pConferenceInfo, QString, QMap<QString, QString>, int, CameraRole, SendMode) {
  logPendingFeature(TRACE_FUNCTION);
}

void CameraCaptureOperations::CameraCaptureStop(bool) { logPendingFeature(TRACE_FUNCTION); }

void CameraCaptureOperations::CameraCaptureConfiguration(int, pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature(TRACE_FUNCTION);
}

void CameraCaptureOperations::updateCameraSelection() {
  logPendingFeature(TRACE_FUNCTION);
}

const CameraInfo *CameraCaptureOperations::CameraCaptureAvailableDevices(int &count) {
  logPendingFeature(TRACE_FUNCTION);
  count = 0;
  return nullptr;
}
