/*
 * Checks ConfigFileParser against real files in two places: the shipped configuration in the
 * program folder and the user's overlay, whose values win. The tests put content at these paths by
 * hand, read or write a key through the parser, and then compare the value, the captured log lines
 * and what is left on disk. The parser comes from getInstance() throughout, so it has to notice by
 * itself that files were replaced between tests. Broken overlays differ by kind: one with bad
 * content is still read up to the fault and moved aside at the next write, while one that is no
 * small regular file is moved aside at the first read.
 */
#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>

#include "shell/configfileparser.h"
#include "testsupport.h"

// Qt Test runs the private slots in the order declared here. A slot ending in _data supplies the
// rows of the slot it is named after.
class TestConfigFileParser : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each data row as well as before each plain test, so a row starts without the
  // overlay of the one before. Files moved aside are not removed here; freshOverlayFolder does
  // that.
  void init() { TestSupport::makeProgramFolder(); QFile::remove(ConfigFileParser::overlayFilePath()); }

  void readsEveryShippedKey_data();
  void readsEveryShippedKey();
  void readsEdgeCases_data();
  void readsEdgeCases();
  void missingFileGivesEmptyTextAndLogs();
  void editedFileTakesEffectAtNextRead();
  void writeGoesToPrivateOverlayAndWinsOverShippedValue();
  void writeOfUnknownOrEmptyKeyChangesNothing();
  void writeRefusedWhenShippedFileDoesNotParse();
  void writeKeepsWhatTheReaderTakesAndBrokenOverlayAside_data();
  void writeKeepsWhatTheReaderTakesAndBrokenOverlayAside();
  void overlayThatIsNoSmallFileIsMovedAsideUnread_data();
  void overlayThatIsNoSmallFileIsMovedAsideUnread();
  void overlayIsReadAgainOnlyWhenItChanged();
};

namespace {

// The overlay's folder, made, without the files moved aside by earlier tests.
QDir freshOverlayFolder() {
  QDir folder = QFileInfo(ConfigFileParser::overlayFilePath()).absoluteDir();
  if (!QDir().mkpath(folder.path())) qFatal("no overlay folder");
  // QDir::System is needed to list FIFOs and links to devices, which a test may have left under
  // such a name.
  for (const QFileInfo &old : folder.entryInfoList({"*.broken-*"}, QDir::AllEntries | QDir::System)) {
    // isDir() follows links, so a link to a folder is removed as a link and the folder it points
    // to stays untouched.
    if (old.isDir() && !old.isSymLink()) QDir(old.filePath()).removeRecursively();
    else QFile::remove(old.filePath());
  }
  return folder;
}

}  // namespace

