/*
 * Compares the library's composites with those of a slow reference built from plain OpenCV calls.
 * For each combination of background, network and frame size, both get the same three generated
 * frames, and the differences are reduced to a mean per channel and a count of outlying pixels.
 * The reference works in RGB inside and takes and returns BGR, while the library is driven through
 * its BGRA buffer interface. One library object serves all three frames, so state left over from
 * an earlier frame would show up as a difference.
 */
#include <algorithm>
#include <memory>

#include <QtTest>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"
#include "segmasktesting.h"

using namespace SegmaskTesting;

// The composite stays within a stated tolerance of the straightforward
// pipeline written with whole-frame OpenCV calls (cv::resize's area shrink
// to the network, full-size 41 x 41 background blur, three-channel alpha,
// blend into a copy of the background), on generated camera-like frames and
// networks. Tolerance, per channel of the BGR composite over each frame:
//   colour and picture: mean absolute difference at most 0.05, and at most
//     0.1% of the pixels differ at all;
//   blur: mean absolute difference at most 0.6, and at most 0.1% of the
//     pixels differ by more than 8.
// The 0.1% allows for a network cell whose two scores are nearly tied: a
// value of the shrunk frame that rounds the other way can flip it.
class TestBgFidelity : public QObject {
  Q_OBJECT

 private slots:
  void compositeMatchesWholeFramePipeline_data();
  void compositeMatchesWholeFramePipeline();
};

namespace {

// The pipeline as plain whole-frame steps, for one BGR frame.
class WholeFramePipeline {
 public:
  // Loads its own copy of the network, so the reference shares no network state with the object it
  // is compared with.
  WholeFramePipeline(const std::string &model, cv::Size net, bool square, QString kind)
      : net_(cv::dnn::readNetFromTensorflow(model)), size_(net), square_(square), kind_(std::move(kind)) {}

  cv::Mat compose(const cv::Mat &bgr) {
    cv::Mat frame;
    cv::cvtColor(bgr, frame, cv::COLOR_BGR2RGB);
    const cv::Mat mask = personMask(frame);
    const int longer = std::max(frame.cols, frame.rows);
    // The longer side picks the soft edge: 350 x 263 gives 5, 640 x 480 and 100 x 361 give 11,
    // 1280 x 720 gives 13.
    const int kernel = longer < 361 ? 5 : longer < 721 ? 11 : 13;
    cv::Mat alpha;
    cv::GaussianBlur(mask, alpha, cv::Size(kernel, kernel), 0, 0);
    cv::cvtColor(alpha, alpha, cv::COLOR_GRAY2BGR);
    const cv::Mat bg = background(frame);
    // Starting from the background means that pixels with alpha 0 need no work.
    cv::Mat out = bg.clone();
    for (int y = 0; y < frame.rows; ++y)
      for (int x = 0; x < frame.cols; ++x) {
        const int a = alpha.at<cv::Vec3b>(y, x)[0];
        const cv::Vec3b &f = frame.at<cv::Vec3b>(y, x);
        const cv::Vec3b &b = bg.at<cv::Vec3b>(y, x);
        // Full alpha is copied because the blend divides by 256, not 255: a frame value of 200 at
        // alpha 255 would give 51000 >> 8 = 199. Alpha 0 is skipped for the same reason.
        if (a == 255)
          out.at<cv::Vec3b>(y, x) = f;
        else if (a != 0)
          for (int c = 0; c < 3; ++c)
            out.at<cv::Vec3b>(y, x)[c] = static_cast<uchar>(((255 - a) * b[c] + a * f[c]) >> 8);
      }
    cv::cvtColor(out, out, cv::COLOR_RGB2BGR);
    return out;
  }

