// Milliseconds per 640x480 camera frame with the program's person models,
// side by side in one run: the segmentation library (Bg_change, blur
// background, BGRA frames as the program gives them) and a straightforward
// OpenCV pipeline doing the same work (blob, forward, whole-frame blur, float
// blend). One OpenCV thread unless told otherwise.
//
//   bench_segmask_models [frames per case] [OpenCV threads]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"
#include "testgraphs/testphotos.h"

namespace {

struct Model {
  int width;
  int height;
  std::string file() const {
    return std::string(PLIX_MODEL_DIR) + "/deeplab_human_" + std::to_string(width) + ".pb";
  }
};

// Mean milliseconds of one call after a warm-up.
double millisecondsPerCall(int frames, const std::function<void()> &call) {
  for (int i = 0; i < 5; ++i) call();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The obvious way: every stage on whole float images. The images are kept
// from frame to frame, so the figures do not count fresh memory.
class PlainPipeline {
 public:
  explicit PlainPipeline(const Model &model)
      : model_(model), net_(cv::dnn::readNetFromTensorflow(model.file(), "")) {
    net_.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net_.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  }

  void change(const cv::Mat &bgra) {
    cv::cvtColor(bgra, rgb_, cv::COLOR_BGRA2RGB);
    cv::dnn::blobFromImage(rgb_, blob_, 0.007843, cv::Size(model_.width, model_.height), cv::Scalar::all(127.5),
                           false, false, CV_32F);
    net_.setInput(blob_);
    net_.forward(scores_, "ResizeBilinear_1");
    const cv::Mat background(model_.height, model_.width, CV_32F, scores_.ptr<float>(0, 0));
    const cv::Mat person(model_.height, model_.width, CV_32F, scores_.ptr<float>(0, 1));
    cv::compare(person, background, mask_, cv::CMP_GT);
    cv::resize(mask_, fullMask_, rgb_.size(), 0, 0, cv::INTER_NEAREST);
    fullMask_.convertTo(alpha_, CV_32F, 1.0 / 255);
    cv::cvtColor(alpha_, alpha3_, cv::COLOR_GRAY2RGB);

    cv::GaussianBlur(rgb_, blurred_, cv::Size(41, 41), 0);
    rgb_.convertTo(frameF_, CV_32FC3);
    blurred_.convertTo(blurredF_, CV_32FC3);
    cv::multiply(frameF_, alpha3_, frameF_);
    cv::subtract(cv::Scalar::all(1.0), alpha3_, alpha3_);
    cv::multiply(blurredF_, alpha3_, blurredF_);
    cv::add(frameF_, blurredF_, frameF_);
    frameF_.convertTo(rgb_, CV_8UC3);
    cv::cvtColor(rgb_, out_, cv::COLOR_RGB2BGRA);
  }

  double forwardOnly(int frames) {
    cv::dnn::blobFromImage(cv::Mat::zeros(model_.height, model_.width, CV_32FC3), blob_);
    return millisecondsPerCall(frames, [&] {
      net_.setInput(blob_);
      net_.forward(scores_, "ResizeBilinear_1");
    });
  }

 private:
  Model model_;
  cv::dnn::Net net_;
  cv::Mat rgb_, blob_, scores_, mask_, fullMask_, alpha_, alpha3_, blurred_, frameF_, blurredF_, out_;
};

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
  cv::setNumThreads(argc > 2 ? std::atoi(argv[2]) : 1);
  cv::Mat frame;  // a drawn person in front of a bookshelf, as the camera gives it
  cv::cvtColor(testphotos::photo(1).rgb, frame, cv::COLOR_RGB2BGRA);
  const cv::Size size = frame.size();
  std::printf("person models, 640x480 BGRA frames, blur background, CPU target, %d frames a case, OpenCV threads %d\n",
              frames, cv::getNumThreads());
  std::printf("milliseconds per frame (goal: at most 10 on one core)\n");
  std::printf("%-8s %10s %10s %10s\n", "model", "network", "segmask", "plain");
  for (const Model &model : {Model{161, 97}, Model{193, 193}, Model{481, 271}}) {
    Bg_change library(model.file(), size.height, size.width, "BGRA", false);
    library.image_w = model.width;
    library.image_h = model.height;
    PlainPipeline plain(model);
    const double network = plain.forwardOnly(frames);
    const double segmask = millisecondsPerCall(frames, [&] { library.change(frame.data); });
    const double straightforward = millisecondsPerCall(frames, [&] { plain.change(frame); });
    std::printf("%3dx%-4d %10.2f %10.2f %10.2f\n", model.width, model.height, network, segmask, straightforward);
  }
  return 0;
}
