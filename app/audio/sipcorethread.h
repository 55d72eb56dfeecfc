#pragma once

#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>

class QTimer;

// The one long-lived thread that owns the SIP stack. It runs an event loop
// that executes the work posted to it in order and calls the iterate
// function: every Timings::sipIterateMs while the stack is busy (a call) and
// after each piece of posted work, every Timings::sipIdleIterateMs
// otherwise, so an idle stack seldom wakes the thread. Work run blocking
// (queries and settings of the callers) only chooses the period again.
class SipCoreThread : public QThread {
  Q_OBJECT
 public:
  // iterate runs on the thread and returns true while it needs the fast
  // period; busy (on the thread too) tells that without iterating.
  SipCoreThread(std::function<bool()> iterate, std::function<bool()> busy);
  ~SipCoreThread() override;

  // Starts the thread (named "pjsipWrapper") and waits until its loop runs.
  bool startLoop();
  // Stops the loop after the work already posted and waits for the thread;
  // the thread's OpenSSL state goes with the loop (see OpenSslThreadState).
  void stopLoop();

  // Queues work on the thread; callable from any thread. Once the loop has
  // ended (stopped, or ended on its own) work is dropped.
  void post(std::function<void()> work);
  // Runs work on the thread and waits for it; runs it in place when called
  // on the thread itself, and returns without running it once the loop has
  // ended. Never call while the thread waits for the caller.
  void runBlocking(const std::function<void()> &work);
  // Runs work on the thread and waits for it at most timeoutMs: true once
  // it has run, false when it has not run by then (it still runs later, so
  // it must own what it touches) or the loop has ended (it never runs).
  // Runs it in place when called on the thread itself.
  bool runWaiting(std::function<void()> work, int timeoutMs);

  bool isCurrent() const { return QThread::currentThread() == this; }

 protected:
  void run() override;

 private:
  // Thread: iterates now and sets the period for the next iteration.
  void iterateNow();
  // Thread: the period for a stack that is busy or not.
  void choosePeriod(bool busy);

  std::function<bool()> m_iterate;
  std::function<bool()> m_busy;
  // Guards m_context: posting to it, and its end with the loop.
  QMutex m_contextMutex;
  QObject *m_context = nullptr;  // lives on the thread; target of posted work
  std::atomic<bool> m_stopAsked{false};
  QTimer *m_iterateTimer = nullptr;  // lives on the thread while it runs
};
