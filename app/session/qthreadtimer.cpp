#include "session/qthreadtimer.h"

#include <QMutexLocker>
#include <QTimer>

#include "session/plixconference.h"
#include "shell/timings.h"

QThreadTimer::QThreadTimer() : QObject(nullptr), m_controller(PlixConference::getInstance()), m_timer(new QTimer(this)) {
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, SIGNAL(timeout()), this, SLOT(tick()));
  m_timer->start(Timings::instance().meetingDetailsPollMs);
}

QThreadTimer::~QThreadTimer() {
  QMutexLocker lock(&m_stopLock);
  m_stopFlag = true;
  while (m_stopFlag) m_stopCondition.wait(&m_stopLock);
  delete m_timer;
  m_timer = nullptr;
}

void QThreadTimer::tick() {
  QMutexLocker lock(&m_stopLock);
  if (m_stopFlag) {
    m_stopFlag = false;
    disconnect(m_timer, SIGNAL(timeout()), this, SLOT(tick()));
    m_timer->stop();
    m_stopCondition.wakeAll();
    return;
  }
  PlixConference *controller = m_controller;
  QMetaObject::invokeMethod(controller, [controller] { controller->runPollStep(); }, Qt::QueuedConnection);
}
