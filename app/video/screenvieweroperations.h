#pragma once

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "records/enginemetatypes.h"
#include "records/videorecords.h"

// The receiver of one stream of the meeting (the shared screen or one
// participant's camera), as the session controller drives it. Not built
// yet: every operation only logs its entry and no frame ever arrives. GUI
// thread.
class ScreenViewerOperations : public QObject {
  Q_OBJECT
 public:
  explicit ScreenViewerOperations(QObject *controller);

  void ScreenViewerInit(pConferenceInfo info, QMap<QString, QString> tokens, int viewerIndex, int streamParameter,
                        bool isVideoViewer);
  void ScreenViewerUnInit();
  void ScreenViewerReSubscribe();
  bool hasFrame();
  // Takes the oldest queued frame; false when there is none.
  bool popFrame(RGBFrame &frame);
  void ScreenViewerLoggingStart(int severity, QString logFilePath);
  void ScreenViewerChangeProxySetting();
  void ScreenViewerChangeAuthToken(pConferenceInfo info, QMap<QString, QString> tokens);

  // Set and cleared by the controller only.
  bool isActive = false;

 signals:
  void sig_viewerInitComplete();
  void sig_displayFrame(QSharedPointer<unsigned char> frame, int width, int height);
  void sig_displayVideoFrame(int viewerIndex, QSharedPointer<unsigned char> frame, int width, int height,
                             int64 timestamp);
  void sig_screenShareViewerUninitComplete(int viewerIndex, bool isVideoViewer);
  void sig_mousePayload(MousePayload payload);
  void sig_uploadViewerStatistics(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                  VPXDecoderStatsData decoderStats);
  void sig_uploadVideoReceiveStatistics(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                        VPXDecoderStatsData decoderStats, int viewerIndex, int streamParameter);
  // Engine thread, HTTP 407: the refused proxy user name and password.
  void sig_ProxyRequired(QString userName, QString password);
  // Engine thread: any other HTTP error of the viewer.
  void sig_HTTPError(int httpStatus);
};
