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

  // Steps: "lock" and "unlock" are logind's signals, "hint" and "unhint"
  // the session's locked hint, which the desktop sets when it locks by
  // itself and after a lock that logind asked for. After all of them, what
  // was told, in order.
  void sessionLock_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("logind's lock") << QStringList{"lock", "unlock"} << QStringList{"locked", "unlocked"};
    QTest::newRow("the desktop's own lock") << QStringList{"hint", "unhint"} << QStringList{"locked", "unlocked"};
    QTest::newRow("logind's lock, then the desktop's hint")
        << QStringList{"lock", "hint", "unhint", "unlock"} << QStringList{"locked", "unlocked"};
    QTest::newRow("the hint, then logind's unlock")
        << QStringList{"hint", "unlock", "unhint", "hint"} << QStringList{"locked", "unlocked", "locked"};
  }

  void sessionLock() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, told);
    Platform::SessionEvents events;
    QStringList seen;
    connect(&events, &Platform::SessionEvents::locked, this, [&seen] { seen << "locked"; });
    connect(&events, &Platform::SessionEvents::unlocked, this, [&seen] { seen << "unlocked"; });
    for (const QString &step : steps) {
      if (step.endsWith("lock"))
        m_logind.lockSession(step == "lock");
      else
        m_logind.setLockedHint(step == "hint");
    }
    // A switch away and back, told after the steps, marks their end.
    QSignalSpy active(&events, &Platform::SessionEvents::sessionActiveChanged);
    m_logind.setSessionActive(false);
    QTRY_COMPARE(active.size(), 1);
    m_logind.setSessionActive(true);
    QTRY_COMPARE(active.size(), 2);
    QCOMPARE(seen, told);
  }

  void sessionSwitch() {
    Platform::SessionEvents events;
    QSignalSpy active(&events, &Platform::SessionEvents::sessionActiveChanged);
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
