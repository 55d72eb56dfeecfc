/*
 * Keeps the SIP stack's list of sound devices and the choice among them, and runs the microphone
 * level meter and a looping WAV player. A reload fills two parallel lists: the referenced device
 * objects and a plain table under m_stateMutex. Callers pass table indices, but the choice is
 * stored as a device id and turned back into an index when used. Device changes and meter creation
 * are posted to the stack's thread. A player opened by playWave repeats until stopWave releases
 * it.
 */
#include <linphone/core.h>
#include <linphone/factory.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

#include <QFile>
#include <QtEndian>
#include <cmath>

#include "audio/microphonelevelmeter.h"
#include "audio/pjsipwrapper.h"
#include "audio/sipstack.h"
#include "shell/writelog.h"

namespace {

constexpr int kLevelWindowMs = 20;

// ALSA's "default" pseudo device stands for the sound server's devices; it
// is listed only when the sound server offers none itself.
bool isAlsaDefaultPseudoDevice(const LinphoneAudioDevice *device) {
  return QString::fromUtf8(linphone_audio_device_get_driver_name(device)).contains("ALSA") &&
         QString::fromUtf8(linphone_audio_device_get_device_name(device)).endsWith("default");
}

int preferredSampleRate(LinphoneCore *core, const LinphoneAudioDevice *device) {
  MSSndCard *card = ms_snd_card_manager_get_card(
      ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core)), linphone_audio_device_get_id(device));
  return card ? ms_snd_card_get_preferred_sample_rate(card) : 0;
}

// The level of a 16-bit PCM WAV file for every 20 ms of it (the root mean
// square of the window on the mu-law curve); empty for other formats.
QVector<unsigned char> wavLevelEnvelope(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") return {};
  int channels = 0, rate = 0, bits = 0;
  for (int at = 12; at + 8 <= data.size();) {
    const QByteArray id = data.mid(at, 4);
    const quint32 size = qFromLittleEndian<quint32>(data.constData() + at + 4);
    const int body = at + 8;
    if (id == "fmt " && body + 16 <= data.size()) {
      channels = qFromLittleEndian<quint16>(data.constData() + body + 2);
      rate = static_cast<int>(qFromLittleEndian<quint32>(data.constData() + body + 4));
      bits = qFromLittleEndian<quint16>(data.constData() + body + 14);
    } else if (id == "data" && bits == 16 && channels > 0 && rate > 0) {
      // The declared length is capped at the bytes really there, so a truncated file is read only
      // to its end. With 64000 bytes of stereo at 16000 Hz this gives 64000 / 4 = 16000 frames and
      // a window of 320, hence 50 levels.
      const int frames = static_cast<int>(std::min<qint64>(size, data.size() - body) / (2 * channels));
      const int window = std::max(1, rate * kLevelWindowMs / 1000);
      const auto *samples = reinterpret_cast<const qint16 *>(data.constData() + body);
      QVector<unsigned char> levels;
      for (int start = 0; start < frames; start += window) {
        double sum = 0;
        const int end = std::min(frames, start + window);
        for (int i = start * channels; i < end * channels; ++i) {
          const double s = qFromLittleEndian<qint16>(samples + i);
          sum += s * s;
        }
        levels << static_cast<unsigned char>(levelFromAmplitude(std::sqrt(sum / ((end - start) * channels))));
      }
      return levels;
    }
    // Chunks are padded to an even length: a body of 5 bytes is followed by one filler byte, so
    // the next id begins 6 bytes on.
    at = body + static_cast<int>(size + (size & 1));
  }
  return {};
}

// Runs as the player's callback and only queues the work for the stack's thread. The player goes
// along so that handlePlayerEnd can tell whether it is still the current one.
void onPlayerEof(LinphonePlayer *player) {
  auto *stack = static_cast<SipStack *>(linphone_player_cbs_get_user_data(linphone_player_get_current_callbacks(player)));
  stack->thread().post([stack, player] { stack->handlePlayerEnd(player); });
}

}  // namespace

// Gives back the references reloadDevices took. The objects and the table are emptied together,
// because an index into one must mean the same device in the other.
void SipStack::releaseDevices() {
  for (LinphoneAudioDevice *device : m_devices) linphone_audio_device_unref(device);
  m_devices.clear();
  QMutexLocker lock(&m_stateMutex);
  m_deviceInfo.clear();
}

