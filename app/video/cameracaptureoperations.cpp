/*
 * Drives one camera session through init, start, configure and stop, where each step is a pool
 * task whose completion slot decides the next. isRunning is set as soon as an init is requested
 * and isStopInProgress as soon as a stop is; the completions read both, so a stop asked for during
 * the start is carried out when that step ends. Engine callbacks arrive on other threads and hand
 * their data over through queued signals, a locked frame queue or a queued call. Watcher members
 * are null when no task of their kind is tracked.
 */
#include "video/cameracaptureoperations.h"

#include <QDir>
#include <QTimer>

#include <cstring>
#include <utility>

#include "shell/configfileparser.h"
#include "shell/networkinterface.h"
#include "shell/timings.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"
#include "video/cameracapture.h"
#include "video/channeltexts.h"
#include "video/videosettings.h"
#include "video/enginetext.h"
#include "video/keyframechannel.h"

CameraCaptureOperations::CameraCaptureOperations(QObject *controller)
    : QObject(nullptr),
      controller(controller),
      capture(new CameraCapture()),
      captureConfig(new ScreenShareConfig()),
      runtimeConfig(new ScreenShareRuntimeConfig()) {
  // Queued connections store copies of their arguments, which Qt can do by name only for
  // registered types.
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
  qRegisterMetaType<ScreenShareStatistics>("ScreenShareStatistics");
  qRegisterMetaType<eColorFormat>("eColorFormat");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
  capture->Init();
  // frameCallback emits this on an engine thread; the queued connection moves the work to this
  // object's thread, and the pixels wait in frameQueue meanwhile.
  connect(this, &CameraCaptureOperations::sig_LocalViewFrameReceived, this,
          &CameraCaptureOperations::OnLocalViewFrameReceived, Qt::QueuedConnection);
  connect(this, &CameraCaptureOperations::sig_InvalidCameraFormatReceived, this,
          &CameraCaptureOperations::OnInvalidCameraFormatReceived, Qt::QueuedConnection);
}

// The engine may still run a task of this controller or read its records:
// every task is waited for, and a running capture is stopped, before the
// records and the binding go. A stop asked for during the start (carried
// out by a completion that will never run now) is made here.
CameraCaptureOperations::~CameraCaptureOperations() {
  // Sampled before finish(stopWatcher) clears the pointer; read afterwards, it would be false and
  // a stop already made would be made again.
  const bool stopIssued = stopWatcher != nullptr;
  auto finish = [](auto *&watcher) {
    if (!watcher) return;
    watcher->waitForFinished();
    delete watcher;
    watcher = nullptr;
  };
  finish(initWatcher);
  finish(configureWatcher);
  finish(startWatcher);
  finish(pauseWatcher);
  finish(resumeWatcher);
  finish(stopWatcher);
  finish(listenStartWatcher);
  finish(listenStopWatcher);
  if (isRunning && !stopIssued) {
    QFutureWatcher<void> *stop = capture->runStop(this, ScreenShareCallbackInfo_s());
    // Without this, the completion slot could be called on an object that is being destroyed.
    stop->disconnect(this);
    stop->waitForFinished();
    delete stop;
  }
  delete keyFrameChannel;
  releaseEngineRecords();
  delete captureConfig;
  delete runtimeConfig;
  delete capture;
}

