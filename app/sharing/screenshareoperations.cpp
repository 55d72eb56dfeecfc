/*
 * Drives a screen share through the engine in asynchronous steps: a start fills the configuration
 * record and runs the set-up, whose completion starts the share, and a stop ends it and frees the
 * record's texts. Each step has a watcher pointer that is set while the step runs, and these
 * pointers decide what a new request may do. A stop during a start, a start during a stop and a
 * change during a change are kept and carried out from a completion slot. The records hold raw
 * text buffers that the engine reads on other threads, so a buffer must outlast the step that uses
 * it.
 */
#include "sharing/screenshareoperations.h"

#include <algorithm>

#include "sharing/monitorwin.h"
#include "sharing/screenshare.h"
#include "shell/configfileparser.h"
#include "shell/configranges.h"
#include "shell/networkinterface.h"
#include "shell/settingsstores.h"
#include "shell/trustedcertificates.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "video/channeltexts.h"
#include "video/enginetext.h"
#include "video/videosettings.h"

using EngineText::newBuffer;

namespace {

// Profile values (1 to 12 in the meeting record's order) used when the
// meeting offers no profile of the wanted quality.
VideoQualityProfile defaultProfile() {
  VideoQualityProfile profile;
  profile.codec = "VP8";
  // Fills numbers 1 to 7: width 1980, height -1, bit rate -1, option 0, frame rate 1, CPU use 25,
  // scale 100. Unless the configuration file names a bit rate, the -1 is divided by 1000 to 0,
  // which checkedRate turns back into -1.
  const int values[7] = {1980, -1, -1, 0, 1, 25, 100};
  std::copy(std::begin(values), std::end(values), profile.values);
  return profile;
}

// Numbers count from 1, so number 8 reads values[7]; 0 or 13 would leave the array.
int profileValue(const VideoQualityProfile &profile, int number) { return profile.values[number - 1]; }

VideoQualityProfile chosenProfile(const ConferenceInfo &meeting) {
  const int wanted =
      SettingsStores::open(SettingsStores::kUserStore)->value("ScreenShareVideoQuality", false).toBool() ? 1 : 0;
  // The first profile whose number 8 equals the wanted quality wins, so the order of the meeting's
  // list matters.
  for (const VideoQualityProfile &profile : meeting.videoQualityProfiles)
    if (profileValue(profile, 8) == wanted) return profile;
  return defaultProfile();
}

QByteArray bytes(const std::string &text) { return QByteArray::fromStdString(text); }

// The caller owns the array and its text. Whoever releases it passes the count kept in the record,
// which therefore has to be 1.
char **singleEntry(const QByteArray &text) {
  char **array = EngineText::newArray(1);
  array[0] = newBuffer(text);
  return array;
}

// A whole decimal number; 0 when the text is not one.
int wholeNumber(const QString &text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  // Text such as "12x" and a number too large for an int, such as "3000000000", both give 0, so a
  // caller cannot tell them from a real 0.
  return ok ? value : 0;
}

}  // namespace

// The argument does not become the Qt parent, so no parent deletes this object; its owner has to.
ScreenShareOperations::ScreenShareOperations(QObject *)
    : QObject(nullptr),
      m_binding(new ScreenShare()),
      m_monitor(MonitorWin::create()),
      m_config(new ScreenShareConfig()),
      m_runtime(new ScreenShareRuntimeConfig()) {
  // Qt can queue a record to another thread only when its type is registered, and the engine's
  // callbacks emit these signals on engine threads.
  qRegisterMetaType<ScreenShareMessage>("ScreenShareMessage");
  qRegisterMetaType<ScreenShareStatistics>("ScreenShareStatistics");
  m_binding->Init();
}

