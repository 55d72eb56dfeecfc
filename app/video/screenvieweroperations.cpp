/*
 * Runs one engine stream for a controller and turns the engine's callbacks into signals. A start
 * fills the records in EngineSide and runs the engine's init on the pool; the completion slots
 * then begin a stop or start that had to wait, so init and uninit do not overlap. The callbacks
 * receive EngineSide as userData, take its mutex and reach the controller through owner.
 * Shared-screen frames are queued and announced by a signal, while participant video frames stay
 * in the same queue until popFrame fetches them.
 */
#include "video/screenvieweroperations.h"

#include <QCoreApplication>
#include <QMutex>
#include <QWaitCondition>
#include <QtConcurrent>

#include <cstring>
#include <utility>

#include "shell/configfileparser.h"
#include "shell/networkinterface.h"
#include "shell/trustedcertificates.h"
#include "video/channeltexts.h"
#include "video/enginetext.h"
#include "video/screenviewer.h"
#include "video/videosettings.h"

using EngineText::bytes;
using EngineText::newBuffer;
using EngineText::newExactBuffer;

namespace {

// The viewer's channel arrays and the channel text each one carries.
constexpr int kChannelArrayTexts[kViewerChannelTextArrays] = {1, 3, 4, 5, 9, 6, 7, 8};

// Resets the whole record, so useProxy is cleared together with the texts.
void releaseProxySetting(ViewerProxySetting &proxySetting) {
  EngineText::release(proxySetting.proxyAddress);
  EngineText::release(proxySetting.userName);
  EngineText::release(proxySetting.password);
  proxySetting = ViewerProxySetting();
}

// Overwrites the three text pointers without freeing them, so releaseProxySetting must have run on
// the record before.
void fillProxySetting(ViewerProxySetting &proxySetting) {
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  proxySetting.useProxy = proxy.hasProxy;
  proxySetting.proxyAddress = newBuffer(bytes(proxy.hostPort));
  proxySetting.userName = newBuffer(bytes(proxy.userName));
  proxySetting.password = newBuffer(bytes(proxy.password));
}

// channelCount is the length of both arrays and is therefore reset only after they are freed.
void releaseAuthTokens(ViewerAuthTokens &authTokens) {
  EngineText::releaseArray(authTokens.primaryTokens, authTokens.channelCount);
  EngineText::releaseArray(authTokens.secondaryTokens, authTokens.channelCount);
  authTokens.channelCount = 0;
}

}  // namespace

// The binding, the records the engine reads during its calls and the frame
// queue its callbacks fill. The controller and every engine call under way
// hold it, so it outlives a controller that goes while the engine still
// works for its stream; the callbacks then find no owner and do nothing
// (a proxy prompt is not raised: the current proxy credentials are written
// back as they stand).
struct ScreenViewerOperations::EngineSide {
  explicit EngineSide(ScreenViewerOperations *controller) : owner(controller) {}
  // Runs on the thread that drops the last share, which can be a pool thread when the controller
  // went first.
  ~EngineSide() {
    releaseConfig();
    releaseAuthTokens(authTokens);
  }

  void releaseConfig() {
    VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "cleanupLibConfig");
    releaseProxySetting(proxySetting);
    for (char **text : {&config.reservedText1, &config.viewerIndexText, &config.meetingId, &config.idText,
                        &config.reservedText2, &config.webConferenceUrl, &config.resourcePath, &config.reservedText3})
      EngineText::release(*text);
    // The arrays are freed with the count they were created with, so this must come before config
    // is reset below.
    for (char **&array : config.channelTextArrays) EngineText::releaseArray(array, config.channelCount);
    config = ScreenViewerConfig();
  }

  // Runs emission with the owner while there is one (engine threads). The
  // signals emitted this way are queued: the lock is held only to post.
  template <class Emission>
  void toOwner(Emission emission) {
    // Holding the mutex across the test and the emission keeps the destructor from clearing owner
    // between the two.
    QMutexLocker lock(&mutex);
    if (owner) emission(owner);
  }

  ScreenViewer binding;
  ViewerProxySetting proxySetting;
  ViewerAuthTokens authTokens;
  ScreenViewerConfig config;

  QMutex mutex;  // guards everything below
  QWaitCondition promptAnswered;
  ScreenViewerOperations *owner;
  // The number of engine threads now inside sig_ProxyRequired. The controller's destructor does
  // not go on until it is 0.
  int promptsUnderWay = 0;
  // A copy of the controller's flag for the engine threads, which read it under the mutex.
  bool isVideoViewer = false;
  QList<RGBFrame> frameQueue;
  int frameQueueLimit = kInitialFrameQueueLimit;
};

