// The log sending dialog against the engine's simulated service: the five
// newest logs copied into a fresh report folder, the ways to leave without
// sending and what they leave behind, and "Submit" packing the copies,
// uploading the package with the description and telling the outcome; the
// privacy policy standing in for the dialog until it is closed.

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/confirmationdialogs.h"
#include "home/crashlogreporter.h"
#include "session/plixconference.h"
#include "shell/utilities.h"
#include "ziparchive.h"

namespace {

const int kWaitMs = 15000;

void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified = QDateTime()) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
  QVERIFY(file.flush());
  if (modified.isValid()) QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

}  // namespace

class CrashLogReporterTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  QString m_logs;
  QStringList m_newestFive;
  std::unique_ptr<CrashLogReporter> m_reporter;

  QString reportFolder() const { return m_logs + "/PlixConferenceLog/"; }

  template <class Widget>
  Widget *child(const char *name) {
    return m_reporter->findChild<Widget *>(name);
  }

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    ControllerTesting::signInWithoutMeeting(m_control);
    m_logs = Utilities::getInstance()->getLogFilePath();
    QVERIFY(QDir().mkpath(m_logs));
  }

  // Seven daily logs of distinct ages (the newest five are named in
  // m_newestFive) and files that are not logs.
  void init() {
    for (const QString &name : QDir(m_logs).entryList(QDir::Files)) QFile::remove(m_logs + "/" + name);
    QDir(reportFolder()).removeRecursively();
    const QDateTime now = QDateTime::currentDateTime();
    m_newestFive.clear();
    for (int day = 1; day <= 7; ++day) {
      const QString name = QString("PlixConference_12_%1_2026.log").arg(day);
      writeFile(m_logs + "/" + name, "log of day " + QByteArray::number(day), now.addDays(day - 8));
      if (day > 2) m_newestFive << name;
    }
    m_newestFive.sort();
    writeFile(m_logs + "/notes.txt", "not a log", now);
    writeFile(m_logs + "/Other_12_7_2026.log", "another program's", now);
    m_control.qvstub_clearJournal();
  }

  void cleanup() {
    m_reporter.reset();
    m_control.qvstub_setGate("UploadCrashLog", 0);
  }

  void copiesTheFiveNewestLogs() {
    // Left by an earlier opening: an outdated copy and a log no longer among the newest.
    QVERIFY(QDir().mkpath(reportFolder()));
    writeFile(reportFolder() + "PlixConference_12_7_2026.log", "outdated copy");
    writeFile(reportFolder() + "PlixConference_12_1_2026.log", "old");
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    QCOMPARE(filesIn(reportFolder()), m_newestFive);
    QFile copy(reportFolder() + "PlixConference_12_7_2026.log");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("log of day 7"));
  }

  void leavingWithoutSending_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("folderKept");
    QTest::newRow("close button") << "closeSendCrash" << true;
    QTest::newRow("Esc") << "Esc" << true;
    QTest::newRow("Cancel") << "cancelButton" << false;
  }
  void leavingWithoutSending() {
    QFETCH(QString, action);
    QFETCH(bool, folderKept);
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    QSignalSpy ended(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    if (action == "Esc")
      QTest::keyClick(m_reporter.get(), Qt::Key_Escape);
    else
      QTest::mouseClick(child<QPushButton>(qPrintable(action)), Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first(), QVariantList({false, false}));
    QCOMPARE(QDir(reportFolder()).exists(), folderKept);
    QCOMPARE(m_control.calls("UploadCrashLog").size(), 0);
  }

  void submitUploadsThePackage_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("accepted with 204") << 204 << 1 << true;
    QTest::newRow("accepted with 200") << 200 << 1 << true;
    QTest::newRow("refused by status") << 200 << 0 << false;
    QTest::newRow("server error") << 500 << 1 << false;
    QTest::newRow("no answer") << 0 << 0 << false;
  }
  void submitUploadsThePackage() {
    QFETCH(int, httpStatus);
    QFETCH(int, status);
    QFETCH(bool, succeeded);
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    m_reporter->show();
    QSignalSpy ended(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    QTest::keyClicks(child<QPlainTextEdit>("plainTextEdit"), "Sound stops after ten minutes");
    child<QPlainTextEdit>("plainTextEdit")->insertPlainText("; ünïcode");
    m_control.qvstub_setGate("UploadCrashLog", 1);
    m_control.qvstub_scriptAnswer("UploadCrashLog", httpStatus, status, "");
    QTest::mouseClick(child<QPushButton>("sendCrashButton"), Qt::LeftButton);
    QVERIFY(child<QWidget>("preloader")->isVisible());
    QVERIFY(!child<QWidget>("plainTextEdit")->isVisible());
    QVERIFY(!child<QWidget>("cancelButton")->isVisible());

    QVERIFY(ControllerTesting::waitBlocked(m_control, "UploadCrashLog"));
    const QStringList sent = ControllerTesting::callArguments(m_control, "UploadCrashLog");
    QCOMPARE(sent.value(1), QString("Sound stops after ten minutes; ünïcode"));
    const QString archive = sent.value(0);
    QCOMPARE(QFileInfo(archive).absolutePath(), QFileInfo(m_logs).absoluteFilePath());
    QCOMPARE(TestSupport::zipEntries(archive).keys(), m_newestFive);
    QVERIFY(!QDir(reportFolder()).exists());

    m_control.qvstub_setGate("UploadCrashLog", 0);
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(ended.first(), QVariantList({true, succeeded}));
    QVERIFY(!QFile::exists(archive));
  }

  // While another upload runs, this one is refused and reported failed.
  void refusedUpload() {
    m_control.qvstub_setGate("UploadCrashLog", 1);
    PlixConference::getInstance()->uploadCrashLog(m_logs + "/other.zip", "another upload");
    QVERIFY(ControllerTesting::waitBlocked(m_control, "UploadCrashLog"));
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    QSignalSpy ended(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    QTest::mouseClick(child<QPushButton>("sendCrashButton"), Qt::LeftButton);
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(ended.first(), QVariantList({true, false}));
    QCOMPARE(m_control.calls("UploadCrashLog").size(), 1);
    // The other upload's answer is not taken for this dialog's.
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    QSignalSpy laterEnded(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    QSignalSpy answered(PlixConference::getInstance(), &PlixConference::sig_crashLogSent);
    m_control.qvstub_setGate("UploadCrashLog", 0);
    QVERIFY(answered.wait(kWaitMs));
    QCOMPARE(laterEnded.count(), 0);
  }

  // "Privacy Policy" hides the dialog behind one policy window; each way of
  // closing that window brings the dialog back without ending it.
  void privacyPolicyStandsIn_data() {
    QTest::addColumn<QString>("closing");
    QTest::newRow("its close button") << "closeButton";
    QTest::newRow("Esc in it") << "Esc";
    QTest::newRow("global escape key") << "hotkey";
  }
  void privacyPolicyStandsIn() {
    QFETCH(QString, closing);
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    m_reporter->show();
    QSignalSpy ended(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    QTest::mouseClick(child<QPushButton>("privacyPolicyButton"), Qt::LeftButton);
    m_reporter->on_privacyPolicyButton_clicked();  // a second request while it is open
    const QList<PrivacyPolicy *> policies = m_reporter->findChildren<PrivacyPolicy *>();
    QCOMPARE(policies.size(), 1);
    QPointer<PrivacyPolicy> policy = policies.first();
    QVERIFY(policy->isVisible());
    QVERIFY(!m_reporter->isVisible());

    if (closing == "closeButton")
      QTest::mouseClick(policy->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    else if (closing == "Esc")
      QTest::keyClick(policy, Qt::Key_Escape);
    else
      emit PlixConference::getInstance()->sig_escapeKeyPressed();
    QVERIFY(m_reporter->isVisible());
    QVERIFY(policy.isNull() || !policy->isVisible());
    QTRY_VERIFY(policy.isNull());
    // With the policy gone the global escape key leaves the dialog alone.
    emit PlixConference::getInstance()->sig_escapeKeyPressed();
    QVERIFY(m_reporter->isVisible());
    QCOMPARE(ended.count(), 0);
  }

  // Without log files nothing is packed; the upload still goes out and its
  // failure is told.
  void noLogsToSend() {
    for (const QString &name : QDir(m_logs).entryList({"PlixConference_*.log"}, QDir::Files))
      QFile::remove(m_logs + "/" + name);
    m_reporter = std::make_unique<CrashLogReporter>(nullptr);
    QSignalSpy ended(m_reporter.get(), &CrashLogReporter::sig_destroyCrashDialog);
    QTest::mouseClick(child<QPushButton>("sendCrashButton"), Qt::LeftButton);
    QVERIFY(ended.wait(kWaitMs));
    QCOMPARE(ended.first(), QVariantList({true, false}));
    QCOMPARE(m_control.calls("UploadCrashLog").size(), 1);
  }
};

QTEST_MAIN(CrashLogReporterTest)
#include "tst_crashlogreporter.moc"
