#include "video/screenvieweroperations.h"

#include <cstring>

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

}  // namespace

ScreenViewerOperations::ScreenViewerOperations(QObject *) : QObject(nullptr), viewer(new ScreenViewer()) {
  qRegisterMetaType<MousePayload>("MousePayload");
  qRegisterMetaType<VPXPacketStatsData>("VPXPacketStatsData");
  qRegisterMetaType<MouseStatsData>("MouseStatsData");
  qRegisterMetaType<VPXDecoderStatsData>("VPXDecoderStatsData");
  qRegisterMetaType<QSharedPointer<unsigned char>>("QSharedPointer<unsigned char>");
  qRegisterMetaType<int64>("int64");
  viewer->Init();
  connect(this, &ScreenViewerOperations::sig_RGBFrameReceived, this, &ScreenViewerOperations::OnRGBFrameReceived,
          Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_WebMPacketReceived, this,
          &ScreenViewerOperations::OnWebMPacketReceived, Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_mousePayloadReceived, this,
          &ScreenViewerOperations::onMousePayloadReceived, Qt::QueuedConnection);
  connect(this, &ScreenViewerOperations::sig_screenShareViewerStats, this,
          &ScreenViewerOperations::on_screenShareViewerStats, Qt::QueuedConnection);
}

// The engine promises no callback once its uninit has returned: a stream
// still open is closed here before the records and the binding go.
ScreenViewerOperations::~ScreenViewerOperations() {
  waitForEngineCalls();
  if (config.userData && !unInitWatcher) {
    QFutureWatcher<void> *closing = viewer->runUnInit(this);
    closing->disconnect(this);
    closing->waitForFinished();
    delete closing;
  }
  for (QFutureWatcher<void> *watcher : {initWatcher, unInitWatcher, reSubscribeWatcher, keyFrameWatcher}) {
    if (watcher) watcher->waitForFinished();
    delete watcher;
  }
  cleanupLibConfig();
  releaseAuthTokens();
  delete viewer;
}

void ScreenViewerOperations::waitForEngineCalls() {
  for (QFutureWatcher<void> *watcher : {initWatcher, unInitWatcher})
    if (watcher) watcher->waitForFinished();
}

void ScreenViewerOperations::ScreenViewerInit(pConferenceInfo meeting, QMap<QString, QString>, int index,
                                              int streamParameter, bool isVideoViewer) {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerInit - %d %d", index, isVideoViewer);
  static const ConferenceInfo kNoMeeting;
  const ConferenceInfo &info = meeting ? *meeting : kNoMeeting;
  this->streamParameter = streamParameter;
  const QString webConferenceUrl =
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "WebConferenceURL");
  const QByteArray idText = QByteArray::number(info.properties.meetingNumericId);
  waitForEngineCalls();
  cleanupLibConfig();
  unInitPending = false;
  fillProxySetting();

  config.reservedText1 = newExactBuffer("");
  config.viewerIndexText = newExactBuffer(QByteArray::number(index));
  config.meetingId = newExactBuffer(bytes(info.meetingId));
  config.idText = newExactBuffer(idText);
  config.reservedText2 = newExactBuffer("");
  config.webConferenceUrl = newExactBuffer(webConferenceUrl.toUtf8());
  config.reservedText3 = newExactBuffer("");
  config.resourcePath = newBuffer(TrustedCertificates::bundlePath().toUtf8());
  viewerIndex = index;
  this->isVideoViewer = isVideoViewer;
  config.isVideoViewer = isVideoViewer;
  fillChannels(info);

  config.userData = this;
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
    QMutexLocker lock(&frameQueueMutex);
    frameQueueLimit = VideoSettings::meetingFrameRate(info) / 2;
  }
  delete initWatcher;
  initWatcher = viewer->runInit(proxySetting, config, this);
}