// Rebuilds the objects and the table from a fresh scan; returns -1 without a core, else 0. An
// index from before may name another device afterwards, which is why the selection is kept by id.
int SipStack::reloadDevices() {
  if (!m_core) return -1;
  linphone_core_reload_sound_devices(m_core);
  releaseDevices();
  bctbx_list_t *list = linphone_core_get_extended_audio_devices(m_core);
  QList<LinphoneAudioDevice *> all;
  bool soundServerDevices = false;
  for (bctbx_list_t *item = list; item; item = bctbx_list_next(item)) {
    auto *device = static_cast<LinphoneAudioDevice *>(bctbx_list_get_data(item));
    all << device;
    // This needs a pass of its own, because the pseudo device may come before the others in the
    // list. It is dropped as soon as one other device exists and stays when it is the only one.
    soundServerDevices = soundServerDevices || !isAlsaDefaultPseudoDevice(device);
  }
  QVector<SoundDevice> table;
  for (LinphoneAudioDevice *device : all) {
    if (soundServerDevices && isAlsaDefaultPseudoDevice(device)) continue;
    SoundDevice info;
    info.entry.name = QString::fromUtf8(linphone_audio_device_get_device_name(device));
    info.entry.inputChannels = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityRecord) ? 1 : 0;
    info.entry.outputChannels = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityPlay) ? 1 : 0;
    info.entry.defaultSampleRate = preferredSampleRate(m_core, device);
    info.driver = QString::fromUtf8(linphone_audio_device_get_driver_name(device));
    info.stackId = QString::fromUtf8(linphone_audio_device_get_id(device));
    info.type = static_cast<int>(linphone_audio_device_get_type(device));
    // Takes a reference of its own, so the device outlives the release of the list below. The
    // object and its table row are appended in the same step and so share an index.
    m_devices << linphone_audio_device_ref(device);
    table << info;
  }
  bctbx_list_free_with_data(list, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
  QMutexLocker lock(&m_stateMutex);
  m_deviceInfo = table;
  return 0;
}

bool SipStack::deviceTable(QVector<SoundDevice> &devices) const {
  QMutexLocker lock(&m_stateMutex);
  devices = m_deviceInfo;
  return m_ready;
}

LinphoneAudioDevice *SipStack::deviceAt(int id) const {
  return id >= 0 && id < m_devices.size() ? m_devices.at(id) : nullptr;
}

// Takes no lock itself: the caller holds m_stateMutex. The first match counts; -1 means the device
// is not listed.
int SipStack::indexOf(const QString &stackId) const {
  for (int i = 0; i < m_deviceInfo.size(); ++i)
    if (m_deviceInfo.at(i).stackId == stackId) return i;
  return -1;
}

// Finds the stored ids in the present table. A device that was at index 2 and is at 1 after a
// reload yields 1; one that is gone or was never chosen yields -1 for capture and -2 for playback.
// The stored id stays, so a device that returns is found again.
void SipStack::currentDevices(int &captureId, int &playbackId) const {
  QMutexLocker lock(&m_stateMutex);
  const int capture = m_captureDevice.isEmpty() ? -1 : indexOf(m_captureDevice);
  const int playback = m_playbackDevice.isEmpty() ? -1 : indexOf(m_playbackDevice);
  captureId = capture >= 0 ? capture : -1;
  playbackId = playback >= 0 ? playback : -2;
}

// An index outside the table, such as -1 or -2, stores an empty id, which means the default
// device. applyDevices reads the ids when it runs, so of two quick calls the later choice wins.
void SipStack::selectDevices(int captureId, int playbackId) {
  {
    QMutexLocker lock(&m_stateMutex);
    const auto stackIdAt = [this](int id) {
      return id >= 0 && id < m_deviceInfo.size() ? m_deviceInfo.at(id).stackId : QString();
    };
    m_captureDevice = stackIdAt(captureId);
    m_playbackDevice = stackIdAt(playbackId);
  }
  m_thread->post([this] { applyDevices(); });
}