// The expected values are written out here, not taken from the file, so a changed default in the
// shipped file needs its row changed too.
void TestConfigFileParser::readsEveryShippedKey_data() {
  QTest::addColumn<QString>("section");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  const char *s = "QuorvantisSettings";
  QTest::newRow("ProfileID") << s << "ProfileID" << "1";
  QTest::newRow("KeyFrameIntervalLong") << s << "KeyFrameIntervalLong" << "30";
  QTest::newRow("KeyFrameIntervalShort") << s << "KeyFrameIntervalShort" << "5";
  QTest::newRow("KeyFrameWindowDuration") << s << "KeyFrameWindowDuration" << "10";
  QTest::newRow("CursorCaptureRate") << s << "CursorCaptureRate" << "20";
  QTest::newRow("StreamMode") << s << "StreamMode" << "0";
  QTest::newRow("EnableWebMDump") << s << "EnableWebMDump" << "0";
  QTest::newRow("ClusterCurlHandles") << s << "ClusterCurlHandles" << "10";
  QTest::newRow("MouseCurlHandles") << s << "MouseCurlHandles" << "5";
  QTest::newRow("JitterTime") << s << "JitterTime" << "0";
  QTest::newRow("PacketQueueSizeSec") << s << "PacketQueueSizeSec" << "5";
  QTest::newRow("EnablePipeline") << s << "EnablePipeline" << "0";
  QTest::newRow("PipelineLength") << s << "PipelineLength" << "5";
  QTest::newRow("DisableRemotePresenterUpdate") << s << "DisableRemotePresenterUpdate" << "0";
  QTest::newRow("VideoCodec") << s << "VideoCodec" << "VP8";
  QTest::newRow("VideoFramerate") << s << "VideoFramerate" << "10";
  QTest::newRow("VideoBitrate") << s << "VideoBitrate" << "128";
  QTest::newRow("ScreenShareCodec") << s << "ScreenShareCodec" << "VP8";
  QTest::newRow("ScreenShareFramerate") << s << "ScreenShareFramerate" << "1";
  // Values are compared as text, so the sign has to come through unchanged.
  QTest::newRow("ScreenShareBitrate") << s << "ScreenShareBitrate" << "-1";
  QTest::newRow("AECLatency") << s << "AECLatency" << "50";
  QTest::newRow("EnableBackgroundReplacement") << s << "EnableBackgroundReplacement" << "1";
  QTest::newRow("BackgroundReplacementModelWidth") << s << "BackgroundReplacementModelWidth" << "161";
  QTest::newRow("BackgroundReplacementModelHeight") << s << "BackgroundReplacementModelHeight" << "97";
  QTest::newRow("BackgroundReplacementSkipRate") << s << "BackgroundReplacementSkipRate" << "1";
  QTest::newRow("LogSeverity") << s << "LogSeverity" << "2";
  // The value is empty in the shipped file. A key that is not found gives empty text as well, so
  // this row cannot tell the two apart.
  QTest::newRow("LogFilePath") << s << "LogFilePath" << "";
  QTest::newRow("GenerateCrash") << s << "GenerateCrash" << "0";
  QTest::newRow("MeetingKeySalt") << s << "MeetingKeySalt" << "Kirbadu_Fenolystrax";
  QTest::newRow("DisplayCrashDialog") << "QuorvantisSupportSettings" << "DisplayCrashDialog" << "1";
}

void TestConfigFileParser::readsEveryShippedKey() {
  QFETCH(QString, section);
  QFETCH(QString, key);
  QFETCH(QString, value);
  QCOMPARE(ConfigFileParser::getInstance()->getConfigElementsValue(section, key), value);
}

// The tests read key K of section S. An empty "logged" means that the log is not checked, not that
// it must be empty.
void TestConfigFileParser::readsEdgeCases_data() {
  QTest::addColumn<QByteArray>("xml");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<QString>("logged");
  const QByteArray ok = "<?xml version='1.0'?>";
  QTest::newRow("blanks kept") << ok + "<root><S><K> 30 </K></S></root>" << " 30 " << "";
  // The first S has no K, so the lookup must not stop at the first section of that name.
  QTest::newRow("section given twice") << ok + "<root><S><A>1</A></S><S><K>2</K></S></root>" << "2" << "";
  // XML names are case-sensitive: below "Root" nothing is found, though section and key are there.
  QTest::newRow("root name case differs")
      << ok + "<Root><S><K>1</K></S></Root>" << "" << "Element not found - S [K]";
  // Only a direct child of the section counts as its key.
  QTest::newRow("key nested deeper is not found")
      << ok + "<root><S><X><K>1</K></X></S></root>" << "" << "Element not found - S [K]";
  QTest::newRow("comment before the value") << ok + "<root><S><K><!-- c -->1</K></S></root>" << "1" << "";
  // The comment splits the text into "V" and "P8", which have to be joined again.
  QTest::newRow("comment inside the value") << ok + "<root><S><K>V<!--x-->P8</K></S></root>" << "VP8" << "";
  // The file ends inside section T, after K was complete: the value is given and the fault is
  // logged as well.
  QTest::newRow("keys before a cut are read")
      << ok + "<root><S><K>1</K></S><T><A>" << "1" << "is broken: ";
  QTest::newRow("broken file is named with its place")
      << ok + "<root>\n<S>\n<Q>1</S></root>" << "" << "PlixConferenceConfig.xml is broken: ";
  // Two opening tags of three characters each fill columns 1 to 6 of the second line, so the bad
  // byte stands at column 7.
  QTest::newRow("a byte that is not UTF-8 keeps the keys before it")
      << ok + "<root><S><K>1</K></S>\n<T><A>\xff</A></T></root>" << "1"
      << "is broken: a byte that is not UTF-8 at line 2, column 7";
  // An element that is present but empty gives the same text as a missing one; only the missing
  // one has a log text to check below.
  QTest::newRow("empty element") << ok + "<root><S><K/></S></root>" << "" << "";
  QTest::newRow("missing section")
      << ok + "<root><T><K>1</K></T></root>" << "" << "Element not found - S [K]";
  QTest::newRow("malformed xml") << ok + "<root><S><Q>1</S></root>" << "" << "Parsing error";
  QTest::newRow("entity resolved") << ok + "<root><S><K>a&amp;b</K></S></root>" << "a&b" << "";
}

