#pragma once

#include <QObject>
#include <QTimer>

// The home bar's leaving of a meeting, kept as one state: why the meeting is
// left (the reason that stands), the step under way and the answer it waits
// for, with that answer's time limit; the computer's sleep that a leave
// serves (the meeting is left before the sleep and joined again after the
// wake-up) or holds until the leave has ended; and the re-join after the
// wake-up. The bar moves the leave on with every answer, failure and
// time-out; this class keeps the state and reports a step whose time ran out
// (stepTimedOut). GUI thread.
class MeetingLeave : public QObject {
  Q_OBJECT
 public:
  // Why the meeting is left; the values are the leaving reasons of the bar's
  // trace lines.
  enum class Reason {
    Local = 0,          // nothing to tell the server: the meeting ended there, or cannot go on
    GiveUp = 1,         // another location of the account takes the meeting over
    EndMeeting = 2,     // the meeting ends for this user
    Logout = 3,
    EndConference = 4,  // closing the program, ending the meeting for everybody
    Sleep = 5,          // the computer sleeps; the meeting is joined again after the wake-up
  };
  Q_ENUM(Reason)

  // What the leave waits for.
  enum class Step {
    Idle,           // no leave under way
    Teardown,       // the meeting's windows go; nothing awaited
    ChatStart,      // the chat panel's start has to end before the panel goes
    ChatEnd,        // chat's end, once the panel went
    Removal,        // the server's answer to the user's leaving
    HandOver,       // the Accept sent to the location that takes the meeting over
    ConferenceEnd,  // the server's answer to ending the conference for everybody
    MeetingEnd,     // the meeting's end for this user (after a logout's leaving)
    ListenerStop,   // the interrupt listener's stop: the last step of every leave
  };
  Q_ENUM(Step)

  // How a leaving request was taken.
  enum class Begun { Started, TookOver, Refused };

  // The sleep handling as the bar traces it: leaving for sleep while the
  // leave for sleep runs, left once it ended with the user out of the meeting.
  enum class SleepState { None = 0, Leaving = 1, Left = 2 };

  explicit MeetingLeave(QObject *parent = nullptr);

  bool underWay() const { return m_step != Step::Idle; }
  bool awaits(Step step) const { return m_step == step; }
  Step step() const { return m_step; }
  Reason reason() const { return m_reason; }
  bool forSleep() const { return underWay() && m_reason == Reason::Sleep; }
  SleepState sleepState() const;
  static const char *stepName(Step step);

  // Starts a leave for the reason (Started). While one runs its reason
  // stands (Refused), except a sleep's, which any other reason takes over
  // (TookOver): the meeting is then left for good, and the sleep goes on
  // once the leave has ended.
  Begun begin(Reason reason);
  // The leave waits at the step for its answer, at most timeLimitMs;
  // stepTimedOut(step) follows unless the leave moved on first. Also after
  // a leave's end, for a listener stop still outstanding.
  void await(Step step, int timeLimitMs);
  // The leave is over; true when a sleep that waited for it may go on now.
  bool finish();
  // The leave for sleep is over: the wake-up joins the meeting again.
  void finishForSleep();
  // A sleep announced while another leave runs waits for that leave's end.
  void holdSleep() { m_sleepHeld = true; }

  // The re-join after a wake-up, from its start until it ended either way.
  void startRejoin();
  void endRejoin() { m_rejoining = false; }
  bool rejoining() const { return m_rejoining; }

 signals:
  void stepTimedOut(MeetingLeave::Step step);

 private:
  Reason m_reason = Reason::Local;
  Step m_step = Step::Idle;
  bool m_leftForSleep = false;
  bool m_sleepHeld = false;
  bool m_rejoining = false;
  QTimer m_timeLimit;
};
