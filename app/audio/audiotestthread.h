#pragma once

#include <QAudio>
#include <QAudioFormat>
#include <QThread>

#include <memory>
#include <utility>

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

  // Makes a test and starts its thread once the test is whole, so that the
  // thread never meets a test still being built. The only way to make one.
  template <class Test, class... Args>
  static std::unique_ptr<Test> create(Args &&...args) {
    std::unique_ptr<Test> test(new Test(std::forward<Args>(args)...));
    test->begin();
    return test;
  }

 protected:
  AudioTestThread();
  void run() override;
  // Runs release() on the test's thread, then ends and waits for it. For
  // the destructors of the tests (GUI thread).
  void finish();
  // Frees what the test made on its thread; runs there.
  virtual void release() = 0;

 private:
  // Moves the object to its own thread and starts it.
  void begin();
};