 private:
  cv::Mat personMask(const cv::Mat &frame) {
    cv::Mat small;
    int top = 0, bottom = 0, left = 0, right = 0;
    if (square_) {
      // The smaller ratio makes the whole frame fit. For 640 x 480 in 193 x 193 it is 193 / 640,
      // about 0.3016, and the shrunk frame is 193 x 145.
      const float scale = static_cast<float>(std::min(static_cast<double>(size_.height) / frame.rows,
                                                      static_cast<double>(size_.width) / frame.cols));
      cv::resize(frame, small, cv::Size(), scale, scale, cv::INTER_AREA);
      // The rest is split evenly, with an odd pixel going to the bottom or right. In the 193 x 145
      // case, 48 rows remain and 24 go on each side.
      top = (size_.height - small.rows) / 2;
      bottom = size_.height - small.rows - top;
      left = (size_.width - small.cols) / 2;
      right = size_.width - small.cols - left;
    } else {
      cv::resize(frame, small, size_, 0, 0, cv::INTER_AREA);
    }
    cv::Mat input;
    // Maps 0..255 to about -1..1.
    small.convertTo(input, CV_32FC3, 0.007843, -127.5 * 0.007843);
    // Padding comes after the conversion, so its 0 stands for mid-grey; added before, it would
    // have become -1, which is black.
    cv::copyMakeBorder(input, input, top, bottom, left, right, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    // The input already has the network's size and scale, so this only rearranges it into planes.
    net_.setInput(cv::dnn::blobFromImage(input, 1.0, size_, cv::Scalar(), false, false, CV_32F));
    const cv::Mat scores = net_.forward("ResizeBilinear_1");
    // Both matrices are views into the scores, without a copy, and are valid only while scores
    // lives.
    const cv::Mat background(size_, CV_32F, const_cast<float *>(scores.ptr<float>(0, 0)));
    const cv::Mat person(size_, CV_32F, const_cast<float *>(scores.ptr<float>(0, 1)));
    // The comparison yields 255 or 0; a tie counts as background.
    const cv::Mat mask = person > background;
    cv::Mat full;
    // Cutting off the padding first puts the mask back in line with the frame. Nearest neighbour
    // keeps it at 0 or 255, so the soft edge comes only from the later blur.
    cv::resize(mask(cv::Rect(left, top, small.cols, small.rows)), full, frame.size(), 0, 0,
               cv::INTER_NEAREST);
    return full;
  }

  cv::Mat background(const cv::Mat &frame) const {
    cv::Mat bg;
    if (kind_ == "blur")
      cv::GaussianBlur(frame, bg, cv::Size(41, 41), 0, 0);
    else if (kind_ == "colour")
      bg = cv::Mat(frame.size(), CV_8UC3, cv::Scalar(kColourRgb[0], kColourRgb[1], kColourRgb[2]));
    else
      cv::resize(gradientPicture(kPictureSize), bg, frame.size(), 0, 0, cv::INTER_LINEAR);
    // Only the picture is made in BGR; the blur is taken from the RGB frame and the colour is
    // given as RGB.
    if (kind_ == "picture") cv::cvtColor(bg, bg, cv::COLOR_BGR2RGB);
    return bg;
  }

  cv::dnn::Net net_;
  cv::Size size_;
  bool square_;
  QString kind_;
};

// A camera-like frame: a textured room with sharp edges and a bright person
// whose place moves with `step`.
cv::Mat cameraFrame(cv::Size size, int step) {
  // The seed depends only on the step, so each run sees the same frames.
  cv::RNG rng(7 + step);
  cv::Mat frame(size, CV_8UC3);
  rng.fill(frame, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(140));
  cv::GaussianBlur(frame, frame, cv::Size(0, 0), 2.0);
  for (int i = 0; i < 24; ++i)
    cv::line(frame, cv::Point(i * size.width / 12 - size.width / 2, 0),
             cv::Point(i * size.width / 12, size.height), cv::Scalar(20 + 9 * i, 230 - 8 * i, (60 * i) % 230),
             2);
  cv::rectangle(frame, cv::Rect(0, 0, size.width, size.height / 20 + 1), cv::Scalar(250, 250, 250),
                cv::FILLED);
  // The person stands on the bottom edge and moves right: at width 640 the centre is at 213, 320
  // and 426 for steps 0, 1 and 2.
  const cv::Point centre(size.width * (2 + step) / 6, size.height);
  // With y pointing down, the angles 180 to 360 draw the upper half of the ellipse, the shoulders
  // above the bottom edge.
  cv::ellipse(frame, centre, cv::Size(size.width / 6, size.height * 5 / 8), 0, 180, 360,
              cv::Scalar(190, 205, 235), cv::FILLED);
  cv::circle(frame, centre - cv::Point(0, size.height * 3 / 4), size.height / 7, cv::Scalar(170, 195, 240),
             cv::FILLED);
  return frame;
}

}  // namespace

void TestBgFidelity::compositeMatchesWholeFramePipeline_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("model");
  QTest::addColumn<QSize>("net");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<bool>("square");
  struct Net {
    const char *model;
    QSize size;
    bool square;
  };
  for (const char *kind : {"blur", "colour", "picture"}) {
    // Each frame size meets each network, and together the sizes reach all three soft edge widths,
    // both orientations and odd dimensions.
    for (const Net net :
         {Net{"bright_97x161.pb", {161, 97}, false}, Net{"mobile_97x161.pb", {161, 97}, false},
          Net{"bright_193x193.pb", {193, 193}, true}})
      for (const QSize frame : {QSize(640, 480), QSize(1280, 720), QSize(350, 263), QSize(100, 361)})
        QTest::addRow("%s, %s%s, %dx%d", kind, net.model, net.square ? " square" : "", frame.width(),
                      frame.height())
            << kind << net.model << net.size << frame << net.square;
  }
}

