/*
 * Checks which network target an object picks, that both targets give the same composite, and what
 * the warm-up prints. The start-up step asks OpenCV whether it lists the OpenCL target and stores
 * the answer, from which the target test derives its expectation. The same tests therefore hold
 * with and without a device.
 */
#include <QtTest>
#include <opencv2/dnn.hpp>

#include "segmask/bg_change.h"
#include "segmask/initopencl.h"
#include "segmasktesting.h"

using namespace SegmaskTesting;

// The OpenCL target is used only where OpenCV lists it. Registered twice:
// with an OpenCL device (the pocl CPU driver) and with OpenCL switched off;
// PLIX_EXPECT_OPENCL tells which.
class TestBgOpenCL : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void targetIsOpenCLOnlyWhenAskedAndListed();
  void openCLRunMatchesCpuRun();
  void warmUpPrintsItsTimes();
  void warmUpWithMissingModelThrowsBeforePrinting();

 private:
  // Set once in initTestCase(), before the other tests run.
  bool listed_ = false;
};

void TestBgOpenCL::initTestCase() {
  for (cv::dnn::Target target : cv::dnn::getAvailableTargets(cv::dnn::DNN_BACKEND_OPENCV))
    listed_ |= target == cv::dnn::DNN_TARGET_OPENCL;
  // Without this check, a run meant to have a device but lacking one would quietly test the CPU
  // alone.
  QCOMPARE(listed_, qEnvironmentVariableIntValue("PLIX_EXPECT_OPENCL") == 1);
}

void TestBgOpenCL::targetIsOpenCLOnlyWhenAskedAndListed() {
  const int expected = listed_ ? cv::dnn::DNN_TARGET_OPENCL : cv::dnn::DNN_TARGET_CPU;
  Bg_change asked(graph("bright_97x161.pb"), 480, 640, "BGRA", true);
  QCOMPARE(asked.dnn_target(), expected);
  Bg_change notAsked(graph("bright_97x161.pb"), 480, 640, "BGRA", false);
  QCOMPARE(notAsked.dnn_target(), int(cv::dnn::DNN_TARGET_CPU));
  notAsked.setOpenCL(true);
  QCOMPARE(notAsked.dnn_target(), expected);
  asked.setOpenCL(false);
  QCOMPARE(asked.dnn_target(), int(cv::dnn::DNN_TARGET_CPU));
  // A copy takes over the target in force, not the one its source was constructed with.
  QCOMPARE(Bg_change(asked).dnn_target(), int(cv::dnn::DNN_TARGET_CPU));
}

void TestBgOpenCL::openCLRunMatchesCpuRun() {
  const cv::Mat frame = personFrame(cv::Size(640, 480), cv::Rect(200, 100, 240, 300));
  Bg_change cpu(graph("bright_97x161.pb"), 480, 640, "BGRA", false);
  Bg_change opencl(graph("bright_97x161.pb"), 480, 640, "BGRA", true);
  for (Bg_change *bg : {&cpu, &opencl}) {
    bg->image_w = kNetWidth;
    bg->image_h = kNetHeight;
  }
  // Equality can be exact because scores only decide person or background, and this frame's pixels
  // are far from the threshold. Where OpenCL is not listed, both objects run on the CPU.
  QCOMPARE(differingPixels(opencl.change(frame), cpu.change(frame)), 0);
}

void TestBgOpenCL::warmUpPrintsItsTimes() {
  StdoutCapture out;
  InitOpenCL warmUp(graph("bright_97x161.pb"));
  const QStringList lines = QString::fromStdString(out.text()).split('\n');
  // The text after the last line end counts as a fourth, empty part.
  QCOMPARE(lines.size(), 4);  // three lines, each ended
  QCOMPARE(lines[0], QString("Running on 161x97"));
  bool isNumber = false;
  const double seconds = lines[1].toDouble(&isNumber);
  QVERIFY2(isNumber && seconds >= 0, qPrintable(lines[1]));
  // The last line must repeat the same figure, character for character.
  QCOMPARE(lines[2], QString("End - Time : %1 sec").arg(lines[1]));
  QVERIFY(lines[3].isEmpty());
}

void TestBgOpenCL::warmUpWithMissingModelThrowsBeforePrinting() {
  StdoutCapture out;
  QVERIFY_EXCEPTION_THROWN(InitOpenCL(graph("no_such_model.pb")), cv::Exception);
  QVERIFY(out.text().empty());
}

QTEST_GUILESS_MAIN(TestBgOpenCL)
#include "tst_bgopencl.moc"