// Depending on the state, a call waits for a running stop, switches the mode of the running
// session, does nothing, or begins a new init. Success or failure of a new init is reported later
// through sig_cameraCaptureStarted.
void CameraCaptureOperations::CameraCaptureInit(pConferenceInfo info, QString streamIdText,
                                                QMap<QString, QString> tokenMap, int participantId,
                                                CameraRole isMeetingCamera, SendMode sendMode) {
  TRACE_LOG(LOG_SEVERITY_INFO, "CameraCaptureInit - %d %d", isRunning, isStopInProgress);
  // Stored before any branch, because checkStopAndInitCamera repeats the call from these members;
  // the latest request wins. sendMode is what was asked for, while currentSendMode is what the
  // engine is started with.
  this->sendMode = sendMode;
  this->participantId = participantId;
  conferenceInfo = info;
  this->tokenMap = tokenMap;
  this->streamIdText = streamIdText;
  this->isMeetingCamera = isMeetingCamera;

  if (isRunning) {
    if (isStopInProgress) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Camera Stop in Progress. Waiting...");
      // A further call during the same stop replaces the timer, so one retry is pending at a time
      // and its wait begins anew.
      stopTimer(stopWaitTimer);
      stopWaitTimer = new QTimer(this);
      stopWaitTimer->setSingleShot(true);
      connect(stopWaitTimer, &QTimer::timeout, this, &CameraCaptureOperations::checkStopAndInitCamera);
      stopWaitTimer->start(Timings::instance().cameraStopWaitMs);
      return;
    }
    // The session is kept and only the start is repeated. With currentSendMode false and sendMode
    // 1, the stream id change is requested first and runStart(true) follows; going back to 0 calls
    // runStart(false) alone.
    if (currentSendMode != bool(sendMode)) {
      TRACE_LOG(LOG_SEVERITY_INFO, "Camera Capture Streaming mode changed - Previous [%d] New [%d]",
                currentSendMode, sendMode);
      if (sendMode == 1) CameraCaptureConfiguration(kRuntimeStreamId, nullptr, {});
      currentSendMode = bool(sendMode);
      finishWatcher(startWatcher);
      startWatcher = capture->runStart(currentSendMode, this);
      return;
    }
    TRACE_LOG(LOG_SEVERITY_INFO, "Camera already running");
    return;
  }
  if (initWatcher && initWatcher->isRunning()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Camera init already in progress");
    return;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Camera Capture Initialization");
  getKeyFrameEventsRESTAPIHandle(info, tokenMap, participantId);
  currentSendMode = bool(sendMode);
  activeIsMeetingCamera = isMeetingCamera;
  // Set before the engine has done anything, so that a second call during the set-up does not
  // begin another init and a stop in that time is accepted.
  isRunning = true;
  buildCaptureConfiguration(info, streamIdText, participantId);
  startCaptureInit();
}

void CameraCaptureOperations::startCaptureInit() {
  if (!invalidConfigKeys.isEmpty()) emit sig_cameraCaptureInvalidConfig(invalidConfigKeys);
  finishWatcher(initWatcher);
  // The exchange leaves pendingBackground empty, so this picture job is handed to one init task
  // only.
  initWatcher =
      capture->runInit(*captureConfig, this, ScreenShareCallbackInfo_s(), std::exchange(pendingBackground, {}));
}

// With wait the calling thread blocks through set-up, start and stop; without it the stop may be
// left to a completion slot. Either way the flags are reset and sig_cameraCaptureStopped is sent
// only when the event loop delivers the completion.
void CameraCaptureOperations::CameraCaptureStop(bool wait) {
  TRACE_LOG(LOG_SEVERITY_INFO, "CameraCaptureStop");
  // Cancelled even when a stop is already under way: a retry left pending by CameraCaptureInit
  // would otherwise switch the camera on again after this stop.
  stopTimer(stopWaitTimer);
  stopTimer(gpuRecheckTimer);
  if (isStopInProgress) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Camera stop already in progress");
    return;
  }
  if (!isRunning) return;
  isStopInProgress = true;
  if (wait) {
    // The engine's set-up and start come first, so the stop has the handle
    // and nothing starts after it.
    if (initWatcher) initWatcher->waitForFinished();
    if (startWatcher) startWatcher->waitForFinished();
  } else if (isStarting()) {
    // Carried out by the completion of the set-up or start under way.
    TRACE_LOG(LOG_SEVERITY_INFO, "Camera stop waits for the start");
    return;
  }
  // After a waiting stop, the completions of the set-up and start are still to be delivered. They
  // find isStopInProgress and stopWatcher set, and so neither start the capture nor issue a second
  // stop.
  runEngineStop(wait);
}