// Makes the selected devices those of the next call and of the running one;
// the default ids leave the stack's own default device. The device objects
// stand at the indices of the table (reloadDevices rebuilds both together,
// on this thread).
void SipStack::applyDevices() {
  if (!m_core) return;
  int captureId = -1, playbackId = -2;
  currentDevices(captureId, playbackId);
  LinphoneCall *call = liveCall();
  if (LinphoneAudioDevice *capture = deviceAt(captureId)) {
    linphone_core_set_default_input_audio_device(m_core, capture);
    if (call) linphone_call_set_input_audio_device(call, capture);
  }
  if (LinphoneAudioDevice *playback = deviceAt(playbackId)) {
    linphone_core_set_default_output_audio_device(m_core, playback);
    if (call) linphone_call_set_output_audio_device(call, playback);
  }
}

void SipStack::logDeviceInformation(int id) const {
  SoundDevice device;
  {
    QMutexLocker lock(&m_stateMutex);
    if (id < 0 || id >= m_deviceInfo.size()) return;
    device = m_deviceInfo.at(id);
  }
  const AudioDeviceEntry &entry = device.entry;
  TRACE_LOG(LOG_SEVERITY_INFO, "Name:                  %s", entry.name.toUtf8().constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Max. Input Channels:   %d", entry.inputChannels);
  TRACE_LOG(LOG_SEVERITY_INFO, "Max. Output Channels:  %d", entry.outputChannels);
  TRACE_LOG(LOG_SEVERITY_INFO, "Default Sample Rate:   %d", entry.defaultSampleRate);
  // The sound system routes nothing itself and offers no extended formats.
  TRACE_LOG(LOG_SEVERITY_INFO, "Routes:                %d", 0);
  TRACE_LOG(LOG_SEVERITY_INFO, "Capability bits:");
  if (entry.inputChannels > 0) TRACE_LOG(LOG_SEVERITY_INFO, "  %s", "record");
  if (entry.outputChannels > 0) TRACE_LOG(LOG_SEVERITY_INFO, "  %s", "play");
  TRACE_LOG(LOG_SEVERITY_INFO, "Extended Formats:");
  TRACE_LOG(LOG_SEVERITY_INFO, "Id:                    %s", device.stackId.toUtf8().constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Driver:                %s", device.driver.toUtf8().constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Type:                  %d", device.type);
}

int SipStack::microphoneLevel() const {
  QMutexLocker lock(&m_stateMutex);
  return m_levelMeter ? m_levelMeter->level() : kNoLevelMeter;
}

bool SipStack::hasLevelMeter() const {
  QMutexLocker lock(&m_stateMutex);
  return m_levelMeter != nullptr;
}

// Does nothing while a meter runs or is being made. The posted work carries the round of this
// start, which a stop makes stale.
void SipStack::startMicrophoneLevel() {
  QMutexLocker lock(&m_stateMutex);
  if (m_levelMeter || m_levelMeterStarting) return;
  m_levelMeterStarting = true;
  const unsigned round = m_levelMeterRound;
  m_thread->post([this, round] { makeMicrophoneLevel(round); });
}

// Opening the device may take a while: the meter is made outside the lock
// and handed over only if no stop came meanwhile.
void SipStack::makeMicrophoneLevel(unsigned round) {
  std::unique_ptr<MicrophoneLevelMeter> meter;
  if (m_core) {
    QString cardId;
    {
      QMutexLocker lock(&m_stateMutex);
      if (round != m_levelMeterRound) return;
      // A chosen device that is no longer listed is not opened; the empty id then leads to the
      // core's default input.
      if (indexOf(m_captureDevice) >= 0) cardId = m_captureDevice;
    }
    if (cardId.isEmpty())
      if (const LinphoneAudioDevice *device = linphone_core_get_default_input_audio_device(m_core))
        cardId = QString::fromUtf8(linphone_audio_device_get_id(device));
    meter.reset(new MicrophoneLevelMeter());
    int status = -1;
    const MicrophoneLevelMeter::Start started =
        cardId.isEmpty() ? MicrophoneLevelMeter::Start::NotCreated
                         : meter->start(linphone_core_get_ms_factory(m_core), cardId, status);
    if (started == MicrophoneLevelMeter::Start::NotCreated) {
      TRACE_LOG(LOG_SEVERITY_ERROR, "Recorder create failed[ status = %d]", status);
      meter.reset();
    } else if (started == MicrophoneLevelMeter::Start::NotConnected) {
      TRACE_LOG(LOG_SEVERITY_ERROR, "Recorder failed to connect[ status = %d]", status);
      meter.reset();
    } else if (meter->level() < 0) {
      TRACE_LOG(LOG_SEVERITY_ERROR, "Failed to get the mic level[ status = %d]", -1);
      meter.reset();
    } else {
      meter->setGain(m_micLevel);
    }
  }
  QMutexLocker lock(&m_stateMutex);
  if (round != m_levelMeterRound) return;  // stopped meanwhile: the meter goes here
  // Reached after a failure too: the null meter is stored and the starting flag falls, so a later
  // start can try again.
  m_levelMeterStarting = false;
  m_levelMeter = std::move(meter);
}

// The meter is destroyed on the thread that made it, after what the thread
// is doing with it now.
void SipStack::stopMicrophoneLevel() {
  std::shared_ptr<MicrophoneLevelMeter> meter;
  {
    QMutexLocker lock(&m_stateMutex);
    // Makes pending work stale. If round 4 is being made and a stop and a new start follow, the
    // new work carries 5; the old one finds 4 != 5 and leaves the flag and the meter alone.
    ++m_levelMeterRound;
    m_levelMeterStarting = false;
    meter.reset(m_levelMeter.release());
  }
  // The posted work holds the only reference, so the meter goes on the thread.
  if (meter && !m_thread->isCurrent()) m_thread->post([meter = std::move(meter)] {});
}

// Expects that no player is held, since m_player is overwritten; stopWave gives the earlier one
// back. When opening fails the player stays held, so stopWave is needed then as well.
int SipStack::playWave(const QString &path) {
  int captureId = -1, playbackId = -2;
  currentDevices(captureId, playbackId);
  const LinphoneAudioDevice *device = deviceAt(playbackId);
  if (!device) device = linphone_core_get_default_output_audio_device(m_core);
  m_player = linphone_core_create_local_player(m_core, device ? linphone_audio_device_get_id(device) : nullptr,
                                               nullptr, nullptr);
  if (!m_player) return -1;
  LinphonePlayerCbs *cbs = linphone_factory_create_player_cbs(linphone_factory_get());
  linphone_player_cbs_set_user_data(cbs, this);
  linphone_player_cbs_set_eof_reached(cbs, onPlayerEof);
  linphone_player_add_callbacks(m_player, cbs);
  linphone_player_cbs_unref(cbs);
  const int status = linphone_player_open(m_player, path.toUtf8().constData());
  if (status != 0) return status;
  m_playerLevels = wavLevelEnvelope(path);
  linphone_player_set_volume_gain(m_player, m_speakerLevel);
  return linphone_player_start(m_player);
}

// Returns 0 without a player as well. Clearing m_player makes an end still queued by onPlayerEof
// fail the comparison in handlePlayerEnd.
int SipStack::stopWave() {
  if (!m_player) return 0;
  linphone_player_close(m_player);
  linphone_player_unref(m_player);
  m_player = nullptr;
  m_playerLevels.clear();
  m_playerLevelNow = 0;
  return 0;
}

// The player plays the file again from its start until it is stopped.
void SipStack::handlePlayerEnd(LinphonePlayer *player) {
  // The end was queued, and the player may have been stopped or replaced since; the pointer passed
  // in is only compared, not used.
  if (player != m_player) return;
  linphone_player_seek(m_player, 0);
  linphone_player_start(m_player);
  m_owner->onPlaybackEnd();
}

unsigned SipStack::playerLevel() {
  if (!m_player || m_playerLevels.isEmpty()) return 0;
  // At 1010 ms the index is 1010 / 20 = 50. A position past the last window gives 0.
  const int index = linphone_player_get_current_position(m_player) / kLevelWindowMs;
  return index >= 0 && index < m_playerLevels.size() ? m_playerLevels.at(index) : 0;
}

// The stored values serve the meters and players made later; those that exist now are changed
// here.
void SipStack::setVolumes(float micLevel, float speakerLevel) {
  m_micLevel = micLevel;
  m_speakerLevel = speakerLevel;
  QMutexLocker lock(&m_stateMutex);
  if (m_levelMeter) m_levelMeter->setGain(micLevel);
  if (m_player) linphone_player_set_volume_gain(m_player, speakerLevel);
}
