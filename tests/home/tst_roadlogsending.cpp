// The road of sending the logs, on a real X server against the engine's
// simulated service, as a user goes it: signing in through the sign-in
// window, the home bar, the log sending dialog opened over it (as the
// preferences window opens it) with the five newest logs copied, a
// description typed and "Submit" clicked, the package of those logs
// uploaded through the engine and the dialog reporting the accepted
// upload. Screenshots of each window are kept.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/crashlogreporter.h"
#include "home/shareddialogservices.h"
#include "hometesting.h"
#include "shell/messagehandler.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "ziparchive.h"

using namespace HomeTesting;

namespace {

const int kWaitMs = 15000;

template <class Widget>
Widget *child(QWidget *window, const char *name) {
  return window->findChild<Widget *>(name);
}

}  // namespace

class RoadLogSendingTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings::instance().homeFirstScreenDelayMs = 0;
    SharedDialogServices::useProgramServices();
  }

  void sendTheNewestLogs() {
    // A week of daily logs, one day apart, up to today's, which the program
    // itself writes to as well.
    const QString logs = Utilities::getInstance()->getLogFilePath();
    QVERIFY(QDir().mkpath(logs));
    QStringList newestFive;
    for (int day = 1; day <= 7; ++day) {
      const QString path = dailyLogFileName(logs, QDate::currentDate().addDays(day - 7), "PlixConference");
      const QString name = QFileInfo(path).fileName();
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("a day of the program's log\n");
      QVERIFY(file.flush());
      QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(day - 8), QFileDevice::FileModificationTime));
      if (day > 2) newestFive << name;
    }

    // Signing in.
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->show();
    QWidget *signIn = typeDemoAccount(kWaitMs);
    QVERIFY(signIn);
    QVERIFY(saveScreenshot(signIn, "logsending", "1-signin"));
    QTest::mouseClick(child<QPushButton>(signIn, "loginButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow("Loginscreen"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(m_bar.get(), "MeetingID")->text(), QString("555-0100-001"), kWaitMs);
    QVERIFY(saveScreenshot(m_bar.get(), "logsending", "2-homebar"));

    // The log sending dialog over the bar.
    auto *reporter = new CrashLogReporter(m_bar.get());
    QSignalSpy ended(reporter, &CrashLogReporter::sig_destroyCrashDialog);
    reporter->show();
    QVERIFY(QTest::qWaitForWindowExposed(reporter));
    QCOMPARE(QDir(reporter->reportFolder()).entryList(QDir::Files, QDir::Name), newestFive);
    QTest::mouseClick(child<QPlainTextEdit>(reporter, "plainTextEdit"), Qt::LeftButton);
    QTest::keyClicks(child<QPlainTextEdit>(reporter, "plainTextEdit"), "The sound stopped after ten minutes.");
    QVERIFY(saveScreenshot(reporter, "logsending", "3-logdialog"));

    // Submitted: busy while the package goes out.
    m_control.qvstub_setGate("UploadCrashLog", 1);
    QTest::mouseClick(child<QPushButton>(reporter, "sendCrashButton"), Qt::LeftButton);
    QVERIFY(ControllerTesting::waitBlocked(m_control, "UploadCrashLog"));
    QVERIFY(child<QWidget>(reporter, "preloader")->isVisible());
    QVERIFY(saveScreenshot(reporter, "logsending", "4-sending"));
    const QStringList sent = ControllerTesting::callArguments(m_control, "UploadCrashLog");
    QCOMPARE(sent.value(1), QString("The sound stopped after ten minutes."));
    QCOMPARE(TestSupport::zipEntries(sent.value(0)).keys(), newestFive);
    m_control.qvstub_setGate("UploadCrashLog", 0);

    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(ended.first(), QVariantList({true, true}));
    QVERIFY(!QFile::exists(sent.value(0)));
    QVERIFY(!QDir(reporter->reportFolder()).exists());
    delete reporter;
  }
};

QTEST_MAIN(RoadLogSendingTest)
#include "tst_roadlogsending.moc"
