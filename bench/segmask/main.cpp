// Milliseconds per frame of the segmentation library's stages, on the CPU
// target, for camera-sized frames in the main program's pixel format (BGRA)
// and each background kind, side by side with a plain OpenCV pipeline doing
// the same work in the same run (blob from the frame, network run, mask
// softened at frame size, whole-frame background blur, blend in float). The
// networks are generated ones of a realistic cost (a strided stem and
// depthwise-separable blocks at the model's input size), not person models.
//
//   bench_segmask [frames per case (100)] [OpenCV threads (1)]
//
// For one core, pin the process as well: taskset -c 2 bench_segmask.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"

namespace {

struct Model {
  const char *file;
  int width;
  int height;
  std::string path() const { return std::string(SEGMASK_TEST_GRAPHS) + "/" + file; }
  cv::Size size() const { return cv::Size(width, height); }
};

const cv::Vec<unsigned char, 3> kColourRgb(0, 120, 200);

cv::Mat cameraLikeFrame(cv::Size size) {
  cv::Mat frame(size, CV_8UC4);
  cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(120));
  cv::ellipse(frame, cv::Point(size.width / 2, size.height), cv::Size(size.width / 5, size.height * 2 / 3), 0,
              180, 360, cv::Scalar(190, 200, 230, 255), cv::FILLED);
  cv::circle(frame, cv::Point(size.width / 2, size.height / 3), size.height / 7,
             cv::Scalar(170, 190, 240, 255), cv::FILLED);
  return frame;
}

// A BGR picture of photo size.
cv::Mat picture() {
  cv::Mat picture(1080, 1920, CV_8UC3);
  cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
  return picture;
}

// Side of the kernel that softens the mask, by the frame's longer side (as
// the library chooses it).
int maskKernel(cv::Size frame) {
  const int longer = std::max(frame.width, frame.height);
  return longer < 361 ? 5 : longer < 721 ? 11 : 13;
}

// The same work written plainly with whole-frame OpenCV calls, each into a
// buffer kept from frame to frame.
class PlainPipeline {
 public:
  PlainPipeline(const Model &model, cv::Size frame, const std::string &kind)
      : net_(cv::dnn::readNetFromTensorflow(model.path())), size_(model.size()), kind_(kind) {
    net_.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net_.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    if (kind == "colour")
      background_ = cv::Mat(frame, CV_8UC3, cv::Scalar(kColourRgb[0], kColourRgb[1], kColourRgb[2]));
    if (kind == "picture") {
      cv::resize(picture(), background_, frame, 0, 0, cv::INTER_LINEAR);
      cv::cvtColor(background_, background_, cv::COLOR_BGR2RGB);
    }
  }

  void run(const cv::Mat &bgra, cv::Mat &out) {
    cv::cvtColor(bgra, rgb_, cv::COLOR_BGRA2RGB);
    net_.setInput(
        cv::dnn::blobFromImage(rgb_, 0.007843, size_, cv::Scalar::all(127.5), false, false, CV_32F));
    const cv::Mat scores = net_.forward("ResizeBilinear_1");
    const cv::Mat backgroundScore(size_, CV_32F, const_cast<float *>(scores.ptr<float>(0, 0)));
    const cv::Mat personScore(size_, CV_32F, const_cast<float *>(scores.ptr<float>(0, 1)));
    cv::compare(personScore, backgroundScore, smallMask_, cv::CMP_GT);
    cv::resize(smallMask_, mask_, rgb_.size(), 0, 0, cv::INTER_NEAREST);
    const int k = maskKernel(rgb_.size());
    cv::GaussianBlur(mask_, softMask_, cv::Size(k, k), 0, 0);

    if (kind_ == "blur") cv::GaussianBlur(rgb_, background_, cv::Size(41, 41), 0, 0);
    softMask_.convertTo(alpha_, CV_32F, 1.0 / 255);
    cv::cvtColor(alpha_, alpha3_, cv::COLOR_GRAY2BGR);
    cv::subtract(cv::Scalar::all(1.0), alpha3_, beta3_);
    rgb_.convertTo(fg_, CV_32FC3);
    background_.convertTo(bg_, CV_32FC3);
    cv::multiply(fg_, alpha3_, fg_);
    cv::multiply(bg_, beta3_, bg_);
    cv::add(fg_, bg_, fg_);
    fg_.convertTo(composite_, CV_8UC3);
    cv::cvtColor(composite_, out, cv::COLOR_RGB2BGRA);
  }

