#pragma once

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"
#include "records/videorecords.h"

// One camera of the meeting as the session controller drives it: the camera
// sent to the meeting or the preview of the preferences. Not built yet:
// every operation only logs its entry and no camera is ever listed. GUI
// thread.
class CameraCaptureOperations : public QObject {
  Q_OBJECT
 public:
  explicit CameraCaptureOperations(QObject *controller);

  void CameraCaptureInit(pConferenceInfo info, QString videoSessionId, QMap<QString, QString> tokens,
                         int ownParticipantId, int sending, int mode);
  void CameraCaptureStop(bool waitForStop);
  // Reconfigures the running camera for the parts named by the flags (1 key
  // frame, 2 proxy, 4 channel tokens, 8 camera identifiers, 64 background).
  void CameraCaptureConfiguration(int flags, pConferenceInfo info, QMap<QString, QString> tokens);
  void updateCameraSelection();
  // The engine's camera records; count receives their number.
  const CameraInfo *CameraCaptureAvailableDevices(int &count);

 signals:
  void sig_cameraCaptureStarted(bool started);
  void sig_cameraCaptureStopped();
  void sig_displayLocalViewFrame(QSharedPointer<unsigned char> rgbFrame,
                                 QSharedPointer<unsigned char> rgbFrameWithoutBG, int width, int height);
  void sig_EventReceived(ScreenShareMessage message);
  void sig_StatsReceived(ScreenShareStatistics statistics);
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void sig_ProxyRequired(QString userName, QString password);
  void sig_handleInvalidCameraFormat();
};
