/*
 * Runs small frames through objects with recording switched on and checks the text, the files and
 * the permissions that result. All tests append to one log in one folder, and Qt runs them in the
 * order they are declared. The first test therefore needs to find no log file, and the later ones
 * measure against what is already there.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include "segmask/bg_change.h"
#include "segmasktesting.h"

using namespace SegmaskTesting;

// The process-wide rolling debug file (its own process: the logger lives
// until the process ends).
class TestBgDebugLog : public QObject {
  Q_OBJECT

 private slots:
  // Qt runs this first and skips the other tests if it fails, so nothing is logged unless the
  // variable is set.
  void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("PLIX_TEST_SANDBOX"), "run under ctest"); }
  void recordsOfTheFirstFrameGoToTheUsersLogFolder();
  void switchingOnAgainWritesEveryLineOnce();
  void networkFailureIsRecorded();
  void fileRollsOverAtOneMillionBytesKeepingFiveFiles();
};

namespace {

QString logFolder() { return qEnvironmentVariable("XDG_DATA_HOME") + "/PlixConference/logs"; }
QString logFile() { return logFolder() + "/bg_blur.log"; }

// A missing file reads as empty text, so searches and counts simply find nothing.
QString logText() {
  QFile file(logFile());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::unique_ptr<Bg_change> pictureObject(const std::string &model = graph("bright_97x161.pb")) {
  auto bg = std::make_unique<Bg_change>(model, gradientPicture(cv::Size(64, 48)), 48, 64, "BGRA", false);
  bg->image_w = kNetWidth;
  bg->image_h = kNetHeight;
  return bg;
}

// The call passes no length, so the buffer must match the 64 x 48 BGRA frame given in
// pictureObject(): 12288 bytes.
void runFrame(Bg_change &bg) {
  std::vector<unsigned char> frame(48 * 64 * 4, 200);
  bg.change(frame.data());
}

}  // namespace

void TestBgDebugLog::recordsOfTheFirstFrameGoToTheUsersLogFolder() {
  auto bg = pictureObject();
  runFrame(*bg);
  QVERIFY(!QFile::exists(logFile()));  // off until switched on
  bg->save_log(true);
  runFrame(*bg);

  const QString text = logText();
  for (const char *record :
       {"[Bg_change::save_log] Debug logging initialized!", "[Bg_change::change] Reached",
        "[Bg_change::change] Color conversion done48x64",
        "[Bg_change::remove_background] Frame 2: Background removal started.",
        "[Bg_change::remove_background] AI INFER TIME ",
        "[Bg_change::remove_background] Frame 2: Model run complete.",
        "[Bg_change::remove_background] Frame 3: Changing background (bg_image=1).",
        "[Bg_change::image_bg] Frame 3:[64 x 48].", "[Bg_change::image_bg] ALPHA BLENDING TIME ",
        "[Bg_change::alphaBlendOptimized] Frame 3:3072.",
        "[Bg_change::alphaBlendOptimized] Frame 3:161:97.",
        "[Bg_change::remove_background] Frame 3: Successful execution complete."})
    QVERIFY2(text.contains(record), record);
  // The first frame ran before recording was on, so its number must be absent.
  QVERIFY(!text.contains("Frame 1"));
  QVERIFY(!QFile::exists(QDir::currentPath() + "/bg_blur.log"));
  QCOMPARE(QFileInfo(logFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void TestBgDebugLog::switchingOnAgainWritesEveryLineOnce() {
  auto first = pictureObject();
  auto second = pictureObject();
  first->save_log(true);
  first->save_log(true);
  second->save_log(true);
  // Earlier tests have left the same records, so only the growth from here is meaningful.
  const int before = logText().count("[Bg_change::change] Reached");
  runFrame(*first);
  QCOMPARE(logText().count("[Bg_change::change] Reached"), before + 1);

  second->save_log(false);  // only this object stops recording
  runFrame(*second);
  runFrame(*first);
  // The second object is silent, so of the last two frames only the one from the first object adds
  // a record.
  QCOMPARE(logText().count("[Bg_change::change] Reached"), before + 2);
}

void TestBgDebugLog::networkFailureIsRecorded() {
  auto bg = pictureObject(graph("wrong_name_97x161.pb"));
  bg->save_log(true);
  // A failing network also reports on std::cout; the capture keeps that out of the test output.
  StdoutCapture out;
  runFrame(*bg);
  QVERIFY(logText().contains(QRegularExpression(
      R"(\[Bg_change::remove_background\] AI ERROR .*"ResizeBilinear_1" not found)")));
}

void TestBgDebugLog::fileRollsOverAtOneMillionBytesKeepingFiveFiles() {
  auto bg = pictureObject();
  bg->save_log(true);
  const auto rolled = [](int n) { return QString("%1/bg_blur.%2.log").arg(logFolder()).arg(n); };
  // Past the fifth file, and then as much again as one file holds.
  int frames = 0;
  while (!QFile::exists(rolled(4)) && frames < 20000) runFrame(*bg), ++frames;
  // Four rolled files and the current one make five. The frame limit above ends the loop if
  // rolling never happens.
  QVERIFY2(QFile::exists(rolled(4)), "the log did not roll over four times");
  // About a quarter of the frames filled each file, so this many more forces a further rollover,
  // at which the count must stay at five.
  for (int i = 0; i < frames / 4; ++i) runFrame(*bg);

  const QStringList files = QDir(logFolder()).entryList({"bg_blur*"}, QDir::Files);
  QCOMPARE(files.size(), 5);
  for (const QString &name : files) {
    const qint64 size = QFileInfo(logFolder() + "/" + name).size();
    QVERIFY2(size <= 1000000, qPrintable(name));
    // The current file may be nearly empty after a rollover, so only rolled files have a lower
    // bound.
    if (name != "bg_blur.log") QVERIFY2(size > 900000, qPrintable(name));  // rolled over when full
  }
}

QTEST_GUILESS_MAIN(TestBgDebugLog)
#include "tst_bgdebuglog.moc"