// Participant video: every channel, the last one of type 1 is primary. Shared
// screen: only the first channel of type 1, as the single entry.
void ScreenViewerOperations::fillChannels(const ConferenceInfo &info) {
  std::vector<const MessagingChannelInfo *> taken;
  if (isVideoViewer) {
    for (const MessagingChannelInfo &channel : info.channels) {
      if (channel.type == 1) config.primaryChannelIndex = int(taken.size());
      taken.push_back(&channel);
    }
  } else {
    const MessagingChannelInfo *primary = nullptr;
    for (const MessagingChannelInfo &channel : info.channels)
      if (!primary && channel.type == 1) primary = &channel;
    taken.push_back(primary);
    config.primaryChannelIndex = 0;
  }
  config.channelCount = int(taken.size());
  for (int array = 0; array < kViewerChannelTextArrays; ++array) {
    config.channelTextArrays[array] = EngineText::newArray(config.channelCount);
    for (int i = 0; i < config.channelCount; ++i)
      if (taken[size_t(i)])
        config.channelTextArrays[array][i] =
            newExactBuffer(bytes(ChannelTexts::text(*taken[size_t(i)], kChannelArrayTexts[array])));
  }
}

void ScreenViewerOperations::fillProxySetting() {
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  proxySetting.useProxy = proxy.hasProxy;
  proxySetting.proxyAddress = newBuffer(bytes(proxy.hostPort));
  proxySetting.userName = newBuffer(bytes(proxy.userName));
  proxySetting.password = newBuffer(bytes(proxy.password));
}

void ScreenViewerOperations::releaseProxySetting() {
  EngineText::release(proxySetting.proxyAddress);
  EngineText::release(proxySetting.userName);
  EngineText::release(proxySetting.password);
  proxySetting = ViewerProxySetting();
}

void ScreenViewerOperations::releaseAuthTokens() {
  EngineText::releaseArray(authTokens.primaryTokens, authTokens.channelCount);
  EngineText::releaseArray(authTokens.secondaryTokens, authTokens.channelCount);
  authTokens.channelCount = 0;
}

void ScreenViewerOperations::ScreenViewerUnInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerUnInit - %d", viewerIndex);
  if (!viewer || unInitWatcher || unInitPending) {
    VIEWER_TRACE_LOG(LOG_SEVERITY_ERROR, "Function already in progress or MeetingInterface is nullptr");
    return;
  }
  if (initWatcher && !initWatcher->isFinished()) {
    // Closed with the handle that the running init gives.
    unInitPending = true;
    return;
  }
  unInitWatcher = viewer->runUnInit(this);
}

void ScreenViewerOperations::ScreenViewerReSubscribe() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerReSubscribe");
  if (reSubscribeWatcher) {
    reSubscribeWatcher->disconnect(this);
    connect(reSubscribeWatcher, &QFutureWatcherBase::finished, reSubscribeWatcher, &QObject::deleteLater);
  }
  reSubscribeWatcher = viewer->runReSubscribe(this);
}

void ScreenViewerOperations::ScreenViewerChangeProxySetting() {
  releaseProxySetting();
  fillProxySetting();
  viewer->changeProxySetting(&proxySetting);
}

void ScreenViewerOperations::ScreenViewerChangeAuthToken(pConferenceInfo meeting, QMap<QString, QString> tokenMap) {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "ScreenViewerChangeAuthToken");
  releaseAuthTokens();
  std::vector<const MessagingChannelInfo *> selected;
  if (meeting)
    for (const MessagingChannelInfo &channel : meeting->channels)
      if (isVideoViewer || channel.type == 1) selected.push_back(&channel);
  authTokens.channelCount = int(selected.size());
  authTokens.primaryTokens = EngineText::newArray(authTokens.channelCount);
  authTokens.secondaryTokens = EngineText::newArray(authTokens.channelCount);
  for (int i = 0; i < authTokens.channelCount; ++i) {
    const MessagingChannelInfo &channel = *selected[size_t(i)];
    if (!ChannelTexts::isFirebase(channel)) continue;
    const QByteArray token = tokenMap.value(QString::fromStdString(ChannelTexts::text(channel, 10))).toUtf8();
    authTokens.primaryTokens[i] = newBuffer(token);
    authTokens.secondaryTokens[i] = newBuffer(token);
  }
  viewer->changeAuthToken(&authTokens);
}

