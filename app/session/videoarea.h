#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <functional>

#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"
#include "records/videorecords.h"

class CameraCaptureOperations;
class ScreenViewerOperations;

// Frame statistics of one received stream, kept for the statistics upload.
struct ViewerFrameStatistics {
  bool firstFramePending = true;
  QElapsedTimer sinceLastFrame;
  QElapsedTimer sinceFirstFrame;
  int frameCount = 0;
  int displayLatencySum = 0;

  // A frame arrived: the first one restarts the count, later ones add to it.
  void frameArrived();
};

// What the video area reads from and asks of the rest of the session.
struct VideoSessionContext {
  std::function<pConferenceInfo()> currentConferenceInfo;
  std::function<QMap<QString, QString>()> channelTokens;
  std::function<int()> ownParticipantId;
  // The identifier StartVideo gave for the own video.
  std::function<QString()> videoSessionId;
  std::function<bool()> isOwnVideoSent;
  std::function<void()> startOwnVideo;
  std::function<void()> stopOwnVideo;
  // Shows the proxy prompt (GUI thread) and returns when it has closed.
  std::function<void(QString userName, QString password)> promptForProxy;
};

// The session's camera and stream viewing: the meeting camera and the
// preview camera, the shared screen's viewer and one viewer per shown
// participant video, the frame statistics kept on them, and the camera's
// events. The session controller owns it and forwards its façade methods
// and signals.
//
// Threads: GUI thread only; frames and events arrive through queued
// connections from the engine's threads.
class VideoArea : public QObject {
  Q_OBJECT
 public:
  explicit VideoArea(VideoSessionContext session, QObject *parent = nullptr);
  ~VideoArea() override;

  CameraCaptureOperations *camera() const { return m_camera; }
  CameraCaptureOperations *previewCamera() const { return m_previewCamera; }
  ScreenViewerOperations *mainViewer() const { return m_mainViewer; }

  // --- Camera
  void cameraCaptureInit(int mode);
  void cameraPreviewCaptureInit(int mode);
  void cameraCaptureStop(bool waitForStop);
  void cameraPreviewCaptureStop(bool waitForStop);
  void cameraDeviceChanged();
  void changeBackgroundReplacementSettings();
  // One copy of each device record, in the engine's order. Any thread.
  QList<CameraInfo> getCameraList();
  // The name of the first camera whose identifier matches ignoring case;
  // "CAMERA_NOT_AVAILABLE" when none does.
  QString getCameraNameFromID(QString cameraId);
  QString getDefaultCameraName();
  int getCameraCount();
  void setStreamingCameraID(QString id);

  // --- Stream viewers
  void initializeViewer(pConferenceInfo info, int participantId);
  void uninitViewer();
  // False when the participant already has a viewer (running or closing).
  bool initializeRemoteVideoViewer(int participantId, int streamParam);
  void uninitRemoteVideoViewer(int participantId);
  void uninitAllRemoteVideoViewer();
  void screenViewerReconnect();
  // The participant's oldest waiting frame; false when there is none.
  bool fetchViewerFrame(int participantId, RGBFrame &frame);
  bool hasRemoteVideoViewer(int participantId) const { return m_participantViewers.contains(participantId); }

  // --- Frame statistics
  void frameDisplayed(int participant);
  const ViewerFrameStatistics &mainViewerStatistics() const { return m_mainViewerStatistics; }
  // A new meeting counts the shared screen's frames afresh.
  void resetMainViewerStatistics() { m_mainViewerStatistics = ViewerFrameStatistics(); }
  const QMap<int, ViewerFrameStatistics> &participantStatistics() const { return m_participantStatistics; }
  // The participant's frame statistics, forgotten here: frames that follow
  // are no longer counted (empty statistics when there were none).
  ViewerFrameStatistics takeParticipantStatistics(int participantId) {
    return m_participantStatistics.take(participantId);
  }
  // A participant viewer that is no longer running reports no more statistics.
  void detachStatisticsOfStoppedViewer(int participantId);

 public slots:
  void on_displayFrame(QSharedPointer<unsigned char> frame, int width, int height);
  void on_displayRemoteViewFrame(int participant, QSharedPointer<unsigned char> frame, int width, int height,
                                 int64 timestamp);
  void on_viewerInitComplete();
  void on_screenShareViewerUninitComplete(int participantId, bool participantVideo);
  void on_cameraCaptureEvents(ScreenShareMessage message);

 signals:
  void sig_displayViewerFrames(QSharedPointer<unsigned char> frame, int width, int height);
  void sig_displayRemoteView(int participant, QSharedPointer<unsigned char> frame, int width, int height,
                             int64 timestamp);
  void sig_uploadVideoReceiveStatistics(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                        VPXDecoderStatsData decoderStats, int participantId, int streamParameter);
  void sig_cameraCaptureError(QString errorText);
  void sig_tokenFailed();
  void sig_displayAlertVideoError();
  void sig_displayAnimation();

 private:
  void stopParticipantViewer(int participantId, ScreenViewerOperations *viewer);

  VideoSessionContext m_session;
  CameraCaptureOperations *m_camera;
  CameraCaptureOperations *m_previewCamera;
  ScreenViewerOperations *m_mainViewer;
  QMap<int, ScreenViewerOperations *> m_participantViewers;
  ViewerFrameStatistics m_mainViewerStatistics;
  QMap<int, ViewerFrameStatistics> m_participantStatistics;
};
