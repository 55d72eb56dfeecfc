/*
 * Exercises one object at a time through its error paths, its geometry and its copies, mostly with
 * a plain colour background so that the expected pixels are known exactly. Two kinds of failure
 * are told apart: wrong use, such as an unset size or a bad frame, throws, while a network that
 * fails during a frame prints its reason and yields pure background. After either kind the tests
 * go on using the same object, since a failure must not spoil later frames. The order is
 * construct, set the network size, call init() where padding is wanted, then pass frames.
 */
#include <memory>
#include <thread>

#include <QtTest>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"
#include "segmasktesting.h"

using namespace SegmaskTesting;

// The per-frame pipeline: bad models, failing networks, sizes the caller
// must set, square (padded) input, the soft edge, init() and copies.
class TestBgPipeline : public QObject {
  Q_OBJECT

 private slots:
  void unreadableModelFailsConstruction_data();
  void unreadableModelFailsConstruction();
  void failingNetworkShowsWholeFrameAsBackground_data();
  void failingNetworkShowsWholeFrameAsBackground();
  void unsetNetworkSizeIsAnError();
  void objectWithoutFrameSizeRefusesBuffers();
  void badFrameThrowsAndObjectStaysUsable();
  void squareModeAlignsMaskForBothOrientations();
  void softEdgeWidthFollowsFrameSize_data();
  void softEdgeWidthFollowsFrameSize();
  void initWarnsOnlyForUnknownSizes_data();
  void initWarnsOnlyForUnknownSizes();
  void copiesRunOnTheirOwnThreads();
};

namespace {

// Green reads the same in RGB and BGR, so comparisons need no channel swap.
const cv::Vec<unsigned char, 3> kGreen(0, 255, 0);

std::unique_ptr<Bg_change> colourObject(const std::string &model, cv::Size net = {kNetWidth, kNetHeight}) {
  auto bg = std::make_unique<Bg_change>(model, kGreen, 480, 640, "BGRA", false);
  bg->image_w = net.width;
  bg->image_h = net.height;
  return bg;
}

cv::Mat green(cv::Size size) { return cv::Mat(size, CV_8UC3, cv::Scalar(0, 255, 0)); }

cv::Rect centredHalf(cv::Size size) {
  return cv::Rect(size.width / 4, size.height / 4, size.width / 2, size.height / 2);
}

// The person (inside `person`, shrunk by `margin`) shows the frame and the
// rest (outside `person`, grown by `margin`) shows green.
bool personIsAt(const cv::Mat &out, const cv::Mat &frame, cv::Rect person, int margin) {
  // The band of twice the margin around the person's outline is left unchecked, because network
  // cells and the soft edge blur the border there.
  const cv::Rect inner(person.x + margin, person.y + margin, person.width - 2 * margin,
                       person.height - 2 * margin);
  if (differingPixels(out(inner), frame(inner)) != 0) return false;
  cv::Mat outside = out.clone(), expected = green(out.size());
  const cv::Rect grown(person.x - margin, person.y - margin, person.width + 2 * margin,
                       person.height + 2 * margin);
  // The same area is zeroed in both images, so only pixels outside it can differ. Clipping keeps
  // the rectangle valid when it reaches past the frame.
  outside(grown & cv::Rect(cv::Point(), out.size())).setTo(0);
  expected(grown & cv::Rect(cv::Point(), out.size())).setTo(0);
  return differingPixels(outside, expected) == 0;
}

}  // namespace

void TestBgPipeline::unreadableModelFailsConstruction_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing file") << QString::fromStdString(graph("no_such_model.pb")) << "Can't open";
  QTest::newRow("not a graph") << QString::fromStdString(graph("garbage.pb")) << "Failed to parse GraphDef";
}

void TestBgPipeline::unreadableModelFailsConstruction() {
  QFETCH(QString, model);
  QFETCH(QString, reason);
  try {
    Bg_change bg(model.toStdString(), 480, 640, "BGRA", false);
    // Reached only if the constructor did not throw.
    QFAIL("the object was made");
  } catch (const cv::Exception &e) {
    QVERIFY2(QString(e.what()).contains(reason), e.what());
  }
}

void TestBgPipeline::failingNetworkShowsWholeFrameAsBackground_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<QString>("reason");
  QTest::newRow("no layer ResizeBilinear_1") << "wrong_name_97x161.pb" << "\"ResizeBilinear_1\" not found";
  // The reason is the shape of the scores: three classes where two are needed, for person and
  // background.
  QTest::newRow("three classes") << "three_class_97x161.pb" << "1 x 3 x 97 x 161";
}