// The parent argument is ignored, so no parent object deletes the controller; its creator has to.
ScreenViewerOperations::ScreenViewerOperations(QObject *) : QObject(nullptr), side(std::make_shared<EngineSide>(this)) {
  // Queued signals store copies of their arguments, and Qt needs these types registered to do so.
  qRegisterMetaType<MousePayload>("MousePayload");
  qRegisterMetaType<VPXPacketStatsData>("VPXPacketStatsData");
  qRegisterMetaType<MouseStatsData>("MouseStatsData");
  qRegisterMetaType<VPXDecoderStatsData>("VPXDecoderStatsData");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
  qRegisterMetaType<int64>("int64");
  side->binding.Init();
  // These connections must be queued: the signals are emitted on engine threads while the mutex is
  // held. A direct call would run the slot on that thread, and OnRGBFrameReceived would deadlock
  // on the same mutex.
  connect(this, &ScreenViewerOperations::sig_RGBFrameReceived, this, &ScreenViewerOperations::OnRGBFrameReceived,
          Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_WebMPacketReceived, this,
          &ScreenViewerOperations::OnWebMPacketReceived, Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_mousePayloadReceived, this,
          &ScreenViewerOperations::onMousePayloadReceived, Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_screenShareViewerStats, this,
          &ScreenViewerOperations::on_screenShareViewerStats, Qt::QueuedConnection);
}

// Waits for no engine call. The engine's threads reach this object only
// through the engine side, which lets go of it here; a proxy prompt the
// engine raised before (its thread waits inside this object's signal for
// this thread) is answered first. An open stream is closed on a pool thread
// once a running init has given its handle; the engine side goes with the
// last call that holds it.
ScreenViewerOperations::~ScreenViewerOperations() {
  {
    QMutexLocker lock(&side->mutex);
    // Callbacks that take the mutex after this find no owner and leave the controller alone.
    side->owner = nullptr;
    // The loop below delivers this thread's pending queued calls for all objects. Those addressed
    // to this controller are removed first, so that its slots do not run during its destruction.
    if (side->promptsUnderWay > 0) QCoreApplication::removePostedEvents(this);
    while (side->promptsUnderWay > 0) {
      lock.unlock();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
      lock.relock();
      // A prompt is counted before its signal is posted, so the delivery above may have come too
      // early for it. The wait ends after 20 ms at the latest, and the loop delivers again.
      if (side->promptsUnderWay > 0) side->promptAnswered.wait(&side->mutex, 20);
    }
    side->frameQueue.clear();
  }
  // Taken before the watcher is deleted, because the closing task below has to wait for this init.
  QFuture<void> init = initWatcher ? initWatcher->future() : QFuture<void>();
  for (QFutureWatcher<void> *watcher : {initWatcher, unInitWatcher, reSubscribeWatcher, keyFrameWatcher}) {
    if (!watcher) continue;
    // Deleting a watcher does not stop its task, which goes on with its own share of the engine
    // side.
    watcher->disconnect(this);
    delete watcher;
  }
  // The binding may be destroyed on a pool thread, so it gives up its tie to the GUI thread while
  // still on it.
  side->binding.moveToThread(nullptr);
  // Also false when an uninit has already been started, so the stream is not closed twice.
  if (!streamOpen) return;
  QtConcurrent::run([side = std::move(side), init]() mutable {
    // Returns at once when no init was running, as a default-constructed future counts as
    // finished.
    init.waitForFinished();
    side->binding.unInitNow();
  });
}

// The watchers double as state: each is set when its call starts and nulled in its completion
// slot. A running re-subscribe does not count and so does not delay a start or a stop.
bool ScreenViewerOperations::engineCallRunning() const { return initWatcher || unInitWatcher; }

int ScreenViewerOperations::frameQueueBound() const {
  QMutexLocker lock(&side->mutex);
  return side->frameQueueLimit;
}

