// The crash hook in a child process that crashes: one dump in the folder it
// was installed with, readable by its owner only, in the documented form;
// the support program beside the crashed program started without
// arguments in the crashed program's folder; and the process still ending
// by its signal; also for a thread whose own signal stack is small. A crash
// after the hook was removed at exit leaves nothing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "testsupport.h"

namespace {

const int kWaitMs = 20000;

QString crashChild() { return qEnvironmentVariable("PLIX_CRASH_CHILD"); }

}  // namespace

class CrashHookTest : public QObject {
  Q_OBJECT

 private slots:
  void crashLeavesDumpAndStartsSupport_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("signalLine");
    QTest::newRow("null pointer write") << "segv" << SIGSEGV << "signal: 11 SIGSEGV";
    QTest::newRow("abort") << "abort" << SIGABRT << "signal: 6 SIGABRT";
    QTest::newRow("division by zero") << "fpe" << SIGFPE << "signal: 8 SIGFPE";
    QTest::newRow("illegal instruction") << "ill" << SIGILL << "signal: 4 SIGILL";
    QTest::newRow("bus error") << "bus" << SIGBUS << "signal: 7 SIGBUS";
    QTest::newRow("stack overflow") << "overflow" << SIGSEGV << "signal: 11 SIGSEGV";
    QTest::newRow("other thread") << "thread" << SIGSEGV << "signal: 11 SIGSEGV";
    QTest::newRow("thread on a small signal stack") << "smallstack" << SIGSEGV << "signal: 11 SIGSEGV";
  }

  void crashLeavesDumpAndStartsSupport() {
    QFETCH(QString, kind);
    QFETCH(int, signal);
    QFETCH(QString, signalLine);
    QTemporaryDir work(TestSupport::sandbox() + "/crash-XXXXXX");
    const QString dumps = work.path() + "/logs";
    QVERIFY(QDir().mkpath(dumps + "/second"));

    QProcess child;
    child.setWorkingDirectory(work.path());
    child.start(crashChild(), {dumps, kind});
    QVERIFY(child.waitForStarted(kWaitMs));
    const QString pid = QString::number(child.processId());
    QVERIFY(child.waitForFinished(kWaitMs));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), signal);

    const QStringList files = QDir(dumps).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QDir(dumps + "/second").entryList(QDir::Files).isEmpty());
    QVERIFY2(QRegularExpression("^PlixConference_\\d+_" + pid + "_0\\.dmp$")
                 .match(files.first())
                 .hasMatch(),
             qPrintable(files.first()));
    QFile dump(dumps + "/" + files.first());
    QCOMPARE(dump.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
             QFile::Permissions());
    QVERIFY(dump.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(dump.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QString("PlixConference crash dump 1"));
    QVERIFY(lines.contains(signalLine));
    QVERIFY(lines.contains("pid: " + pid));
    if (kind == "segv") QVERIFY(lines.contains("address: 0x0000000000000000"));
    const int registers = lines.indexOf("registers:");
    const int backtrace = lines.indexOf("backtrace:");
    const int memoryMap = lines.indexOf("memory map:");
    QVERIFY(registers > 0 && backtrace > registers && memoryMap > backtrace);
#if defined(__x86_64__)
    QVERIFY(lines.mid(registers, backtrace - registers).filter(QRegularExpression("^rip: 0x[0-9a-f]{16}$")).size() == 1);
#endif
    // The frames reach into the crashed program itself.
    QVERIFY(!lines.mid(backtrace + 1, memoryMap - backtrace - 1).filter("crashchild").isEmpty());
    QVERIFY(!lines.mid(memoryMap + 1).filter(crashChild()).isEmpty());
    QCOMPARE(lines.last(), QString("end"));

    QFile marker(work.path() + "/support-started");
    QTRY_VERIFY_WITH_TIMEOUT(marker.exists() && marker.size() > 0, kWaitMs);
    QVERIFY(marker.open(QIODevice::ReadOnly));
    QCOMPARE(marker.readAll(), QByteArray("arguments: 0\nblocked: 0000000000000000\n"));
  }

  // Once the program is ending the hook is gone: a crash then leaves no
  // dump and starts nothing, and the process still ends by its signal.
  void crashAtExitLeavesNothing() {
    QTemporaryDir work(TestSupport::sandbox() + "/exit-XXXXXX");
    const QString dumps = work.path() + "/logs";
    QVERIFY(QDir().mkpath(dumps));
    QProcess child;
    child.setWorkingDirectory(work.path());
    child.start(crashChild(), {dumps, "exit"});
    QVERIFY(child.waitForFinished(kWaitMs));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGSEGV);
    QVERIFY(QDir(dumps).entryList(QDir::Files).isEmpty());
    QVERIFY(!QFile::exists(work.path() + "/support-started"));
  }

  // Without a support program the crash still leaves its dump and ends.
  void missingSupportProgram() {
    QTemporaryDir program(TestSupport::sandbox() + "/alone-XXXXXX");
    QVERIFY(QFile::copy(crashChild(), program.path() + "/crashchild"));
    QProcess child;
    child.setWorkingDirectory(program.path());
    child.start(program.path() + "/crashchild", {program.path(), "segv"});
    QVERIFY(child.waitForFinished(kWaitMs));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(QDir(program.path()).entryList({"*.dmp"}, QDir::Files).size(), 1);
    QTest::qWait(500);
    QVERIFY(!QFile::exists(program.path() + "/support-started"));
  }
};

QTEST_GUILESS_MAIN(CrashHookTest)
#include "tst_crashhook.moc"
