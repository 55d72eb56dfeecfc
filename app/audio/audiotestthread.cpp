/*
 * Gives a thread object its own event loop, so that queued calls to it run on the thread it
 * represents.
 */
#include "audio/audiotestthread.h"

#include <mutex>

QAudioFormat AudioTestThread::requestedFormat() {
  QAudioFormat format;
  format.setSampleRate(48000);
  format.setChannelCount(2);
  format.setSampleSize(16);
  format.setCodec("audio/pcm");
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setSampleType(QAudioFormat::SignedInt);
  return format;
}

void AudioTestThread::registerStateType() {
  static std::once_flag once;
  std::call_once(once, [] { qRegisterMetaType<QAudio::State>("QAudio::State"); });
}

AudioTestThread::AudioTestThread() { registerStateType(); }

void AudioTestThread::begin() {
  // Must come from the thread that still owns the object, since Qt does not let another thread
  // pull it over.
  moveToThread(this);
  start(QThread::InheritPriority);
}

void AudioTestThread::run() { exec(); }

void AudioTestThread::finish() {
  // The blocking call needs the event loop to answer, so it is skipped for a stopped thread, and
  // calling finish() from the test's own thread would deadlock.
  if (isRunning()) QMetaObject::invokeMethod(this, [this] { release(); }, Qt::BlockingQueuedConnection);
  quit();
  wait();
}
