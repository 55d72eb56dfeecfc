#pragma once

#include <QObject>

#include <functional>

class QThread;
class QThreadTimer;

// The meeting-details poll: a clock on a thread of its own ("MeetingPoll")
// that runs one poll step on the GUI thread every period while the poll
// runs. GUI thread.
class MeetingPollArea : public QObject {
  Q_OBJECT
 public:
  // step: one poll of the meeting details, run on the GUI thread.
  MeetingPollArea(std::function<void()> step, QObject *parent);
  ~MeetingPollArea() override;

  // Starts the poll; a running poll goes on unchanged.
  void startMeetingTimer();
  // Stops the poll: no step runs after the return. Waits at most one
  // period in all; the thread ends later when it takes longer.
  void stopMeetingTimer();
  // Stops the poll and waits until its thread has ended, however long that
  // takes: for the end of the application, whose event dispatcher the
  // clock's posts must not reach once it is being deleted.
  void stopMeetingTimerAndThread();
  // True from a start until the next stop.
  bool isRunning() const { return m_running; }

 private:
  friend class QThreadTimer;
  // Stops the clock and its thread, waiting for both at most waitMs
  // (-1: until they have ended).
  void stop(int waitMs);
  // Posted by the clock, one per tick.
  void runPollStep();

  std::function<void()> m_step;
  bool m_running = false;
  QThread *m_thread = nullptr;
  QThreadTimer *m_timer = nullptr;
};
