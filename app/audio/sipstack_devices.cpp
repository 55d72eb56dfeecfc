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
    at = body + static_cast<int>(size + (size & 1));
  }
  return {};
}

void onPlayerEof(LinphonePlayer *player) {
  auto *stack = static_cast<SipStack *>(linphone_player_cbs_get_user_data(linphone_player_get_current_callbacks(player)));
  stack->thread().post([stack, player] { stack->handlePlayerEnd(player); });
}

}  // namespace

void SipStack::releaseDevices() {
  for (LinphoneAudioDevice *device : m_devices) linphone_audio_device_unref(device);
  m_devices.clear();
  m_deviceInfo.clear();
}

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
    soundServerDevices = soundServerDevices || !isAlsaDefaultPseudoDevice(device);
  }
  for (LinphoneAudioDevice *device : all) {
    if (soundServerDevices && isAlsaDefaultPseudoDevice(device)) continue;
    SoundDevice info;
    info.entry.name = QString::fromUtf8(linphone_audio_device_get_device_name(device));
    info.entry.inputChannels = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityRecord) ? 1 : 0;
    info.entry.outputChannels = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityPlay) ? 1 : 0;
    info.entry.defaultSampleRate = preferredSampleRate(m_core, device);
    info.driver = QString::fromUtf8(linphone_audio_device_get_driver_name(device));
    info.stackId = QString::fromUtf8(linphone_audio_device_get_id(device));
    m_devices << linphone_audio_device_ref(device);
    m_deviceInfo << info;
  }
  bctbx_list_free_with_data(list, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref));
  return 0;
}

LinphoneAudioDevice *SipStack::deviceAt(int id) const {
  return id >= 0 && id < m_devices.size() ? m_devices.at(id) : nullptr;
}

int SipStack::indexOf(const QString &stackId) const {
  for (int i = 0; i < m_deviceInfo.size(); ++i)
    if (m_deviceInfo.at(i).stackId == stackId) return i;
  return -1;
}

void SipStack::currentDevices(int &captureId, int &playbackId) const {
  const int capture = m_captureDevice.isEmpty() ? -1 : indexOf(m_captureDevice);
  const int playback = m_playbackDevice.isEmpty() ? -1 : indexOf(m_playbackDevice);
  captureId = capture >= 0 ? capture : -1;
  playbackId = playback >= 0 ? playback : -2;
}

int SipStack::selectDevices(int captureId, int playbackId) {
  m_captureDevice = deviceAt(captureId) ? m_deviceInfo.at(captureId).stackId : QString();
  m_playbackDevice = deviceAt(playbackId) ? m_deviceInfo.at(playbackId).stackId : QString();
  applyDevices();
  return 0;
}

// Makes the selected devices those of the next call and of the running one;
// the default ids leave the stack's own default device.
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

void SipStack::logDeviceInformation(int id) {
  const LinphoneAudioDevice *device = deviceAt(id);
  if (!device) return;
  const AudioDeviceEntry &entry = m_deviceInfo.at(id).entry;
  TRACE_LOG(LOG_SEVERITY_INFO, "Name:                  %s", entry.name.toUtf8().constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Max. Input Channels:   %d", entry.inputChannels);
  TRACE_LOG(LOG_SEVERITY_INFO, "Max. Output Channels:  %d", entry.outputChannels);
  TRACE_LOG(LOG_SEVERITY_INFO, "Default Sample Rate:   %d", entry.defaultSampleRate);
  // The sound system routes nothing itself and offers no extended formats.
  TRACE_LOG(LOG_SEVERITY_INFO, "Routes:                %d", 0);
  TRACE_LOG(LOG_SEVERITY_INFO, "Capability bits:");
  if (linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityRecord))
    TRACE_LOG(LOG_SEVERITY_INFO, "  %s", "record");
  if (linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityPlay))
    TRACE_LOG(LOG_SEVERITY_INFO, "  %s", "play");
  TRACE_LOG(LOG_SEVERITY_INFO, "Extended Formats:");
  TRACE_LOG(LOG_SEVERITY_INFO, "Id:                    %s", linphone_audio_device_get_id(device));
  TRACE_LOG(LOG_SEVERITY_INFO, "Driver:                %s", linphone_audio_device_get_driver_name(device));
  TRACE_LOG(LOG_SEVERITY_INFO, "Type:                  %d", static_cast<int>(linphone_audio_device_get_type(device)));
}

int SipStack::microphoneLevel(bool *failed) {
  *failed = false;
  if (!m_levelMeter) {
    const LinphoneAudioDevice *device = deviceAt(indexOf(m_captureDevice));
    if (!device) device = linphone_core_get_default_input_audio_device(m_core);
    m_levelMeter.reset(new MicrophoneLevelMeter());
    if (!device || !m_levelMeter->start(linphone_core_get_ms_factory(m_core),
                                        QString::fromUtf8(linphone_audio_device_get_id(device)))) {
      m_levelMeter.reset();
      *failed = true;
      return 0;
    }
    m_levelMeter->setGain(m_micLevel);
  }
  const int level = m_levelMeter->level();
  if (level < 0) *failed = true;
  return std::max(0, level);
}

void SipStack::stopMicrophoneLevel() { m_levelMeter.reset(); }

int SipStack::playWave(const QString &path) {
  const LinphoneAudioDevice *device = deviceAt(indexOf(m_playbackDevice));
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

int SipStack::stopWave() {
  if (!m_player) return 0;
  linphone_player_close(m_player);
  linphone_player_unref(m_player);
  m_player = nullptr;
  m_playerLevels.clear();
  return 0;
}

// The player plays the file again from its start until it is stopped.
void SipStack::handlePlayerEnd(LinphonePlayer *player) {
  if (player != m_player) return;
  linphone_player_seek(m_player, 0);
  linphone_player_start(m_player);
  m_owner->onPlaybackEnd();
}

unsigned SipStack::playerLevel() {
  if (!m_player || m_playerLevels.isEmpty()) return 0;
  const int index = linphone_player_get_current_position(m_player) / kLevelWindowMs;
  return index >= 0 && index < m_playerLevels.size() ? m_playerLevels.at(index) : 0;
}

void SipStack::setVolumes(float micLevel, float speakerLevel) {
  m_micLevel = micLevel;
  m_speakerLevel = speakerLevel;
  if (m_levelMeter) m_levelMeter->setGain(micLevel);
  if (m_player) linphone_player_set_volume_gain(m_player, speakerLevel);
}