void TestConfigFileParser::readsEdgeCases() {
  QFETCH(QByteArray, xml);
  QFETCH(QString, expected);
  QFETCH(QString, logged);
  TestSupport::makeProgramFolder();
  QFile file(ConfigFileParser::configFilePath());
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(xml);  // as bytes: some rows are not UTF-8
  file.close();
  // Capturing has to begin before the read, because the expected line is logged during it.
  TestSupport::TraceCapture trace;
  QCOMPARE(ConfigFileParser::getInstance()->getConfigElementsValue("S", "K"), expected);
  if (!logged.isEmpty()) QVERIFY2(trace.contains(logged), qPrintable(trace.lines().join('\n')));
}

void TestConfigFileParser::missingFileGivesEmptyTextAndLogs() {
  // init() has already removed the overlay, so now neither file can supply a value.
  QFile::remove(ConfigFileParser::configFilePath());
  TestSupport::TraceCapture trace;
  QCOMPARE(ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", "ProfileID"),
           QString());
  QVERIFY(trace.contains("XML file open failed - "));
}

void TestConfigFileParser::editedFileTakesEffectAtNextRead() {
  auto *parser = ConfigFileParser::getInstance();
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP8"));
  // Replaces the shipped file under a parser that has already read it; a value remembered from the
  // first read would still be VP8.
  TestSupport::makeProgramFolder("<root><QuorvantisSettings><VideoCodec>VP9</VideoCodec></QuorvantisSettings></root>");
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP9"));
}

void TestConfigFileParser::writeGoesToPrivateOverlayAndWinsOverShippedValue() {
  auto *parser = ConfigFileParser::getInstance();
  QFile shipped(ConfigFileParser::configFilePath());
  QVERIFY(shipped.open(QIODevice::ReadOnly));
  // Kept as bytes, so that even a rewrite with the same values but another layout would show.
  const QByteArray before = shipped.readAll();
  shipped.close();

  parser->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "0");

  QCOMPARE(parser->getConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog"), QString("0"));
  // A key that was not written still comes from the shipped file, although an overlay now exists.
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "ProfileID"), QString("1"));
  QVERIFY(shipped.open(QIODevice::ReadOnly));
  QCOMPARE(shipped.readAll(), before);  // the program's folder is never written
  QVERIFY(QFile::exists(ConfigFileParser::overlayFilePath()));
  QVERIFY(!ConfigFileParser::overlayFilePath().startsWith(TestSupport::sandbox() + "/program"));

  // Writes the shipped value back. The second write has to replace the 0 in the overlay; a parser
  // that skipped values equal to the shipped ones would go on reading 0.
  parser->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "1");
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog"), QString("1"));
}

void TestConfigFileParser::writeOfUnknownOrEmptyKeyChangesNothing() {
  auto *parser = ConfigFileParser::getInstance();
  parser->setConfigElementsValue("QuorvantisSettings", "NoSuchKey", "x");
  // LogFilePath exists in the shipped file but is empty there, and a write to it is dropped just
  // like one to an unknown key.
  parser->setConfigElementsValue("QuorvantisSettings", "LogFilePath", "/tmp/x");
  QVERIFY(!QFile::exists(ConfigFileParser::overlayFilePath()));
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "LogFilePath"), QString());
}

void TestConfigFileParser::writeRefusedWhenShippedFileDoesNotParse() {
  // The cut lies in the closing tag, after the old value. A write is refused all the same, and no
  // overlay is made.
  TestSupport::makeProgramFolder("<root><QuorvantisSupportSettings><DisplayCrashDialog>1</Display");
  TestSupport::TraceCapture trace;
  ConfigFileParser::getInstance()->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "0");
  QVERIFY(!QFile::exists(ConfigFileParser::overlayFilePath()));
  QVERIFY(trace.contains("Unable to open PlixConferenceConfig.xml"));
}

