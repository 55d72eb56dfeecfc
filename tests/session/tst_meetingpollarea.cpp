// The meeting-details poll alone: its steps run on the GUI thread only
// while it runs, on a thread of its own that ends with the stop.

#include <QTest>
#include <QThread>

#include "controllertesting.h"
#include "session/meetingpollarea.h"
#include "shell/timings.h"

namespace {

const int kPeriodMs = 20;
const int kWaitMs = 5000;

}  // namespace

class MeetingPollAreaTest : public QObject {
  Q_OBJECT

 private:
  int m_steps = 0;
  bool m_offGuiThread = false;

 private slots:
  void initTestCase() { Timings::instance().meetingDetailsPollMs = kPeriodMs; }

  void init() {
    m_steps = 0;
    m_offGuiThread = false;
  }

  void stepsRunOnlyWhileItRuns() {
    MeetingPollArea poll(
        [this] {
          ++m_steps;
          if (QThread::currentThread() != thread()) m_offGuiThread = true;
        },
        nullptr);
    poll.startMeetingTimer();
    poll.startMeetingTimer();
    QTRY_COMPARE_WITH_TIMEOUT(ControllerTesting::pollThreadCount(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_steps >= 3, kWaitMs);
    QVERIFY(poll.isRunning());

    poll.stopMeetingTimer();
    QVERIFY(!poll.isRunning());
    const int stepsAtStop = m_steps;
    QTest::qWait(5 * kPeriodMs);
    QCOMPARE(m_steps, stepsAtStop);
    QTRY_COMPARE_WITH_TIMEOUT(ControllerTesting::pollThreadCount(), 0, kWaitMs);

    // It starts again after a stop; a second stop is harmless.
    poll.startMeetingTimer();
    QTRY_VERIFY_WITH_TIMEOUT(m_steps > stepsAtStop, kWaitMs);
    poll.stopMeetingTimer();
    poll.stopMeetingTimer();
    QTRY_COMPARE_WITH_TIMEOUT(ControllerTesting::pollThreadCount(), 0, kWaitMs);
    QVERIFY(!m_offGuiThread);
  }

  // An area destroyed while it polls takes its thread with it.
  void destroyedWhilePolling() {
    {
      MeetingPollArea poll([this] { ++m_steps; }, nullptr);
      poll.startMeetingTimer();
      QTRY_VERIFY_WITH_TIMEOUT(m_steps >= 1, kWaitMs);
    }
    const int stepsAtEnd = m_steps;
    QTest::qWait(5 * kPeriodMs);
    QCOMPARE(m_steps, stepsAtEnd);
    QTRY_COMPARE_WITH_TIMEOUT(ControllerTesting::pollThreadCount(), 0, kWaitMs);
  }
};

QTEST_MAIN(MeetingPollAreaTest)
#include "tst_meetingpollarea.moc"
