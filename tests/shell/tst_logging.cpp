/*
 * Checks the daily log file, the choice of its folder and the trace lines that go to a sink.
 * Messages take one path: messageHandler appends them, with a level prefix, to the file that
 * dailyLogFileName names inside the folder from getLogFilePath. Trace lines take another, from
 * writeLog or TRACE_LOG to the function given to setTraceLogSink. The sink and the program folder
 * outlive a single test, so init sets the folder up again before each one.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "shell/messagehandler.h"
#include "shell/utilities.h"
#include "shell/writelog.h"
#include "testsupport.h"

class TestLogging : public QObject {
  Q_OBJECT

 private slots:
  void init() { TestSupport::makeProgramFolder(); }

  void dailyFileName_data();
  void dailyFileName();
  void messagesAppendPrefixedLines();
  void configuredLogFolderIsUsedWithBlanksRemoved();
  void logFolderThatIsAFileFallsBackToDefault();
  void traceLinesAreDroppedWithoutSink();
  void traceLinesOfAnyLengthReachTheSink();
  void traceLinesNameTheirSourceFromTheTree();
  void traceNamesComeFromTheSignature_data();
  void traceNamesComeFromTheSignature();
};

// Month and day stand without leading zeros and the year comes last: 9 March 2025 gives 3_9_2025.
// An empty program stands for the call without that argument.
void TestLogging::dailyFileName_data() {
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("program");
  QTest::addColumn<QString>("name");
  QTest::newRow("no leading zeros") << QDate(2025, 3, 9) << "" << "/logs/PlixConference_3_9_2025.log";
  QTest::newRow("two digits") << QDate(2025, 12, 1) << "" << "/logs/PlixConference_12_1_2025.log";
  QTest::newRow("support program") << QDate(2023, 5, 9) << "PlixConferenceSupport"
                                   << "/logs/PlixConferenceSupport_5_9_2023.log";
}

void TestLogging::dailyFileName() {
  QFETCH(QDate, date);
  QFETCH(QString, program);
  QFETCH(QString, name);
  // The two-argument call has to be made as such, since passing an empty program would not
  // exercise the default name.
  QCOMPARE(program.isEmpty() ? dailyLogFileName("/logs", date) : dailyLogFileName("/logs", date, program), name);
}

void TestLogging::messagesAppendPrefixedLines() {
  const QString folder = Utilities::getInstance()->getLogFilePath();
  QVERIFY(!folder.isEmpty());
  QVERIFY(!folder.startsWith(TestSupport::sandbox() + "/program"));  // never the program's folder
  const QString path = dailyLogFileName(folder, QDate::currentDate());
  // The handler appends, so lines left from an earlier run on the same day would break the exact
  // comparison below.
  QFile::remove(path);

  const QMessageLogContext context;
  messageHandler(QtDebugMsg, context, "x");
  messageHandler(QtInfoMsg, context, "i");
  messageHandler(QtWarningMsg, context, "w");
  messageHandler(QtCriticalMsg, context, "c");

  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Nothing here flushes or closes the log, so each line must have reached the file by the time
  // messageHandler returns.
  QCOMPARE(file.readAll(), QByteArray("Debug: x\nInfo: i\nWarning: w\nCritical: c\n"));
}

void TestLogging::configuredLogFolderIsUsedWithBlanksRemoved() {
  // Blanks stand inside this path and, in the XML, around it; both kinds must go. The sandbox part
  // is expected back unchanged, so it must contain no blanks itself.
  const QString wanted = TestSupport::sandbox() + "/my logs/deep";
  QString xml = "<root><QuorvantisSettings><LogFilePath> %1 </LogFilePath></QuorvantisSettings></root>";
  TestSupport::makeProgramFolder(xml.arg(wanted));
  const QString expected = TestSupport::sandbox() + "/mylogs/deep";
  QCOMPARE(Utilities::getInstance()->getLogFilePath(), expected);
  // The test never creates this folder, so getLogFilePath has to, parent included.
  QVERIFY(QDir(expected).exists());
}

void TestLogging::logFolderThatIsAFileFallsBackToDefault() {
  const QString plainFile = TestSupport::sandbox() + "/afile";
  QFile f(plainFile);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  QString xml = "<root><QuorvantisSettings><LogFilePath>%1</LogFilePath></QuorvantisSettings></root>";
  TestSupport::makeProgramFolder(xml.arg(plainFile));
  // The capture must exist before getLogFilePath runs, because the failure is traced during that
  // call.
  TestSupport::TraceCapture trace;
  const QString result = Utilities::getInstance()->getLogFilePath();
  QVERIFY(result != plainFile);
  QVERIFY(result.endsWith("/logs"));
  QVERIFY(trace.contains("Log file Path creation failed"));
}

void TestLogging::traceLinesAreDroppedWithoutSink() {
  // There is no value to compare: the test passes when the call returns without a sink to hand the
  // line to.
  setTraceLogSink(nullptr);
  writeLog(LOG_SEVERITY_INFO, __FILE__, "TestLogging::traceLinesAreDroppedWithoutSink", __LINE__, "%s", "x");
}

void TestLogging::traceLinesOfAnyLengthReachTheSink() {
  TestSupport::TraceCapture trace;
  // 1023 characters and the terminating null fill 1024 bytes exactly, 1024 characters need one
  // byte more, and 0 gives an empty message.
  for (int length : {0, 1023, 1024, 5000}) {
    trace.clear();
    const QByteArray text(length, 'a');
    TRACE_LOG(LOG_SEVERITY_WARNING, "%s", text.constData());
    QCOMPARE(trace.lines().size(), 1);
    // A captured line is the severity number, the function and the text, parted by blanks. With
    // length 0 it ends in the blank after the function name.
    QCOMPARE(trace.lines().first(), QString("3 TestLogging::traceLinesOfAnyLengthReachTheSink ") + QString::fromLatin1(text));
  }
}

// The engine writes the source file into each line: named from the top of
// the tree, for a source of this test and one of a library compiled in a
// batch (whose name the build gives as an absolute path) alike.
void TestLogging::traceLinesNameTheirSourceFromTheTree() {
  // Static, because the lambda captures nothing and could not reach an ordinary local variable.
  static QStringList files;
  files.clear();
  setTraceLogSink([](int, const char *sourceFile, const char *, int, const char *text) {
    files << QString("%1 %2").arg(sourceFile, text);
  });
  TRACE_LOG(LOG_SEVERITY_INFO, "x");
  writeLog(LOG_SEVERITY_INFO, "elsewhere/code.cpp", "A::f", 1, "y");
  const QString plainFile = TestSupport::sandbox() + "/afile";
  QFile f(plainFile);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  TestSupport::makeProgramFolder(
      QString("<root><QuorvantisSettings><LogFilePath>%1</LogFilePath></QuorvantisSettings></root>").arg(plainFile));
  Utilities::getInstance()->getLogFilePath();
  // Taken away before the checks, since a failing QVERIFY2 leaves the function at once and the
  // sink would stay set.
  setTraceLogSink(nullptr);
  for (const char *line :
       {"tests/shell/tst_logging.cpp x", "elsewhere/code.cpp y", "app/shell/utilities.cpp Log file Path creation failed"})
    QVERIFY2(files.contains(line), qPrintable(files.join('\n')));
}

void TestLogging::traceNamesComeFromTheSignature_data() {
  QTest::addColumn<QString>("signature");
  QTest::addColumn<QString>("name");
  QTest::newRow("member") << "void PlixConference::startMeeting(int, const QString&)" << "PlixConference::startMeeting";
  QTest::newRow("const, pointer result")
      << "const std::map<int, int>* A::B::find(int) const" << "A::B::find";
  QTest::newRow("lambda") << "PlixConference::startMeeting(int)::<lambda()>" << "PlixConference::startMeeting";
  QTest::newRow("template") << "void Q<T>::f(T) [with T = std::pair<int, int>]" << "Q<T>::f";
  // The name itself contains parentheses here, so the first one does not start the argument list.
  QTest::newRow("call operator") << "void A::operator()(int)" << "A::operator()";
  QTest::newRow("unnamed namespace") << "int {anonymous}::runJob(JobKind)" << "runJob";
  QTest::newRow("free function") << "int main()" << "main";
  QTest::newRow("no argument list") << "odd" << "odd";
}

void TestLogging::traceNamesComeFromTheSignature() {
  QFETCH(QString, signature);
  QFETCH(QString, name);
  char buffer[256];
  QCOMPARE(QString(traceFunctionName(signature.toLatin1().constData(), buffer, sizeof buffer)), name);
  // Five bytes hold four characters and the terminating null: runJob is cut to runJ, while main
  // just fits.
  char small[5];
  QCOMPARE(QString(traceFunctionName(signature.toLatin1().constData(), small, sizeof small)), name.left(4));
}

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
