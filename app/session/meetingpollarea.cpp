/*
 * Runs a caller's step periodically, timed from a second thread. Starting moves a clock object
 * onto a new thread, and each tick comes back through runPollStep, which calls the step only while
 * the running flag is set. Stopping clears that flag first and then takes clock and thread out of
 * the members, so a later start builds a new pair even while the old thread is still ending.
 */
#include "session/meetingpollarea.h"

#include <QDeadlineTimer>
#include <QThread>

#include <utility>

#include "session/qthreadtimer.h"
#include "shell/timings.h"
#include "shell/writelog.h"

MeetingPollArea::MeetingPollArea(std::function<void()> step, QObject *parent)
    : QObject(parent), m_step(std::move(step)) {}

MeetingPollArea::~MeetingPollArea() {
  if (m_timer) stopMeetingTimer();
}

void MeetingPollArea::startMeetingTimer() {
  m_running = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer started");
  if (m_timer) return;
  m_thread = new QThread();
  m_thread->setObjectName("MeetingPoll");
  m_timer = new QThreadTimer(this);
  m_timer->moveToThread(m_thread);
  m_thread->start(QThread::InheritPriority);
}

void MeetingPollArea::stopMeetingTimer() { stop(Timings::instance().meetingDetailsPollMs); }

void MeetingPollArea::stopMeetingTimerAndThread() { stop(-1); }

// The poll thread acknowledges the stop at once and then ends its event
// loop. The timer object and the thread are deleted when the thread has
// ended, even when that takes longer.
void MeetingPollArea::stop(int waitMs) {
  TRACE_LOG(LOG_SEVERITY_INFO, "Meeting Timer stopped");
  m_running = false;
  if (!m_timer) return;
  // One deadline covers both waits: of 1000 ms, 300 spent on the acknowledgement leave 700 for the
  // thread's end. With -1 it never expires.
  const QDeadlineTimer deadline(waitMs);
  QThreadTimer *timer = std::exchange(m_timer, nullptr);
  QThread *thread = std::exchange(m_thread, nullptr);
  if (!timer->stop(int(deadline.remainingTime())))
    TRACE_LOG(LOG_SEVERITY_WARNING, "The poll thread did not acknowledge the stop");
  connect(thread, &QThread::finished, timer, &QObject::deleteLater);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->quit();
  if (!thread->wait(deadline))
    TRACE_LOG(LOG_SEVERITY_WARNING, "The poll thread ends later");
}

void MeetingPollArea::runPollStep() {
  // A tick posted before a stop can still arrive after it; the flag drops it.
  if (m_running) m_step();
}
