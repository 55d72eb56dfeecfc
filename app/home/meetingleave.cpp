/*
 * Carries one leave from begin() through its await() steps to finish(), with a single timer for
 * all steps, so each await() replaces the time limit before it.
 */
#include "home/meetingleave.h"

#include <QMetaEnum>

#include <utility>

MeetingLeave::MeetingLeave(QObject *parent) : QObject(parent) {
  m_timeLimit.setSingleShot(true);
  connect(&m_timeLimit, &QTimer::timeout, this, [this] { emit stepTimedOut(m_step); });
}

MeetingLeave::SleepState MeetingLeave::sleepState() const {
  if (forSleep()) return SleepState::Leaving;
  return m_leftForSleep ? SleepState::Left : SleepState::None;
}

const char *MeetingLeave::stepName(Step step) {
  return QMetaEnum::fromType<Step>().valueToKey(int(step));
}

MeetingLeave::Begun MeetingLeave::begin(Reason reason) {
  if (!underWay()) {
    m_reason = reason;
    m_step = Step::Teardown;
    m_leftForSleep = false;
    m_sleepHeld = false;
    return Begun::Started;
  }
  // With Sleep under way, a Logout passes this test: the reason changes, the step stays where it
  // is, and finish() later returns true.
  if (m_reason != Reason::Sleep || reason == Reason::Sleep) return Begun::Refused;
  m_reason = reason;
  m_sleepHeld = true;
  return Begun::TookOver;
}

void MeetingLeave::await(Step step, int timeLimitMs) {
  m_step = step;
  m_timeLimit.start(timeLimitMs);
}

bool MeetingLeave::finish() {
  m_step = Step::Idle;
  m_timeLimit.stop();
  // Reads and clears the hold in one go, so a held sleep is released once.
  return std::exchange(m_sleepHeld, false);
}

void MeetingLeave::finishForSleep() {
  finish();
  m_leftForSleep = true;
}

void MeetingLeave::startRejoin() {
  m_leftForSleep = false;
  m_rejoining = true;
}