ScreenShareOperations::~ScreenShareOperations() {
  for (QFutureWatcher<void> *watcher :
       {m_initWatcher, m_configureWatcher, m_startWatcher, m_pauseWatcher, m_resumeWatcher, m_stopWatcher}) {
    if (!watcher) continue;
    // The tasks run code of the library that deleting the binding unloads, so they must end first.
    // Deleting a watcher here also drops its pending finished notice, so no completion slot starts
    // a further step.
    watcher->waitForFinished();
    delete watcher;
  }
  cleanUp();
  delete m_binding;
}

void ScreenShareOperations::ScreenShareLoggingStart(int severity, QString logFilePath) {
  // The UTF-8 text is a temporary that lasts to the end of this statement, which covers the call
  // because it runs on this thread.
  m_binding->loggingStart(severity, logFilePath.toUtf8().constData());
}

void ScreenShareOperations::ScreenShareInit(pConferenceInfo info, QMap<QString, QString> tokens,
                                            QString sessionToken) {
  TRACE_LOG(LOG_SEVERITY_INFO, "ScreenShareInit");
  // Set up beside the engine's stop, the share would be ended by it, and the
  // stop's clean-up would release the texts the set-up reads.
  if (m_stopWatcher || m_stopAfterStart) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen share stop in progress: the share starts once it has stopped");
    // A later start replaces the kept one. Start, stop, start in quick succession thus runs the
    // first set-up, then the stop, then the second start.
    m_startAfterStop = KeptStart{info, tokens, sessionToken};
    return;
  }
  if (m_initWatcher || m_startWatcher) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Screen share start is already in progress");
    return;
  }
  // A null info is replaced by an empty meeting, so the record is filled in either case.
  static const ConferenceInfo kNoMeeting;
  fillConfiguration(info ? *info : kNoMeeting, sessionToken);
  // The notice does not hold the share back: each key it lists has already been given its fallback
  // value.
  if (!m_invalidKeys.isEmpty()) emit sig_screenShareInvalidConfig(m_invalidKeys);
  connectMonitorNotices(true);
  m_initWatcher = m_binding->runInit(this, *m_config);
}

void ScreenShareOperations::OnComplete_ScreenShareInit() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenShareInit");
  // Clearing the pointer marks the step as done; while it is set, a stop is only noted and a
  // further start is refused.
  finish(m_initWatcher);
  if (m_stopAfterStart) {
    runStopAfterStart();
    return;
  }
  m_startWatcher = m_binding->runStart(this);
}

void ScreenShareOperations::OnComplete_ScreenShareStart() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenShareStart");
  finish(m_startWatcher);
  // A stop came in while the start ran: the started signal is left out, and the stopped signal
  // follows once the engine is done.
  if (m_stopAfterStart) {
    runStopAfterStart();
    return;
  }
  emit sig_screenShareStarted();
}

// A stop while the engine still sets the share up or starts it would run
// beside that step and be undone by it: it waits for the step and then
// ends the share instead of the start's report.
void ScreenShareOperations::ScreenShareStop() {
  TRACE_LOG(LOG_SEVERITY_INFO, "ScreenShareStop");
  // From here on a monitor that is unplugged is no longer reported, even while the engine is still
  // stopping.
  connectMonitorNotices(false);
  // The last request wins: stop, start, stop leaves the share stopped, because the second stop
  // withdraws the kept start.
  m_startAfterStop.reset();
  if (m_initWatcher || m_startWatcher) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen share start in progress: the share stops once it has started");
    m_stopAfterStart = true;
    return;
  }
  if (m_stopWatcher) return;
  m_stopWatcher = m_binding->runStop(this, ScreenShareCallbackInfo_s{});
}

void ScreenShareOperations::runStopAfterStart() {
  // m_stopWatcher takes over from the flag below, so a start asked for in the meantime is still
  // kept and not run beside the stop.
  m_stopAfterStart = false;
  connectMonitorNotices(false);
  if (!m_stopWatcher) m_stopWatcher = m_binding->runStop(this, ScreenShareCallbackInfo_s{});
}

