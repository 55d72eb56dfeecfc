#include "audio/sipcorethread.h"

#include <QSemaphore>
#include <QTimer>

#include "shell/timings.h"

SipCoreThread::SipCoreThread(std::function<void()> iterate) : m_iterate(std::move(iterate)) {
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

void SipCoreThread::post(std::function<void()> work) {
  if (!m_context) return;
  QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

void SipCoreThread::runBlocking(const std::function<void()> &work) {
  if (isCurrent()) {
    work();
    return;
  }
  if (!isRunning() || !m_context) return;
  QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void SipCoreThread::run() {
  QTimer iterateTimer;
  QObject::connect(&iterateTimer, &QTimer::timeout, [this] { m_iterate(); });
  iterateTimer.start(Timings::instance().sipIterateMs);
  exec();
  iterateTimer.stop();
  delete m_context;
  m_context = nullptr;
}