bool CameraCaptureOperations::isStarting() const {
  // The init completion queues the start task before it returns, so a successful set-up leaves no
  // gap in which this thread could see neither task.
  return (initWatcher && !initWatcher->isFinished()) || (startWatcher && !startWatcher->isFinished());
}

void CameraCaptureOperations::runEngineStop(bool wait) {
  finishWatcher(stopWatcher);
  stopWatcher = capture->runStop(this, ScreenShareCallbackInfo_s());
  // Only the engine's stop is waited for; the end of the key frame listening runs on in the
  // background.
  if (wait) stopWatcher->waitForFinished();
  if (keyFrameChannel) {
    finishWatcher(listenStopWatcher);
    listenStopWatcher = keyFrameChannel->startListenKeyFrameEventsNodeStop(this, CallbackInfo_s());
  }
}

void CameraCaptureOperations::updateCameraSelection() { CameraCaptureConfiguration(kRuntimeCamera, nullptr, {}); }

const CameraInfo *CameraCaptureOperations::CameraCaptureAvailableDevices(int *count) {
  TRACE_LOG(LOG_SEVERITY_DEBUG, "CameraCaptureAvailableDevices");
  return capture->availableDevices(count);
}

void CameraCaptureOperations::getKeyFrameEventsRESTAPIHandle(pConferenceInfo info, QMap<QString, QString>,
                                                             int participantId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "getKeyFrameEventsRESTAPIHandle");
  // While a channel exists, further calls change nothing, so a restarted capture keeps using it.
  if (keyFrameChannel || !info) return;
  const MessagingChannelInfo *channel = ChannelTexts::keyFrameChannel(*info);
  RestHandleConfig rest;
  rest.serverUrl = ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL")
                       .toStdString();
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  rest.useProxy = proxy.hasProxy;
  rest.proxyHostPort = proxy.hostPort;
  rest.proxyUser = proxy.userName;
  rest.proxyPassword = proxy.password;
  rest.caFile = TrustedCertificates::bundlePath().toStdString();
  ChannelHandleConfig record;
  record.participantNumber = std::to_string(participantId);
  if (channel) {
    // The provider decides which texts are used: Firebase leaves both pubNub fields empty and
    // takes channelText from index 8, the others fill them from 5 and 4 and take channelText from
    // 9.
    const bool firebase = ChannelTexts::isFirebase(*channel);
    record.provider = ChannelTexts::text(*channel, 1);
    record.serviceAddress = ChannelTexts::text(*channel, 3);
    record.pubNubText4 = firebase ? std::string() : ChannelTexts::text(*channel, 5);
    record.pubNubText3 = firebase ? std::string() : ChannelTexts::text(*channel, 4);
    record.channelText = ChannelTexts::text(*channel, firebase ? 8 : 9);
  }
  record.meetingId = info->meetingId;
  record.meetingNumber = std::to_string(info->self.participantId);
  // The channel's callbacks get this raw pointer back, so the controller has to outlive the
  // channel; the destructor deletes the channel itself.
  record.userData = this;
  record.onHttpError = &CameraCaptureOperations::keyFrameChannelHttpErrorCallback;
  record.onKeyFrameRequest = &CameraCaptureOperations::keyFrameRequestCallback;
  keyFrameChannel = new KeyFrameChannel();
  keyFrameChannel->initKeyFrameRequestChannel(rest, record);
}

int CameraCaptureOperations::keyFrameChannelHandle() const {
  return keyFrameChannel ? keyFrameChannel->handle() : 0;
}

// If the stop is still running, CameraCaptureInit arms a new timer, so this repeats until the stop
// has completed. Then isRunning is false and the same call begins a fresh init.
void CameraCaptureOperations::checkStopAndInitCamera() {
  TRACE_LOG(LOG_SEVERITY_INFO, "checkStopAndInitCamera");
  stopTimer(stopWaitTimer);
  CameraCaptureInit(conferenceInfo, streamIdText, tokenMap, participantId, CameraRole(isMeetingCamera),
                    SendMode(sendMode));
}

