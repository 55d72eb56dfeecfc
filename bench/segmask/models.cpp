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

namespace {

struct Model {
  int width;
  int height;
  std::string file() const {
    return std::string(PLIX_MODEL_DIR) + "/deeplab_human_" + std::to_string(width) + ".pb";
  }
};

// A BGRA frame with a person-like figure on a textured background.
cv::Mat cameraLikeFrame(cv::Size size) {
  cv::Mat frame(size, CV_8UC4);
  cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(120));
  cv::ellipse(frame, cv::Point(size.width / 2, size.height), cv::Size(size.width / 5, size.height * 2 / 3), 0, 180,
              360, cv::Scalar(190, 200, 230, 255), cv::FILLED);
  cv::circle(frame, cv::Point(size.width / 2, size.height / 3), size.height / 7, cv::Scalar(170, 190, 240, 255),
             cv::FILLED);
  return frame;
}

// Mean milliseconds of one call after a warm-up.
double millisecondsPerCall(int frames, const std::function<void()> &call) {
  for (int i = 0; i < 5; ++i) call();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The obvious way: every stage on whole float images.
class PlainPipeline {
 public:
  PlainPipeline(const Model &model) : model_(model), net_(cv::dnn::readNetFromTensorflow(model.file(), "")) {
    net_.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net_.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  }

  cv::Mat change(const cv::Mat &bgra) {
    cv::Mat rgb;
    cv::cvtColor(bgra, rgb, cv::COLOR_BGRA2RGB);
    net_.setInput(cv::dnn::blobFromImage(rgb, 0.007843, cv::Size(model_.width, model_.height),
                                         cv::Scalar::all(127.5), false, false, CV_32F));
    const cv::Mat out = net_.forward("ResizeBilinear_1");
    const cv::Mat background(model_.height, model_.width, CV_32F, const_cast<float *>(out.ptr<float>(0, 0)));
    const cv::Mat person(model_.height, model_.width, CV_32F, const_cast<float *>(out.ptr<float>(0, 1)));
    cv::Mat mask = person > background, alpha;
    cv::resize(mask, mask, rgb.size(), 0, 0, cv::INTER_NEAREST);
    mask.convertTo(alpha, CV_32F, 1.0 / 255);
    cv::cvtColor(alpha, alpha, cv::COLOR_GRAY2RGB);

    cv::Mat blurred, frameF, blurredF, composite;
    cv::GaussianBlur(rgb, blurred, cv::Size(41, 41), 0);
    rgb.convertTo(frameF, CV_32FC3);
    blurred.convertTo(blurredF, CV_32FC3);
    composite = frameF.mul(alpha) + blurredF.mul(cv::Scalar::all(1.0) - alpha);
    composite.convertTo(rgb, CV_8UC3);
    cv::cvtColor(rgb, out_, cv::COLOR_RGB2BGRA);
    return out_;
  }

  double forwardOnly(int frames) {
    const cv::Mat blob = cv::dnn::blobFromImage(cv::Mat::zeros(model_.height, model_.width, CV_32FC3));
    return millisecondsPerCall(frames, [&] {
      net_.setInput(blob);
      net_.forward("ResizeBilinear_1");
    });
  }

 private:
  Model model_;
  cv::dnn::Net net_;
  cv::Mat out_;
};

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
  cv::setNumThreads(argc > 2 ? std::atoi(argv[2]) : 1);
  const cv::Size size(640, 480);
  std::printf("person models, 640x480 BGRA frames, blur background, CPU target, %d frames a case, OpenCV threads %d\n",
              frames, cv::getNumThreads());
  std::printf("milliseconds per frame (goal: at most 10 on one core)\n");
  std::printf("%-8s %10s %10s %10s\n", "model", "network", "segmask", "plain");
  const cv::Mat frame = cameraLikeFrame(size);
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
