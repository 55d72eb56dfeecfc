// The session controller at the end of the application, in a meeting: the
// meeting poll's thread, which posts to the GUI thread every period, has
// ended before the application object is gone (whose event dispatcher a
// post would otherwise reach while it is being deleted).

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdio>
#include <thread>

#include "controllertesting.h"
#include "session/plixconference.h"

using namespace ControllerTesting;

class ControllerExitTest : public QObject {
  Q_OBJECT

  EngineControl m_control;

 private slots:
  void initTestCase() { QVERIFY(prepare(m_control)); }

  // The application ends with the user in a meeting, its poll running.
  void inAMeeting() {
    enterMeeting();
    QVERIFY(PlixConference::getInstance()->isLoggedIn());
    QTRY_COMPARE(pollThreadCount(), 1);  // the thread names itself once it runs
  }
};

int main(int argc, char *argv[]) {
  int failures = 0;
  {
    QApplication app(argc, argv);
    ControllerExitTest test;
    failures = QTest::qExec(&test, argc, argv);
  }
  // A thread that has ended leaves the process's task list a moment later.
  const QDeadlineTimer deadline(kMeetingWaitMs);
  while (pollThreadCount() > 0 && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (pollThreadCount() > 0) {
    std::fprintf(stderr, "FAIL: the meeting poll's thread outlived the application object\n");
    return 1;
  }
  return failures;
}

#include "tst_controllerexit.moc"
