#pragma once

#include <QAudioFormat>
#include <QIODevice>

// A write-only device that turns every block of samples written to it into
// the block's peak level, 0.0 (silence) to 1.0 (full scale). Written by the
// audio input on the recording thread; emits update() after each block on
// that thread.
class AudioInfo : public QIODevice {
  Q_OBJECT
 public:
  explicit AudioInfo(const QAudioFormat &format);

  // The full-scale sample value of a format; 0 for a format it cannot read.
  static quint32 maximumAmplitude(const QAudioFormat &format);

  double level() const { return m_level; }

  qint64 readData(char *data, qint64 maxLength) override;
  qint64 writeData(const char *data, qint64 length) override;

 signals:
  void update();

 private:
  quint32 sampleMagnitude(const uchar *sample) const;

  const QAudioFormat m_format;
  const quint32 m_maxAmplitude;
  double m_level = 0.0;
};
