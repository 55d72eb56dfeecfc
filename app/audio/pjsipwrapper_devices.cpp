#include <atomic>
#include <memory>

#include "audio/pjsipwrapper.h"
#include "audio/sipstack.h"
#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

bool isWaveMapperOrAggregate(const QString &name) {
  return name.compare("Wave mapper", Qt::CaseInsensitive) == 0 ||
         name.contains("VPAUAggregateAudioDevice", Qt::CaseInsensitive);
}

// Speakers that report input channels are not microphones.
int usableInputChannels(const AudioDeviceEntry &entry) {
  if (entry.name.compare("Built-in Output", Qt::CaseInsensitive) == 0 ||
      entry.name.contains("Speakers", Qt::CaseInsensitive))
    return 0;
  return entry.inputChannels;
}

bool isUsable(const AudioDeviceEntry &entry, bool isInput) {
  if (isWaveMapperOrAggregate(entry.name)) return false;
  if (isInput)
    return entry.inputChannels > 0 && entry.name.compare("Built-in Output", Qt::CaseInsensitive) != 0;
  return entry.outputChannels > 0;
}

bool hasDirection(const AudioDeviceEntry &entry, bool isInput) {
  return isInput ? entry.inputChannels > 0 : entry.outputChannels > 0;
}

}  // namespace

// The device table as the stack has it; false (and a log line) when the
// stack is not started. Never waits for the stack's thread.
bool PjsipWrapper::deviceTable(QVector<SoundDevice> &devices, const char *caller, const char *notReadyText,
                               int severity) {
  const bool ready = m_stack->deviceTable(devices);
  if (!ready) writeTrace(severity, __FILE__, caller, __LINE__, "%s", notReadyText);
  return ready;
}

// Re-scans the devices; not during a call, whose streams hold them. The
// caller waits for the re-scan a short while only: a thread busy with
// something else finishes it later, and until then the questions are
// answered from the last scan.
int PjsipWrapper::refreshAudioDevices() {
  if (!m_stack->isReady()) return -1;
  const auto status = std::make_shared<std::atomic<int>>(-1);
  SipStack *stack = m_stack.get();  // outlives the work queued on its thread
  const bool done = stack->thread().runWaiting(
      [stack, status] {
        if (stack->hasCore()) *status = stack->hasCall() ? 0 : stack->reloadDevices();
      },
      Timings::instance().sipDeviceRescanWaitMs);
  if (done) return status->load();
  TRACE_LOG(LOG_SEVERITY_WARNING, "device re-scan not finished within %d ms; it goes on on the SIP thread",
            Timings::instance().sipDeviceRescanWaitMs);
  return 0;
}

int PjsipWrapper::getAudioDevCount() {
  QVector<SoundDevice> devices;
  if (!deviceTable(devices, __PRETTY_FUNCTION__, "PJSIP is not initialized...")) return 0;
  if (devices.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "getAudioDevCount No devices Found.");
    return 0;
  }
  int inputs = 0, outputs = 0;
  for (const SoundDevice &device : devices) {
    if (device.entry.inputChannels > 0) ++inputs;
    if (device.entry.outputChannels > 0) ++outputs;
  }
  TRACE_LOG(LOG_SEVERITY_DEBUG, "getAudioDevCount[input dev %d output dev %d]",
            inputs, outputs);
  if (inputs == 0) return outputs > 0 ? -1 : 0;
  if (outputs == 0) return -2;
  return devices.size();
}

QList<AudioDeviceEntry> PjsipWrapper::getAudioDevicesList(bool isInput) {
  QList<AudioDeviceEntry> list;
  QVector<SoundDevice> devices;
  if (!deviceTable(devices, __PRETTY_FUNCTION__, "PJSIP is not initialized")) return list;
  if (devices.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "No sound devices found!!!");
    return list;
  }
  for (int i = 0; i < devices.size(); ++i) {
    AudioDeviceEntry entry = devices.at(i).entry;
    entry.inputChannels = usableInputChannels(entry);
    TRACE_LOG(LOG_SEVERITY_DEBUG, "%2d: %s [%s] (%d/%d) %d", i,
              devices.at(i).driver.toUtf8().constData(), entry.name.toUtf8().constData(), entry.inputChannels,
              entry.outputChannels, entry.defaultSampleRate);
    if (isWaveMapperOrAggregate(entry.name) || !hasDirection(entry, isInput)) continue;
    list << entry;
  }
  return list;
}

// An exact name wins; otherwise the first device whose name occurs inside
// the given one (a name the sound system shortened).
int PjsipWrapper::getDevIDOfDevice(QString name, bool isInput) {
  QVector<SoundDevice> devices;
  if (!deviceTable(devices, __PRETTY_FUNCTION__, "PJSIP is not initialized...")) return -3;
  TRACE_LOG(LOG_SEVERITY_DEBUG, "getDevIDOfDevice[ device %s]",
            name.toUtf8().constData());
  int found = -3;
  for (int i = 0; i < devices.size() && found < 0; ++i)
    if (hasDirection(devices.at(i).entry, isInput) && devices.at(i).entry.name == name) found = i;
  for (int i = 0; i < devices.size() && found < 0; ++i) {
    const AudioDeviceEntry &entry = devices.at(i).entry;
    if (hasDirection(entry, isInput) && !entry.name.isEmpty() && name.contains(entry.name)) found = i;
  }
  TRACE_LOG(LOG_SEVERITY_DEBUG, "getDevIDOfDevice[%d]", found);
  return found;
}