void TestBgPipeline::failingNetworkShowsWholeFrameAsBackground() {
  QFETCH(QString, model);
  QFETCH(QString, reason);
  auto bg = colourObject(graph(model.toStdString()));
  const cv::Mat frame = personFrame(cv::Size(640, 480), centredHalf(cv::Size(640, 480)));
  for (int i = 0; i < 2; ++i) {  // the object stays usable
    // A new capture for each round, so the reason must be printed for every failing frame and not
    // just the first.
    StdoutCapture out;
    const cv::Mat result = bg->change(frame);
    QCOMPARE(differingPixels(result, green(frame.size())), 0);
    QVERIFY2(QString::fromStdString(out.text()).contains(reason), out.text().c_str());
  }
}

void TestBgPipeline::unsetNetworkSizeIsAnError() {
  Bg_change bg(graph("bright_97x161.pb"), 480, 640, "BGRA", false);
  const cv::Mat frame = personFrame(cv::Size(640, 480), cv::Rect());
  QVERIFY_EXCEPTION_THROWN(bg.change(frame), cv::Exception);
  bg.image_w = kNetWidth;
  // The width alone is not enough; the height is still unset.
  QVERIFY_EXCEPTION_THROWN(bg.change(frame), cv::Exception);
  bg.image_h = kNetHeight;
  QCOMPARE(bg.change(frame).size(), frame.size());
}

void TestBgPipeline::objectWithoutFrameSizeRefusesBuffers() {
  Bg_change bg(graph("bright_97x161.pb"), gradientPicture(cv::Size(64, 48)), false);
  bg.image_w = kNetWidth;
  bg.image_h = kNetHeight;
  // Large enough for a 640 x 480 BGRA frame, so the refusal concerns the unknown frame size and
  // not a short buffer.
  std::vector<unsigned char> buffer(640 * 480 * 4);
  QVERIFY_EXCEPTION_THROWN(bg.change(buffer.data()), cv::Exception);
}

void TestBgPipeline::badFrameThrowsAndObjectStaysUsable() {
  auto bg = colourObject(graph("bright_97x161.pb"));
  QVERIFY_EXCEPTION_THROWN(bg->change(cv::Mat()), cv::Exception);
  QVERIFY_EXCEPTION_THROWN(bg->change(cv::Mat(480, 640, CV_8UC1, cv::Scalar(9))), cv::Exception);
  QVERIFY_EXCEPTION_THROWN(bg->change(static_cast<unsigned char *>(nullptr)), cv::Exception);
  const cv::Mat frame = personFrame(cv::Size(640, 480), centredHalf(cv::Size(640, 480)));
  // The margin of 14 covers a network cell of about 4 x 5 pixels plus the 5 pixels that an 11 wide
  // blur reaches.
  QVERIFY(personIsAt(bg->change(frame), frame, centredHalf(frame.size()), 14));
}

// A 193 x 193 network: frames keep their aspect ratio and are padded; the
// mask must come back at the person's place whatever the orientation.
void TestBgPipeline::squareModeAlignsMaskForBothOrientations() {
  auto bg = colourObject(graph("bright_193x193.pb"), cv::Size(193, 193));
  {
    StdoutCapture out;
    bg->init();
    QCOMPARE(QString::fromStdString(out.text()), QString("initialized \n"));
  }
  const cv::Size landscape(640, 480), portrait(480, 640);
  // Both people stand off centre, so a shifted or mirrored mask is noticed. Ignoring the 24 padded
  // rows of the landscape frame would move the mask by about 80 pixels, far beyond the margin of
  // 12.
  const cv::Rect landscapePerson(360, 100, 200, 300), portraitPerson(60, 300, 300, 240);
  // The second round adds the change from portrait back to landscape, so padding kept from the
  // previous frame would show.
  for (int round = 0; round < 2; ++round) {
    const cv::Mat wide = personFrame(landscape, landscapePerson);
    QVERIFY2(personIsAt(bg->change(wide), wide, landscapePerson, 12), "landscape frame");
    const cv::Mat tall = personFrame(portrait, portraitPerson);
    QVERIFY2(personIsAt(bg->change(tall), tall, portraitPerson, 12), "portrait frame");
  }
}

void TestBgPipeline::softEdgeWidthFollowsFrameSize_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("cols");
  QTest::addColumn<int>("kernel");
  // The rows sit on both sides of the first limit (360 and 361) and on the last size of the second
  // (720). In 361 x 100 the height is the longer side, so the width alone must not decide.
  QTest::newRow("240 x 320") << 240 << 320 << 5;
  QTest::newRow("360 x 360") << 360 << 360 << 5;
  QTest::newRow("361 x 100") << 361 << 100 << 11;
  QTest::newRow("480 x 640") << 480 << 640 << 11;
  QTest::newRow("720 x 720") << 720 << 720 << 11;
  QTest::newRow("720 x 1280") << 720 << 1280 << 13;
}

