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
  // True from a start until the next stop.
  bool isRunning() const { return m_running; }

 private:
  friend class QThreadTimer;
  // Posted by the clock, one per tick.
  void runPollStep();

  std::function<void()> m_step;
  bool m_running = false;
  QThread *m_thread = nullptr;
  QThreadTimer *m_timer = nullptr;
};
