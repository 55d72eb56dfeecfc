#pragma once

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

class PlixConference;
class QTimer;

// The clock of the meeting-details poll: a precise periodic timer that
// lives on the poll thread and, at each tick, posts one poll step to the
// session controller on the GUI thread. The tick never blocks.
//
// Created on the GUI thread and then moved to the poll thread; destroyed on
// the GUI thread, where the destructor waits (at most one period) until the
// next tick has acknowledged the stop and stopped the timer on its own
// thread.
class QThreadTimer : public QObject {
  Q_OBJECT
 public:
  QThreadTimer();
  ~QThreadTimer() override;

 public slots:
  // Poll thread.
  void tick();

 private:
  PlixConference *m_controller;
  QTimer *m_timer;
  QWaitCondition m_stopCondition;
  QMutex m_stopLock;
  bool m_stopFlag = false;
};