// Frame and background share a full red channel, so the red of the
// composite is 255 except on the soft edge, where the integer blend gives
// 254: the edge shows as k - 1 pixels on each side of the person.
void TestBgPipeline::softEdgeWidthFollowsFrameSize() {
  QFETCH(int, rows);
  QFETCH(int, cols);
  QFETCH(int, kernel);
  const cv::Size size(cols, rows);
  // Red has a mean of 85 and counts as background, while the white rectangle counts as person. The
  // object's colour is given as RGB, so its 255 is red as well.
  cv::Mat frame(size, CV_8UC3, cv::Scalar(0, 0, 255));  // red: background
  frame(centredHalf(size)).setTo(cv::Scalar(255, 255, 255));
  Bg_change bg(graph("bright_97x161.pb"), cv::Vec<unsigned char, 3>(255, 0, 0), rows, cols, "BGRA", false);
  bg.image_w = kNetWidth;
  bg.image_h = kNetHeight;
  const cv::Mat out = bg.change(frame);
  std::vector<cv::Mat> planes;
  // The middle row crosses the person's left and right edges, and no other edge.
  cv::split(out.row(rows / 2), planes);
  // For any alpha a between 1 and 254 the blend is ((255 - a) * 255 + a * 255) >> 8 = 65025 >> 8 =
  // 254. A kernel of 11 straddles an edge at 10 positions, so the row holds 20 such pixels.
  QCOMPARE(cv::countNonZero(planes[2] == 254), 2 * (kernel - 1));
  QCOMPARE(cv::countNonZero(planes[2] < 254), 0);
}

void TestBgPipeline::initWarnsOnlyForUnknownSizes_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("warns");
  QTest::newRow("161 x 97") << 161 << 97 << false;
  QTest::newRow("193 x 193") << 193 << 193 << false;
  // Differs from the next row only in its height, so a width of 200 does not cause the warning by
  // itself.
  QTest::newRow("200 x 481") << 200 << 481 << false;
  QTest::newRow("200 x 200") << 200 << 200 << true;
}

void TestBgPipeline::initWarnsOnlyForUnknownSizes() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(bool, warns);
  // No frame is run, so the sizes need not fit the graph.
  auto bg = colourObject(graph("bright_97x161.pb"), cv::Size(width, height));
  StdoutCapture out;
  bg->init();
  QCOMPARE(QString::fromStdString(out.text()).contains(
               "Image dimensions not initialized. Initialize bg.image_w and bg.image_h before calling init()\n"),
           warns);
  // The closing message is printed with or without the warning.
  QVERIFY(QString::fromStdString(out.text()).endsWith("initialized \n"));
}

// Copies may be driven by other threads than their source at the same time.
void TestBgPipeline::copiesRunOnTheirOwnThreads() {
  const std::string model = graph("mobile_97x161.pb");
  Bg_change source(model, kGreen, 480, 640, "BGRA", false);
  source.image_w = kNetWidth;
  source.image_h = kNetHeight;
  const cv::Mat frameA = personFrame(cv::Size(640, 480), cv::Rect(100, 100, 300, 300));
  const cv::Mat frameB = personFrame(cv::Size(640, 480), cv::Rect(300, 50, 200, 400));
  // The expected composites are made on one thread before the copy exists, so they serve as the
  // undisturbed reference.
  const cv::Mat expectedA = source.change(frameA);
  const cv::Mat expectedB = source.change(frameB);

  Bg_change copy(source);
  QVERIFY_EXCEPTION_THROWN(copy.change(frameB), cv::Exception);  // sizes are not copied
  copy.image_w = kNetWidth;
  copy.image_h = kNetHeight;

  // Each thread has its own counter of wrong frames, so neither needs a lock; this one is read
  // only after join().
  int mismatches = 0;
  // This thread drives only the copy and the main thread only the source. They share just the
  // expected images and frames, which neither writes.
  std::thread other([&] {
    for (int i = 0; i < 40; ++i) mismatches += differingPixels(copy.change(frameB), expectedB) != 0;
  });
  int ownMismatches = 0;
  for (int i = 0; i < 40; ++i) ownMismatches += differingPixels(source.change(frameA), expectedA) != 0;
  other.join();
  QCOMPARE(mismatches, 0);
  QCOMPARE(ownMismatches, 0);
}

QTEST_GUILESS_MAIN(TestBgPipeline)
#include "tst_bgpipeline.moc"
