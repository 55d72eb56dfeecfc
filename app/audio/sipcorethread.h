#pragma once

#include <QThread>
#include <functional>

class QTimer;

// The one long-lived thread that owns the SIP stack. It runs an event loop
// that executes the work posted to it in order and calls the iterate
// function: every Timings::sipIterateMs while the function reports activity
// (a call) and after each piece of posted work, every
// Timings::sipIdleIterateMs otherwise, so an idle stack seldom wakes the
// thread.
class SipCoreThread : public QThread {
  Q_OBJECT
 public:
  // iterate runs on the thread and returns true while it needs the fast
  // period.
  explicit SipCoreThread(std::function<bool()> iterate);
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
  // Thread: iterates now and sets the period for the next iteration.
  void iterateNow();

  std::function<bool()> m_iterate;
  QObject *m_context = nullptr;  // lives on the thread; target of posted work
  QTimer *m_iterateTimer = nullptr;  // lives on the thread while it runs
};