void ScreenShareOperations::OnComplete_ScreenShareStop() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenShareStop");
  finish(m_stopWatcher);
  // The texts can go now that the engine's stop has returned. This must come before a kept start
  // fills the record anew.
  cleanUp();
  emit sig_screenShareStopped();
  if (!m_startAfterStop) return;
  // Copied and reset first, so that the start runs once. finish has already cleared m_stopWatcher;
  // otherwise ScreenShareInit would only keep the start again.
  const KeptStart start = *m_startAfterStop;
  m_startAfterStop.reset();
  ScreenShareInit(start.info, start.tokens, start.sessionToken);
}

void ScreenShareOperations::ScreenSharePause() {
  // A second pause during a running one is dropped, and the one completion reports for both.
  if (m_pauseWatcher) return;
  m_pauseWatcher = m_binding->runPause(this, ScreenShareCallbackInfo_s{});
}

void ScreenShareOperations::OnComplete_ScreenSharePause() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenSharePause");
  finish(m_pauseWatcher);
  emit sig_screenSharePaused();
}

void ScreenShareOperations::ScreenShareResume() {
  if (m_resumeWatcher) return;
  m_resumeWatcher = m_binding->runResume(this);
}

void ScreenShareOperations::OnComplete_ScreenShareResume() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenShareResume");
  finish(m_resumeWatcher);
  emit sig_screenShareResumed();
}

void ScreenShareOperations::ScreenShareConfiguration(int flags, pConferenceInfo info,
                                                     QMap<QString, QString> tokens) {
  // The engine still reads the texts of the previous change: this one
  // follows when it is done.
  if (m_configureWatcher) {
    m_changes.keep(flags, info, tokens);
    return;
  }
  ScreenShareRuntimeConfig &runtime = *m_runtime;
  // Frees only the groups this change fills again, before their pointers are overwritten; the
  // texts of the other groups stay.
  releaseRuntime(flags);
  // Rebuilt for each change: a proxy change after a key-frame request carries eConfigProxy alone,
  // not the earlier flag as well.
  runtime.flags = 0;
  if (flags & eConfigKeyFrame) {
    runtime.keyFrameRequested = true;
    runtime.reservedFlag5 = runtime.reservedFlag6 = false;
    runtime.flags |= eConfigKeyFrame;
  }
  if (flags & eConfigProxy) {
    fillProxy(runtime.proxyEnabled, runtime.proxyCount, runtime.proxyHosts, runtime.proxyUser,
              runtime.proxyPassword);
    runtime.flags |= eConfigProxy;
  }
  if (flags & eConfigTokens) {
    static const ConferenceInfo kNoMeeting;
    fillRuntimeTokens(info ? *info : kNoMeeting, tokens);
    runtime.flags |= eConfigTokens;
  }
  // The task gets a copy of the record but shares its texts, which is why a further change and the
  // clean-up wait while this watcher is set.
  m_configureWatcher = m_binding->runConfigure(this, runtime);
}

void ScreenShareOperations::OnComplete_ScreenShareConfigure() {
  TRACE_LOG(LOG_SEVERITY_INFO, "OnComplete_ScreenShareConfigure");
  finish(m_configureWatcher);
  // A clean-up that came while the engine applied the change left its release for this moment. It
  // has to precede the kept change below, which fills new texts.
  if (m_changes.takeRelease()) releaseRuntime(eConfigKeyFrame | eConfigProxy | eConfigTokens);
  emit sig_screenShareConfigured();
  if (m_changes.hasKept()) {
    const CaptureChanges::Change next = m_changes.take();
    // The watcher was cleared above, so this call starts the change instead of keeping it again.
    ScreenShareConfiguration(next.flags, next.info, next.tokens);
  }
}

void ScreenShareOperations::ScreenShareSetAppHideState(AppHideState state) { m_binding->setAppHideState(state); }

void ScreenShareOperations::SimulateLibraryCrash() {
  TRACE_LOG(LOG_SEVERITY_INFO, "SimulateLibraryCrash");
  m_binding->simulateCrash();
}

