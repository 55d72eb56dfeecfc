#pragma once

#include <QThread>
#include <functional>

class QTimer;

// The one long-lived thread that owns the SIP stack. It runs an event loop
// that calls the iterate function every Timings::sipIterateMs and executes
// the work posted to it in order.
class SipCoreThread : public QThread {
  Q_OBJECT
 public:
  explicit SipCoreThread(std::function<void()> iterate);
  ~SipCoreThread() override;

  // Starts the thread (named "pjsipWrapper") and waits until its loop runs.
  bool startLoop();
  // Stops the loop after the work already posted and waits for the thread.
  void stopLoop();

  // Queues work on the thread; callable from any thread.
  void post(std::function<void()> work);
  // Runs work on the thread and waits for it; runs it in place when called
  // on the thread itself. Never call while the thread waits for the caller.
  void runBlocking(const std::function<void()> &work);

  bool isCurrent() const { return QThread::currentThread() == this; }

 protected:
  void run() override;

 private:
  std::function<void()> m_iterate;
  QObject *m_context = nullptr;  // lives on the thread; target of posted work
};
