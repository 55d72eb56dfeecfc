#pragma once

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

class MeetingPollArea;
class QTimer;

// The clock of the meeting-details poll: a precise periodic timer that
// lives on the poll thread and, at each tick, posts one poll step to the
// poll on the GUI thread. The tick never blocks.
//
// Created on the GUI thread and then moved to the poll thread; stopped from
// the GUI thread with stop(), destroyed on the poll thread when it ends.
class QThreadTimer : public QObject {
  Q_OBJECT
 public:
  // poll: where the steps go; it outlives the timer's ticks.
  explicit QThreadTimer(MeetingPollArea *poll);

  // GUI thread: asks the poll thread to stop the timer and waits at most
  // timeoutMs until it has; true when it has. No tick posts a poll step
  // once it returned true.
  bool stop(int timeoutMs);

 public slots:
  // Poll thread.
  void tick();

 private:
  MeetingPollArea *m_poll;
  QTimer *m_timer;
  QWaitCondition m_stopCondition;
  QMutex m_stopLock;
  bool m_stopFlag = false;
  bool m_stopped = false;
};