bool ScreenShareOperations::isSharedMonitorConnected() {
  const QList<MonitorDetails> monitors = m_monitor->getMonitorList();
  // Compared by device id and not by list position, since positions can shift when a monitor goes.
  // For a shared window the key is that of the primary monitor, set in fillMonitor.
  return std::any_of(monitors.begin(), monitors.end(),
                     [this](const MonitorDetails &monitor) { return monitor.deviceId == m_sharedMonitorKey; });
}

void ScreenShareOperations::primaryScreenChanged() { TRACE_LOG(LOG_SEVERITY_INFO, "primaryScreenChanged"); }

void ScreenShareOperations::screenResized(int) { TRACE_LOG(LOG_SEVERITY_INFO, "screenResized"); }

void ScreenShareOperations::screenCountChanged(int) {
  TRACE_LOG(LOG_SEVERITY_INFO, "screenCountChanged");
  const QList<MonitorDetails> monitors = m_monitor->getMonitorList();
  // A shared window survives as long as one monitor is left, and its border is redrawn. A shared
  // monitor ends the share only when it is itself missing: with the second of two shared, losing
  // the first changes nothing.
  if (m_config->sharedWindow != 0) {
    if (!monitors.isEmpty()) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "Application sharing Monitor Disconnected");
      emit sig_redrawBorder();
      return;
    }
  } else if (isSharedMonitorConnected()) {
    return;
  }
  TRACE_LOG(LOG_SEVERITY_WARNING, "Monitor Disconnected");
  // The share ends on this notice: the desktop object and the window
  // system may both report the same change, and it is told once.
  connectMonitorNotices(false);
  emit sig_monitorDisconnected();
}

void ScreenShareOperations::connectMonitorNotices(bool connectThem) {
  Monitor *monitor = m_monitor.get();
  // Dropping the old connections first keeps a repeated call from delivering each notice twice.
  disconnect(monitor, nullptr, this, nullptr);
  if (!connectThem) return;
  connect(monitor, &Monitor::primaryScreenChanged, this, &ScreenShareOperations::primaryScreenChanged);
  connect(monitor, &Monitor::resized, this, &ScreenShareOperations::screenResized);
  connect(monitor, &Monitor::screenCountChanged, this, &ScreenShareOperations::screenCountChanged);
}

// The pointer comes by reference so that the member itself becomes null, which the other methods
// read as "step not running".
void ScreenShareOperations::finish(QFutureWatcher<void> *&watcher) {
  if (!watcher) return;
  watcher->disconnect(this);
  // This runs inside the watcher's own finished signal, so the watcher may be deleted only after
  // control is back in the event loop.
  watcher->deleteLater();
  watcher = nullptr;
}

// --- The configuration records --------------------------------------------

bool ScreenShareOperations::validateConfigValue(const QString &key, int value) {
  // The range follows the monitors connected now: with two, 0 and 1 pass; with none, nothing does.
  // A failure is not added to the invalid keys, as fillMonitor deals with it.
  if (key == "MonitorID") return value >= 0 && value < m_monitor->getMonitorList().size();
  const ConfigRanges::Result result =
      ConfigRanges::check(key, value, ConfigRanges::Keys::Capture, Qt::CaseSensitive);
  // Every key is followed by a comma, so two bad keys read "A,B,". A result that is neither in nor
  // out of range is not listed but still makes the caller use its fallback.
  if (result == ConfigRanges::Result::OutOfRange) m_invalidKeys += key + ",";
  return result == ConfigRanges::Result::InRange;
}

