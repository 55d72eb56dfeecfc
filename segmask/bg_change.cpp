/*
 * Prepares the background replacer and carries frames into and out of its RGB pipeline. Each
 * public constructor other than the copy fixes bg_image (0 colour, 1 picture, 2 blur), by which
 * compose() later picks the background, and all of them load the network. Both change() calls
 * convert the frame to RGB, hand it to remove_background() and convert the composite back, adding
 * their own timings to those the pipeline stored. image_w and image_h have to be set between
 * construction and the first frame.
 */
#include "segmask/bg_change.h"

#include <iostream>
#include <utility>

#include <opencv2/imgproc.hpp>
#include <spdlog/spdlog.h>

#include "segmask/areashrink_p.h"
#include "segmask/debuglog.h"
#include "segmask/stopwatch.h"

// Construction, the public entry points, the debug log and the target.

namespace {

// A request for OpenCL is only a wish: if OpenCV does not list the target, the CPU is used without
// an error.
int chooseTarget(bool useOpenCL) {
  if (useOpenCL) {
    for (cv::dnn::Target target : cv::dnn::getAvailableTargets(cv::dnn::DNN_BACKEND_OPENCV))
      if (target == cv::dnn::DNN_TARGET_OPENCL) return cv::dnn::DNN_TARGET_OPENCL;
  }
  return cv::dnn::DNN_TARGET_CPU;
}

}  // namespace

Bg_change::Bg_change(std::string model_path, int rows, int cols, std::string pixel_format,
                     bool useOpenCL)
    : model_path(std::move(model_path)), bg_image(2), shrink(std::make_unique<AreaShrink>()) {
  setUp(rows, cols, std::move(pixel_format), useOpenCL);
}

Bg_change::Bg_change(std::string model_path, cv::Vec<unsigned char, 3> color, int rows, int cols,
                     std::string pixel_format, bool useOpenCL)
    : model_path(std::move(model_path)),
      bg_color(color),
      bg_image(0),
      shrink(std::make_unique<AreaShrink>()) {
  setUp(rows, cols, std::move(pixel_format), useOpenCL);
}

Bg_change::Bg_change(std::string model_path, cv::Mat picture, int rows, int cols,
                     std::string pixel_format, bool useOpenCL)
    : model_path(std::move(model_path)), bg_image(1), shrink(std::make_unique<AreaShrink>()) {
  // The pipeline works in RGB, so the picture is converted once here; the conversion also gives
  // the object its own pixels, apart from the caller's.
  cv::cvtColor(picture, bg_picture, cv::COLOR_BGR2RGB);
  setUp(rows, cols, std::move(pixel_format), useOpenCL);
}

// Leaves rgb_frame empty, which is how change(unsigned char*) recognises an object without a frame
// size.
Bg_change::Bg_change(std::string model_path, cv::Mat picture, bool useOpenCL)
    : model_path(std::move(model_path)), bg_image(1), shrink(std::make_unique<AreaShrink>()) {
  cv::cvtColor(picture, bg_picture, cv::COLOR_BGR2RGB);
  loadNetwork(useOpenCL);
}

// Images are cloned because copying a cv::Mat would share its pixels with the source. resize_mode
// is not carried over, so a copy stretches frames until init() is called on it.
Bg_change::Bg_change(const Bg_change &other) : shrink(std::make_unique<AreaShrink>()) {
  bool useOpenCL;
  {
    std::lock_guard<std::mutex> lock(other.frame_mutex);
    rgb_frame = other.rgb_frame.clone();
    crop_mask = other.crop_mask.clone();
    full_mask = other.full_mask.clone();
    bg_image = other.bg_image;
    pixel_format = other.pixel_format;
    frame_count = other.frame_count;
    debug_log = other.debug_log;
    model_path = other.model_path;
    if (bg_image != 0)
      bg_picture = other.bg_picture.clone();
    else
      bg_color = other.bg_color;
    // Takes the request, not the target in use, so that the copy makes its own choice. The value
    // leaves the block so that the network loads after the source is unlocked.
    useOpenCL = other.opencl_requested;
  }
  // A network must not run on two threads at once, so the copy loads its own.
  loadNetwork(useOpenCL);
}

// Defined here, where AreaShrink is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Bg_change::~Bg_change() = default;

void Bg_change::setUp(int rows, int cols, std::string format, bool useOpenCL) {
  pixel_format = std::move(format);
  rgb_frame = cv::Mat::zeros(rows, cols, CV_8UC3);
  loadNetwork(useOpenCL);
}

// Reading the model replaces net, so backend and target must be set again afterwards. model_path
// has to be filled in before this call.
void Bg_change::loadNetwork(bool useOpenCL) {
  net = cv::dnn::readNetFromTensorflow(model_path, "");
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  setOpenCL(useOpenCL);
}