 private:
  cv::dnn::Net net_;
  cv::Size size_;
  std::string kind_;
  cv::Mat background_;
  // Kept from frame to frame, as OpenCV reuses an output of the same size.
  cv::Mat rgb_, smallMask_, mask_, softMask_, alpha_, alpha3_, beta3_, fg_, bg_, composite_;
};

std::unique_ptr<Bg_change> makeObject(const std::string &kind, const Model &model, cv::Size size) {
  std::unique_ptr<Bg_change> bg;
  if (kind == "blur")
    bg = std::make_unique<Bg_change>(model.path(), size.height, size.width, "BGRA", false);
  else if (kind == "colour")
    bg = std::make_unique<Bg_change>(model.path(), kColourRgb, size.height, size.width, "BGRA", false);
  else
    bg = std::make_unique<Bg_change>(model.path(), picture(), size.height, size.width, "BGRA", false);
  bg->image_w = model.width;
  bg->image_h = model.height;
  return bg;
}

long minorPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Milliseconds and minor page faults of each frame of one pipeline.
class Timing {
 public:
  void measure(const std::function<void()> &frame) {
    const long faultsBefore = minorPageFaults();
    const auto start = std::chrono::steady_clock::now();
    frame();
    ms_.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    faults_ += minorPageFaults() - faultsBefore;
  }
  double median() {
    std::nth_element(ms_.begin(), ms_.begin() + ms_.size() / 2, ms_.end());
    return ms_[ms_.size() / 2];
  }
  double faultsPerFrame() const { return static_cast<double>(faults_) / ms_.size(); }

 private:
  std::vector<double> ms_;
  long faults_ = 0;
};

void runCase(const Model &model, cv::Size size, const std::string &kind, int frames) {
  const cv::Mat frame = cameraLikeFrame(size);
  auto bg = makeObject(kind, model, size);
  PlainPipeline plain(model, size, kind);
  cv::Mat plainOut;
  const auto segmaskFrame = [&] { bg->change(frame.data); };
  const auto plainFrame = [&] { plain.run(frame, plainOut); };
  for (int i = 0; i < 5; ++i) segmaskFrame(), plainFrame();  // warm-up

  // Frame by frame in turn, so that both see the same load of the machine.
  Timing segmask, reference;
  Bg_change::StageTimes sum;
  for (int i = 0; i < frames; ++i) {
    segmask.measure(segmaskFrame);
    const Bg_change::StageTimes &t = bg->stage_times();
    sum.convert_in += t.convert_in;
    sum.segmentation += t.segmentation;
    sum.mask += t.mask;
    sum.background += t.background;
    sum.blend += t.blend;
    sum.convert_out += t.convert_out;
    reference.measure(plainFrame);
  }

  const double n = frames;
  std::printf(
      "%4dx%-4d %3dx%-3d %-8s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f | %7.2f %7.1f | %7.2f %7.1f | %5.2f\n",
      size.width, size.height, model.width, model.height, kind.c_str(), sum.convert_in / n,
      sum.segmentation / n, sum.mask / n, sum.background / n, sum.blend / n, sum.convert_out / n,
      segmask.median(), segmask.faultsPerFrame(), reference.median(), reference.faultsPerFrame(),
      segmask.median() / reference.median());
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = std::max(1, argc > 1 ? std::atoi(argv[1]) : 100);
  cv::setNumThreads(argc > 2 ? std::atoi(argv[2]) : 1);
  std::printf("segmask against a plain OpenCV pipeline, CPU target, %d frames a case, OpenCV threads %d\n",
              frames, cv::getNumThreads());
  std::printf(
      "stages: mean milliseconds per frame; total: median milliseconds per frame; faults: minor page faults "
      "per frame; ratio: segmask total / plain total\n");
  std::printf("%-9s %-7s %-8s %7s %7s %7s %7s %7s %7s | %7s %7s | %7s %7s | %5s\n", "frame", "network", "bg",
              "conv-in", "segment", "mask", "backgr", "blend", "conv-out", "total", "faults", "plain",
              "faults", "ratio");
  const std::vector<Model> models{{"mobile_97x161.pb", 161, 97}, {"mobile_271x481.pb", 481, 271}};
  for (const Model &model : models)
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)})
      for (const char *kind : {"blur", "colour", "picture"}) runCase(model, size, kind, frames);
  return 0;
}