int ScreenShareOperations::configValue(const char *key) const {
  return wholeNumber(ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", key));
}

int ScreenShareOperations::checkedValue(const char *key, int value, int fallback) {
  return validateConfigValue(key, value) ? value : fallback;
}

int ScreenShareOperations::checkedConfigValue(const char *key, int fallback) {
  return checkedValue(key, configValue(key), fallback);
}

int ScreenShareOperations::checkedRate(const char *key, const QString &text) {
  const int rate = text.toInt();
  // Zero, a negative number and text that is no number become -1 without a report; a positive rate
  // outside the key's range becomes -1 too, but is listed as invalid.
  return rate > 0 ? checkedValue(key, rate, -1) : -1;
}

void ScreenShareOperations::fillConfiguration(const ConferenceInfo &meeting, const QString &sessionToken) {
  m_invalidKeys.clear();
  // Releases the texts of the previous share before the lines below overwrite the pointers to
  // them.
  cleanUp();
  ScreenShareConfig &config = *m_config;
  config.meetingNumber = VideoSettings::leadingNumber(meeting.meetingId);
  config.memberID = meeting.self.participantId;
  config.participantId = 0;
  config.streamId = wholeNumber(sessionToken);
  const VideoQualityProfile profile = chosenProfile(meeting);
  // Has to run before fillConfigurationKeys, which checks the payload size stored here.
  fillChannel(meeting);
  config.profileId = checkedConfigValue("ProfileID", 1);
  // Copies numbers 9 to 12 of the profile, four values.
  std::copy(profile.values + 8, profile.values + 12, config.meetingWords);
  config.fixedOne = 1;
  fillMonitor();
  config.fixedTwo = kCaptureSourceScreen;
  fillEncoder(profile);
  fillConfigurationKeys();
  fillProxy(config.proxyEnabled, config.proxyCount, config.proxyHosts, config.proxyUser, config.proxyPassword);
  // The engine's callbacks cast this pointer back to ScreenShareOperations to emit their signals.
  config.userData = this;
  config.backgroundType = 0;
  config.gpuDisabled = false;
  config.modelWidth = config.modelHeight = config.zero228 = config.skipRate = config.zero232 = 0;
  config.backgroundModelPath = newBuffer(QByteArray());
  config.backgroundImagePath = newBuffer(QByteArray());
  config.eventCallback = &ScreenShare::screenShareEventCallback;
  config.proxyCallback = &ScreenShare::screenShareProxyCallback;
  config.statisticsCallback = &ScreenShare::screenShareStatsCallback;
  config.frameCallback = nullptr;
}

// The first channel, replaced by every later one of kind 1.
void ScreenShareOperations::fillChannel(const ConferenceInfo &meeting) {
  ScreenShareConfig &config = *m_config;
  static const MessagingChannelInfo kNoChannel;
  const MessagingChannelInfo *found = ChannelTexts::keyFrameChannel(meeting);
  // Without a channel an empty one stands in, so each array below still gets the one entry that
  // channelCount promises.
  const MessagingChannelInfo &channel = found ? *found : kNoChannel;
  config.channelCount = 1;
  config.publishUrls = singleEntry(bytes(ChannelTexts::publishUrl(channel, 4, 5)));
  config.secondaryPublishUrls = singleEntry(bytes(ChannelTexts::publishUrl(channel, 6, 7)));
  config.channelTexts8 = singleEntry(bytes(ChannelTexts::text(channel, 8)));
  config.channelTexts9 = singleEntry(bytes(ChannelTexts::text(channel, 9)));
  config.channelTexts9Copy = singleEntry(bytes(ChannelTexts::text(channel, 9)));
  config.jsonPayloadSize = channel.payloadSize;  // checked with the other keys
}

void ScreenShareOperations::fillMonitor() {
  ScreenShareConfig &config = *m_config;
  const QList<MonitorDetails> monitors = m_monitor->getMonitorList();
  const int stored = SettingsStores::userValue("MonitorID").toInt();
  const quint64 window = SettingsStores::sharedWindowId();
  int index = stored;
  // A stored index that no longer fits falls back to the first monitor: 2 with two monitors
  // connected becomes 0. The loss is reported only for a monitor share with a stored index other
  // than 0, and filling the record goes on after it.
  if (!validateConfigValue("MonitorID", stored)) {
    index = 0;
    if (stored != 0 && window == 0) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "Monitor Disconnected");
      emit sig_monitorDisconnected();
    }
  }
  // Written back so that other readers of the setting, such as the remote-control channel, work
  // with the monitor really chosen.
  SettingsStores::open(SettingsStores::kUserStore)->setValue("MonitorID", index);
  // Index 0 is also what remains when no monitor is connected, so the size is tested before the
  // list is read.
  const MonitorDetails chosen = index < monitors.size() ? monitors.at(index) : MonitorDetails();
  config.cameraIdentifier = newBuffer(chosen.deviceId.toUtf8());
  config.sharedWindow = window;
  m_sharedMonitorKey = chosen.deviceId;
  if (window == 0) return;
  // A shared window is not tied to the chosen monitor: the primary one's id is remembered instead,
  // or an empty key when none is marked primary.
  m_sharedMonitorKey.clear();
  for (const MonitorDetails &monitor : monitors) {
    if (!monitor.isPrimary) continue;
    m_sharedMonitorKey = monitor.deviceId;
    break;
  }
}

