#pragma once

#include <QString>

struct _MSFactory;
struct _MSFilter;
struct _MSTicker;

// Measures the level of a capture device from the live stream (sound card
// reader -> volume meter -> void sink) without recording anything to disk.
// Made, read and destroyed on the SIP protocol thread; the graph runs on a
// media ticker thread of its own.
class MicrophoneLevelMeter {
 public:
  MicrophoneLevelMeter() = default;
  ~MicrophoneLevelMeter();
  MicrophoneLevelMeter(const MicrophoneLevelMeter &) = delete;
  MicrophoneLevelMeter &operator=(const MicrophoneLevelMeter &) = delete;

  // Opens the sound card with the stack's id; false when it cannot be opened.
  bool start(_MSFactory *factory, const QString &cardId);
  // The current level 0 to 255, or -1.
  int level() const;
  void setGain(float gain);

 private:
  _MSFilter *m_reader = nullptr;
  _MSFilter *m_volume = nullptr;
  _MSFilter *m_sink = nullptr;
  _MSTicker *m_ticker = nullptr;
};

// A sound level as 0 to 255: linear in decibels from -40 dB below full
// scale (and anything quieter: 0) to full scale (255).
unsigned levelFromDecibels(double decibels);
// The same for the root mean square of 16-bit samples (0 to 32767).
unsigned levelFromAmplitude(double rms);
