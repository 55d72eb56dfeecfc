// Following logind's sleep announcements and the own session's lock and
// activity, against the stand-in on a private bus: what is reported, and the
// delay lock that lets the program leave a meeting before the computer
// sleeps.

#include <QSignalSpy>
#include <QtTest>

#include "fakenetworkmanager.h"
#include "platform/sessionevents.h"

class TestSessionEvents : public QObject {
  Q_OBJECT

  FakeLogind m_logind;

 private slots:
  void initTestCase() {
    FakeNetworkManager::useSessionBusAsSystemBus();
    QVERIFY(m_logind.start());
  }

  // The delay lock is held from the start, given back when the program is
  // ready for sleep, and taken again after the wake-up.
  void sleepAndWakeUp() {
    Platform::SessionEvents events;
    QSignalSpy goingToSleep(&events, &Platform::SessionEvents::goingToSleep);
    QSignalSpy resumed(&events, &Platform::SessionEvents::resumed);
    QVERIFY(events.holdsSleepDelay());
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    QVERIFY(m_logind.lastRequest().startsWith("sleep|PlixConference|"));
    QVERIFY(m_logind.lastRequest().endsWith("|delay"));

    m_logind.announceSleep(true);
    QTRY_COMPARE(goingToSleep.size(), 1);
    QCOMPARE(resumed.size(), 0);
    QCOMPARE(m_logind.heldDelays(), 1u);  // the computer waits for the program
    events.sleepMayGoOn();
    QTRY_COMPARE(m_logind.heldDelays(), 0u);

    m_logind.announceSleep(false);
    QTRY_COMPARE(resumed.size(), 1);
    QCOMPARE(goingToSleep.size(), 1);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
  }

  // Ready for a sleep that has already ended (the meeting was left only
  // after the wake-up): the lock taken again stays for the next sleep.
  void readinessAfterTheWakeUpKeepsTheNextDelay() {
    Platform::SessionEvents events;
    QSignalSpy resumed(&events, &Platform::SessionEvents::resumed);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    m_logind.announceSleep(true);
    m_logind.announceSleep(false);
    QTRY_COMPARE(resumed.size(), 1);
    QTRY_COMPARE(m_logind.heldDelays(), 1u);
    events.sleepMayGoOn();
    QTest::qWait(200);
    QCOMPARE(m_logind.heldDelays(), 1u);
    QVERIFY(events.holdsSleepDelay());
  }

  void sessionLockAndSwitch() {
    Platform::SessionEvents events;
    QSignalSpy locked(&events, &Platform::SessionEvents::locked);
    QSignalSpy unlocked(&events, &Platform::SessionEvents::unlocked);
    QSignalSpy active(&events, &Platform::SessionEvents::sessionActiveChanged);
    m_logind.lockSession(true);
    QTRY_COMPARE(locked.size(), 1);
    m_logind.lockSession(false);
    QTRY_COMPARE(unlocked.size(), 1);
    // Switched away and back; a repeated notice of the same state says nothing.
    m_logind.setSessionActive(false);
    m_logind.setSessionActive(false);
    m_logind.setSessionActive(true);
    QTRY_COMPARE(active.size(), 2);
    QCOMPARE(active.at(0).at(0).toBool(), false);
    QCOMPARE(active.at(1).at(0).toBool(), true);
  }

  // The owner's end gives the delay lock back.
  void endGivesTheDelayBack() {
    { Platform::SessionEvents events; QTRY_COMPARE(m_logind.heldDelays(), 1u); }
    QTRY_COMPARE(m_logind.heldDelays(), 0u);
  }

  void withoutLogindNothingIsReported() {
    m_logind.stop();
    Platform::SessionEvents events;
    QVERIFY(!events.holdsSleepDelay());
  }
};

QTEST_GUILESS_MAIN(TestSessionEvents)
#include "tst_sessionevents.moc"