void ScreenShareOperations::fillEncoder(const VideoQualityProfile &profile) {
  ScreenShareConfig &config = *m_config;
  ConfigFileParser *parser = ConfigFileParser::getInstance();
  config.width = profileValue(profile, 1);
  config.height = profileValue(profile, 2);
  QString frameRate = parser->getConfigElementsValue("QuorvantisSettings", "ScreenShareFramerate");
  if (frameRate.isEmpty()) frameRate = QString::number(profileValue(profile, 5));
  config.frameRate = checkedRate("ScreenShareFramerate", frameRate);
  QString bitRate = parser->getConfigElementsValue("QuorvantisSettings", "ScreenShareBitrate");
  // The profile's rate is divided by 1000 while the file's value is taken as it is: a profile
  // value of 1500000 gives 1500.
  if (bitRate.isEmpty()) bitRate = QString::number(profileValue(profile, 3) / 1000);
  config.bitRate = checkedRate("ScreenShareBitrate", bitRate);
  config.videoOption = profileValue(profile, 4) == 1 ? 2 : 1;
  QString codec = parser->getConfigElementsValue("QuorvantisSettings", "ScreenShareCodec");
  // The file's codec comes first, then the profile's, then VP8. The comparison is exact, so "vp9"
  // in the file is passed over.
  if (codec != "VP9" && codec != "VP8") codec = QString::fromStdString(profile.codec);
  if (codec != "VP9" && codec != "VP8") codec = "VP8";
  config.codec = codec == "VP8" ? kCodecVP8 : kCodecVP9;
  config.videoCpuUsed = checkedValue("VideoCPUUsed", profileValue(profile, 6), 0);
  config.imageScalePercentage = checkedValue("ImageScalePercentage", profileValue(profile, 7), 100);
  config.fixedFalse64 = false;
}

