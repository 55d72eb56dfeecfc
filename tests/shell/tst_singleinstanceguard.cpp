/*
 * Checks that a keyed slot is held by one guard at a time, within a process and between processes.
 * The test program is also its own second process: the tests start applicationFilePath() with
 * "--hold", and main answers with one word on standard output, then stays alive so that its guard
 * keeps the slot. Several tests share one key, so they rely on earlier guards being destroyed when
 * their scope ends.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <iostream>
#include <memory>
#include <vector>
#include <unistd.h>

#include "shell/singleinstanceguard.h"

// With "--hold <key>" this program takes the guard, says "held" and waits to
// be killed: the other process of the tests.
class TestSingleInstanceGuard : public QObject {
  Q_OBJECT

 private slots:
  void hashKeyIsHexSha1OfKeyAndSalt();
  void onlyOneGuardPerKey();
  void differentKeysDoNotExclude();
  void releasedSlotCanBeTakenAgain();
  void slotOfKilledProcessIsFree();
  void simultaneousStartsLetExactlyOneIn();
  void startedProgramsDoNotInheritTheLock();
};

void TestSingleInstanceGuard::hashKeyIsHexSha1OfKeyAndSalt() {
  const QString hash = SingleInstanceGuard::hashKey("PlixConference", "_memLockKey");
  // The salt follows the key directly, with no separator, and the digest is written as 40
  // lower-case hex digits.
  QCOMPARE(hash, QString::fromLatin1(
                     QCryptographicHash::hash("PlixConference_memLockKey", QCryptographicHash::Sha1).toHex()));
  QCOMPARE(hash.size(), 40);
  QCOMPARE(hash, hash.toLower());
}

void TestSingleInstanceGuard::onlyOneGuardPerKey() {
  SingleInstanceGuard first("PlixConference");
  SingleInstanceGuard second("PlixConference");
  QVERIFY(first.tryAcquire());
  QVERIFY(!second.tryAcquire());
  QVERIFY(first.tryAcquire());  // the holder keeps it
  QVERIFY(first.lockFilePath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
}

void TestSingleInstanceGuard::differentKeysDoNotExclude() {
  SingleInstanceGuard first("PlixConference");
  SingleInstanceGuard other("PlixConferenceOther");
  QVERIFY(first.tryAcquire());
  QVERIFY(other.tryAcquire());
}

void TestSingleInstanceGuard::releasedSlotCanBeTakenAgain() {
  {
    SingleInstanceGuard first("PlixConference");
    QVERIFY(first.tryAcquire());
  }
  SingleInstanceGuard next("PlixConference");
  QVERIFY(next.tryAcquire());
  next.release();
  SingleInstanceGuard after("PlixConference");
  QVERIFY(after.tryAcquire());
}

void TestSingleInstanceGuard::slotOfKilledProcessIsFree() {
  // On the stack because a failing QVERIFY returns from the test: the QProcess destructor then
  // kills a holder that would otherwise wait forever.
  QProcess holderProcess;
  QProcess *holder = &holderProcess;
  holder->start(QCoreApplication::applicationFilePath(), {"--hold", "PlixConference"});
  // The word comes only after the child has tried the lock, so the refusal below cannot be a
  // matter of timing.
  QVERIFY(holder->waitForReadyRead(10000));
  QCOMPARE(holder->readAllStandardOutput().trimmed(), QByteArray("held"));
  SingleInstanceGuard guard("PlixConference");
  QVERIFY(!guard.tryAcquire());

  ::kill(pid_t(holder->processId()), SIGKILL);
  // SIGKILL lets no destructor run in the holder, so the slot must become free without release().
  // Waiting makes sure the process is gone before the retry.
  QVERIFY(holder->waitForFinished());
  QVERIFY(guard.tryAcquire());
}

void TestSingleInstanceGuard::simultaneousStartsLetExactlyOneIn() {
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 6; ++i) {
    starts.push_back(std::make_unique<QProcess>());
    // Not waited for here, so that the six processes overlap while they compete.
    starts.back()->start(QCoreApplication::applicationFilePath(), {"--hold", "PlixConferenceRace"});
  }
  int held = 0;
  for (auto &start : starts) {
    QVERIFY(start->waitForReadyRead(10000));
    if (start->readAllStandardOutput().trimmed() == "held") ++held;
  }
  // The winner does not exit after printing, so even a late starter finds the slot taken and the
  // count stays at one.
  QCOMPARE(held, 1);
  for (auto &start : starts) {
    start->kill();
    start->waitForFinished();
  }
}

void TestSingleInstanceGuard::startedProgramsDoNotInheritTheLock() {
  auto guard = std::make_unique<SingleInstanceGuard>("PlixConference");
  QVERIFY(guard->tryAcquire());
  QProcess child;
  child.start("sleep", {"30"});
  QVERIFY(child.waitForStarted());
  guard.reset();  // this process gives the slot up while the child still runs
  SingleInstanceGuard next("PlixConference");
  QVERIFY(next.tryAcquire());
  child.kill();
  child.waitForFinished();
}

int main(int argc, char **argv) {
  // Handled before QTest sees the arguments, which would not know "--hold".
  if (argc == 3 && QByteArray(argv[1]) == "--hold") {
    SingleInstanceGuard guard(QString::fromUtf8(argv[2]));
    // std::endl flushes. Standard output is a pipe here and the process never exits normally, so
    // an unflushed word would not reach the parent.
    std::cout << (guard.tryAcquire() ? "held" : "refused") << std::endl;
    // pause() returns after a handled signal, hence the loop.
    for (;;) pause();
  }
  QCoreApplication app(argc, argv);
  TestSingleInstanceGuard test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstanceguard.moc"
