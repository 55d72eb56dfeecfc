#include <memory>

#include <QtTest>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"
#include "segmasktesting.h"

using namespace SegmaskTesting;

// The composite of each background kind on frames whose person mask is
// known: the "bright" network takes exactly the bright rectangle as person.
class TestBgComposition : public QObject {
  Q_OBJECT

 private slots:
  void backgroundKindsOverKnownMask_data();
  void backgroundKindsOverKnownMask();
  void pixelFormats_data();
  void pixelFormats();
  void regionOfLargerImageIsComposedAndLeftUntouched();
  void framesOfChangingSizeAreComposedAsByAFreshObject();
};

namespace {

const cv::Size kFrame(640, 480);
const cv::Rect kPerson(200, 120, 240, 240);

// Runs a BGR frame through the BGRA buffer interface (as the main program
// does) and returns the composite as BGR, checking its alpha bytes.
cv::Mat composeBgra(Bg_change &bg, const cv::Mat &frame) {
  cv::Mat bgra;
  cv::cvtColor(frame, bgra, cv::COLOR_BGR2BGRA);
  const cv::Mat out(frame.size(), CV_8UC4, bg.change(bgra.data));
  std::vector<cv::Mat> planes;
  cv::split(out, planes);
  if (cv::countNonZero(planes[3] != 255) != 0) return cv::Mat();
  cv::Mat bgr;
  cv::cvtColor(out, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

// What the background of a BGR frame must look like. The blur background is
// what an object whose network always fails shows (the whole frame is then
// background); its likeness to a full-size blur is checked on its own.
cv::Mat expectedBackground(const QString &kind, const cv::Mat &frame) {
  cv::Mat background;
  if (kind == "blur") {
    StdoutCapture quiet;
    const auto failing = makeObject(kind.toStdString(), frame.size(), "BGRA", graph("wrong_name_97x161.pb"));
    background = composeBgra(*failing, frame);
  } else if (kind == "colour") {
    background = cv::Mat(frame.size(), CV_8UC3, cv::Scalar(kColourRgb[2], kColourRgb[1], kColourRgb[0]));
  } else {
    cv::resize(gradientPicture(kPictureSize), background, frame.size(), 0, 0, cv::INTER_LINEAR);
  }
  return background;
}

// Pixels on the soft edge lie between the frame and the background.
bool edgeLiesBetween(const cv::Mat &out, const cv::Mat &frame, const cv::Mat &background) {
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        const int o = out.at<cv::Vec3b>(y, x)[c];
        const int f = frame.at<cv::Vec3b>(y, x)[c];
        const int b = background.at<cv::Vec3b>(y, x)[c];
        if (o < std::min(f, b) - 1 || o > std::max(f, b)) return false;
      }
  return true;
}

}  // namespace

void TestBgComposition::backgroundKindsOverKnownMask_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("scene");
  for (const char *kind : {"blur", "colour", "picture"})
    for (const char *scene : {"no person", "all person", "person rectangle"})
      QTest::addRow("%s, %s", kind, scene) << kind << scene;
}

void TestBgComposition::backgroundKindsOverKnownMask() {
  QFETCH(QString, kind);
  QFETCH(QString, scene);
  cv::Mat frame;
  if (scene == "no person")
    frame = personFrame(kFrame, cv::Rect());
  else if (scene == "all person")
    frame = personFrame(kFrame, cv::Rect()) + cv::Scalar(150, 150, 150);
  else
    frame = personFrame(kFrame, kPerson);
  const cv::Mat background = expectedBackground(kind, frame);

  auto bg = makeObject(kind.toStdString(), kFrame);
  const cv::Mat out = composeBgra(*bg, frame);
  QVERIFY2(!out.empty(), "alpha bytes of the composite are not all 255");

  if (scene == "no person") {
    QCOMPARE(differingPixels(out, background), 0);
    if (kind == "blur") {
      // A 41 x 41 Gaussian blur of the frame, within the stated tolerance.
      cv::Mat fullSize;
      cv::GaussianBlur(frame, fullSize, cv::Size(41, 41), 0, 0);
      QVERIFY(largestDifference(out, fullSize) <= 8);
    }
  } else if (scene == "all person") {
    QCOMPARE(differingPixels(out, frame), 0);
  } else {
    // Away from the edge (network cells of 4 x 5 pixels and the soft edge):
    // exactly the frame inside, exactly the background outside.
    const int margin = 14;
    const cv::Rect inner(kPerson.x + margin, kPerson.y + margin, kPerson.width - 2 * margin,
                         kPerson.height - 2 * margin);
    QCOMPARE(differingPixels(out(inner), frame(inner)), 0);
    cv::Mat outside = out.clone(), expectedOutside = background.clone();
    const cv::Rect grown(kPerson.x - margin, kPerson.y - margin, kPerson.width + 2 * margin,
                         kPerson.height + 2 * margin);
    outside(grown).setTo(0);
    expectedOutside(grown).setTo(0);
    QCOMPARE(differingPixels(outside, expectedOutside), 0);
    QVERIFY(edgeLiesBetween(out, frame, background));
    QVERIFY(differingPixels(out, frame) > 0 && differingPixels(out, background) > 0);
  }
}