const ScreenViewerConfig &ScreenViewerOperations::viewerConfiguration() const { return side->config; }

const ViewerAuthTokens &ScreenViewerOperations::viewerAuthTokens() const { return side->authTokens; }

void ScreenViewerOperations::ScreenViewerInit(pConferenceInfo meeting, QMap<QString, QString>, int index,
                                              int streamParameter, bool isVideoViewer) {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerInit - %d %d", index, isVideoViewer);
  // The meeting is copied because the start may have to wait. A null meeting becomes an empty one
  // without channels.
  PendingInit request{meeting ? *meeting : ConferenceInfo(), index, streamParameter, isVideoViewer};
  if (engineCallRunning()) {
    // The engine may still read the records: the start follows its call.
    VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerInit waits for the engine call under way");
    // Replaces a start that was already waiting, so just the latest request is carried out.
    pendingInit = std::move(request);
    return;
  }
  startInit(request);
}

void ScreenViewerOperations::startInit(const PendingInit &request) {
  const ConferenceInfo &info = request.meeting;
  this->streamParameter = request.streamParameter;
  const QString webConferenceUrl =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL");
  const QByteArray idText = QByteArray::number(info.properties.meetingNumericId);
  // Frees the texts of the previous start. It has to precede fillProxySetting and the assignments
  // below, which overwrite the pointers.
  cleanupLibConfig();
  unInitPending = false;
  ScreenViewerConfig &config = side->config;
  fillProxySetting(side->proxySetting);

  // Even an empty text gets a one-byte buffer, so the engine receives an empty string here and not
  // a null pointer.
  config.reservedText1 = newExactBuffer("");
  config.viewerIndexText = newExactBuffer(QByteArray::number(request.viewerIndex));
  config.meetingId = newExactBuffer(bytes(info.meetingId));
  config.idText = newExactBuffer(idText);
  config.reservedText2 = newExactBuffer("");
  config.webConferenceUrl = newExactBuffer(webConferenceUrl.toUtf8());
  config.reservedText3 = newExactBuffer("");
  config.resourcePath = newBuffer(TrustedCertificates::bundlePath().toUtf8());
  viewerIndex = request.viewerIndex;
  isVideoViewer = request.isVideoViewer;
  config.isVideoViewer = isVideoViewer;
  // Reads the isVideoViewer member to choose the channels, so it has to follow the assignment
  // above.
  fillChannels(info);

  // The callbacks reach the engine side, which outlives this controller.
  config.userData = side.get();
  config.enableFlag = true;
  config.videoViewerMode = isVideoViewer ? 1 : 0;
  config.outputFormat = eColorFormatRGBA32;
  std::fill(std::begin(config.reservedFlags), std::end(config.reservedFlags), false);
  config.errorCallback = &ScreenViewerOperations::httpErrorCallback;
  config.rgbFrameCallback = &ScreenViewerOperations::frameCallback;
  config.webmPacketCallback = &ScreenViewerOperations::webmPacketCallback;
  config.mouseCallback = &ScreenViewerOperations::mouseCallback;
  config.statisticsCallback = &ScreenViewerOperations::statisticsCallback;
  config.reservedCallback = nullptr;
  {
    // Set before the init task starts, since callbacks may arrive as soon as it runs. The division
    // drops the remainder: a rate of 30 allows 15 waiting frames, a rate of 15 allows 7.
    QMutexLocker lock(&side->mutex);
    side->isVideoViewer = isVideoViewer;
    side->frameQueueLimit = VideoSettings::meetingFrameRate(info) / 2;
  }
  // From here the destructor has to close the stream, even if the init task has not returned its
  // handle yet.
  streamOpen = true;
  initWatcher = side->binding.runInit(side->proxySetting, config, this, side);
}

