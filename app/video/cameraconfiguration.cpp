// The camera controller's engine records: the capture configuration built
// for each start, the run-time changes, the range check of the configuration
// keys and the prepared background image.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "shell/apppaths.h"
#include "shell/backgroundmodel.h"
#include "shell/backgroundpicture.h"
#include "shell/configfileparser.h"
#include "shell/configranges.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/trustedcertificates.h"
#include "shell/writelog.h"
#include "video/cameracapture.h"
#include "video/cameracaptureoperations.h"
#include "video/channeltexts.h"
#include "video/enginetext.h"
#include "video/keyframechannel.h"
#include "video/videosettings.h"

using EngineText::bytes;
using EngineText::newBuffer;

namespace {

// Opens the store on each call, so a changed setting is seen the next time a record is filled.
QString userSetting(const char *key) { return SettingsStores::open(SettingsStores::kUserStore)->value(key).toString(); }


}  // namespace

// Rejected names pile up in invalidConfigKeys until buildCaptureConfiguration clears it, so a key
// rejected twice is listed twice.
bool CameraCaptureOperations::validateConfigValue(QString key, int value) {
  if (key.compare("MonitorID", Qt::CaseInsensitive) == 0) {
    // Without an application object the screen count is 0 and any MonitorID is rejected. With two
    // screens, 0 and 1 pass and 2 is reported.
    const int screens = QGuiApplication::instance() ? QGuiApplication::screens().size() : 0;
    if (value >= 0 && value < screens) return true;
    invalidConfigKeys += "MonitorID,";
    return false;
  }
  // The comparison ignores case, so the name filled in by the check is reported rather than the
  // caller's spelling.
  QString tableKey;
  const ConfigRanges::Result result =
      ConfigRanges::check(key, value, ConfigRanges::Keys::CaptureAndLogSeverity, Qt::CaseInsensitive, &tableKey);
  if (result == ConfigRanges::Result::OutOfRange) invalidConfigKeys += tableKey + ",";
  return result == ConfigRanges::Result::InRange;
}

// Needs configParser, which buildCaptureConfiguration sets before its fill steps. Missing or
// non-numeric text comes back as 0, which a caller cannot tell from a configured 0; whether a
// fallback then applies depends on the key's range.
int CameraCaptureOperations::configValue(const char *key) {
  return configParser->getConfigElementsValue("QuorvantisSettings", key).toInt(nullptr, 10);
}

// The fallback itself is not range-checked; a value out of range is replaced and its key is
// reported through validateConfigValue.
int CameraCaptureOperations::checkedValue(const char *key, int value, int fallback) {
  return validateConfigValue(key, value) ? value : fallback;
}

int CameraCaptureOperations::checkedConfigValue(const char *key, int fallback) {
  return checkedValue(key, configValue(key), fallback);
}

// Text that is not a whole number converts to 0, so "abc", "0" and "-5" all give -1 without being
// reported; only a positive rate reaches the range check.
int CameraCaptureOperations::checkedRate(const char *key, const QString &text) {
  const int rate = text.toInt();
  return rate > 0 ? checkedValue(key, rate, -1) : -1;
}

// Follows the role of the active capture, so activeIsMeetingCamera must be set before a record is
// built or a camera change is made.
QString CameraCaptureOperations::cameraIdentifierSetting() const {
  return userSetting(activeIsMeetingCamera == 1 ? "StreamingCameraID" : "PreviewCameraID");
}

QString CameraCaptureOperations::backgroundImageFile() const {
  return BackgroundModel::imageFile(userSetting("BackgroundReplacementImage"));
}

// Any type other than exactly "None" or "Blur", an empty setting included, counts as a picture
// background. gpuDisabled is written on each call, so the caller's old value does not survive.
int CameraCaptureOperations::backgroundTypeSetting(bool &gpuDisabled) {
  const QString type = userSetting("BackgroundReplacementType");
  gpuDisabled = !QDir(VideoSettings::gpuCacheFolder()).exists();
  if (gpuDisabled) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Background Replacement GPU disabled");
    startGpuRecheck();
  }
  if (type == "None") return kBackgroundNone;
  if (type == "Blur") return kBackgroundBlur;
  return kBackgroundImage;
}

