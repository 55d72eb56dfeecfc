#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include "records/enginemetatypes.h"
#include "records/screensharemessage.h"
#include "records/videorecords.h"
#include "video/cameracapture.h"
#include "video/capturechanges.h"

class ConfigFileParser;
class KeyFrameChannel;
class QTimer;

// One local frame of the preview queues: width x height pixels of 4 bytes.
struct LocalViewFrame {
  QSharedPointer<unsigned char> pixels;
  int width = 0;
  int height = 0;
  eColorFormat format = eColorFormatRGBA32;
};

// One camera capture session of the engine, as the session controller drives
// it: the camera sent to the meeting (isMeetingCamera 1, camera from
// "StreamingCameraID") or the preview of the preferences (0,
// "PreviewCameraID"). It builds the engine's capture configuration, starts
// and stops the capture under guards, applies run-time changes, answers the
// viewers' key-frame requests on its own channel and carries the engine's
// local frames to the GUI thread through two bounded queues.
//
// Threads: construction, every public method (except the engine callbacks
// and CameraCaptureAvailableDevices, which may run on a pool thread) and all
// slots on the GUI thread. The engine callbacks run on engine threads and
// touch only the frame queues (under frameQueueMutex) and the error-text
// store (under its own mutex).
class CameraCaptureOperations : public QObject {
  Q_OBJECT
 public:
  // Which of the two cameras a capture is.
  enum CameraRole { ePreviewCamera = 0, eMeetingCamera = 1 };
  // Where the frames go: only to the local view, or to the meeting too.
  enum SendMode { eSendLocalOnly = 0, eSendToMeeting = 1 };
  // The parts a reconfiguration renews; combined as flags.
  enum ConfigurationPart {
    eConfigKeyFrame = kRuntimeKeyFrame,
    eConfigProxy = kRuntimeProxy,
    eConfigTokens = kRuntimeTokens,
    eConfigCameraIds = kRuntimeCamera,
    eConfigStreamId = kRuntimeStreamId,
    eConfigBackground = kRuntimeBackground,
  };
  // Local frames waiting for the GUI thread, per queue.
  static constexpr int kFrameQueueLimit = 5;

  explicit CameraCaptureOperations(QObject *controller);
  ~CameraCaptureOperations() override;

  // Starts the capture (guards: a running stop makes it wait in 100 ms
  // steps; a running capture only changes its send mode; a running init
  // refuses it).
  void CameraCaptureInit(pConferenceInfo info, QString streamIdText, QMap<QString, QString> tokenMap,
                         int participantId, CameraRole isMeetingCamera, SendMode sendMode);
  // Stops the capture; with wait true the GUI thread blocks until the
  // engine's stop call has returned.
  void CameraCaptureStop(bool wait);
  // Hands the engine the parts of the run-time record named by flags (1 key
  // frame, 2 proxy, 4 channel tokens, 8 camera, 32 stream identifier, 64
  // background); info and tokenMap are read for flag 4 only.
  void CameraCaptureConfiguration(int flags, pConferenceInfo info, QMap<QString, QString> tokenMap);
  void updateCameraSelection();
  // The engine's camera records (they stay the engine's). Any thread.
  const CameraInfo *CameraCaptureAvailableDevices(int *count);
  void getKeyFrameEventsRESTAPIHandle(pConferenceInfo info, QMap<QString, QString> tokenMap, int participantId);

  // Range check of the integer configuration keys: false and the key's name
  // followed by "," appended to invalidConfigKeys when outside the range;
  // false without appending for unknown keys.
  bool validateConfigValue(QString key, int value);
  // Crops the image centred to width x height, writes it as PNG to the
  // per-user background folder and returns that path; empty when the image
  // is not a picture the background takes or the size is empty. Scaling a
  // picture can take long: the engine tasks run it on their own thread, just
  // before they hand the configuration to the engine.
  //
  // The cut is exactly the frame: the engine places the picture behind the
  // person at the frame's size (the record gives it width and height), and
  // the settings preview shows the same centred cut. A copy running from the
  // centring offsets to the picture's right and bottom edges (373 x 240 of a
  // 1280 x 720 picture scaled for 320 x 240) would be wider than the frame
  // by the left offset: fitted to the frame, the sent background would be
  // squeezed and shifted against what the preview showed.
  static QString prepareBackgroundImage(QString imagePath, int width, int height);
  // Releases every buffer and array of both engine records.
  void releaseEngineRecords();
  void releaseRuntimeRecord();

  // Read-only views for the session controller and tests.
  const ScreenShareConfig &captureConfiguration() const { return *captureConfig; }
  const ScreenShareRuntimeConfig &runtimeConfiguration() const { return *runtimeConfig; }
  QString rejectedConfigKeys() const { return invalidConfigKeys; }
  bool isCaptureRunning() const { return isRunning; }
  bool isCaptureStopping() const { return isStopInProgress; }
  // The key-frame channel's engine handle, 0 before the first start.
  int keyFrameChannelHandle() const;

 signals:
  void sig_cameraCaptureStarted(bool started);
  void sig_cameraCaptureStopped();
  void sig_cameraCapturePaused();
  void sig_cameraCaptureResumed();
  void sig_cameraCaptureConfigured();
  void sig_cameraCaptureInvalidConfig(QString invalidKeys);
  void sig_displayLocalViewFrame(QSharedPointer<unsigned char> rgbFrame,
                                 QSharedPointer<unsigned char> rgbFrameWithoutBG, int width, int height);
  void sig_handleInvalidCameraFormat();
  // Internal: the frame callback queued a frame (engine thread).
  void sig_LocalViewFrameReceived();
  // Engine thread, connected blocking queued: the engine asks for proxy
  // credentials; when the emission returns the stored proxy holds the answer.
  void sig_ProxyRequired(QString userName, QString password);
  void sig_StatsReceived(ScreenShareStatistics statistics);
  void sig_EventReceived(ScreenShareMessage message);
  // Internal: the frame callback saw another format (engine thread).
  void sig_InvalidCameraFormatReceived();