void CameraCaptureOperations::onBGSwtichGPUTimerExpired() {
  TRACE_LOG(LOG_SEVERITY_INFO, "onBGSwtichGPUTimerExpired");
  // Polls without a limit until the folder exists, then ends the timer and requests the background
  // change once. CameraCaptureStop also ends the polling.
  if (!QDir(VideoSettings::gpuCacheFolder()).exists()) {
    gpuRecheckTimer->start(Timings::instance().cameraGpuRecheckMs);
    return;
  }
  stopTimer(gpuRecheckTimer);
  CameraCaptureConfiguration(kRuntimeBackground, nullptr, {});
}

void CameraCaptureOperations::startGpuRecheck() {
  // A check already under way keeps its schedule; calling again neither adds a timer nor postpones
  // the next check.
  if (gpuRecheckTimer) return;
  gpuRecheckTimer = new QTimer(this);
  connect(gpuRecheckTimer, &QTimer::timeout, this, &CameraCaptureOperations::onBGSwtichGPUTimerExpired);
  gpuRecheckTimer->start(Timings::instance().cameraGpuRecheckMs);
}

void CameraCaptureOperations::OnComplete_CameraCaptureInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCaptureInit");
  // The result has to be read before finishWatcher deletes the watcher.
  const bool ok = initWatcher && initWatcher->result();
  finishWatcher(initWatcher);
  if (!ok) {
    // Back to idle, so that a later start tries afresh.
    isRunning = false;
    // Remembered because the flag is reset before the signals go out, so that slots find an idle
    // controller. A stop asked for during a failed set-up still gets its sig_cameraCaptureStopped,
    // after the started signal with false.
    const bool stopAsked = isStopInProgress;
    isStopInProgress = false;
    releaseEngineRecords();
    emit sig_cameraCaptureStarted(false);
    if (stopAsked) emit sig_cameraCaptureStopped();
    return;
  }
  if (isStopInProgress) {
    // stopWatcher is already set when a waiting CameraCaptureStop made the stop itself; calling
    // again would stop the engine twice.
    if (!stopWatcher) runEngineStop(false);
    return;
  }
  if (keyFrameChannel) {
    finishWatcher(listenStartWatcher);
    listenStartWatcher = keyFrameChannel->startListenKeyFrameEventsNodeStart(this);
  }
  finishWatcher(startWatcher);
  startWatcher = capture->runStart(currentSendMode, this);
}

void CameraCaptureOperations::OnComplete_CameraCaptureStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCaptureStart");
  finishWatcher(startWatcher);
  // A stop asked for during the start suppresses the started signal; the receiver hears only of
  // the stop.
  if (isStopInProgress) {
    if (!stopWatcher) runEngineStop(false);
    return;
  }
  emit sig_cameraCaptureStarted(true);
}

void CameraCaptureOperations::OnComplete_CameraCapturePause() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCapturePause");
  finishWatcher(pauseWatcher);
  emit sig_cameraCapturePaused();
}

void CameraCaptureOperations::OnComplete_CameraCaptureResume() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCaptureResume");
  finishWatcher(resumeWatcher);
  emit sig_cameraCaptureResumed();
}

void CameraCaptureOperations::OnComplete_CameraCaptureStop() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCaptureStop");
  finishWatcher(stopWatcher);
  // The records are released only now that the stop task has ended, and the flags are cleared
  // before the signal, so a slot that calls CameraCaptureInit gets a new init instead of the stop
  // wait.
  releaseEngineRecords();
  isRunning = false;
  isStopInProgress = false;
  emit sig_cameraCaptureStopped();
}

void CameraCaptureOperations::OnComplete_CameraCaptureConfigure() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_CameraCaptureConfigure");
  finishWatcher(configureWatcher);
  // The run-time record is released only after the task that was given it has ended.
  if (changes.takeRelease()) releaseRuntimeRecord();
  emit sig_cameraCaptureConfigured();
  // Kept changes follow one after another: the next configuration is requested only once this one
  // has been completed and reported.
  if (changes.hasKept()) {
    const CaptureChanges::Change next = changes.take();
    CameraCaptureConfiguration(next.flags, next.info, next.tokens);
  }
}