// Rebuilds the whole capture record for one start. The order matters: old buffers go first, the
// parser is set before any key is read, and the frame size is known before the background is
// scheduled.
void CameraCaptureOperations::buildCaptureConfiguration(pConferenceInfo info, const QString &streamId,
                                                        int participantId) {
  // A null info is read as a default-constructed meeting, so the fill steps need no null checks.
  static const ConferenceInfo kNoMeeting;
  const ConferenceInfo &meeting = info ? *info : kNoMeeting;
  // Cleared here so that the list holds only the keys rejected since this build began.
  invalidConfigKeys.clear();
  // Must precede the fill steps: they overwrite the record's pointers without releasing what they
  // pointed to.
  releaseCaptureRecord();
  configParser = ConfigFileParser::getInstance();
  ScreenShareConfig &config = *captureConfig;

  config.meetingNumber = VideoSettings::leadingNumber(meeting.meetingId);
  config.memberID = meeting.self.participantId;
  config.participantId = participantId;
  // Text that is not a decimal number gives stream identifier 0.
  config.streamId = streamId.toInt(nullptr, 10);
  std::copy(std::begin(meeting.videoOptions), std::end(meeting.videoOptions), config.meetingWords);
  fillChannelArrays(meeting);

  config.profileId = checkedConfigValue("ProfileID", 1);
  config.fixedOne = 1;
  config.cameraIdentifier = newBuffer(cameraIdentifierSetting().toUtf8());
  config.fixedTwo = 2;
  // Width and height default separately: a meeting with 640 x 0 gives 640 x 240, and 0 x 0 gives
  // 320 x 240.
  config.width = meeting.videoWidth == 0 ? 320 : meeting.videoWidth;
  config.height = meeting.videoHeight == 0 ? 240 : meeting.videoHeight;
  fillEncoderSettings(meeting);
  fillRangeCheckedSettings(meeting);
  fillProxy(config.proxyEnabled, config.proxyCount, config.proxyHosts, config.proxyUser, config.proxyPassword);
  // Has to follow the width and height above, because the background picture is scheduled for
  // exactly that size.
  fillBackground();

  // The static callbacks get this pointer back as their userData, so the controller must outlive
  // any callback the engine can still make.
  config.userData = this;
  config.eventCallback = &CameraCaptureOperations::eventCallback;
  config.proxyCallback = &CameraCaptureOperations::proxyCallback;
  config.statisticsCallback = &CameraCaptureOperations::statisticsCallback;
  config.frameCallback = &CameraCaptureOperations::frameCallback;
}

// Channels from the last to the first: the last channel has index 0.
void CameraCaptureOperations::fillChannelArrays(const ConferenceInfo &meeting) {
  ScreenShareConfig &config = *captureConfig;
  config.channelCount = int(meeting.channels.size());
  // The five arrays run in parallel: the same index means the same channel in each, and all have
  // channelCount entries.
  for (char ***array : {&config.publishUrls, &config.secondaryPublishUrls, &config.channelTexts8,
                        &config.channelTexts9, &config.channelTexts9Copy})
    *array = EngineText::newArray(config.channelCount);
  // With channels A, B and C, index 0 holds C, index 1 holds B and index 2 holds A.
  int index = 0;
  for (auto it = meeting.channels.rbegin(); it != meeting.channels.rend(); ++it, ++index) {
    config.publishUrls[index] = newBuffer(bytes(ChannelTexts::publishUrl(*it, 4, 5)));
    config.secondaryPublishUrls[index] = newBuffer(bytes(ChannelTexts::publishUrl(*it, 6, 7)));
    config.channelTexts8[index] = newBuffer(bytes(ChannelTexts::text(*it, 8)));
    config.channelTexts9[index] = newBuffer(bytes(ChannelTexts::text(*it, 9)));
    // A second buffer with the same text, not a shared pointer, so each array owns its entries.
    config.channelTexts9Copy[index] = newBuffer(bytes(ChannelTexts::text(*it, 9)));
  }
}

