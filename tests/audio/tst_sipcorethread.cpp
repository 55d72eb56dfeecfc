// The SIP stack's protocol thread: work posted or run blocking from other
// threads while its loop ends, whether by the stop or on its own, neither
// crashes nor hangs, and work already posted before the stop still runs;
// the thread leaves no OpenSSL state to the end of the thread itself.
#include <openssl/rand.h>

#include <QSemaphore>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

#include "audio/sipcorethread.h"
#include "opensslthreadwatch.h"

class TstSipCoreThread : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void postedWorkRunsBeforeTheStop();
  void callersRacingTheEndOfTheLoop_data();
  void callersRacingTheEndOfTheLoop();
  void openSslStateGoesWithTheLoop();
  void waitForWorkOnABusyThreadEnds();
};

void TstSipCoreThread::initTestCase() { QVERIFY2(OpenSslThreadWatch::install(), "OpenSSL allocated before the test"); }

void TstSipCoreThread::postedWorkRunsBeforeTheStop() {
  SipCoreThread thread([] { return false; }, [] { return false; });
  QVERIFY(thread.startLoop());
  std::atomic<int> ran{0};
  for (int i = 0; i < 100; ++i) thread.post([&ran] { ++ran; });
  int blocking = 0;
  thread.runBlocking([&blocking] { blocking = 1; });
  QCOMPARE(blocking, 1);
  thread.stopLoop();
  QCOMPARE(ran.load(), 100);
  QVERIFY(thread.isFinished());
  // A stopped thread takes no more work, and a stop again is nothing.
  thread.post([&ran] { ++ran; });
  thread.runBlocking([&blocking] { blocking = 2; });
  thread.stopLoop();
  QCOMPARE(ran.load(), 100);
  QCOMPARE(blocking, 1);
}

void TstSipCoreThread::callersRacingTheEndOfTheLoop_data() {
  QTest::addColumn<bool>("endsOnItsOwn");
  QTest::newRow("stopped") << false;
  QTest::newRow("loop ends on its own") << true;
}

// Two threads keep posting and running work while the loop ends; the stop
// then returns. Before the stop guarded the thread's end, a post could reach
// the loop's context or event dispatcher as the thread deleted them.
void TstSipCoreThread::callersRacingTheEndOfTheLoop() {
  QFETCH(bool, endsOnItsOwn);
  for (int round = 0; round < 200; ++round) {
    SipCoreThread thread([] { return false; }, [] { return false; });
    QVERIFY(thread.startLoop());
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    std::thread poster([&] {
      while (!stop) thread.post([&ran] { ++ran; });
    });
    std::thread blocker([&] {
      while (!stop) thread.runBlocking([&ran] { ++ran; });
    });
    while (ran < 20) std::this_thread::yield();
    if (endsOnItsOwn) thread.quit();
    thread.stopLoop();
    stop = true;
    poster.join();
    blocker.join();
    QVERIFY(thread.isFinished());
  }
}

// Work on the thread leaves OpenSSL state there: the stack's XML library
// initialises OpenSSL on it. At process exit OpenSSL's cleanup frees every
// thread's state without taking its lock, and a thread whose end overlaps
// that frees its own state a second time. The thread's end frees nothing of
// OpenSSL's.
void TstSipCoreThread::openSslStateGoesWithTheLoop() {
  SipCoreThread thread([] { return false; }, [] { return false; });
  QVERIFY(thread.startLoop());
  thread.runBlocking([] {
    OpenSslThreadWatch::watchThisThread();
    unsigned char bytes[16];
    QCOMPARE(RAND_bytes(bytes, sizeof bytes), 1);
  });
  thread.stopLoop();
  QCOMPARE(OpenSslThreadWatch::freesAtTheEnd(), 0);
}

// A caller that waits a limited time for its work gets control back while
// the thread is busy with something else; the work runs once the thread is
// free, and nothing runs after the loop has ended.
void TstSipCoreThread::waitForWorkOnABusyThreadEnds() {
  SipCoreThread thread([] { return false; }, [] { return false; });
  QVERIFY(thread.startLoop());
  QSemaphore busy, release;
  thread.post([&] {
    busy.release();
    release.acquire();
  });
  busy.acquire();
  const auto ran = std::make_shared<std::atomic<int>>(0);
  QVERIFY(!thread.runWaiting([ran] { ++*ran; }, 100));
  QCOMPARE(ran->load(), 0);
  release.release();
  QTRY_COMPARE(ran->load(), 1);
  QVERIFY(thread.runWaiting([ran] { ++*ran; }, 5000));
  QCOMPARE(ran->load(), 2);
  thread.stopLoop();
  QVERIFY(!thread.runWaiting([ran] { ++*ran; }, 5000));
  QCOMPARE(ran->load(), 2);
}

QTEST_GUILESS_MAIN(TstSipCoreThread)
#include "tst_sipcorethread.moc"
