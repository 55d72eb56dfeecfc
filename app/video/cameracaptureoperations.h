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
  // Which of the two cameras a capture is.
  enum CameraRole { ePreviewCamera = 0, eMeetingCamera = 1 };
  // Where the frames go: only to the local view, or to the meeting too.
  enum SendMode { eSendLocalOnly = 0, eSendToMeeting = 1 };
  // The parts a reconfiguration renews; combined as flags.
  enum ConfigurationPart {
    eConfigKeyFrame = 1,
    eConfigProxy = 2,
    eConfigTokens = 4,
    eConfigCameraIds = 8,
    eConfigStreamId = 32,
    eConfigBackground = 64,
  };

  explicit CameraCaptureOperations(QObject *controller);

  void CameraCaptureInit(pConferenceInfo info, QString videoSessionId, QMap<QString, QString> tokens,
                         int ownParticipantId, CameraRole role, SendMode sendMode);
  void CameraCaptureStop(bool waitForStop);
  // Reconfigures the running camera for the parts named by the flags (a
  // combination of ConfigurationPart values).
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