void Bg_change::setOpenCL(bool enable) {
  opencl_requested = enable;
  net_target = chooseTarget(enable);
  net.setPreferableTarget(net_target);
}

int Bg_change::dnn_target() const { return net_target; }

const Bg_change::StageTimes &Bg_change::stage_times() const { return times; }

unsigned char *Bg_change::change(unsigned char *frame) {
  Stopwatch total;
  record("Bg_change::change", [] { return std::string("Reached"); });
  if (rgb_frame.empty())
    CV_Error(cv::Error::StsBadArg, "This object was made without a frame size: use change(cv::Mat)");
  if (frame == nullptr) CV_Error(cv::Error::StsNullPtr, "No frame given");

  const int rows = rgb_frame.rows;
  const int cols = rgb_frame.cols;
  // Shares pixels with rgb_frame. The conversions below write into that same buffer, since its
  // size and type already match, so working sees the result without being assigned again.
  cv::Mat working = rgb_frame;
  if (pixel_format == "RGB")
    working = cv::Mat(rows, cols, CV_8UC3, frame);  // only read
  else if (pixel_format == "YUV")
    cv::cvtColor(cv::Mat(rows, cols, CV_8UC3, frame), rgb_frame, cv::COLOR_YUV2RGB);
  else if (pixel_format == "BGRA")
    cv::cvtColor(cv::Mat(rows, cols, CV_8UC4, frame), rgb_frame, cv::COLOR_BGRA2RGB);
  else if (pixel_format == "RGBA")
    cv::cvtColor(cv::Mat(rows, cols, CV_8UC4, frame), rgb_frame, cv::COLOR_RGBA2RGB);
  const double convertIn = total.elapsed();
  record("Bg_change::change", [&] {
    return "Color conversion done" + std::to_string(rows) + "x" + std::to_string(cols);
  });

  const cv::Mat composite = remove_background(working);

  // out_frame keeps its buffer from frame to frame.
  Stopwatch convertOut;
  if (pixel_format == "RGB" || pixel_format == "RGBA")
    cv::cvtColor(composite, out_frame, cv::COLOR_RGB2RGBA);
  else if (pixel_format == "YUV")
    cv::cvtColor(composite, out_frame, cv::COLOR_RGB2YUV);
  else if (pixel_format == "BGRA")
    cv::cvtColor(composite, out_frame, cv::COLOR_RGB2BGRA);
  else
    composite.copyTo(out_frame);
  times.convert_in = convertIn;
  times.convert_out = convertOut.elapsed();
  times.total = total.elapsed();
  return out_frame.data;
}

cv::Mat Bg_change::change(cv::Mat frame) {
  // Held for the whole frame, because the pipeline's masks, buffers and timings are members that a
  // copy or a second call could otherwise meet half written.
  std::lock_guard<std::mutex> lock(frame_mutex);
  Stopwatch total;
  if (frame.empty() || frame.type() != CV_8UC3)
    CV_Error(cv::Error::StsBadArg, "change() needs an 8-bit BGR frame");
  cv::Mat rgb;
  cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
  const double convertIn = total.elapsed();
  const cv::Mat composite = remove_background(rgb);
  // A new image: the composite's buffer is used again by the next frame.
  Stopwatch convertOut;
  cv::Mat result;
  cv::cvtColor(composite, result, cv::COLOR_RGB2BGR);
  times.convert_in = convertIn;
  times.convert_out = convertOut.elapsed();
  times.total = total.elapsed();
  return result;
}

void Bg_change::init() {
  if (image_w != 193 && image_h != 481 && image_w != 161)
    std::cout << "Image dimensions not initialized. Initialize bg.image_w and bg.image_h before "
                 "calling init()"
              << std::endl;
  // The result is dropped; the run makes the network do its first pass before real frames arrive.
  // If the sizes are still 0, remove_background() throws here.
  remove_background(cv::Mat::zeros(image_h, image_w, CV_8UC3));
  std::cout << "initialized " << std::endl;
  ++frame_count;
  // Set after the trial run, which therefore still uses the earlier mode. With 257 x 257 later
  // frames keep their aspect ratio and are padded; with 161 x 97 they are stretched.
  resize_mode = image_h == image_w ? "square" : "rect";
}

void Bg_change::save_log(bool enable) {
  // Switched on before the record below, which would otherwise be skipped.
  debug_log = enable;
  if (enable && DebugLog::open())
    record("Bg_change::save_log", [] { return std::string("Debug logging initialized!"); });
}

// Fetches the logger for each record; when there is none, the text is dropped and the frame goes
// on.
void Bg_change::writeRecord(const char *function, const std::string &text) const {
  if (auto logger = DebugLog::current()) logger->debug("[{}] {}", function, text);
}
