/*
 * Plays one file through one audio output that pulls the samples itself. play() chooses the
 * device, opens the file and starts the output; from then on the output's state changes drive the
 * run through the thread's event loop. The idle state ends it: the output is freed, the file
 * closed and completion signalled.
 */
#include "audio/audioplayer.h"

#include <QAudioOutput>

#include "audio/testdevicechoice.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace {
// 48000 frames of 4 bytes make 192000 bytes a second, and a tenth of that is 19200.
constexpr int kOutputBufferBytes = 19200;  // 100 ms of the requested format
}

AudioPlayer::AudioPlayer(const QString &deviceName) : m_deviceName(deviceName) {
  TRACE_LOG(LOG_SEVERITY_INFO, "AudioPlayer");
}

// Called here and not in a base destructor, because finish() needs this class's release() and
// members, which are gone by then.
AudioPlayer::~AudioPlayer() { finish(); }

void AudioPlayer::release() {
  // The output goes before the file it reads from.
  m_output.reset();
  m_file.close();
}

void AudioPlayer::play() {
  registerStateType();
  const QString path = AppPaths::programFolder() + "/resource/input.8.raw";
  const QAudioFormat format = requestedFormat();
  bool found = false;
  const QAudioDeviceInfo device = TestDeviceChoice::choose(QAudio::AudioOutput, m_deviceName, format, &found);
  if (found)
    TRACE_LOG(LOG_SEVERITY_INFO, "Selected Output Device - %s [%s]", device.deviceName().toUtf8().constData(),
              m_deviceName.toUtf8().constData());
  if (device.isFormatSupported(format)) {
    m_file.close();
    m_file.setFileName(path);
    if (m_file.open(QIODevice::ReadOnly)) {
      m_output = std::make_unique<QAudioOutput>(device, format);
      // Queued because the slot may delete the output, which must not happen while the output is
      // still emitting the signal.
      connect(m_output.get(), &QAudioOutput::stateChanged, this, &AudioPlayer::playerStateChanged,
              Qt::QueuedConnection);
      // Takes effect only when set before start().
      m_output->setBufferSize(kOutputBufferBytes);
    }
  } else {
    for (int rate : device.supportedSampleRates()) TRACE_LOG(LOG_SEVERITY_INFO, "Supported Sample rates - %d", rate);
    for (int count : device.supportedChannelCounts())
      TRACE_LOG(LOG_SEVERITY_INFO, "Supported Channel count - %d", count);
    TRACE_LOG(LOG_SEVERITY_ERROR, "Raw audio format for playback not supported by backend, cannot play audio");
  }
  if (!m_output) return;
  m_file.seek(0);
  m_output->start(&m_file);
}

void AudioPlayer::stop() {}

void AudioPlayer::playerStateChanged(QAudio::State state) {
  if (state == QAudio::StoppedState) {
    // The stop in endOutput() can queue a notice that arrives after the output is freed, hence the
    // null check.
    if (m_output && m_output->error() != QAudio::NoError)
      TRACE_LOG(LOG_SEVERITY_INFO, "Audio playback error : %d", static_cast<int>(m_output->error()));
  } else if (state == QAudio::IdleState) {
    // Idle means the output found nothing more to read, which is taken as the end of the file.
    TRACE_LOG(LOG_SEVERITY_INFO, "Audio playback completed");
    if (m_output) endOutput();
  }
}

void AudioPlayer::endOutput() {
  m_output->stop();
  disconnect(m_output.get(), &QAudioOutput::stateChanged, this, &AudioPlayer::playerStateChanged);
  m_output.reset();
  m_file.close();
  emit sig_playbackComplete();
}
