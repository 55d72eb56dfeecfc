#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QThread>

// What the speaker test and the microphone test share: each is a thread
// that is also the receiver of its own slots, so the dialog reaches them
// only through queued calls.
class AudioTestThread : public QThread {
  Q_OBJECT
 public:
  // The format both tests ask for: 48000 Hz, 2 channels, 16-bit signed
  // little-endian PCM.
  static QAudioFormat requestedFormat();
  // Registers QAudio::State for queued connections, once per process.
  static void registerStateType();

 protected:
  // Moves the object to its own thread and starts it.
  AudioTestThread();
  void run() override;
  // Runs release() on the test's thread, then ends and waits for it. For
  // the destructors of the tests (GUI thread).
  void finish();
  // Frees what the test made on its thread; runs there.
  virtual void release() = 0;
};