// For frame rate, bit rate and codec the configuration file wins over the meeting's values.
void CameraCaptureOperations::fillEncoderSettings(const ConferenceInfo &meeting) {
  ScreenShareConfig &config = *captureConfig;
  QString frameRate = configParser->getConfigElementsValue("QuorvantisSettings", "VideoFramerate");
  // Only an empty entry falls back to the meeting. A configured "0" does not: checkedRate turns it
  // into -1.
  if (frameRate.isEmpty()) frameRate = QString::number(meeting.videoFrameRate);
  config.frameRate = checkedRate("VideoFramerate", frameRate);
  QString bitRate = configParser->getConfigElementsValue("QuorvantisSettings", "VideoBitrate");
  // Integer division by 1000: 1500000 becomes 1500, while anything below 1000 becomes 0 and so
  // ends as -1.
  if (bitRate.isEmpty()) bitRate = QString::number(meeting.videoBitrate / 1000);
  config.bitRate = checkedRate("VideoBitrate", bitRate);
  config.videoOption = meeting.videoStreamMode == 1 ? 2 : 1;
  QString codec = configParser->getConfigElementsValue("QuorvantisSettings", "VideoCodec");
  // The comparison is case-sensitive, so a configured "vp9" counts as not set and the meeting
  // decides; a meeting codec other than "VP9" means VP8.
  if (codec != "VP9" && codec != "VP8") codec = meeting.videoCodec == "VP9" ? "VP9" : "VP8";
  config.codec = codec == "VP8" ? kCodecVP8 : kCodecVP9;
}

void CameraCaptureOperations::fillRangeCheckedSettings(const ConferenceInfo &meeting) {
  ScreenShareConfig &config = *captureConfig;
  config.videoCpuUsed = checkedValue("VideoCPUUsed", meeting.videoCpuUsed, 0);
  checkedValue("ImageScalePercentage", 100, 100);
  config.imageScalePercentage = 100;
  config.cursorCaptureRate = checkedConfigValue("CursorCaptureRate", 20);
  config.keyFrameIntervalLong = checkedConfigValue("KeyFrameIntervalLong", 30);
  config.keyFrameIntervalShort = checkedConfigValue("KeyFrameIntervalShort", 5);
  config.keyFrameWindowDuration = checkedConfigValue("KeyFrameWindowDuration", 10);
  // Only 1 switches the mode on, but 1 is also the fallback: a value outside the range therefore
  // turns it on, while an accepted value other than 1 turns it off.
  config.streamMode = checkedConfigValue("StreamMode", 1) == 1;
  config.enableWebMDump = checkedConfigValue("EnableWebMDump", 0) == 1;
  config.enablePipeline = checkedConfigValue("EnablePipeline", 0) == 1;
  config.pipelineLength = checkedConfigValue("PipelineLength", 5);
  config.fixedFalse64 = false;
  config.fixedFalse104 = false;
  config.fixedOne112 = 1;
  const QString dumpFile = VideoSettings::cameraDumpFile();
  // The folder is made only when dumping is enabled, yet the path below is filled in either way.
  if (config.enableWebMDump) AppPaths::makePrivateFolder(QFileInfo(dumpFile).path());
  config.dumpPath = newBuffer(dumpFile.toUtf8());

  // Tests the raw number, so a missing entry counts as 0 and takes the handle counts from their
  // own keys.
  if (configValue("EnablePipeline") == 0) {
    config.clusterCurlHandles = checkedConfigValue("ClusterCurlHandles", 10);
    config.mouseCurlHandles = checkedConfigValue("MouseCurlHandles", 5);
  } else {
    // The one pipeline length is checked against the ranges of both handle keys. A length of 8
    // gives 8 for both if both ranges allow it; a rejected one gives 10 and 5, and is reported
    // under the handle key's name.
    const int pipelineLength = configValue("PipelineLength");
    config.clusterCurlHandles = checkedValue("ClusterCurlHandles", pipelineLength, 10);
    config.mouseCurlHandles = checkedValue("MouseCurlHandles", pipelineLength, 5);
  }
  config.caFilePath = newBuffer(TrustedCertificates::bundlePath().toUtf8());
  // The first channel's payload size stands for all channels. Without channels 0 is checked, and
  // 16000 is used if the range rejects it.
  const int payloadSize = meeting.channels.empty() ? 0 : meeting.channels.front().payloadSize;
  config.jsonPayloadSize = checkedValue("JsonPayLoadSize", payloadSize, 16000);
  config.jitterTime = checkedConfigValue("JitterTime", 0);
  config.packetQueueSizeSec = checkedConfigValue("PacketQueueSizeSec", 5);
}