// The keys of the configuration file, each read and checked once in this
// order, so that the invalid keys follow it.
void ScreenShareOperations::fillConfigurationKeys() {
  ScreenShareConfig &config = *m_config;
  config.cursorCaptureRate = checkedConfigValue("CursorCaptureRate", 20);
  config.keyFrameIntervalLong = checkedConfigValue("KeyFrameIntervalLong", 30);
  config.keyFrameIntervalShort = checkedConfigValue("KeyFrameIntervalShort", 5);
  config.keyFrameWindowDuration = checkedConfigValue("KeyFrameWindowDuration", 10);
  config.streamMode = checkedConfigValue("StreamMode", 1) == 1;
  config.fixedOne112 = 1;
  config.fixedFalse104 = false;
  config.enableWebMDump = checkedConfigValue("EnableWebMDump", 0) == 1;
  config.dumpPath = newBuffer((Utilities::getInstance()->getLogFilePath() + "/Plix_Screen_Share.webm").toLatin1());
  config.enablePipeline = checkedConfigValue("EnablePipeline", 0) == 1;
  config.pipelineLength = checkedConfigValue("PipelineLength", 5);
  // With the pipeline on, its length stands in for both handle counts and their own keys are not
  // read. A length of 8 is checked against each key's own range and gives 8 twice, or 10 and 5
  // where the check fails.
  if (configValue("EnablePipeline") != 0) {
    const int pipelineLength = configValue("PipelineLength");
    config.clusterCurlHandles = checkedValue("ClusterCurlHandles", pipelineLength, 10);
    config.mouseCurlHandles = checkedValue("MouseCurlHandles", pipelineLength, 5);
  } else {
    config.clusterCurlHandles = checkedConfigValue("ClusterCurlHandles", 10);
    config.mouseCurlHandles = checkedConfigValue("MouseCurlHandles", 5);
  }
  config.caFilePath = newBuffer(TrustedCertificates::bundlePath().toUtf8());
  // The value came from the meeting's channel in fillChannel; 16000 replaces it when it fails the
  // check.
  config.jsonPayloadSize = checkedValue("JsonPayLoadSize", config.jsonPayloadSize, 16000);
  config.jitterTime = checkedConfigValue("JitterTime", 0);
  config.packetQueueSizeSec = checkedConfigValue("PacketQueueSizeSec", 5);
}

void ScreenShareOperations::fillProxy(bool &enabled, int &count, char **&hosts, char *&user, char *&password) {
  // Serves both the start record and the runtime record. The pointers are overwritten without a
  // release, so the caller must have freed the old texts. The count is 1 even without a proxy, to
  // match the array made here.
  const ProxyInfo proxy = NetworkInterface::getInstance()->getProxySettings();
  enabled = proxy.hasProxy;
  count = 1;
  hosts = singleEntry(bytes(proxy.hostPort));
  user = newBuffer(bytes(proxy.userName));
  password = newBuffer(bytes(proxy.password));
}

void ScreenShareOperations::fillRuntimeTokens(const ConferenceInfo &meeting, const QMap<QString, QString> &tokens) {
  ScreenShareRuntimeConfig &runtime = *m_runtime;
  const MessagingChannelInfo *channel = ChannelTexts::keyFrameChannel(meeting);
  // Text 10 of the channel is the key into the tokens; a missing channel or key gives an empty
  // token.
  const QByteArray token =
      channel ? tokens.value(QString::fromStdString(ChannelTexts::text(*channel, 10))).toUtf8() : QByteArray();
  runtime.channelCount = 1;
  // Three separate copies, because releaseRuntime frees each array on its own and a shared one
  // would be freed three times.
  runtime.tokens1 = singleEntry(token);
  runtime.tokens2 = singleEntry(token);
  runtime.tokens3 = singleEntry(token);
}

void ScreenShareOperations::releaseRuntime(int flags) {
  // The arrays are freed by the counts in the record, so this has to run before a new change sets
  // those counts.
  ScreenShareRuntimeConfig &runtime = *m_runtime;
  if (flags & eConfigKeyFrame) EngineText::release(runtime.reservedText8);
  if (flags & eConfigProxy) {
    EngineText::releaseArray(runtime.proxyHosts, runtime.proxyCount);
    EngineText::release(runtime.proxyUser);
    EngineText::release(runtime.proxyPassword);
  }
  if (flags & eConfigTokens) {
    for (char ***array : {&runtime.tokens1, &runtime.tokens2, &runtime.tokens3})
      EngineText::releaseArray(*array, runtime.channelCount);
  }
}

// The texts of a change the engine still applies go when it is done.
void ScreenShareOperations::cleanUp() {
  ScreenShareConfig &config = *m_config;
  EngineText::releaseCaptureTexts(config);
  // While a change runs, its tokens and proxy texts are being read on a pool thread, so only a
  // note is left, which OnComplete_ScreenShareConfigure picks up.
  if (m_configureWatcher)
    m_changes.releaseWhenDone();
  else
    releaseRuntime(eConfigKeyFrame | eConfigProxy | eConfigTokens);
}
