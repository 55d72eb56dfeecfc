// The preview's background replacement through the segmentation library on
// a generated network ("bright" pixels are the person): none, blur and a
// picture, a new choice and a new frame size rebuilding the object, the
// picture cut to the frame beside the frames shown, and configurations that
// allow no replacement.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <opencv2/imgproc.hpp>

#include "preferences/backgroundpreview.h"
#include "segmasktesting.h"
#include "shell/apppaths.h"
#include "testsupport.h"

using namespace SegmaskTesting;

namespace {
const cv::Rect kPerson(200, 100, 160, 240);

// A BGRA frame with a bright person on a dark pattern, and its pixels.
cv::Mat bgraFrame(cv::Size size) {
  cv::Mat frame;
  cv::cvtColor(personFrame(size, kPerson), frame, cv::COLOR_BGR2BGRA);
  return frame;
}

cv::Mat wrap(unsigned char *pixels, cv::Size size) { return cv::Mat(size, CV_8UC4, pixels); }

// Share of the pixels of the region that differ from the frame.
double changedShare(const cv::Mat &shown, const cv::Mat &frame, cv::Rect region) {
  return double(differingPixels(shown(region), frame(region))) / region.area();
}

QString useConfiguration(const QString &element, const QString &value) {
  return TestSupport::makeProgramFolder(TestSupport::shippedConfigWith(element, value));
}
}  // namespace

class TstBackgroundPreview : public QObject {
  Q_OBJECT

 private:
  QString m_picture;
  TestSupport::TraceCapture m_trace;

 private slots:
  void initTestCase();
  void init();

  void noneLeavesFramesAlone();
  void blurThenPictureReplaceTheBackground();
  void newFrameSizeRebuildsTheObject();
  void pictureIsCutBesideTheFrames_data();
  void pictureIsCutBesideTheFrames();
  void pictureIsCutAroundItsCentre();
  void unusableConfigurationShowsTheFrame_data();
  void unusableConfigurationShowsTheFrame();
};

void TstBackgroundPreview::initTestCase() {
  const QString folder = TestSupport::makeProgramFolder();
  QVERIFY(QDir().mkpath(folder + "/resource/bgrp/models"));
  QVERIFY(QFile::copy(QString::fromStdString(graph("bright_97x161.pb")),
                      folder + "/resource/bgrp/models/deeplab_human_161.pb"));
  AppPaths::setProgramFolder(folder);
  m_picture = TestSupport::sandbox() + "/beach.png";
  cv::Mat picture = gradientPicture(cv::Size(1920, 1080)), rgb;
  cv::cvtColor(picture, rgb, cv::COLOR_BGR2RGB);
  QVERIFY(QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).save(m_picture));
}

void TstBackgroundPreview::init() {
  TestSupport::makeProgramFolder();
  m_trace.clear();
}

void TstBackgroundPreview::noneLeavesFramesAlone() {
  BackgroundPreview preview;
  preview.choose("None", "none.png");
  cv::Mat frame = bgraFrame(cv::Size(640, 480));
  QCOMPARE(preview.process(frame.data, 640, 480), frame.data);
  QVERIFY(!preview.hasObject());
}

void TstBackgroundPreview::blurThenPictureReplaceTheBackground() {
  const cv::Size size(640, 480);
  const cv::Rect background(0, 0, 150, 480);
  const cv::Rect person(kPerson.x + 20, kPerson.y + 20, kPerson.width - 40, kPerson.height - 40);
  BackgroundPreview preview;
  preview.choose("Blur", "blur.png");
  cv::Mat frame = bgraFrame(size);
  const cv::Mat original = frame.clone();
  cv::Mat blurred = wrap(preview.process(frame.data, 640, 480), size).clone();
  QCOMPARE(preview.objectSize(), QSize(640, 480));
  QVERIFY(changedShare(blurred, original, background) > 0.5);
  QVERIFY(changedShare(blurred, original, person) < 0.05);

  // Another choice takes effect once its picture is cut for the frame: the
  // picture, cut to the frame, behind the person.
  preview.choose("Image", m_picture);
  unsigned char *composite = nullptr;
  QTRY_VERIFY((composite = preview.process(frame.data, 640, 480)) != frame.data);
  cv::Mat pictured = wrap(composite, size).clone();
  QVERIFY(changedShare(pictured, blurred, background) > 0.5);
  QVERIFY(changedShare(pictured, original, person) < 0.05);
  const QImage cut(previewBackgroundFile());
  QCOMPARE(cut.size(), QSize(640, 480));
  const QRgb expected = cut.pixel(20, 240);
  const cv::Vec4b shown = pictured.at<cv::Vec4b>(240, 20);
  QVERIFY(std::abs(shown[2] - qRed(expected)) < 16 && std::abs(shown[0] - qBlue(expected)) < 16);
}