// Serves both the capture record and the run-time record through its reference parameters. It
// overwrites the three pointers without releasing them, so the caller must have released the old
// buffers.
void CameraCaptureOperations::fillProxy(bool &enabled, int &count, char **&hosts, char *&user, char *&password) {
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  enabled = proxy.hasProxy;
  // The host array has one entry even without a proxy; enabled tells the two cases apart.
  count = 1;
  hosts = EngineText::newArray(1);
  hosts[0] = newBuffer(bytes(proxy.hostPort));
  user = newBuffer(bytes(proxy.userName));
  password = newBuffer(bytes(proxy.password));
}

// Starts from "no background" and zeroed model values, so a disabled feature leaves nothing over
// from the previous start. Both path buffers are allocated in either case, from empty text when
// there is no path.
void CameraCaptureOperations::fillBackground() {
  ScreenShareConfig &config = *captureConfig;
  config.backgroundType = kBackgroundNone;
  config.gpuDisabled = false;
  config.modelWidth = config.modelHeight = config.skipRate = config.zero228 = config.zero232 = 0;
  QString imagePath;
  QString modelPath;
  // Drops a picture job left from earlier, so that this start prepares only the picture chosen
  // below.
  pendingBackground = {};
  if (configValue("EnableBackgroundReplacement") == 1) {
    config.backgroundType = backgroundTypeSetting(config.gpuDisabled);
    const QString image = backgroundImageFile();
    if (!image.isEmpty() && QFileInfo(image).isFile())
      imagePath = scheduleBackground(image, config.width, config.height);
    if (imagePath.isEmpty()) config.backgroundType = kBackgroundNone;
    config.modelWidth = configValue("BackgroundReplacementModelWidth");
    config.modelHeight = configValue("BackgroundReplacementModelHeight");
    modelPath = BackgroundModel::modelPath();
    config.skipRate = configValue("BackgroundReplacementSkipRate");
  }
  config.backgroundModelPath = newBuffer(modelPath.toUtf8());
  config.backgroundImagePath = newBuffer(imagePath.toUtf8());
}

// Only inspects the file and notes the job, which keeps the slow scaling off the GUI thread. The
// returned path is where the picture will be, so it is valid for the engine only after the job has
// run. On failure pendingBackground stays as it was.
QString CameraCaptureOperations::scheduleBackground(const QString &image, int width, int height) {
  if (width <= 0 || height <= 0 || BackgroundPicture::inspect(image) != BackgroundPicture::Check::Picture) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background image '%s' cannot be read", image.toUtf8().constData());
    return QString();
  }
  pendingBackground = {image, width, height};
  return VideoSettings::preparedBackgroundFile();
}

