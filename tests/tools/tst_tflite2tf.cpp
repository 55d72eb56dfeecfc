// The person models the build converts: the graphs load in OpenCV's
// TensorFlow importer with the interface the segmentation library reads, and
// their person masks agree with the original models run by a reference
// interpreter, on drawn test photographs.
#include <QtTest>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "converter.h"
#include "segmask/bg_change.h"
#include "testgraphs/testphotos.h"
#include "tflitemodel.h"
#include "tflitereference.h"

namespace {

// Tolerances between the converted graph (run by OpenCV) and the reference:
// the largest difference of a person score (0..1), and the share of pixels
// whose mask (person score > background score) differs.
constexpr float kScoreTolerance = 0.001f;
constexpr double kMaskTolerance = 0.002;
// The least intersection over union of the mask and the drawn person.
constexpr double kMinimumOverlap = 0.85;

struct ModelCase {
  int width;
  int height;
  const char *source;  // the tflite file the build converts for this size
};

// The network input as the segmentation library prepares it: the frame
// shrunk to the model size and normalised to about [-1, 1].
cv::Mat networkInput(const cv::Mat &frame, int width, int height) {
  cv::Mat small, f;
  cv::resize(frame, small, cv::Size(width, height), 0, 0, cv::INTER_AREA);
  small.convertTo(f, CV_32FC3);
  return (f - cv::Scalar::all(127.5)) * 0.007843;
}

std::string modelFile(int width) {
  return std::string(PLIX_BIN_DIR) + "/resource/bgrp/models/deeplab_human_" + std::to_string(width) + ".pb";
}

// Intersection over union of a mask at network size and a silhouette at frame size.
double intersectionOverUnion(const cv::Mat &mask, const cv::Mat &silhouette) {
  cv::Mat small;
  cv::resize(silhouette, small, mask.size(), 0, 0, cv::INTER_NEAREST);
  return cv::countNonZero(mask & small) / static_cast<double>(cv::countNonZero(mask | small));
}

// Person scores of the converted graph (planes checked against the interface).
cv::Mat graphScores(const cv::Mat &input, int width) {
  cv::dnn::Net net = cv::dnn::readNetFromTensorflow(modelFile(width), "");
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  net.setInput(cv::dnn::blobFromImage(input, 1.0, input.size(), cv::Scalar(), false, false, CV_32F));
  const cv::Mat out = net.forward("ResizeBilinear_1");
  if (out.dims != 4 || out.size[0] != 1 || out.size[1] != 2 || out.size[2] != input.rows || out.size[3] != input.cols)
    throw std::runtime_error("unexpected output shape");
  const cv::Mat background(input.rows, input.cols, CV_32F, const_cast<float *>(out.ptr<float>(0, 0)));
  const cv::Mat person(input.rows, input.cols, CV_32F, const_cast<float *>(out.ptr<float>(0, 1)));
  cv::Mat sum;
  cv::add(background, person, sum);
  double low, high;
  cv::minMaxLoc(sum, &low, &high);
  if (low < 0.999 || high > 1.001) throw std::runtime_error("the planes are not complementary scores");
  return person.clone();
}

// Person scores of the original model: the input brought to the model's
// size and [0, 1] range, the model run by the reference interpreter, the
// probability brought back to the input size.
cv::Mat referenceScores(const cv::Mat &input, const tflite::Model &model) {
  const std::vector<int> &shape = model.tensors.at(static_cast<size_t>(model.inputs.at(0))).shape;
  tflitereference::Tensor in{{1, input.rows, input.cols, 3}, {}};
  const cv::Mat continuous = input.clone();
  in.values.assign(continuous.ptr<float>(), continuous.ptr<float>() + continuous.total() * 3);
  tflitereference::Tensor resized = tflitereference::resizeBilinear(in, shape[1], shape[2], true);
  for (float &v : resized.values) v = v * 0.5f + 0.5f;
  const tflitereference::Tensor p = tflitereference::run(model, resized);
  const tflitereference::Tensor back = tflitereference::resizeBilinear(p, input.rows, input.cols, true);
  return cv::Mat(input.rows, input.cols, CV_32F, const_cast<float *>(back.values.data())).clone();
}

}  // namespace

class TestTflite2Tf : public QObject {
  Q_OBJECT