void TestBgComposition::pixelFormats_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<int>("inCode");   // BGR to the caller's format (-1: nothing read)
  QTest::addColumn<int>("outCode");  // the returned format to BGR
  QTest::addColumn<int>("outChannels");
  QTest::addColumn<int>("tolerance");
  QTest::newRow("RGB in, RGBA out") << "RGB" << int(cv::COLOR_BGR2RGB) << int(cv::COLOR_RGBA2BGR) << 4 << 0;
  QTest::newRow("RGBA") << "RGBA" << int(cv::COLOR_BGR2RGBA) << int(cv::COLOR_RGBA2BGR) << 4 << 0;
  QTest::newRow("BGRA") << "BGRA" << int(cv::COLOR_BGR2BGRA) << int(cv::COLOR_BGRA2BGR) << 4 << 0;
  QTest::newRow("YUV") << "YUV" << int(cv::COLOR_BGR2YUV) << int(cv::COLOR_YUV2BGR) << 3 << 4;
  QTest::newRow("unknown format ignores the frame") << "BGR" << -1 << int(cv::COLOR_RGB2BGR) << 3 << 0;
}

void TestBgComposition::pixelFormats() {
  QFETCH(QString, format);
  QFETCH(int, inCode);
  QFETCH(int, outCode);
  QFETCH(int, outChannels);
  QFETCH(int, tolerance);
  const cv::Mat frame = personFrame(kFrame, kPerson);
  // The reference: the same frame through the image interface.
  const cv::Mat expected = makeObject("colour", kFrame)->change(frame.clone());
  const cv::Mat zeroFrame = cv::Mat::zeros(kFrame, CV_8UC3);
  const cv::Mat expectedIgnored = makeObject("colour", kFrame)->change(zeroFrame.clone());

  auto bg = makeObject("colour", kFrame, format.toStdString());
  cv::Mat input;
  if (inCode >= 0)
    cv::cvtColor(frame, input, inCode);
  else
    input = frame.clone();
  const cv::Mat before = input.clone();
  const cv::Mat out(kFrame, CV_8UC(outChannels), bg->change(input.data));
  QCOMPARE(differingPixels(input, before), 0);  // the caller's buffer is only read

  cv::Mat bgr;
  cv::cvtColor(out, bgr, outCode);
  const double worst = largestDifference(bgr, inCode >= 0 ? expected : expectedIgnored);
  QVERIFY2(worst <= tolerance, qPrintable(QString("largest difference %1").arg(worst)));
}

void TestBgComposition::regionOfLargerImageIsComposedAndLeftUntouched() {
  const cv::Mat big = personFrame(cv::Size(900, 700), cv::Rect(330, 170, 240, 240));
  const cv::Mat original = big.clone();
  const cv::Rect region(130, 50, 640, 480);

  auto bg = makeObject("picture", kFrame);
  const cv::Mat fromRegion = bg->change(big(region));
  QCOMPARE(differingPixels(big, original), 0);

  const cv::Mat fromCopy = makeObject("picture", kFrame)->change(big(region).clone());
  QCOMPARE(fromRegion.size(), region.size());
  QCOMPARE(differingPixels(fromRegion, fromCopy), 0);
}

void TestBgComposition::framesOfChangingSizeAreComposedAsByAFreshObject() {
  Bg_change bg(graph("bright_97x161.pb"), gradientPicture(kPictureSize), false);
  bg.image_w = kNetWidth;
  bg.image_h = kNetHeight;
  for (const cv::Size size : {cv::Size(640, 480), cv::Size(320, 240), cv::Size(480, 640), cv::Size(640, 480)}) {
    const cv::Mat frame = personFrame(size, cv::Rect(size.width / 4, size.height / 4, size.width / 2, size.height / 2));
    Bg_change fresh(graph("bright_97x161.pb"), gradientPicture(kPictureSize), false);
    fresh.image_w = kNetWidth;
    fresh.image_h = kNetHeight;
    QCOMPARE(differingPixels(bg.change(frame), fresh.change(frame)), 0);
  }
}

QTEST_GUILESS_MAIN(TestBgComposition)
#include "tst_bgcomposition.moc"
