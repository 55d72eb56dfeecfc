/*
 * Ticks on the poll thread either post a poll step or, once stop() has raised m_stopFlag, shut the
 * timer down and wake the waiting caller. Both threads touch the flags only under m_stopLock.
 */
#include "session/qthreadtimer.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QTimer>

#include "session/meetingpollarea.h"
#include "shell/timings.h"

// As a child of this object, the QTimer moves along to the poll thread.
QThreadTimer::QThreadTimer(MeetingPollArea *poll) : QObject(nullptr), m_poll(poll), m_timer(new QTimer(this)) {
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, &QThreadTimer::tick);
  m_timer->start(Timings::instance().meetingDetailsPollMs);
}

// The stop is acknowledged by a tick run at once rather than at the next
// period.
bool QThreadTimer::stop(int timeoutMs) {
  QMutexLocker lock(&m_stopLock);
  if (m_stopped) return true;
  m_stopFlag = true;
  QMetaObject::invokeMethod(this, &QThreadTimer::tick, Qt::QueuedConnection);
  const QDeadlineTimer deadline(timeoutMs);
  // The wait releases m_stopLock so that tick() can take it, and the loop absorbs spurious
  // wake-ups. After a timeout the flag stays raised, so a later tick still stops the timer.
  while (m_stopFlag)
    if (!m_stopCondition.wait(&m_stopLock, deadline)) break;
  return m_stopped;
}

void QThreadTimer::tick() {
  QMutexLocker lock(&m_stopLock);
  if (m_stopped) return;
  if (m_stopFlag) {
    m_stopFlag = false;
    m_stopped = true;
    disconnect(m_timer, &QTimer::timeout, this, &QThreadTimer::tick);
    m_timer->stop();
    m_stopCondition.wakeAll();
    return;
  }
  MeetingPollArea *poll = m_poll;
  QMetaObject::invokeMethod(poll, [poll] { poll->runPollStep(); }, Qt::QueuedConnection);
}