// The kept value is expected both before and after a write to another key, so the write must carry
// over what the reader got from the old overlay.
void TestConfigFileParser::writeKeepsWhatTheReaderTakesAndBrokenOverlayAside_data() {
  QTest::addColumn<QByteArray>("overlay");
  QTest::addColumn<QString>("keptValue");  // of QuorvantisSettings/VideoCodec after the write
  QTest::addColumn<bool>("keptAside");
  const QByteArray head = "<?xml version='1.0'?><root><QuorvantisSettings><VideoCodec>VP9</VideoCodec>";
  QTest::newRow("whole overlay") << head + "</QuorvantisSettings></root>" << "VP9" << false;
  QTest::newRow("comments in the overlay")
      << QByteArray("<root><!--a--><QuorvantisSettings><VideoCodec>V<!--b-->P9</VideoCodec></QuorvantisSettings></root>")
      << "VP9" << false;
  // A parser turns a bare carriage return into a line feed, so the rewritten overlay must hold it
  // as a character reference for the value to survive.
  QTest::newRow("carriage return in a value")
      << QByteArray("<root><QuorvantisSettings><VideoCodec>VP9&#13;</VideoCodec></QuorvantisSettings></root>")
      << "VP9\r" << false;
  // In UTF-7, "+2AA-" stands for the single unit D800, half of a surrogate pair, which UTF-8
  // cannot express. It is read as the replacement character and has to stay that after the
  // rewrite.
  QTest::newRow("another encoding brings a lone surrogate")
      << QByteArray("<?xml version='1.0' encoding='UTF-7'?><root><QuorvantisSettings><VideoCodec>VP9+2AA-"
                    "</VideoCodec></QuorvantisSettings></root>")
      << QString("VP9") + QChar(QChar::ReplacementCharacter) << false;
  // VideoCodec is complete before the cut, so its value moves into the new overlay while the
  // damaged file is kept aside.
  QTest::newRow("cut overlay") << head + "<Video" << "VP9" << true;
  // Nothing below a wrong root is taken, so the shipped VP8 applies.
  QTest::newRow("root is not root")
      << QByteArray("<Root><QuorvantisSettings><VideoCodec>VP9</VideoCodec></QuorvantisSettings></Root>") << "VP8"
      << true;
  // The bad byte comes after VideoCodec, so that value is still read.
  QTest::newRow("not UTF-8") << head + "<ProfileID>\xe9</ProfileID></QuorvantisSettings></root>" << "VP9" << true;
  // A file of no bytes is not an XML document, so it counts as broken and not as an overlay
  // without values.
  QTest::newRow("empty overlay") << QByteArray() << "VP8" << true;
}

void TestConfigFileParser::writeKeepsWhatTheReaderTakesAndBrokenOverlayAside() {
  QFETCH(QByteArray, overlay);
  QFETCH(QString, keptValue);
  QFETCH(bool, keptAside);
  const QString path = ConfigFileParser::overlayFilePath();
  // The count of files moved aside below is exact, so those of earlier rows must be gone first.
  const QDir folder = freshOverlayFolder();
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(overlay);
  file.close();
  auto *parser = ConfigFileParser::getInstance();
  // Read once before the write, to show that the write keeps exactly what the reader gave.
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), keptValue);

  // Starts after the first read, so the message about the file kept aside has to come from the
  // write.
  TestSupport::TraceCapture trace;
  parser->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "3");

  QCOMPARE(parser->getConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog"), QString("3"));
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), keptValue);
  const QStringList aside = folder.entryList({"PlixConferenceConfig.xml.broken-*"});
  QCOMPARE(aside.size(), keptAside ? 1 : 0);
  if (!keptAside) return;
  QFile keptFile(folder.filePath(aside.first()));
  QVERIFY(keptFile.open(QIODevice::ReadOnly));
  // The file set aside must be the user's old overlay byte for byte, including the part that could
  // not be read.
  QCOMPARE(keptFile.readAll(), overlay);
  QVERIFY2(trace.contains("cannot be read") && trace.contains(aside.first()), qPrintable(trace.lines().join('\n')));
}