// The object serves one frame size; a frame of another size gets an
// object of its own size instead.
void TstBackgroundPreview::newFrameSizeRebuildsTheObject() {
  BackgroundPreview preview;
  preview.choose("Blur", "blur.png");
  cv::Mat large = bgraFrame(cv::Size(640, 480));
  preview.process(large.data, 640, 480);
  cv::Mat small = bgraFrame(cv::Size(320, 240));
  const cv::Mat original = small.clone();
  const cv::Mat shown = wrap(preview.process(small.data, 320, 240), cv::Size(320, 240)).clone();
  QCOMPARE(preview.objectSize(), QSize(320, 240));
  QVERIFY(changedShare(shown, original, cv::Rect(0, 0, 150, 240)) > 0.5);
}

// A picture is cut on a worker thread: frames keep showing as they came
// meanwhile, also for a picture of odd shape, which is then cut like any.
void TstBackgroundPreview::pictureIsCutBesideTheFrames_data() {
  QTest::addColumn<QSize>("pictureSize");
  QTest::newRow("usual") << QSize(1920, 1080);
  QTest::newRow("8 x 8192") << QSize(8, 8192);
  QTest::newRow("8192 x 1") << QSize(8192, 1);
}

void TstBackgroundPreview::pictureIsCutBesideTheFrames() {
  QFETCH(QSize, pictureSize);
  const QString file = TestSupport::sandbox() + "/shape.png";
  QImage picture(pictureSize, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QVERIFY(picture.save(file));
  QFile::remove(previewBackgroundFile());
  BackgroundPreview preview;
  preview.choose("Image", file);
  cv::Mat frame = bgraFrame(cv::Size(640, 480));
  QCOMPARE(preview.process(frame.data, 640, 480), frame.data);
  QVERIFY(!preview.hasObject());
  QTRY_VERIFY(preview.process(frame.data, 640, 480) != frame.data);
  QCOMPARE(QImage(previewBackgroundFile()).size(), QSize(640, 480));
}

void TstBackgroundPreview::pictureIsCutAroundItsCentre() {
  const QString target = TestSupport::sandbox() + "/cut.png";
  QCOMPARE(preparePreviewBackground(m_picture, 640, 480, target), target);
  const QImage cut(target);
  const QImage scaled = QImage(m_picture).scaled(853, 480, Qt::KeepAspectRatio, Qt::FastTransformation);
  QCOMPARE(cut.size(), QSize(640, 480));
  QCOMPARE(cut.convertToFormat(QImage::Format_RGB32),
           scaled.copy(106, 0, 640, 480).convertToFormat(QImage::Format_RGB32));
  // An unreadable picture writes nothing.
  QFile::remove(target);
  preparePreviewBackground(TestSupport::sandbox() + "/missing.png", 640, 480, target);
  QVERIFY(!QFile::exists(target));
}

void TstBackgroundPreview::unusableConfigurationShowsTheFrame_data() {
  QTest::addColumn<QString>("element");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("errorLines");
  // A bad network height is reported once; a missing model at every try.
  QTest::newRow("height 0") << "BackgroundReplacementModelHeight" << "0" << 1;
  QTest::newRow("negative height") << "BackgroundReplacementModelHeight" << "-5" << 1;
  QTest::newRow("height not a number") << "BackgroundReplacementModelHeight" << "ninety" << 1;
  QTest::newRow("no model of that width") << "BackgroundReplacementModelWidth" << "200" << 3;
}

void TstBackgroundPreview::unusableConfigurationShowsTheFrame() {
  QFETCH(QString, element);
  QFETCH(QString, value);
  QFETCH(int, errorLines);
  useConfiguration(element, value);
  BackgroundPreview preview;
  preview.choose("Blur", "blur.png");
  cv::Mat frame = bgraFrame(cv::Size(320, 240));
  for (int i = 0; i < 3; ++i) QCOMPARE(preview.process(frame.data, 320, 240), frame.data);
  QVERIFY(!preview.hasObject());
  QCOMPARE(m_trace.lines().filter("Background Replacement Initialization Error").size(), errorLines);
}

QTEST_GUILESS_MAIN(TstBackgroundPreview)

#include "tst_backgroundpreview.moc"