// Participant video: every channel, the last one of type 1 is primary. Shared
// screen: only the first channel of type 1, as the single entry.
void ScreenViewerOperations::fillChannels(const ConferenceInfo &info) {
  ScreenViewerConfig &config = side->config;
  std::vector<const MessagingChannelInfo *> taken;
  if (isVideoViewer) {
    for (const MessagingChannelInfo &channel : info.channels) {
      // The size before the push is the position this channel will get. Types 2, 1, 1 set the
      // index to 0 + 1 and then to 2, the last of them.
      if (channel.type == 1) config.primaryChannelIndex = int(taken.size());
      taken.push_back(&channel);
    }
  } else {
    const MessagingChannelInfo *primary = nullptr;
    for (const MessagingChannelInfo &channel : info.channels)
      if (!primary && channel.type == 1) primary = &channel;
    // Without a channel of type 1 this adds a null pointer: the count is still 1, and the single
    // entry of each array stays null.
    taken.push_back(primary);
    config.primaryChannelIndex = 0;
  }
  config.channelCount = int(taken.size());
  // Each array holds one text number for all the chosen channels. Array 4, for example, carries
  // text 9 of channel i at entry i.
  for (int array = 0; array < kViewerChannelTextArrays; ++array) {
    config.channelTextArrays[array] = EngineText::newArray(config.channelCount);
    for (int i = 0; i < config.channelCount; ++i)
      if (taken[size_t(i)])
        config.channelTextArrays[array][i] =
            newExactBuffer(bytes(ChannelTexts::text(*taken[size_t(i)], kChannelArrayTexts[array])));
  }
}

// A start asked for meanwhile is dropped: the stream ends closed.
void ScreenViewerOperations::ScreenViewerUnInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerUnInit - %d", viewerIndex);
  // Done before the early returns, so a repeated stop also cancels a start that was waiting.
  pendingInit.reset();
  if (unInitWatcher || unInitPending) {
    VIEWER_TRACE_LOG(LOG_SEVERITY_ERROR, "Function already in progress or MeetingInterface is nullptr");
    return;
  }
  if (initWatcher) {
    // Closed with the handle that the running init gives.
    unInitPending = true;
    return;
  }
  startUnInit();
}

void ScreenViewerOperations::startUnInit() {
  // Cleared before the task starts, so a destructor that runs meanwhile leaves the closing to this
  // uninit.
  streamOpen = false;
  unInitWatcher = side->binding.runUnInit(this, side);
}

void ScreenViewerOperations::ScreenViewerReSubscribe() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerReSubscribe");
  // An earlier call may still be running. Its watcher is cut off from this object and deletes
  // itself when finished, so the completion slot sees just the newest one.
  if (reSubscribeWatcher) {
    reSubscribeWatcher->disconnect(this);
    connect(reSubscribeWatcher, &QFutureWatcherBase::finished, reSubscribeWatcher, &QObject::deleteLater);
  }
  reSubscribeWatcher = side->binding.runReSubscribe(this, side);
}

void ScreenViewerOperations::ScreenViewerChangeProxySetting() {
  releaseProxySetting(side->proxySetting);
  fillProxySetting(side->proxySetting);
  side->binding.changeProxySetting(&side->proxySetting);
}

void ScreenViewerOperations::ScreenViewerChangeAuthToken(pConferenceInfo meeting, QMap<QString, QString> tokenMap) {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerChangeAuthToken");
  ViewerAuthTokens &authTokens = side->authTokens;
  releaseAuthTokens(authTokens);
  std::vector<const MessagingChannelInfo *> selected;
  // With a null meeting nothing is selected, and the engine gets a record with a count of 0.
  if (meeting)
    for (const MessagingChannelInfo &channel : meeting->channels)
      if (isVideoViewer || channel.type == 1) selected.push_back(&channel);
  authTokens.channelCount = int(selected.size());
  authTokens.primaryTokens = EngineText::newArray(authTokens.channelCount);
  authTokens.secondaryTokens = EngineText::newArray(authTokens.channelCount);
  for (int i = 0; i < authTokens.channelCount; ++i) {
    const MessagingChannelInfo &channel = *selected[size_t(i)];
    // The entry stays null in both arrays and is not removed, so index i still means the same
    // selected channel.
    if (!ChannelTexts::isFirebase(channel)) continue;
    // Text 10 is the key into the token map. A key that is not there yields an empty token, which
    // still gets a buffer.
    const QByteArray token = tokenMap.value(QString::fromStdString(ChannelTexts::text(channel, 10))).toUtf8();
    // Each array needs a buffer of its own, because releaseAuthTokens frees the entries of both.
    authTokens.primaryTokens[i] = newBuffer(token);
    authTokens.secondaryTokens[i] = newBuffer(token);
  }
  side->binding.changeAuthToken(&authTokens);
}