void CameraCaptureOperations::OnComplete_ListenKeyFrameEventsNodeStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenKeyFrameEventsNodeStart");
  finishWatcher(listenStartWatcher);
}

void CameraCaptureOperations::OnComplete_ListenKeyFrameEventsNodeStop() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ListenKeyFrameEventsNodeStop");
  finishWatcher(listenStopWatcher);
}

void CameraCaptureOperations::OnLocalViewFrameReceived() {
  TRACE_LOG(LOG_SEVERITY_DEBUG, "OnLocalViewFrameReceived");
  LocalViewFrame frame;
  LocalViewFrame frameWithoutBG;
  {
    // The lock covers only the removal from the queues, so the engine's thread is not held up
    // while the slots of the display signal run.
    QMutexLocker lock(&frameQueueMutex);
    if (frameQueue.isEmpty()) return;
    frame = frameQueue.takeFirst();
    // With no matching picture queued, the signal carries a null pointer for the frame without
    // background.
    if (!frameQueueWithoutBG.isEmpty()) frameWithoutBG = frameQueueWithoutBG.takeFirst();
  }
  if (frame.format != eColorFormatRGBA32) {
    TRACE_LOG(LOG_SEVERITY_DEBUG, "Invalid Format");
    return;
  }
  emit sig_displayLocalViewFrame(frame.pixels, frameWithoutBG.pixels, frame.width, frame.height);
}

void CameraCaptureOperations::OnInvalidCameraFormatReceived() {
  TRACE_LOG(LOG_SEVERITY_DEBUG, "OnInvalidCameraFormatReceived");
  emit sig_handleInvalidCameraFormat();
}

void CameraCaptureOperations::stopTimer(QTimer *&timer) {
  if (!timer) return;
  timer->stop();
  delete timer;
  timer = nullptr;
}

// Deletes the watcher of a task that has ended (or, for a task that still
// runs and is being replaced, once it has ended) and clears the pointer.
template <class Watcher>
void CameraCaptureOperations::finishWatcher(Watcher *&watcher) {
  if (!watcher) return;
  if (watcher->isFinished()) {
    delete watcher;
  } else {
    // Cuts off the old task's completion; it would otherwise run after the pointer names the
    // replacement, and act on the wrong task.
    watcher->disconnect(this);
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
  }
  watcher = nullptr;
}

// ---------------------------------------------------------------------------
// Engine callbacks (engine threads).

namespace {

QSharedPointer<unsigned char> copyPixels(const unsigned char *pixels, int width, int height) {
  // Four bytes a pixel with no padding between rows: 640 x 480 gives 1,228,800 bytes. Each factor
  // is widened first, so the product is not computed in int.
  const size_t size = size_t(width) * size_t(height) * 4;
  // The array needs delete[], whereas the default deleter of QSharedPointer uses plain delete.
  QSharedPointer<unsigned char> copy(new unsigned char[size], [](unsigned char *p) { delete[] p; });
  std::memcpy(copy.data(), pixels, size);
  return copy;
}

}  // namespace

void CameraCaptureOperations::frameCallback(void *userData, const unsigned char *frame,
                                            const unsigned char *frameWithoutBackground, int width, int height,
                                            eColorFormat format) {
  auto *self = static_cast<CameraCaptureOperations *>(userData);
  // The format is checked before the pointers, so a wrong format is reported even when the call
  // brings no pixels.
  if (format != eColorFormatRGBA32) {
    emit self->sig_InvalidCameraFormatReceived();
    return;
  }
  if (!frame || !frameWithoutBackground || width <= 0 || height <= 0) return;
  QMutexLocker lock(&self->frameQueueMutex);
  if (self->frameQueueWithoutBG.size() < kFrameQueueLimit)
    self->frameQueueWithoutBG.append({copyPixels(frameWithoutBackground, width, height), width, height, format});
  // When the queue is full the new frame is dropped and no signal is sent, which keeps one signal
  // for each queued frame. Emitting under the lock cannot deadlock, since the queued slot runs
  // later.
  if (self->frameQueue.size() < kFrameQueueLimit) {
    self->frameQueue.append({copyPixels(frame, width, height), width, height, format});
    emit self->sig_LocalViewFrameReceived();
  }
}