 private slots:
  void graphMatchesReference_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("photo");
    const ModelCase models[] = {{161, 97, PLIX_LANDSCAPE_MODEL}, {193, 193, PLIX_SQUARE_MODEL},
                                {481, 271, PLIX_LANDSCAPE_MODEL}};
    for (const ModelCase &m : models)
      for (int s = 0; s < testphotos::kCount; ++s)
        QTest::addRow("%d photo %d", m.width, s) << m.width << m.height << QString(m.source) << s;
  }

  // The converted graph finds the person where the original model does, and
  // both find the drawn person.
  void graphMatchesReference() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, source);
    QFETCH(int, photo);
    const testphotos::Photo picture = testphotos::photo(photo);
    const cv::Mat input = networkInput(picture.rgb, width, height);
    const cv::Mat graph = graphScores(input, width);
    const cv::Mat reference = referenceScores(input, tflite::readModel(source.toStdString()));

    cv::Mat diff;
    cv::absdiff(graph, reference, diff);
    double maxDiff;
    cv::minMaxLoc(diff, nullptr, &maxDiff);
    const cv::Mat graphMask = graph > 0.5f, referenceMask = reference > 0.5f;
    const double maskDiff = cv::countNonZero(graphMask != referenceMask) / static_cast<double>(graph.total());
    const double overlap = intersectionOverUnion(graphMask, picture.silhouette);
    qInfo("max score difference %.5f, mask difference %.4f%%, overlap with the drawn person %.3f", maxDiff,
          100 * maskDiff, overlap);
    QVERIFY2(maxDiff <= kScoreTolerance, qPrintable(QString::number(maxDiff)));
    QVERIFY2(maskDiff <= kMaskTolerance, qPrintable(QString::number(maskDiff)));
    QVERIFY2(overlap >= kMinimumOverlap, qPrintable(QString::number(overlap)));
  }

  // The segmentation library with a shipped model keeps the person and
  // replaces the room around them.
  void libraryReplacesBackgroundAroundPerson_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("photo");
    QTest::newRow("161") << 161 << 97 << 1;
    QTest::newRow("193") << 193 << 193 << 2;
    QTest::newRow("481") << 481 << 271 << 0;
  }

  void libraryReplacesBackgroundAroundPerson() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, photo);
    const testphotos::Photo picture = testphotos::photo(photo);
    const cv::Vec3b green(0, 255, 0);
    Bg_change library(modelFile(width), green, picture.rgb.rows, picture.rgb.cols, "RGB", false);
    library.image_w = width;
    library.image_h = height;
    cv::Mat frame = picture.rgb.clone();
    const cv::Mat composite(frame.size(), CV_8UC4, library.change(frame.data));

    cv::Mat inside, outside;
    cv::erode(picture.silhouette, inside, cv::Mat(), cv::Point(-1, -1), 15);
    cv::dilate(picture.silhouette, outside, cv::Mat(), cv::Point(-1, -1), 25);
    outside = ~outside;
    int keptPerson = 0, replacedRoom = 0;
    for (int y = 0; y < frame.rows; ++y)
      for (int x = 0; x < frame.cols; ++x) {
        const cv::Vec4b &out = composite.at<cv::Vec4b>(y, x);
        const cv::Vec3b rgb(out[0], out[1], out[2]);
        if (inside.at<uchar>(y, x) && rgb == picture.rgb.at<cv::Vec3b>(y, x)) ++keptPerson;
        if (outside.at<uchar>(y, x) && rgb == green) ++replacedRoom;
      }
    QVERIFY(keptPerson >= 0.97 * cv::countNonZero(inside));
    QVERIFY(replacedRoom >= 0.97 * cv::countNonZero(outside));
  }

  // A damaged model file is refused with an error, never read outside its bytes.
  void damagedModelIsRefused_data() {
    QTest::addColumn<int>("length");     // bytes of the real model kept; -1 all
    QTest::addColumn<int>("corruptAt");  // offset of a 32-bit word set to 0x7fffffff; -1 none
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("header only") << 8 << -1;
    QTest::newRow("first hundred bytes") << 100 << -1;
    QTest::newRow("first half") << -2 << -1;
    QTest::newRow("root offset far out") << -1 << 0;
    QTest::newRow("wrong identifier") << -1 << 4;
  }

  void damagedModelIsRefused() {
    QFETCH(int, length);
    QFETCH(int, corruptAt);
    std::ifstream in(PLIX_LANDSCAPE_MODEL, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QVERIFY(bytes.size() > 1000);
    if (length == -2) bytes.resize(bytes.size() / 2);
    else if (length >= 0) bytes.resize(static_cast<size_t>(length));
    if (corruptAt >= 0) {
      const uint32_t far = 0x7fffffff;
      std::memcpy(bytes.data() + corruptAt, &far, sizeof far);
    }
    QVERIFY_EXCEPTION_THROWN(tflite::parseModel(bytes), std::runtime_error);
  }

  // An operator the graph cannot express stops the conversion instead of
  // giving a graph that computes something else.
  void unsupportedOperatorStopsConversion_data() {
    QTest::addColumn<int>("builtin");
    QTest::addColumn<QString>("custom");
    QTest::newRow("softmax") << 25 << QString();
    QTest::newRow("max pool") << 17 << QString();
    QTest::newRow("unknown custom") << int(tflite::kCustom) << QString("MaxPoolingWithArgmax2D");
  }

  void unsupportedOperatorStopsConversion() {
    QFETCH(int, builtin);
    QFETCH(QString, custom);
    tflite::Model model = tflite::readModel(PLIX_LANDSCAPE_MODEL);
    QVERIFY_EXCEPTION_THROWN(convertToGraph(model, 0, 161), std::runtime_error);
    for (tflite::Operator &op : model.operators)
      if (op.builtin == tflite::kHardSwish) {
        op.builtin = builtin;
        op.custom = custom.toStdString();
        break;
      }
    QVERIFY_EXCEPTION_THROWN(convertToGraph(model, 97, 161), std::runtime_error);
  }
};

QTEST_GUILESS_MAIN(TestTflite2Tf)
#include "tst_tflite2tf.moc"