void ScreenViewerOperations::ScreenViewerLoggingStart(int severity, QString path) {
  // The UTF-8 bytes are a temporary that lives until the call returns.
  side->binding.loggingStart(severity, path.toUtf8().constData());
}

bool ScreenViewerOperations::hasFrame() {
  QMutexLocker lock(&side->mutex);
  return !side->frameQueue.isEmpty();
}

// The way participant video frames leave the queue, oldest first, as frameCallback sends no signal
// for them. An empty queue resets out, so the caller does not keep an old frame.
bool ScreenViewerOperations::popFrame(RGBFrame &out) {
  QMutexLocker lock(&side->mutex);
  if (side->frameQueue.isEmpty()) {
    out = RGBFrame();
    return false;
  }
  out = side->frameQueue.takeFirst();
  return true;
}

void ScreenViewerOperations::cleanupLibConfig() { side->releaseConfig(); }

// The stop or the start asked for meanwhile follows.
void ScreenViewerOperations::OnComplete_ScreenViewerInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerInit");
  // The watcher goes before the signal is emitted, so a slot that asks for a start or a stop no
  // longer finds this init running.
  delete initWatcher;
  initWatcher = nullptr;
  emit sig_viewerInitComplete();
  // The stop comes first. When a stop and then a start were asked for during the init, the start
  // stays in pendingInit until the uninit completes.
  if (unInitPending) {
    unInitPending = false;
    startUnInit();
  } else if (pendingInit && !engineCallRunning()) {
    // The exchange empties pendingInit before startInit runs, so the request is not started again
    // by a later completion.
    startInit(*std::exchange(pendingInit, std::nullopt));
  }
}

void ScreenViewerOperations::OnComplete_ScreenViewerUnInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerUnInit");
  delete unInitWatcher;
  unInitWatcher = nullptr;
  // The engine's uninit has returned, so the texts it could read during the stream can be freed. A
  // waiting start fills the records anew below.
  cleanupLibConfig();
  emit sig_screenShareViewerUninitComplete(viewerIndex, isVideoViewer);
  // A slot of the signal above may already have begun a new start; in that case the waiting one is
  // left for its completion.
  if (pendingInit && !engineCallRunning()) startInit(*std::exchange(pendingInit, std::nullopt));
}

void ScreenViewerOperations::OnComplete_ScreenViewerReSubscribe() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerReSubscribe");
  delete reSubscribeWatcher;
  reSubscribeWatcher = nullptr;
}

void ScreenViewerOperations::OnComplete_ScreenViewerGenerateKeyFrame() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerGenerateKeyFrame");
  delete keyFrameWatcher;
  keyFrameWatcher = nullptr;
}

void ScreenViewerOperations::onMousePayloadReceived(MousePayload payload) { emit sig_mousePayload(payload); }

void ScreenViewerOperations::OnRGBFrameReceived() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_DEBUG, "OnRGBFrameReceived");
  RGBFrame frame;
  {
    QMutexLocker lock(&side->mutex);
    // There is one signal per queued frame, but popFrame or hasFrame callers share the queue, so
    // it may already be empty.
    if (side->frameQueue.isEmpty()) return;
    frame = side->frameQueue.takeFirst();
  }
  // Emitted after the mutex is released, so a connected slot can call hasFrame or popFrame without
  // a deadlock.
  if (isVideoViewer)
    emit sig_displayVideoFrame(viewerIndex, frame.pixels, frame.width, frame.height, frame.timestamp);
  else
    emit sig_displayFrame(frame.pixels, frame.width, frame.height);
}

void ScreenViewerOperations::OnWebMPacketReceived(unsigned char *, int, bool, int64) {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnWebMPacketReceived");
}

void ScreenViewerOperations::on_screenShareViewerStats(VPXPacketStatsData packetStats, MouseStatsData mouseStats,
                                                       VPXDecoderStatsData decoderStats) {
  if (isVideoViewer)
    emit sig_uploadVideoReceiveStatistics(packetStats, mouseStats, decoderStats, viewerIndex, streamParameter);
  else
    emit sig_uploadViewerStatistics(packetStats, mouseStats, decoderStats);
}

// ---------------------------------------------------------------------------
// Engine callbacks (engine threads).

