// The version check and the session controller's file download against the
// engine's simulated service: version files of every shape, download
// failures, the installer flag, aborts, refusals and the crash-log upload.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "controllertesting.h"
#include "session/plixconference.h"
#include "shell/apppaths.h"
#include "shell/versioncontroller.h"
#include "testsupport.h"

namespace {

const int kWaitMs = 10000;
// The rows below are chosen around these three parts; changing this text changes which of them
// count as newer.
const char kRunningVersion[] = "10.0.120";

// One scripted download answer: its status and, for a success, the file.
void scriptDownload(EngineControl &control, int httpStatus, const QByteArray &bytes = QByteArray()) {
  // QVERIFY leaves a function by a plain return, so this helper has to return nothing, and a
  // failure inside it does not end the calling test.
  QJsonObject answer{{"entry", "FileDownload"}, {"http", httpStatus}};
  // A null array means that the answer carries no file. An empty array that is not null would
  // still add the key, with empty content.
  if (!bytes.isNull()) answer.insert("fileBytes", QString::fromLatin1(bytes.toBase64()));
  const QByteArray script = QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact);
  QVERIFY(control.qvstub_loadScript(script.constData()));
}

QStringList downloadedFiles() { return QDir(AppPaths::downloadFolder()).entryList(QDir::Files); }

// A version file whose platform section names the version and the installer.
QByteArray windows(const QString &version, const QString &installer) {
  // Both values are put in by one call, so a percent sign in the version cannot be taken for the
  // second placeholder. Escaping keeps quotes and angle brackets from breaking the attribute.
  return QString("<v><windows><version name=\"%1\"/><updateurl name=\"%2\"/></windows></v>")
      .arg(version.toHtmlEscaped(), installer.toHtmlEscaped())
      .toUtf8();
}

}  // namespace

class VersionCheckTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  // The controller is the program's single instance, shared by the tests, so init() has to undo
  // what an earlier test left in it.
  PlixConference *m_controller = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    QCoreApplication::setApplicationVersion(kRunningVersion);
    m_controller = PlixConference::getInstance();
  }

  void init() {
    m_control.qvstub_reset();
    m_controller->setSetupDownloadFlag(false);
    // The tests that check for leftovers expect the folder to be completely empty, so files from
    // earlier tests must go first.
    AppPaths::removeDownloads();
  }


  void versionFiles_data() {
    QTest::addColumn<QByteArray>("file");
    // An empty link means that no update is offered. That is a regular answer and not a failure.
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("logged");  // a refusal's log line; empty for none
    const QByteArray newer =
        "<v><windows><version name=\"10.0.121\" mandatory=\"true\"/>"
        "<updateurl name=\"https://conference.plix.example/setup\" sha256=\"ABCDEF\"/></windows></v>";
    // The digest is written in capitals in the file and expected in lower case.
    QTest::newRow("newer, mandatory") << newer << "https://conference.plix.example/setup" << true << "abcdef" << "";
    // Parts are compared from the left and the first difference decides: 1 is above 0 in the
    // second part, so the missing third part does not matter.
    QTest::newRow("newer at the second part")
        << windows("10.1", "https://conference.plix.example/u") << "https://conference.plix.example/u" << false << ""
        << "";
    // The parts compare as numbers. As text, "9" would sort above "10" and this older version
    // would be offered.
    QTest::newRow("older") << windows("9.9.999", "https://conference.plix.example/u") << "" << false << "" << "";
    QTest::newRow("equal, mandatory ignored")
        << QByteArray("<v><windows><version name=\"10.0.120\" mandatory=\"true\"/>"
                      "<updateurl name=\"https://conference.plix.example/u\"/></windows></v>")
        << "" << false << "" << "";
    // The running version has three parts and they are equal, so a fourth part alone does not make
    // the version newer.
    QTest::newRow("longer but equal parts") << windows("10.0.120.7", "https://conference.plix.example/u") << ""
                                            << false << "" << "";
    QTest::newRow("leading zeros are the same number")
        << windows("10.0.0120", "https://conference.plix.example/u") << "" << false << "" << "";
    // The last part has twenty digits and exceeds the largest unsigned 64-bit number, about 1.8
    // times 10 to the 19th, yet it must still compare as greater than 120.
    QTest::newRow("a part beyond 64 bits") << windows("10.0.99999999999999999999", "https://conference.plix.example/u")
                                           << "https://conference.plix.example/u" << false << "" << "";
    QTest::newRow("mandatory only as exact true")
        << QByteArray("<v><windows><version name=\"11\" mandatory=\"True\"/>"
                      "<updateurl name=\"https://conference.plix.example/u\"/></windows></v>")
        << "https://conference.plix.example/u" << false << "" << "";
    QTest::newRow("no windows section")
        << QByteArray("<v><mac><version name=\"99\" mandatory=\"true\"/><updateurl name=\"m\"/></mac></v>") << ""
        << false << "" << "";
    QTest::newRow("other platforms around")
        << QByteArray("<v><mac><version name=\"99\"/><updateurl name=\"m\"/></mac>"
                      "<windows><version name=\"10.0.125\"/><updateurl name=\"https://conference.plix.example/w\"/>"
                      "</windows><linux><version name=\"98\"/><updateurl name=\"l\"/></linux></v>")
        << "https://conference.plix.example/w" << false << "" << "";
    // The windows section lacks an address, so reading goes on into the next section. The link and
    // the mandatory flag both come from there, as the windows version carries no such flag.
    QTest::newRow("section left open takes the next")
        << QByteArray("<v><windows><version name=\"10.0.121\"/></windows>"
                      "<mac><version name=\"12\" mandatory=\"true\"/>"
                      "<updateurl name=\"https://conference.plix.example/m\"/></mac></v>")
        << "https://conference.plix.example/m" << true << "" << "";
    // Version 11 would be newer, but the document breaks off, so nothing is offered. The empty log
    // column also requires that no refusal is logged, although "u" would not pass as an address.
    QTest::newRow("malformed") << QByteArray("<v><windows><version name=\"11\"/><updateurl name=\"u\"") << ""
                               << false << "" << "";
    // Host names ignore case, so this matches the service's host, and the link is handed on with
    // its capitals unchanged.
    QTest::newRow("host in capitals") << windows("11", "https://CONFERENCE.plix.example/setup")
                                      << "https://CONFERENCE.plix.example/setup" << false << "" << "";

    // Refused: versions that are not decimal numbers...
    const QString notNumbers = "Version refused: \"%1\" is not made of decimal numbers";
    // Common integer parsers accept a leading sign, so "+11" and "-11" need a check of their own.
    // Empty parts, a trailing blank and characters outside ASCII are refused as well.
    for (const char *version : {"11.x.0", "11..0", "11.0.", "+11", "-11", "11 ", "\xd9\xa1\xd9\xa1"})
      QTest::addRow("version %s", version) << windows(QString::fromUtf8(version), "https://conference.plix.example/u")
                                           << "" << false << "" << notNumbers.arg(QString::fromUtf8(version));
    // ...and installers from anywhere but an https address on the service's host.
    for (const char *address :
         {"file:///bin/sh", "http://conference.plix.example/setup", "https://elsewhere.example/setup",
          "https://conference.plix.example.elsewhere.example/setup", "ftp://conference.plix.example/setup", "setup",
          ""})
      QTest::addRow("address %s", address) << windows("11", address) << "" << false << ""
                                           << QString("Update address refused: %1").arg(address);
  }

  // The running version is 10.0.120.
  void versionFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QString, link);
    QFETCH(bool, mandatory);
    QFETCH(QString, digest);
    QFETCH(QString, logged);
    scriptDownload(m_control, 200, file);
    TestSupport::TraceCapture trace;
    VersionController check(nullptr, m_controller);
    QSignalSpy answer(&check, &VersionController::sig_VersionCheck);
    QSignalSpy failure(&check, &VersionController::sig_VersionCheckFailed);
    check.checkVersion();
    // A refused version or address also ends in this signal, with an empty link. The failure
    // signal is left for downloads that did not succeed, which is why its count stays 0 for these
    // rows.
    QVERIFY(answer.wait(kWaitMs));
    QCOMPARE(answer.at(0).at(0).toString(), link);
    QCOMPARE(answer.at(0).at(1).toBool(), mandatory);
    QCOMPARE(check.getInstallerDigest(), digest);
    QCOMPARE(failure.count(), 0);
    // The log line tells a refusal apart from a version that is simply not newer, since both give
    // an empty link. One refused address merely begins with the service's host name, so comparing
    // prefixes would not be enough.
    if (!logged.isEmpty()) QVERIFY2(trace.contains(logged), qPrintable(trace.lines().join('\n')));
    // The check's own refusals only: the program's network probe may log a
    // refused connection of its own meanwhile.
    if (logged.isEmpty())
      QVERIFY2(!trace.contains("Version refused") && !trace.contains("Update address refused"),
               qPrintable(trace.lines().join('\n')));
    // The file came from XMLURL into the private download folder and is gone.
    const QStringList arguments = ControllerTesting::callArguments(m_control, "FileDownload");
    QCOMPARE(arguments.at(0), QString("https://conference.plix.example/versioninfo.xml"));
    QVERIFY(arguments.at(1).startsWith(AppPaths::downloadFolder() + "/versioninfo-"));
    // The file is already deleted when the answer has arrived, including for rows whose content
    // was refused.
    QVERIFY(downloadedFiles().isEmpty());
  }

  void downloadFailures_data() {
    QTest::addColumn<int>("httpStatus");
    QTest::newRow("not found") << 404;
    QTest::newRow("server error") << 500;
    // Status 0 stands for a download that got no HTTP answer, and it reaches the signal and the
    // log as it is.
    QTest::newRow("no answer") << 0;
  }

  void downloadFailures() {
    QFETCH(int, httpStatus);
    scriptDownload(m_control, httpStatus);
    TestSupport::TraceCapture trace;
    VersionController check(nullptr, m_controller);
    QSignalSpy failure(&check, &VersionController::sig_VersionCheckFailed);
    check.checkVersion();
    QVERIFY(failure.wait(kWaitMs));
    QCOMPARE(failure.at(0).at(0).toInt(), httpStatus);
    QVERIFY(trace.contains(QString("file download failed - Error %1").arg(httpStatus)));
    QVERIFY(trace.contains("versioninfo.xml download failed"));
    // The controller must be free again after a failure, or the next download would be refused.
    QVERIFY(!m_controller->isRequestInProgress());
    QVERIFY(downloadedFiles().isEmpty());
  }

  // The installer's completion has its own signal; a later version check
  // still gets its answer.
  void installerFlagChoosesTheSignal() {
    scriptDownload(m_control, 404);
    QSignalSpy setup(m_controller, &PlixConference::sig_latestSetupDownloaded);
    QSignalSpy versionFile(m_controller, &PlixConference::sig_versionFileDownloaded);
    // The flag is set before the download starts and decides which of the two signals reports its
    // end.
    m_controller->setSetupDownloadFlag(true);
    m_controller->fileDownload("https://x.example/setup", AppPaths::newDownloadFile("setup"));
    QVERIFY(m_controller->isRequestInProgress());
    QVERIFY(setup.wait(kWaitMs));
    QCOMPARE(setup.at(0).at(0).toInt(), 404);
    QCOMPARE(versionFile.count(), 0);

    VersionController check(nullptr, m_controller);
    QSignalSpy answer(&check, &VersionController::sig_VersionCheck);
    // The test does not clear the flag itself. That this check gets its answer while the setup
    // count stays at 1 shows that the flag served for one download only.
    check.checkVersion();
    QVERIFY(answer.wait(kWaitMs));
    QCOMPARE(setup.count(), 1);
  }

  // A download refused while another runs still completes, with status 0;
  // an abort makes the held download return at once.
  void refusedAndAbortedDownloads() {
    m_control.qvstub_setGate("FileDownload", 1);
    QSignalSpy done(m_controller, &PlixConference::sig_versionFileDownloaded);
    m_controller->fileDownload("https://x.example/a", AppPaths::newDownloadFile("a"));
    QVERIFY(m_control.qvstub_waitBlocked("FileDownload", 1, kWaitMs));
    m_controller->fileDownload("https://x.example/b", AppPaths::newDownloadFile("b"));
    QVERIFY(done.wait(kWaitMs));
    // The first download is still held at the gate, so this completion can only belong to the
    // second one.
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    m_controller->fileDownloadAbort();
    // The gate is still closed here, so it is the abort that brings the first download back; the
    // gate is opened only afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, kWaitMs);
    QCOMPARE(done.at(1).at(0).toInt(), 0);
    QCOMPARE(m_control.calls("FileDownloadAbort").size(), 1);
    m_control.qvstub_setGate("FileDownload", 0);
  }

  void crashLogUpload() {
    const QString zip = AppPaths::newDownloadFile("log.zip");
    QSignalSpy sent(m_controller, &PlixConference::sig_crashLogSent);
    m_controller->uploadCrashLog(zip, "described");
    QVERIFY(sent.wait(kWaitMs));
    const ServerResponse response = sent.at(0).at(0).value<ServerResponse>();
    QCOMPARE(response.httpStatus, 200);
    // The path and the description must arrive unchanged and in this order.
    QCOMPARE(ControllerTesting::callArguments(m_control, "UploadCrashLog"), QStringList({zip, "described"}));
  }
};

// Unlike the guiless runner, this one creates a GUI application, so the test needs a usable Qt
// platform plugin.
QTEST_MAIN(VersionCheckTest)
#include "tst_versioncheck.moc"