// Static and free of controller state, so an engine task can run it on its own thread. It writes
// to the same path that scheduleBackground has already put into the record.
QString CameraCaptureOperations::prepareBackgroundImage(QString imagePath, int width, int height) {
  const QImage cropped = BackgroundPicture::coverFrame(imagePath, width, height);
  if (cropped.isNull()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background image '%s' cannot be read", imagePath.toUtf8().constData());
    return QString();
  }
  const QString target = VideoSettings::preparedBackgroundFile();
  // The folder has to exist before the picture is saved; if it cannot be made, no save is
  // attempted.
  if (!AppPaths::makePrivateFolder(QFileInfo(target).path()) || !BackgroundPicture::save(cropped, target)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background image cannot be written to '%s'", target.toUtf8().constData());
    return QString();
  }
  return target;
}

// For each requested part the old buffers are released, new values are filled in and the part's
// flag is set; then one engine task applies the record.
void CameraCaptureOperations::CameraCaptureConfiguration(int flags, pConferenceInfo info,
                                                         QMap<QString, QString> tokenMap) {
  // The engine still reads the buffers of the previous change: this one
  // follows when it is done.
  if (configureWatcher) {
    // Only the pointer to the meeting is kept, so info must stay valid until the kept change is
    // made.
    changes.keep(flags, info, tokenMap);
    return;
  }
  ScreenShareRuntimeConfig &runtime = *runtimeConfig;
  // Rebuilt from the parts actually filled, not copied from the argument: a request of 66 (proxy 2
  // and background 64) becomes 2 when background replacement is disabled. Parts without a flag
  // keep their old values in the record.
  runtime.flags = 0;
  if (flags & kRuntimeKeyFrame) {
    EngineText::release(runtime.reservedText8);
    runtime.keyFrameRequested = true;
    runtime.reservedFlag5 = runtime.reservedFlag6 = false;
    runtime.flags |= kRuntimeKeyFrame;
  }
  if (flags & kRuntimeProxy) {
    // Released with the old proxyCount, before fillProxy overwrites both the count and the
    // pointers.
    EngineText::releaseArray(runtime.proxyHosts, runtime.proxyCount);
    EngineText::release(runtime.proxyUser);
    EngineText::release(runtime.proxyPassword);
    fillProxy(runtime.proxyEnabled, runtime.proxyCount, runtime.proxyHosts, runtime.proxyUser,
              runtime.proxyPassword);
    runtime.flags |= kRuntimeProxy;
  }
  if (flags & kRuntimeTokens) {
    static const ConferenceInfo kNoMeeting;
    fillRuntimeTokens(info ? *info : kNoMeeting, tokenMap);
    runtime.flags |= kRuntimeTokens;
  }
  if (flags & kRuntimeStreamId) {
    // Uses the text stored by the last CameraCaptureInit call, as this method has no stream
    // argument.
    runtime.streamId = streamIdText.toInt(nullptr, 10);
    runtime.flags |= kRuntimeStreamId;
  }
  if (flags & kRuntimeCamera) {
    EngineText::release(runtime.cameraIdentifier);
    runtime.cameraIdentifier = newBuffer(cameraIdentifierSetting().toUtf8());
    runtime.flags |= kRuntimeCamera;
  }
  // Asks the parser instance directly, so this test does not depend on configParser having been
  // set by an earlier build.
  if ((flags & kRuntimeBackground) &&
      ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "EnableBackgroundReplacement")
              .toInt() == 1) {
    fillRuntimeBackground();
    runtime.flags |= kRuntimeBackground;
  }
  finishWatcher(configureWatcher);
  // The exchange hands the picture job to this task and empties the member, so a later change
  // without a background does not prepare the same picture again.
  configureWatcher = capture->runConfigure(runtime, this, std::exchange(pendingBackground, {}));
}

