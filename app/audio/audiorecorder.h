#pragma once

#include <memory>

#include "audio/audioinfo.h"
#include "audio/audiotestthread.h"

class QAudioInput;

// The microphone test: records the chosen microphone without end and
// reports the peak level of every block. Made and deleted on the GUI
// thread; record() and the state slot run on its thread, and so does the
// level signal.
class AudioRecorder : public AudioTestThread {
  Q_OBJECT
 public:
  // Ends the thread, then closes and frees the input and the level device.
  ~AudioRecorder() override;

 signals:
  void sig_recorderComplete();
  // The peak level of the last block, 0.0 to 1.0.
  void sig_microphoneVoulme(double level);

 public slots:
  void record();
  void stop();
  void recorderStateChanged(QAudio::State state);

 private:
  friend class AudioTestThread;
  // deviceName: the microphone's whole name as the SIP stack shows it. Made
  // through AudioTestThread::create.
  explicit AudioRecorder(const QString &deviceName);

  void release() override;

  std::unique_ptr<AudioInfo> m_levelDevice;
  std::unique_ptr<QAudioInput> m_input;
  const QString m_deviceName;
};