void ScreenViewerOperations::frameCallback(void *userData, const unsigned char *pixels, int width, int height,
                                           int64_t timestamp, int, int, int) {
  auto *side = static_cast<EngineSide *>(userData);
  // Also keeps the size computed below from being built out of zero or negative dimensions.
  if (!pixels || width <= 0 || height <= 0) return;
  QMutexLocker lock(&side->mutex);
  // A full queue drops the new frame and keeps the older ones, which bounds the memory when the
  // GUI thread falls behind.
  if (!side->owner || side->frameQueue.size() >= side->frameQueueLimit) return;
  // Four bytes per RGBA pixel: 1920 by 1080 gives 8294400 bytes. The factors are widened first so
  // that the product is not computed as int.
  const size_t size = size_t(width) * size_t(height) * 4;
  // The frame is copied because it is shown after this callback has returned. The memory comes
  // from new[], so the pointer needs a deleter that uses delete[].
  QSharedPointer<unsigned char> copy(new unsigned char[size], [](unsigned char *p) { delete[] p; });
  std::memcpy(copy.data(), pixels, size);
  side->frameQueue.append({copy, width, height, timestamp});
  if (!side->isVideoViewer) emit side->owner->sig_RGBFrameReceived();
}

// The prompt (a blocking queued signal) is answered on the GUI thread: the
// controller's destructor answers one under way before it lets go.
void ScreenViewerOperations::httpErrorCallback(void *userData, int *httpStatus, char *credentials) {
  auto *side = static_cast<EngineSide *>(userData);
  const int status = httpStatus ? *httpStatus : 0;
  // Status 407 is HTTP's demand for proxy authentication. Other errors, or a 407 without a
  // credential buffer, are just reported.
  if (status != 407 || !credentials) {
    side->toOwner([status](ScreenViewerOperations *owner) { emit owner->sig_HTTPError(status); });
    return;
  }
  // The buffer holds two fields of equal size, the user name and then the password. Both are
  // terminated here because fromUtf8 below reads up to a zero byte.
  char *password = credentials + kProxyCredentialFieldSize;
  credentials[kProxyCredentialFieldSize - 1] = '\0';
  password[kProxyCredentialFieldSize - 1] = '\0';
  ScreenViewerOperations *owner = nullptr;
  {
    // The owner is read and the prompt counted under one lock. The destructor therefore either
    // clears owner first or sees the count and waits for this thread.
    QMutexLocker lock(&side->mutex);
    owner = side->owner;
    if (owner) ++side->promptsUnderWay;
  }
  if (owner) {
    // Emitted without the mutex: this thread blocks until the prompt is answered, and the GUI
    // thread may need the mutex meanwhile.
    emit owner->sig_ProxyRequired(QString::fromUtf8(credentials), QString::fromUtf8(password));
    QMutexLocker lock(&side->mutex);
    --side->promptsUnderWay;
    side->promptAnswered.wakeAll();
  }
  // Read after the prompt, so credentials stored while it was open are the ones the engine gets.
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  EngineText::copyField(credentials, kProxyCredentialFieldSize, bytes(proxy.userName));
  EngineText::copyField(password, kProxyCredentialFieldSize, bytes(proxy.password));
}

void ScreenViewerOperations::webmPacketCallback(void *, int, int, int, int, int, int) {}

void ScreenViewerOperations::mouseCallback(void *userData, const MousePayload *payload) {
  // The payload is dereferenced when the signal is emitted, inside toOwner, and the queued call
  // carries its own copy.
  if (!payload) return;
  static_cast<EngineSide *>(userData)->toOwner(
      [payload](ScreenViewerOperations *owner) { emit owner->sig_mousePayloadReceived(*payload); });
}

void ScreenViewerOperations::statisticsCallback(void *userData, int, const VPXPacketStatsData *packet,
                                                const MouseStatsData *mouse, const VPXDecoderStatsData *decoder,
                                                int) {
  // The signal carries all three records by value, so a report that lacks one of them is dropped
  // whole.
  if (!packet || !mouse || !decoder) return;
  // Capturing by reference is enough, because toOwner runs the function before it returns.
  static_cast<EngineSide *>(userData)->toOwner([&](ScreenViewerOperations *owner) {
    emit owner->sig_screenShareViewerStats(*packet, *mouse, *decoder);
  });
}