// What is found at the overlay's place is not always a small file the
// program wrote. None of these is read (a FIFO would hang the start, the
// device and the huge files exhaust the memory or take seconds): each is
// moved aside with the reason logged, the shipped value is read, and the
// next write makes a new overlay.
void TestConfigFileParser::overlayThatIsNoSmallFileIsMovedAsideUnread_data() {
  // A numeric kind is a file size in MiB: "256" makes 256 * 1024 * 1024 = 268435456 bytes, against
  // a limit of 1048576, which is 1 MiB.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("FIFO") << "fifo" << "it is not a regular file";
  // The link is judged by its target, a character device.
  QTest::newRow("link to /dev/zero") << "zero" << "it is not a regular file";
  QTest::newRow("folder") << "folder" << "it is not a regular file";
  QTest::newRow("1 GiB, sparse") << "1024" << "it is larger than 1048576 bytes";
  QTest::newRow("256 MB") << "256" << "it is larger than 1048576 bytes";
}

void TestConfigFileParser::overlayThatIsNoSmallFileIsMovedAsideUnread() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  const QString path = ConfigFileParser::overlayFilePath();
  const QDir folder = freshOverlayFolder();
  if (kind == "fifo") {
    // Opening a FIFO for reading blocks until a writer comes, and none does here.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  } else if (kind == "zero") {
    QVERIFY(QFile::link("/dev/zero", path));
  } else if (kind == "folder") {
    QVERIFY(QDir().mkdir(path));
  } else {
    // A whole overlay at its start, then nothing but zero bytes.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<root><QuorvantisSettings><VideoCodec>VP9</VideoCodec></QuorvantisSettings></root>");
    // Growing the file by resize() writes no data, and the added part reads as zeros. The valid
    // start matters: if the parser took it, the check below would get VP9 in place of VP8.
    QVERIFY(file.resize(kind.toLongLong() * 1024 * 1024));
  }
  auto *parser = ConfigFileParser::getInstance();

  TestSupport::TraceCapture trace;
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP8"));
  // The read alone has moved the overlay aside; no write has happened yet. QDir::System lets the
  // FIFO and the device link be listed.
  const QStringList aside = folder.entryList({"PlixConferenceConfig.xml.broken-*"}, QDir::AllEntries | QDir::System);
  QCOMPARE(aside.size(), 1);
  // exists() follows links, so a link left behind with a missing target would pass it; isSymLink()
  // looks at the link itself.
  QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
  QVERIFY2(trace.contains("cannot be read (" + reason + "); kept as") && trace.contains(aside.first()),
           qPrintable(trace.lines().join('\n')));

  parser->setConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog", "3");
  // The new overlay must be a regular file holding little more than the one value written.
  QVERIFY(QFileInfo(path).isFile() && QFileInfo(path).size() < 1024);
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSupportSettings", "DisplayCrashDialog"), QString("3"));
  // Nothing was taken over from the file moved aside, so the shipped value still applies after the
  // write.
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP8"));
}

// The overlay is parsed once: a broken one is named in the log once, not at
// every read, and a change of the file is read at the next read.
void TestConfigFileParser::overlayIsReadAgainOnlyWhenItChanged() {
  const QString path = ConfigFileParser::overlayFilePath();
  freshOverlayFolder();
  // The file is closed when the lambda returns, so the content is on disk before the next read.
  const auto writeOverlay = [&](const QByteArray &content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  };
  // Cut inside a tag after VideoCodec: broken enough to be logged, yet VP9 can still be read.
  writeOverlay("<root><QuorvantisSettings><VideoCodec>VP9</VideoCodec><Profile");
  auto *parser = ConfigFileParser::getInstance();
  TestSupport::TraceCapture trace;
  for (int read = 0; read < 3; ++read)
    QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP9"));
  // Three reads with one log line between them: the second and third did not parse the file again.
  QCOMPARE(trace.lines().filter("is broken").size(), 1);

  writeOverlay("<root><QuorvantisSettings><VideoCodec>H264</VideoCodec></QuorvantisSettings></root>");
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("H264"));
  // Removing the overlay counts as a change too, and the remembered H264 must give way to the
  // shipped value.
  QFile::remove(path);
  QCOMPARE(parser->getConfigElementsValue("QuorvantisSettings", "VideoCodec"), QString("VP8"));
}

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestConfigFileParser)
#include "tst_configfileparser.moc"
