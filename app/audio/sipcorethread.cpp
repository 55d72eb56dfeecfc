#include "audio/sipcorethread.h"

#include <QSemaphore>
#include <QTimer>

#include "shell/timings.h"

SipCoreThread::SipCoreThread(std::function<bool()> iterate) : m_iterate(std::move(iterate)) {
  setObjectName("pjsipWrapper");
}

SipCoreThread::~SipCoreThread() { stopLoop(); }

bool SipCoreThread::startLoop() {
  if (isRunning()) return true;
  QSemaphore ready;
  m_context = new QObject();
  m_context->moveToThread(this);
  start();
  QMetaObject::invokeMethod(m_context, [&ready] { ready.release(); }, Qt::QueuedConnection);
  ready.acquire();
  return isRunning();
}

void SipCoreThread::stopLoop() {
  if (!isRunning()) return;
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
  if (!m_context) return;
  QMetaObject::invokeMethod(
      m_context,
      [this, work = std::move(work)] {
        work();
        iterateNow();
      },
      Qt::QueuedConnection);
}

void SipCoreThread::iterateNow() {
  const bool busy = m_iterate();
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
  if (!isRunning() || !m_context) return;
  QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
  // Whether the stack needs the fast period may have changed (a speaker
  // test started); the caller does not wait for that iteration.
  QMetaObject::invokeMethod(m_context, [this] { iterateNow(); }, Qt::QueuedConnection);
}

void SipCoreThread::run() {
  QTimer iterateTimer;
  m_iterateTimer = &iterateTimer;
  QObject::connect(&iterateTimer, &QTimer::timeout, [this] { iterateNow(); });
  iterateTimer.start(Timings::instance().sipIdleIterateMs);
  exec();
  iterateTimer.stop();
  m_iterateTimer = nullptr;
  delete m_context;
  m_context = nullptr;
}