void CameraCaptureOperations::eventCallback(void *userData, const ScreenShareMessage *message) {
  auto *self = static_cast<CameraCaptureOperations *>(userData);
  if (!message) return;
  ScreenShareMessage copy = *message;
  // Copying the message copies only the pointer to its text. The signal may be delivered after the
  // engine's text is gone, so the pointer is redirected to a stored copy.
  copy.errorText = self->keepErrorText(message->errorText);
  emit self->sig_EventReceived(copy);
}

const char *CameraCaptureOperations::keepErrorText(const char *text) {
  if (!text) return nullptr;
  QMutexLocker lock(&errorTextMutex);
  // The returned pointer leads into the stored byte array and holds as long as that entry stays in
  // errorTexts. Equal texts share one entry, so a repeated error takes no further memory.
  return errorTexts.insert(QByteArray(text))->constData();
}

void CameraCaptureOperations::statisticsCallback(void *userData, ScreenShareStatistics statistics) {
  emit static_cast<CameraCaptureOperations *>(userData)->sig_StatsReceived(statistics);
}

void CameraCaptureOperations::proxyCallback(void *userData, ProxyCredentialRequest *request) {
  if (!request || request->status != 1) return;
  auto *self = static_cast<CameraCaptureOperations *>(userData);
  // fromUtf8 reads up to a terminating zero, so both fields are closed first. They serve as input
  // and output: answerProxyPrompt overwrites them with the reply.
  request->userName[sizeof request->userName - 1] = '\0';
  request->password[sizeof request->password - 1] = '\0';
  self->answerProxyPrompt(QString::fromUtf8(request->userName), QString::fromUtf8(request->password),
                          request->userName, request->password);
}

void CameraCaptureOperations::keyFrameChannelHttpErrorCallback(void *userData, int httpStatus, char *credentials) {
  TRACE_LOG(LOG_SEVERITY_WARNING, "Key frame channel HTTP error %d", httpStatus);
  // 407 is HTTP's "Proxy Authentication Required"; other errors are only logged. The credentials
  // block holds two fields of kProxyCredentialFieldSize bytes, the user name first and the
  // password right behind it.
  if (httpStatus != 407 || !credentials) return;
  auto *self = static_cast<CameraCaptureOperations *>(userData);
  char *password = credentials + kProxyCredentialFieldSize;
  credentials[kProxyCredentialFieldSize - 1] = '\0';
  password[kProxyCredentialFieldSize - 1] = '\0';
  self->answerProxyPrompt(QString::fromUtf8(credentials), QString::fromUtf8(password), credentials, password);
}

void CameraCaptureOperations::answerProxyPrompt(const QString &userName, const QString &password, char *userField,
                                                char *passwordField) {
  emit sig_ProxyRequired(userName, password);
  // Read after the signal, so that credentials a slot stores during the emit are the ones written
  // back. If nothing was stored, the caller gets the existing settings.
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  EngineText::copyField(userField, kProxyCredentialFieldSize, QByteArray::fromStdString(proxy.userName));
  EngineText::copyField(passwordField, kProxyCredentialFieldSize, QByteArray::fromStdString(proxy.password));
}

// The request is carried out on the GUI thread, where the run-time record lives.
void CameraCaptureOperations::keyFrameRequestCallback(void *userData) {
  auto *self = static_cast<CameraCaptureOperations *>(userData);
  // self is also the context object, so Qt discards a queued request if the controller is
  // destroyed before it runs.
  QMetaObject::invokeMethod(
      self, [self] { self->CameraCaptureConfiguration(kRuntimeKeyFrame, nullptr, {}); }, Qt::QueuedConnection);
}