QString PjsipWrapper::getDeviceNameFromID(int id, bool isInput) {
  QVector<SoundDevice> devices;
  if (!deviceTable(devices, __PRETTY_FUNCTION__, "PJSIP is not initialized...")) return QString();
  QString name;
  if (id >= 0 && id < devices.size() && isUsable(devices.at(id).entry, isInput)) {
    name = devices.at(id).entry.name;
  } else {
    for (const SoundDevice &device : devices) {
      if (!isUsable(device.entry, isInput)) continue;
      name = device.entry.name;
      break;
    }
  }
  if (devices.isEmpty())
    TRACE_LOG(LOG_SEVERITY_INFO, "getDefaultMicDeviceNameNo devices Found.");
  TRACE_LOG(LOG_SEVERITY_INFO, "getDefaultMicDeviceName [%s]",
            name.toUtf8().constData());
  return name;
}

int PjsipWrapper::getDefaultAudioDevice(int &captureId, int &playbackId) {
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP is not initialized....")) return 0;
  m_stack->currentDevices(captureId, playbackId);
  TRACE_LOG(LOG_SEVERITY_INFO, "getDefaultAudioDevice[ capture %d playback %d]",
            captureId, playbackId);
  return 0;
}

// Selects the devices of the next call and of the running one; -3 keeps the
// current device. The stack opens the devices when a stream starts, so
// openNow needs nothing more.
int PjsipWrapper::setDefaultAudioDevice(int captureId, int playbackId, bool openNow) {
  Q_UNUSED(openNow);
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP is not initialized....")) return 0;
  TRACE_LOG(LOG_SEVERITY_INFO, "setDefaultAudioDevice [Capture %d Playback %d]",
            captureId, playbackId);
  int currentCapture = -1, currentPlayback = -2;
  m_stack->currentDevices(currentCapture, currentPlayback);
  m_stack->selectDevices(captureId == -3 ? currentCapture : captureId,
                         playbackId == -3 ? currentPlayback : playbackId);
  return 0;
}

void PjsipWrapper::displayDeviceInformation(int id) {
  QVector<SoundDevice> devices;
  if (!deviceTable(devices, __PRETTY_FUNCTION__, "PJSIP is not initialized...")) return;
  if (devices.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "getDefaultMicDeviceNameNo devices Found.");
    return;
  }
  m_stack->logDeviceInformation(id);
}

// The level comes from the meter the stack runs; the first question starts
// it (its failures are logged as it starts) and reads 0 until it runs.
unsigned PjsipWrapper::getAudioInputLevel() {
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP is not initialized...", LOG_SEVERITY_ERROR)) return 0;
  const int level = m_stack->microphoneLevel();
  if (level == SipStack::kNoLevelMeter) {
    m_stack->startMicrophoneLevel();
    return 0;
  }
  if (level < 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Failed to connect [ status = %d]", level);
    return 0;
  }
  return static_cast<unsigned>(level);
}

void PjsipWrapper::stopRecord() {
  TRACE_LOG(LOG_SEVERITY_INFO, "stopRecord");
  m_stack->stopMicrophoneLevel();
}

unsigned PjsipWrapper::getAudioOutputLevel() {
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP init is failed ....")) return 0;
  return m_stack->playerLevelNow();
}

int PjsipWrapper::playWaveFile(const char *path) {
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP Init is not complete...", LOG_SEVERITY_ERROR)) return 0;
  stopWavFilePlayback();
  int status = 0;
  const QString file = QString::fromUtf8(path ? path : "");
  m_stack->thread().runBlocking([&] { status = m_stack->playWave(file); });
  if (status != 0) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "pjsua_player_create failed [status %d]", status);
    return status;
  }
  setConferenceVolume(0.5f, 1.0f);
  return 0;
}

int PjsipWrapper::stopWavFilePlayback() {
  if (!isStackReady(__PRETTY_FUNCTION__, "PJSIP is not initialized ....")) return 0;
  TRACE_LOG(LOG_SEVERITY_INFO, "stopWavFilePlayback");
  int status = 0;
  m_stack->thread().runBlocking([&] { status = m_stack->stopWave(); });
  TRACE_LOG(LOG_SEVERITY_INFO, "stopWavFilePlayback completely!");
  return status;
}

// Each level is kept only while its port exists: the microphone level while
// the level meter runs, the speaker level while a WAV plays. Posted: the
// stack's thread applies it in turn with the other commands.
void PjsipWrapper::setConferenceVolume(float micLevel, float speakerLevel) {
  m_stack->thread().post([this, micLevel, speakerLevel] {
    float mic = m_stack->micLevel();
    float speaker = m_stack->speakerLevel();
    if (m_stack->hasLevelMeter()) {
      TRACE_LOG(LOG_SEVERITY_INFO, "%s",
                QString::asprintf("Adjust mic level: [%4.1fx] -> [%4.1fx]\n", mic, micLevel).toUtf8().constData());
      mic = micLevel;
    }
    if (m_stack->hasPlayer()) {
      TRACE_LOG(LOG_SEVERITY_INFO, "%s",
                QString::asprintf("Adjust speaker level: [%4.1fx] -> [%4.1fx]\n", speaker, speakerLevel)
                    .toUtf8()
                    .constData());
      speaker = speakerLevel;
    }
    m_stack->setVolumes(mic, speaker);
  });
}

CallStatisticsSnapshot PjsipWrapper::callStatistics() {
  CallStatisticsSnapshot snapshot;
  bool hasCall = false;
  if (m_stack->isReady()) {
    m_stack->thread().runBlocking([&] {
      hasCall = m_stack->hasCall();
      if (hasCall && pjsipState() != eHangingUp) snapshot = m_stack->statistics();
    });
  }
  if (!hasCall)
    TRACE_LOG(LOG_SEVERITY_ERROR, "Invalid call ID in call statistics");
  else if (pjsipState() == eHangingUp)
    TRACE_LOG(LOG_SEVERITY_ERROR, "VOIP Call is hanging up....");
  return snapshot;
}
