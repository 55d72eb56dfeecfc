/*
 * Measures sound by its peaks: the constructor fixes the format's full-scale value once, and each
 * write scans a block for its largest magnitude, divides that by full scale, stores the quotient
 * and then signals. The level is stored before the signal, so a directly connected receiver reads
 * the value of the block just written. A format with full scale 0 is consumed and signalled too,
 * but its level stays 0.0.
 */
#include "audio/audioinfo.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

AudioInfo::AudioInfo(const QAudioFormat &format) : m_format(format), m_maxAmplitude(maximumAmplitude(format)) {}

quint32 AudioInfo::maximumAmplitude(const QAudioFormat &format) {
  const bool isSigned = format.sampleType() == QAudioFormat::SignedInt;
  const bool isUnsigned = format.sampleType() == QAudioFormat::UnSignedInt;
  switch (format.sampleSize()) {
    case 8:
      return isSigned ? 127 : isUnsigned ? 255 : 0;
    case 16:
      return isSigned ? 32767 : isUnsigned ? 65535 : 0;
    case 32:
      if (isSigned || format.sampleType() == QAudioFormat::Float) return 2147483647u;
      return isUnsigned ? 4294967295u : 0;
    default:
      return 0;
  }
}

qint64 AudioInfo::readData(char *, qint64) { return 0; }

// The absolute value of one sample on the format's scale; the most negative
// signed value lies one beyond full scale.
quint32 AudioInfo::sampleMagnitude(const uchar *sample) const {
  const bool little = m_format.byteOrder() == QAudioFormat::LittleEndian;
  switch (m_format.sampleSize()) {
    case 8:
      if (m_format.sampleType() == QAudioFormat::UnSignedInt) return *sample;
      // Widened to int before the absolute value, because -128 has no positive counterpart in 8
      // bits; here it gives 128.
      return static_cast<quint32>(std::abs(static_cast<int>(static_cast<qint8>(*sample))));
    case 16: {
      const quint16 raw = little ? qFromLittleEndian<quint16>(sample) : qFromBigEndian<quint16>(sample);
      if (m_format.sampleType() == QAudioFormat::UnSignedInt) return raw;
      return static_cast<quint32>(std::abs(static_cast<int>(static_cast<qint16>(raw))));
    }
    default: {
      const quint32 raw = little ? qFromLittleEndian<quint32>(sample) : qFromBigEndian<quint32>(sample);
      if (m_format.sampleType() == QAudioFormat::UnSignedInt) return raw;
      if (m_format.sampleType() == QAudioFormat::Float) {
        float value;
        std::memcpy(&value, &raw, sizeof value);
        // Floats are scaled by 2^31, so 0.5 becomes 1073741824. The cap keeps an overdriven sample
        // such as 3.0 within quint32, where the conversion would otherwise be undefined.
        return static_cast<quint32>(std::min(4294967295.0, std::fabs(double(value) * 2147483648.0)));
      }
      return static_cast<quint32>(std::llabs(static_cast<long long>(static_cast<qint32>(raw))));
    }
  }
}

qint64 AudioInfo::writeData(const char *data, qint64 length) {
  if (m_maxAmplitude) {
    const int bytesPerSample = m_format.sampleSize() / 8;
    // Whole frames only: 10 bytes of 16-bit stereo give 2 frames, thus 4 samples, and the last 2
    // bytes are not measured.
    const qint64 frames = length / (bytesPerSample * std::max(1, m_format.channelCount()));
    const qint64 samples = frames * std::max(1, m_format.channelCount());
    const auto *at = reinterpret_cast<const uchar *>(data);
    quint32 peak = 0;
    for (qint64 i = 0; i < samples; ++i, at += bytesPerSample) peak = std::max(peak, sampleMagnitude(at));
    // The clamp keeps the level at 1.0 for a 16-bit sample of -32768, whose magnitude 32768
    // exceeds the full scale of 32767.
    m_level = double(std::min(peak, m_maxAmplitude)) / m_maxAmplitude;
  }
  emit update();
  return length;
}
