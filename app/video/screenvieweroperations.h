#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>
#include <optional>

#include "records/enginemetatypes.h"
#include "records/videorecords.h"

class ScreenViewer;

// The receiver of one stream of the meeting (the presenter's shared screen
// or one participant's camera), as the session controller drives it: it
// builds the engine's records for the stream, starts and stops the engine's
// viewer, and carries the engine's frames, pointer positions and statistics
// to the GUI thread. The shared screen's frames are pushed (sig_displayFrame);
// a participant's frames wait in a bounded queue until the video window
// takes them (hasFrame / popFrame).
//
// Threads: construction, every operation and all slots on the GUI thread;
// the engine callbacks on engine threads. Nothing here waits on the GUI
// thread for the engine's init or uninit (the engine may raise a proxy
// prompt inside them, which needs this thread): a start asked for while one
// of them runs follows when it is done, and the destructor leaves what the
// engine still uses (the binding, the records, the frame queue) to the
// engine's calls under way, closing an open stream on a pool thread.
class ScreenViewerOperations : public QObject {
  Q_OBJECT
 public:
  static constexpr int kInitialFrameQueueLimit = 5;

  explicit ScreenViewerOperations(QObject *controller);
  ~ScreenViewerOperations() override;

  void ScreenViewerInit(pConferenceInfo meeting, QMap<QString, QString> tokenMap, int viewerIndex,
                        int streamParameter, bool isVideoViewer);
  void ScreenViewerUnInit();
  void ScreenViewerReSubscribe();
  void ScreenViewerChangeProxySetting();
  void ScreenViewerChangeAuthToken(pConferenceInfo meeting, QMap<QString, QString> tokenMap);
  void ScreenViewerLoggingStart(int severity, QString path);
  bool hasFrame();
  // Takes the oldest queued frame; false (and an empty frame) when there is none.
  bool popFrame(RGBFrame &out);
  void cleanupLibConfig();

  int frameQueueBound() const;
  const ScreenViewerConfig &viewerConfiguration() const;
  const ViewerAuthTokens &viewerAuthTokens() const;

  // Set and cleared by the session controller only.
  bool isActive = false;

 signals:
  // Engine thread, HTTP 407: the user name and password the engine last used.
  void sig_ProxyRequired(QString userName, QString password);
  // Engine thread: any other HTTP error of the viewer.
  void sig_HTTPError(int httpStatus);
  void sig_RGBFrameReceived();
  void sig_WebMPacketReceived(unsigned char *pWebMBuffer, int bufferLength, bool isHeaderPacket,
                              int64 packetTimestamp);
  void sig_displayFrame(QSharedPointer<unsigned char> frame, int width, int height);
  void sig_displayVideoFrame(int viewerIndex, QSharedPointer<unsigned char> frame, int width, int height,
                             int64 timestamp);
  void sig_viewerInitComplete();
  void sig_screenShareViewerUninitComplete(int viewerIndex, bool isVideoViewer);
  void sig_mousePayloadReceived(MousePayload payload);
  void sig_mousePayload(MousePayload payload);
  void sig_screenShareViewerStats(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                  VPXDecoderStatsData decoderStats);
  void sig_uploadViewerStatistics(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                  VPXDecoderStatsData decoderStats);
  void sig_uploadVideoReceiveStatistics(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                        VPXDecoderStatsData decoderStats, int viewerIndex, int streamParameter);

 public slots:
  void OnComplete_ScreenViewerInit();
  void OnComplete_ScreenViewerUnInit();
  void OnComplete_ScreenViewerReSubscribe();
  void OnComplete_ScreenViewerGenerateKeyFrame();
  void onMousePayloadReceived(MousePayload payload);
  void OnRGBFrameReceived();
  void OnWebMPacketReceived(unsigned char *pWebMBuffer, int bufferLength, bool isHeaderPacket,
                            int64 packetTimestamp);
  void on_screenShareViewerStats(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                 VPXDecoderStatsData decoderStats);

 private:
  // Engine callbacks (engine threads); userData is the controller.
  static void httpErrorCallback(void *userData, int *httpStatus, char *credentials);
  static void frameCallback(void *userData, const unsigned char *pixels, int width, int height, int64_t timestamp,
                            int, int, int);
  static void webmPacketCallback(void *userData, int, int, int, int, int, int);
  static void mouseCallback(void *userData, const MousePayload *payload);
  static void statisticsCallback(void *userData, int, const VPXPacketStatsData *packet, const MouseStatsData *mouse,
                                 const VPXDecoderStatsData *decoder, int);

  // What the engine reaches (screenvieweroperations.cpp).
  struct EngineSide;
  // A start asked for while the engine's init or uninit ran.
  struct PendingInit {
    ConferenceInfo meeting;
    int viewerIndex = 0;
    int streamParameter = -1;
    bool isVideoViewer = false;
  };

  void startInit(const PendingInit &request);
  void startUnInit();
  bool engineCallRunning() const;
  void fillChannels(const ConferenceInfo &meeting);

  // Shared with the engine's calls under way; the callbacks' user data.
  std::shared_ptr<EngineSide> side;
  QFutureWatcher<void> *initWatcher = nullptr;
  QFutureWatcher<void> *unInitWatcher = nullptr;
  QFutureWatcher<void> *reSubscribeWatcher = nullptr;
  QFutureWatcher<void> *keyFrameWatcher = nullptr;
  int viewerIndex = 0;
  bool isVideoViewer = false;
  int streamParameter = -1;
  // The stop asked for before the engine's init returned; carried out with
  // the handle that init gives.
  bool unInitPending = false;
  std::optional<PendingInit> pendingInit;
  // The engine was given a stream to open and not told to close it.
  bool streamOpen = false;
};
