#pragma once

#include <QString>

struct _MSFactory;
struct _MSFilter;
struct _MSTicker;

// Measures the level of a capture device from the live stream (sound card
// reader -> volume meter -> void sink) without recording anything to disk.
// Made and destroyed on the SIP protocol thread, read on any thread while it
// exists; the graph runs on a media ticker thread of its own.
class MicrophoneLevelMeter {
 public:
  MicrophoneLevelMeter() = default;
  ~MicrophoneLevelMeter();
  MicrophoneLevelMeter(const MicrophoneLevelMeter &) = delete;
  MicrophoneLevelMeter &operator=(const MicrophoneLevelMeter &) = delete;

  // How far start() got: the graph not made (no such card, a filter
  // missing), made but not connected (its filters not linked or not run by
  // the ticker), or running.
  enum class Start { NotCreated, NotConnected, Started };
  // Opens the sound card with the stack's id and runs the graph; status is
  // the stack's code of the step that failed (-1 when a part was not made).
  Start start(_MSFactory *factory, const QString &cardId, int &status);
  // The current level 0 to 255, or -1.
  int level() const;
  void setGain(float gain);

 private:
  _MSFilter *m_reader = nullptr;
  _MSFilter *m_volume = nullptr;
  _MSFilter *m_sink = nullptr;
  _MSTicker *m_ticker = nullptr;
  bool m_volumeLinked = false;  // reader -> volume
  bool m_sinkLinked = false;    // volume -> sink
};

// A sound level as 0 to 255: linear in decibels from -40 dB below full
// scale (and anything quieter: 0) to full scale (255).
unsigned levelFromDecibels(double decibels);
// The same for the root mean square of 16-bit samples (0 to 32767).
unsigned levelFromAmplitude(double rms);
