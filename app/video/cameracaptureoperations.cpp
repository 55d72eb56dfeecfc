#include "video/cameracaptureoperations.h"

#include "shell/pendingfeature.h"

CameraCaptureOperations::CameraCaptureOperations(QObject *) : QObject(nullptr) {
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
}

void CameraCaptureOperations::CameraCaptureInit(pConferenceInfo, QString, QMap<QString, QString>, int, int, int) {
  logPendingFeature("CameraCaptureOperations::CameraCaptureInit");
}

void CameraCaptureOperations::CameraCaptureStop(bool) { logPendingFeature("CameraCaptureOperations::CameraCaptureStop"); }

void CameraCaptureOperations::CameraCaptureConfiguration(int, pConferenceInfo, QMap<QString, QString>) {
  logPendingFeature("CameraCaptureOperations::CameraCaptureConfiguration");
}

void CameraCaptureOperations::updateCameraSelection() {
  logPendingFeature("CameraCaptureOperations::updateCameraSelection");
}

const CameraInfo *CameraCaptureOperations::CameraCaptureAvailableDevices(int &count) {
  logPendingFeature("CameraCaptureOperations::CameraCaptureAvailableDevices");
  count = 0;
  return nullptr;
}
