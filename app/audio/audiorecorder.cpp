/*
 * Feeds the microphone into a level device and passes its level on after each block. record()
 * settles the format, clears what an earlier run left, then builds, connects and starts both
 * objects. stop() halts them but keeps them allocated, while release() also frees them.
 */
#include "audio/audiorecorder.h"

#include <QAudioInput>

#include "audio/testdevicechoice.h"
#include "shell/writelog.h"

AudioRecorder::AudioRecorder(const QString &deviceName) : m_deviceName(deviceName) {
  TRACE_LOG(LOG_SEVERITY_INFO, "AudioRecorder");
}

AudioRecorder::~AudioRecorder() { finish(); }

void AudioRecorder::release() {
  stop();
  // The input is freed first because it holds a plain pointer to the level device it writes into.
  m_input.reset();
  m_levelDevice.reset();
}

void AudioRecorder::record() {
  QAudioFormat format = requestedFormat();
  bool found = false;
  const QAudioDeviceInfo device = TestDeviceChoice::choose(QAudio::AudioInput, m_deviceName, format, &found);
  if (found)
    TRACE_LOG(LOG_SEVERITY_INFO, "Selected Input Device - %s [%s]", device.deviceName().toUtf8().constData(),
              m_deviceName.toUtf8().constData());
  if (!device.isFormatSupported(format)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Default format for microphone not supported - trying to use nearest");
    // The result may differ in rate, channels or sample type, so the level device and the input
    // below must both get this adapted format.
    format = device.nearestFormat(format);
  }
  release();
  m_levelDevice = std::make_unique<AudioInfo>(format);
  AudioInfo *levelDevice = m_levelDevice.get();
  // A direct call runs inside the write itself, so the level is read before the next block can
  // replace it.
  connect(levelDevice, &AudioInfo::update, this, [this, levelDevice] { emit sig_microphoneVoulme(levelDevice->level()); },
          Qt::DirectConnection);
  m_input = std::make_unique<QAudioInput>(device, format);
  connect(m_input.get(), &QAudioInput::stateChanged, this, &AudioRecorder::recorderStateChanged, Qt::QueuedConnection);
  // The level device must be open before the input starts writing to it.
  m_levelDevice->open(QIODevice::WriteOnly);
  m_input->start(m_levelDevice.get());
}

void AudioRecorder::stop() {
  if (m_levelDevice) m_levelDevice->close();
  if (!m_input) return;
  m_input->stop();
  disconnect(m_input.get(), nullptr, this, nullptr);
}

void AudioRecorder::recorderStateChanged(QAudio::State state) {
  // Only a stop caused by an I/O error goes further. A queued notice may also come after
  // release(), when there is no input left.
  if (state != QAudio::StoppedState || !m_input || m_input->error() != QAudio::IOError) return;
  TRACE_LOG(LOG_SEVERITY_INFO, "Audio Recorder error : %d", static_cast<int>(m_input->error()));
  stop();
}