void TestBgFidelity::compositeMatchesWholeFramePipeline() {
  QFETCH(QString, kind);
  QFETCH(QString, model);
  QFETCH(QSize, net);
  QFETCH(QSize, frame);
  QFETCH(bool, square);
  const cv::Size frameSize(frame.width(), frame.height());
  auto bg = makeObject(kind.toStdString(), frameSize, "BGRA", graph(model.toStdString()));
  bg->image_w = net.width();
  bg->image_h = net.height();
  // init() has to follow the sizes set above. It prints to std::cout, hence the capture.
  if (square) {
    StdoutCapture quiet;
    bg->init();
  }
  WholeFramePipeline reference(graph(model.toStdString()), cv::Size(net.width(), net.height()), square, kind);

  for (int step = 0; step < 3; ++step) {
    const cv::Mat bgr = cameraFrame(frameSize, step);
    cv::Mat bgra;
    cv::cvtColor(bgr, bgra, cv::COLOR_BGR2BGRA);
    cv::Mat out;
    // The matrix only wraps the returned buffer; the conversion copies the pixels into out before
    // the next change() call.
    cv::cvtColor(cv::Mat(frameSize, CV_8UC4, bg->change(bgra.data)), out, cv::COLOR_BGRA2BGR);
    const cv::Mat expected = reference.compose(bgr);

    const bool blur = kind == "blur";
    cv::Mat diff;
    cv::absdiff(out, expected, diff);
    const cv::Scalar mean = cv::mean(diff);
    const double meanLimit = blur ? 0.6 : 0.05;
    cv::Mat perPixel;
    cv::reduce(diff.reshape(1, static_cast<int>(diff.total())), perPixel, 1, cv::REDUCE_MAX);
    // Counts pixels, not channels: the row maximum decides whether a pixel is beyond the limit.
    const int far = cv::countNonZero(perPixel > (blur ? 8 : 0));
    const QByteArray figures = QString("frame %1: mean %2 %3 %4, %5 pixels beyond the limit")
                                   .arg(step)
                                   .arg(mean[0], 0, 'f', 3)
                                   .arg(mean[1], 0, 'f', 3)
                                   .arg(mean[2], 0, 'f', 3)
                                   .arg(far)
                                   .toUtf8();
    QVERIFY2(mean[0] <= meanLimit && mean[1] <= meanLimit && mean[2] <= meanLimit, figures);
    // The division rounds down: 640 x 480 allows 307 pixels and 100 x 361 allows 36.
    QVERIFY2(far <= static_cast<int>(diff.total() / 1000), figures);
  }
}

QTEST_GUILESS_MAIN(TestBgFidelity)
#include "tst_bgfidelity.moc"
