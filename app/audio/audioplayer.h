#pragma once

#include <QFile>
#include <memory>

#include "audio/audiotestthread.h"

class QAudioOutput;

// The speaker test: plays the program's test sound ("resource/input.8.raw",
// raw samples in requestedFormat()) once on the chosen speaker. Made and
// deleted on the GUI thread; play() and the state slot run on its thread.
class AudioPlayer : public AudioTestThread {
  Q_OBJECT
 public:
  ~AudioPlayer() override;

 signals:
  // All samples were played.
  void sig_playbackComplete();

 public slots:
  void play();
  void stop();
  void playerStateChanged(QAudio::State state);

 private:
  friend class AudioTestThread;
  // deviceName: the speaker's whole name as the SIP stack shows it. Made
  // through AudioTestThread::create.
  explicit AudioPlayer(const QString &deviceName);

  void release() override;
  void endOutput();

  QFile m_file;
  std::unique_ptr<QAudioOutput> m_output;
  const QString m_deviceName;
};
