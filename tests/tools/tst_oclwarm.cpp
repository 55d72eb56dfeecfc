/*
 * Runs the built warm-up program in child processes and checks its exit code and printed text,
 * then drives the supervisor class inside the test process against small shell scripts.
 * initTestCase() lays out a program folder for the tests of the real program, and a second, empty
 * folder serves as working directory, so that nothing can be found by way of the current
 * directory. The scripts leave their arguments or process id in sandbox files, which the tests
 * read once the supervisor has reported.
 */
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include "openclprocess.h"
#include "testsupport.h"

// The OpenCL warm-up tool: the real program copied into a program folder of
// its own, and the supervisor against stand-in children under a short limit.
class TestOclWarm : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void supervisorRunsTheWarmUpChild();
  void workerFindsTheModelInTheProgramFolder_data();
  void workerFindsTheModelInTheProgramFolder();
  void workerWithoutModelReportsAndEndsWithZero();
  void childEndingWithinTheLimitGivesZero_data();
  void childEndingWithinTheLimitGivesZero();
  void childOverTheLimitIsKilledAndGivesOne();
  void missingChildGivesOneAfterTheLimit();

 private:
  QString programFolder_;
  QString elsewhere_;
};

namespace {

const char kModel[] = "/resource/bgrp/models/deeplab_human_161.pb";

// Truncating lets the rows of one test reuse a name. The file is closed before it is run, because
// Linux refuses to execute a file still open for writing.
QString script(const QString &name, const QString &body) {
  const QString path = TestSupport::sandbox() + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
  file.close();
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

struct Run {
  int exitCode = -1;
  QString out;
  QString err;
};

// The result of the wait is dropped, so the exit code alone doesn't prove that the program ran;
// callers compare the printed text as well.
Run runTool(const QString &program, const QStringList &args, const QString &workingDir) {
  QProcess process;
  process.setWorkingDirectory(workingDir);
  process.start(program, args);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Runs a supervisor until done(); returns its result.
int supervise(OpenCLProcess &supervisor) {
  QSignalSpy done(&supervisor, &OpenCLProcess::done);
  supervisor.startInitProcess();
  // wait() counts only signals that arrive after it begins, so done() has to come from the event
  // loop. -1 stands for no signal within 20 s and -2 for more than one; neither can pass for the
  // results 0 and 1.
  if (!done.wait(20000)) return -1;
  return done.count() == 1 ? supervisor.result() : -2;
}

}  // namespace

void TestOclWarm::initTestCase() {
  QVERIFY2(qEnvironmentVariableIsSet("PLIX_TEST_SANDBOX"), "run under ctest");
  programFolder_ = TestSupport::sandbox() + "/program";
  elsewhere_ = TestSupport::sandbox() + "/elsewhere";
  QVERIFY(QDir().mkpath(programFolder_ + "/resource/bgrp/models"));
  QVERIFY(QDir().mkpath(elsewhere_));
  for (const char *file : {"/PlixConferenceOpenCV", "/libsegmask.so"})
    QVERIFY(QFile::copy(TestSupport::binDir() + file, programFolder_ + file));
  QVERIFY(QFile::copy(SEGMASK_TEST_GRAPHS "/bright_97x161.pb", programFolder_ + kModel));
}

void TestOclWarm::supervisorRunsTheWarmUpChild() {
  // Without arguments the program is the supervisor; none of the worker's own lines may show up in
  // its output.
  const Run run = runTool(programFolder_ + "/PlixConferenceOpenCV", {}, elsewhere_);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, QString("Starting Process - %1/PlixConferenceOpenCV\n"
                            "OPENCL Initialization finished\n").arg(programFolder_));
}

void TestOclWarm::workerFindsTheModelInTheProgramFolder_data() {
  QTest::addColumn<QStringList>("args");
  QTest::newRow("as the supervisor starts it") << QStringList{"-mode", "INIT"};
  QTest::newRow("any single argument") << QStringList{"INIT"};
}

void TestOclWarm::workerFindsTheModelInTheProgramFolder() {
  QFETCH(QStringList, args);
  const Run run = runTool(programFolder_ + "/PlixConferenceOpenCV", args, elsewhere_);
  QCOMPARE(run.exitCode, 0);
  // The backreference \1 demands the same figure twice: "0.42" on its own line must be followed by
  // "End - Time : 0.42 sec". The character class also admits exponents such as 5e-05.
  QVERIFY2(QRegularExpression("^OPENCL Initialization\nRunning on 161x97\n([0-9.e-]+)\n"
                              "End - Time : \\1 sec\nOPENCL Initialization done\n$")
               .match(run.out)
               .hasMatch(),
           qPrintable(run.out + run.err));
}

void TestOclWarm::workerWithoutModelReportsAndEndsWithZero() {
  const QString bare = TestSupport::sandbox() + "/bare";
  QVERIFY(QDir().mkpath(bare));
  for (const char *file : {"/PlixConferenceOpenCV", "/libsegmask.so"})
    QVERIFY(QFile::copy(TestSupport::binDir() + file, bare + file));
  // A missing model only costs the "Running on" part: the first and last lines still appear, and
  // the loading error goes to the error output.
  const Run run = runTool(bare + "/PlixConferenceOpenCV", {"-mode", "INIT"}, elsewhere_);
  QCOMPARE(run.exitCode, 0);
  QCOMPARE(run.out, QString("OPENCL Initialization\nOPENCL Initialization done\n"));
  QVERIFY2(run.err.contains("Can't open"), qPrintable(run.err));
}

void TestOclWarm::childEndingWithinTheLimitGivesZero_data() {
  QTest::addColumn<QString>("ending");
  QTest::newRow("own exit code 3") << "exit 3";
  // The shell signals itself, so the child ends by a signal and has no exit code of its own.
  QTest::newRow("crash") << "kill -SEGV $$";
}

void TestOclWarm::childEndingWithinTheLimitGivesZero() {
  QFETCH(QString, ending);
  const QString argsFile = TestSupport::sandbox() + "/args";
  const QString child = script("child", QString("echo \"$@\" > '%1'\n%2").arg(argsFile, ending));
  OpenCLProcess supervisor(child, 10000);
  QCOMPARE(supervise(supervisor), 0);
  QFile args(argsFile);
  QVERIFY(args.open(QIODevice::ReadOnly));
  QCOMPARE(args.readAll(), QByteArray("-mode INIT\n"));
}

void TestOclWarm::childOverTheLimitIsKilledAndGivesOne() {
  const QString pidFile = TestSupport::sandbox() + "/pid";
  // exec puts sleep in the shell's place under the same process id, so the id in the file is that
  // of the process the supervisor has to kill.
  const QString child = script("hanging", QString("echo $$ > '%1'\nexec sleep 600").arg(pidFile));
  OpenCLProcess supervisor(child, 500);
  QCOMPARE(supervise(supervisor), 1);
  QFile pid(pidFile);
  QVERIFY(pid.open(QIODevice::ReadOnly));
  const pid_t childPid = pid.readAll().trimmed().toInt();
  QVERIFY(childPid > 0);
  // Signal 0 only probes for the process. A killed child that nobody has waited for would still
  // answer, so this also shows that it was reaped.
  QCOMPARE(::kill(childPid, 0), -1);  // gone, not left running
}

void TestOclWarm::missingChildGivesOneAfterTheLimit() {
  OpenCLProcess supervisor(TestSupport::sandbox() + "/no-such-program", 300);
  QCOMPARE(supervise(supervisor), 1);
}

QTEST_GUILESS_MAIN(TestOclWarm)
#include "tst_oclwarm.moc"
