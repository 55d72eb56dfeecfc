// The support program without the engine library: nothing is called, the
// user is told the report cannot be sent, and the evidence stays.

#include <QDir>
#include <QtTest>

#include "support/crashevidence.h"
#include "support/mainwindow.h"
#include "support/plixconference.h"
#include "supporttesting.h"
#include "testsupport.h"

using namespace SupportTesting;

class SupportNoEngineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TestSupport::makeProgramFolder(TestSupport::shippedConfigWith("DisplayCrashDialog", "2")); }

  void tellsThatTheReportCannotBeSent() {
    QVERIFY(QDir().mkpath(logFolder()));
    QVERIFY(writeFile(logFolder() + "/PlixConference_1_1_0.dmp", "dump"));

    QString alert;
    answerNextAlert(&alert);
    MainWindow window;
    QSignalSpy finished(&window, &MainWindow::sig_finished);
    QVERIFY(!PlixConference::getInstance()->canSend());
    QVERIFY(finished.wait(15000));
    QCOMPARE(alert, QString("Crash report cannot be sent"));
    QVERIFY(QFile::exists(logFolder() + "/PlixConference_1_1_0.dmp"));
    QVERIFY(!QDir(CrashEvidence::crashFolder(logFolder())).exists());
  }
};

QTEST_MAIN(SupportNoEngineTest)
#include "tst_supportnoengine.moc"