void ScreenViewerOperations::ScreenViewerLoggingStart(int severity, QString path) {
  viewer->loggingStart(severity, path.toUtf8().constData());
}

bool ScreenViewerOperations::hasFrame() {
  QMutexLocker lock(&frameQueueMutex);
  return !frameQueue.isEmpty();
}

bool ScreenViewerOperations::popFrame(RGBFrame &out) {
  QMutexLocker lock(&frameQueueMutex);
  if (frameQueue.isEmpty()) {
    out = RGBFrame();
    return false;
  }
  out = frameQueue.takeFirst();
  return true;
}

void ScreenViewerOperations::cleanupLibConfig() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "cleanupLibConfig");
  releaseProxySetting();
  for (char **text : {&config.reservedText1, &config.viewerIndexText, &config.meetingId, &config.idText,
                      &config.reservedText2, &config.webConferenceUrl, &config.resourcePath, &config.reservedText3})
    EngineText::release(*text);
  for (char **&array : config.channelTextArrays) EngineText::releaseArray(array, config.channelCount);
  config = ScreenViewerConfig();
}

void ScreenViewerOperations::OnComplete_ScreenViewerInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerInit");
  delete initWatcher;
  initWatcher = nullptr;
  emit sig_viewerInitComplete();
  if (!unInitPending) return;
  unInitPending = false;
  unInitWatcher = viewer->runUnInit(this);
}

void ScreenViewerOperations::OnComplete_ScreenViewerUnInit() {
  VIEWER_TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenViewerUnInit");
  delete unInitWatcher;
  unInitWatcher = nullptr;
  cleanupLibConfig();
  emit sig_screenShareViewerUninitComplete(viewerIndex, isVideoViewer);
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
    QMutexLocker lock(&frameQueueMutex);
    if (frameQueue.isEmpty()) return;
    frame = frameQueue.takeFirst();
  }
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
  auto *self = static_cast<ScreenViewerOperations *>(userData);
  if (!pixels || width <= 0 || height <= 0) return;
  QMutexLocker lock(&self->frameQueueMutex);
  if (self->frameQueue.size() >= self->frameQueueLimit) return;
  const size_t size = size_t(width) * size_t(height) * 4;
  QSharedPointer<unsigned char> copy(new unsigned char[size], [](unsigned char *p) { delete[] p; });
  std::memcpy(copy.data(), pixels, size);
  self->frameQueue.append({copy, width, height, timestamp});
  if (!self->isVideoViewer) emit self->sig_RGBFrameReceived();
}

void ScreenViewerOperations::httpErrorCallback(void *userData, int *httpStatus, char *credentials) {
  auto *self = static_cast<ScreenViewerOperations *>(userData);
  const int status = httpStatus ? *httpStatus : 0;
  if (status != 407 || !credentials) {
    emit self->sig_HTTPError(status);
    return;
  }
  char *password = credentials + kProxyCredentialFieldSize;
  credentials[kProxyCredentialFieldSize - 1] = '\0';
  password[kProxyCredentialFieldSize - 1] = '\0';
  emit self->sig_ProxyRequired(QString::fromUtf8(credentials), QString::fromUtf8(password));
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  EngineText::copyField(credentials, kProxyCredentialFieldSize, bytes(proxy.userName));
  EngineText::copyField(password, kProxyCredentialFieldSize, bytes(proxy.password));
}

void ScreenViewerOperations::webmPacketCallback(void *, int, int, int, int, int, int) {}

void ScreenViewerOperations::mouseCallback(void *userData, const MousePayload *payload) {
  if (payload) emit static_cast<ScreenViewerOperations *>(userData)->sig_mousePayloadReceived(*payload);
}

void ScreenViewerOperations::statisticsCallback(void *userData, int, const VPXPacketStatsData *packet,
                                                const MouseStatsData *mouse, const VPXDecoderStatsData *decoder,
                                                int) {
  if (!packet || !mouse || !decoder) return;
  emit static_cast<ScreenViewerOperations *>(userData)->sig_screenShareViewerStats(*packet, *mouse, *decoder);
}
