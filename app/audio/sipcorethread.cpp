#include "audio/sipcorethread.h"

#include <QMutexLocker>
#include <QSemaphore>
#include <QTimer>
#include <memory>

#include "shell/opensslthreadstate.h"
#include "shell/timings.h"
#include "shell/writelog.h"

SipCoreThread::SipCoreThread(std::function<bool()> iterate, std::function<bool()> busy)
    : m_iterate(std::move(iterate)), m_busy(std::move(busy)) {
  setObjectName("pjsipWrapper");
}

SipCoreThread::~SipCoreThread() { stopLoop(); }

bool SipCoreThread::startLoop() {
  if (isRunning()) return true;
  QSemaphore ready;
  {
    QMutexLocker lock(&m_contextMutex);
    m_stopAsked = false;
    m_context = new QObject();
    m_context->moveToThread(this);
    start();
    QMetaObject::invokeMethod(m_context, [&ready] { ready.release(); }, Qt::QueuedConnection);
  }
  ready.acquire();
  return isRunning();
}

void SipCoreThread::stopLoop() {
  if (!isRunning()) return;
  m_stopAsked = true;
  if (isCurrent()) {
    quit();
    return;
  }
  post([this] { quit(); });
  wait();
}

// The work may start a call or change what the stack waits for: iterate at
// once after it and choose the period again.
void SipCoreThread::post(std::function<void()> work) {
  QMutexLocker lock(&m_contextMutex);
  if (!m_context) return;
  QMetaObject::invokeMethod(
      m_context,
      [this, work = std::move(work)] {
        work();
        iterateNow();
      },
      Qt::QueuedConnection);
}

void SipCoreThread::iterateNow() { choosePeriod(m_iterate()); }

void SipCoreThread::choosePeriod(bool busy) {
  if (!m_iterateTimer) return;
  const Timings &timings = Timings::instance();
  const int period = busy ? timings.sipIterateMs : timings.sipIdleIterateMs;
  if (m_iterateTimer->interval() != period || !m_iterateTimer->isActive()) m_iterateTimer->start(period);
}

void SipCoreThread::runBlocking(const std::function<void()> &work) {
  if (isCurrent()) {
    work();
    return;
  }
  // The caller waits outside the lock: the thread takes it as its loop ends.
  // Work the ended loop drops never runs, and dropping it ends the wait.
  QSemaphore done;
  std::shared_ptr<void> waiter(nullptr, [&done](void *) { done.release(); });
  {
    QMutexLocker lock(&m_contextMutex);
    if (!m_context) return;
    // Whether the stack needs the fast period may have changed (a speaker
    // test started); a query or a setting needs no iteration of its own, and
    // waking the thread again for one would double what an open device
    // dialog's checks cost.
    QMetaObject::invokeMethod(
        m_context,
        [this, &work, waiter]() mutable {
          work();
          choosePeriod(m_busy());
          waiter.reset();
        },
        Qt::QueuedConnection);
  }
  waiter.reset();
  done.acquire();
}

bool SipCoreThread::runWaiting(std::function<void()> work, int timeoutMs) {
  if (isCurrent()) {
    work();
    return true;
  }
  const auto done = std::make_shared<QSemaphore>();
  {
    QMutexLocker lock(&m_contextMutex);
    if (!m_context) return false;
    QMetaObject::invokeMethod(
        m_context,
        [this, work = std::move(work), done] {
          work();
          choosePeriod(m_busy());
          done->release();
        },
        Qt::QueuedConnection);
  }
  return done->tryAcquire(1, timeoutMs);
}

void SipCoreThread::run() {
  QTimer iterateTimer;
  m_iterateTimer = &iterateTimer;
  QObject::connect(&iterateTimer, &QTimer::timeout, [this] { iterateNow(); });
  iterateTimer.start(Timings::instance().sipIdleIterateMs);
  exec();
  {
    // Work posted from here on is dropped; work already queued goes with
    // the context, while the thread and its event dispatcher still exist.
    QMutexLocker lock(&m_contextMutex);
    if (!m_stopAsked) TRACE_LOG(LOG_SEVERITY_WARNING, "The SIP stack's thread loop ended unasked");
    delete m_context;
    m_context = nullptr;
  }
  iterateTimer.stop();
  m_iterateTimer = nullptr;
  // The stack's XML library initialises OpenSSL on this thread; its state
  // goes before the thread counts as finished, that is before the stop
  // returns and the process may exit.
  OpenSslThreadState::release();
}