 private slots:
  void checkStopAndInitCamera();
  void onBGSwtichGPUTimerExpired();

 public slots:
  virtual void OnComplete_CameraCaptureInit();
  virtual void OnComplete_CameraCaptureStart();
  virtual void OnComplete_CameraCapturePause();
  virtual void OnComplete_CameraCaptureResume();
  virtual void OnComplete_CameraCaptureStop();
  virtual void OnComplete_CameraCaptureConfigure();
  virtual void OnComplete_ListenKeyFrameEventsNodeStart();
  virtual void OnComplete_ListenKeyFrameEventsNodeStop();
  void OnLocalViewFrameReceived();
  void OnInvalidCameraFormatReceived();

 private:
  // Engine callbacks (engine threads); userData is the controller.
  static void eventCallback(void *userData, const ScreenShareMessage *message);
  static void proxyCallback(void *userData, ProxyCredentialRequest *request);
  static void statisticsCallback(void *userData, ScreenShareStatistics statistics);
  static void frameCallback(void *userData, const unsigned char *frame, const unsigned char *frameWithoutBackground,
                            int width, int height, eColorFormat format);
  static void keyFrameRequestCallback(void *userData);
  static void keyFrameChannelHttpErrorCallback(void *userData, int httpStatus, char *credentials);
  // Asks the user through sig_ProxyRequired and writes the stored proxy
  // user name and password into the two 512-byte fields (engine thread).
  void answerProxyPrompt(const QString &userName, const QString &password, char *userField, char *passwordField);
  // The engine's error text, kept as long as the controller lives so that
  // the queued event never points into engine memory (engine thread).
  const char *keepErrorText(const char *text);

  // Record building (cameraconfiguration.cpp).
  void buildCaptureConfiguration(pConferenceInfo info, const QString &streamId, int participantId);
  void fillChannelArrays(const ConferenceInfo &info);
  void fillEncoderSettings(const ConferenceInfo &info);
  void fillRangeCheckedSettings(const ConferenceInfo &info);
  void fillProxy(bool &enabled, int &count, char **&hosts, char *&user, char *&password);
  void fillBackground();
  void fillRuntimeTokens(const ConferenceInfo &info, const QMap<QString, QString> &tokenMap);
  void fillRuntimeBackground();
  // The path the engine reads the prepared picture from, the picture left
  // to the next engine task to prepare (pendingBackground); empty, with an
  // error logged, when the file is not a picture the background takes.
  QString scheduleBackground(const QString &image, int width, int height);
  // Releases the capture record's buffers (not running: nothing reads them).
  void releaseCaptureRecord();
  int configValue(const char *key);
  int checkedConfigValue(const char *key, int fallback);
  int checkedValue(const char *key, int value, int fallback);
  // A frame or bit rate: its number when above 0 and in range, else -1
  // (the engine chooses); out of range it is reported as invalid.
  int checkedRate(const char *key, const QString &text);
  QString cameraIdentifierSetting() const;
  // The background type from the settings; flags a missing "/cache" folder
  // through gpuDisabled and starts the GPU re-check.
  int backgroundTypeSetting(bool &gpuDisabled);
  QString backgroundImageFile() const;
  void startGpuRecheck();
  void startCaptureInit();
  // An init or start task of the engine is under way.
  bool isStarting() const;
  void runEngineStop(bool wait);
  void stopTimer(QTimer *&timer);
  template <class Watcher>
  void finishWatcher(Watcher *&watcher);

  QObject *controller;
  CameraCapture *capture;
  KeyFrameChannel *keyFrameChannel = nullptr;
  QMutex frameQueueMutex;
  QList<LocalViewFrame> frameQueue;
  QList<LocalViewFrame> frameQueueWithoutBG;
  QMutex errorTextMutex;
  QSet<QByteArray> errorTexts;

  QFutureWatcher<bool> *initWatcher = nullptr;
  QFutureWatcher<void> *configureWatcher = nullptr;
  BackgroundJob pendingBackground;
  // Changes asked for while the engine applies one.
  CaptureChanges changes;
  QFutureWatcher<void> *startWatcher = nullptr;
  QFutureWatcher<void> *pauseWatcher = nullptr;
  QFutureWatcher<void> *resumeWatcher = nullptr;
  QFutureWatcher<void> *stopWatcher = nullptr;
  QFutureWatcher<void> *listenStartWatcher = nullptr;
  QFutureWatcher<void> *listenStopWatcher = nullptr;

  ScreenShareConfig *captureConfig;
  ScreenShareRuntimeConfig *runtimeConfig;
  QString invalidConfigKeys;
  ConfigFileParser *configParser = nullptr;

  bool isRunning = false;
  bool isStopInProgress = false;
  bool currentSendMode = false;
  QTimer *stopWaitTimer = nullptr;
  QTimer *gpuRecheckTimer = nullptr;

  // The arguments of the last CameraCaptureInit call, for its retry.
  pConferenceInfo conferenceInfo = nullptr;
  QString streamIdText;
  QMap<QString, QString> tokenMap;
  int participantId = 0;
  int isMeetingCamera = 1;
  int sendMode = 0;
  int activeIsMeetingCamera = 1;
};