// Channels from the first to the last; the key-frame channel gets the
// token of its own channel.
void CameraCaptureOperations::fillRuntimeTokens(const ConferenceInfo &meeting,
                                                const QMap<QString, QString> &tokenMap) {
  ScreenShareRuntimeConfig &runtime = *runtimeConfig;
  // The old arrays must be released before channelCount changes below, since the old count says
  // how many entries they hold.
  EngineText::releaseArray(runtime.tokens1, runtime.channelCount);
  EngineText::releaseArray(runtime.tokens2, runtime.channelCount);
  EngineText::releaseArray(runtime.tokens3, runtime.channelCount);
  runtime.channelCount = int(meeting.channels.size());
  runtime.tokens1 = EngineText::newArray(runtime.channelCount);
  runtime.tokens2 = EngineText::newArray(runtime.channelCount);
  runtime.tokens3 = EngineText::newArray(runtime.channelCount);
  // Text 10 of a channel is its key in the token map; a channel missing from the map gets an empty
  // token.
  auto tokenOf = [&tokenMap](const MessagingChannelInfo &channel) {
    return tokenMap.value(QString::fromStdString(ChannelTexts::text(channel, 10))).toUtf8();
  };
  int index = 0;
  for (const MessagingChannelInfo &channel : meeting.channels) {
    const QByteArray token = tokenOf(channel);
    // Each array gets its own buffer of the same token, so the three can be released
    // independently.
    runtime.tokens1[index] = newBuffer(token);
    runtime.tokens2[index] = newBuffer(token);
    runtime.tokens3[index] = newBuffer(token);
    ++index;
  }
  const MessagingChannelInfo *channel = ChannelTexts::keyFrameChannel(meeting);
  // Before the key-frame channel exists, or when the meeting has none, only the record's arrays
  // are renewed.
  if (!keyFrameChannel || !channel) return;
  AuthTokenInfo token;
  // Each text of the token record is set to the same channel token.
  for (std::string &text : token.token) text = tokenOf(*channel).toStdString();
  keyFrameChannel->changeAuthToken(token);
}

// Cuts the picture to the size in the capture record, so a run-time change matches the frame size
// of the last build.
void CameraCaptureOperations::fillRuntimeBackground() {
  ScreenShareRuntimeConfig &runtime = *runtimeConfig;
  EngineText::release(runtime.backgroundImagePath);
  runtime.backgroundType = backgroundTypeSetting(runtime.gpuDisabled);
  const QString image = backgroundImageFile();
  const QString prepared =
      image.isEmpty() ? QString() : scheduleBackground(image, captureConfig->width, captureConfig->height);
  // Only the picture type depends on the file: blur stays blur when no picture can be scheduled,
  // while a picture background falls back to none.
  if (prepared.isEmpty() && runtime.backgroundType == kBackgroundImage) runtime.backgroundType = kBackgroundNone;
  runtime.backgroundImagePath = newBuffer(prepared.toUtf8());
  runtime.zero72 = 0;
}

void CameraCaptureOperations::releaseCaptureRecord() {
  ScreenShareConfig &config = *captureConfig;
  EngineText::releaseCaptureTexts(config);
}

// Releases the capture record at once, so the capture must no longer be reading it; the run-time
// record may have to wait for a running change.
void CameraCaptureOperations::releaseEngineRecords() {
  releaseCaptureRecord();
  // The buffers of a change the engine still applies go when it is done.
  if (configureWatcher)
    changes.releaseWhenDone();
  else
    releaseRuntimeRecord();
}

// Must not run while a configure task is reading the record. The loops go over the addresses of
// the fields, so the release calls work on the record's own pointers, and the arrays are released
// with their stored counts.
void CameraCaptureOperations::releaseRuntimeRecord() {
  ScreenShareRuntimeConfig &runtime = *runtimeConfig;
  for (char **text : {&runtime.reservedText8, &runtime.proxyUser, &runtime.proxyPassword,
                      &runtime.cameraIdentifier, &runtime.backgroundImagePath})
    EngineText::release(*text);
  EngineText::releaseArray(runtime.proxyHosts, runtime.proxyCount);
  for (char ***array : {&runtime.tokens1, &runtime.tokens2, &runtime.tokens3})
    EngineText::releaseArray(*array, runtime.channelCount);
}
