// Milliseconds per frame of the segmentation library's stages, on the CPU
// target, for camera-sized frames in the main program's pixel format (BGRA)
// and each background kind. The networks are generated ones of a realistic
// cost (a strided stem and depthwise-separable blocks at the model's input
// size), not person models.
//
//   bench_segmask [frames per case] [OpenCV threads]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "segmask/bg_change.h"

namespace {

struct Model {
  const char *file;
  int width;
  int height;
};

cv::Mat cameraLikeFrame(cv::Size size) {
  cv::Mat frame(size, CV_8UC4);
  cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(120));
  cv::ellipse(frame, cv::Point(size.width / 2, size.height), cv::Size(size.width / 5, size.height * 2 / 3), 0, 180,
              360, cv::Scalar(190, 200, 230, 255), cv::FILLED);
  cv::circle(frame, cv::Point(size.width / 2, size.height / 3), size.height / 7, cv::Scalar(170, 190, 240, 255),
             cv::FILLED);
  return frame;
}

std::unique_ptr<Bg_change> makeObject(const std::string &kind, const std::string &model, cv::Size size) {
  if (kind == "blur") return std::make_unique<Bg_change>(model, size.height, size.width, "BGRA", false);
  if (kind == "colour")
    return std::make_unique<Bg_change>(model, cv::Vec<unsigned char, 3>(0, 120, 200), size.height, size.width,
                                       "BGRA", false);
  cv::Mat picture(1080, 1920, CV_8UC3);
  cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
  return std::make_unique<Bg_change>(model, picture, size.height, size.width, "BGRA", false);
}

void runCase(const Model &model, cv::Size size, const std::string &kind, int frames) {
  auto bg = makeObject(kind, std::string(SEGMASK_TEST_GRAPHS) + "/" + model.file, size);
  bg->image_w = model.width;
  bg->image_h = model.height;
  cv::Mat frame = cameraLikeFrame(size);
  for (int i = 0; i < 5; ++i) bg->change(frame.data);  // warm-up

  Bg_change::StageTimes sum;
  for (int i = 0; i < frames; ++i) {
    bg->change(frame.data);
    const Bg_change::StageTimes &t = bg->stage_times();
    sum.convert_in += t.convert_in;
    sum.segmentation += t.segmentation;
    sum.mask += t.mask;
    sum.background += t.background;
    sum.blend += t.blend;
    sum.convert_out += t.convert_out;
    sum.total += t.total;
  }
  const double n = frames;
  std::printf("%4dx%-4d %3dx%-3d %-8s %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %8.2f %7.1f\n", size.width, size.height,
              model.width, model.height, kind.c_str(), sum.convert_in / n, sum.segmentation / n, sum.mask / n,
              sum.background / n, sum.blend / n, sum.convert_out / n, sum.total / n, 1000.0 * n / sum.total);
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 100;
  if (argc > 2) cv::setNumThreads(std::atoi(argv[2]));
  std::printf("segmask pipeline, CPU target, %d frames a case, OpenCV threads %d\n", frames, cv::getNumThreads());
  std::printf("milliseconds per frame\n");
  std::printf("%-9s %-7s %-8s %8s %8s %8s %8s %8s %8s %8s %7s\n", "frame", "network", "bg", "conv-in", "segment",
              "mask", "backgr", "blend", "conv-out", "total", "fps");
  const std::vector<Model> models{{"mobile_97x161.pb", 161, 97}, {"mobile_271x481.pb", 481, 271}};
  for (const Model &model : models)
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)})
      for (const char *kind : {"blur", "colour", "picture"}) runCase(model, size, kind, frames);
  return 0;
}
