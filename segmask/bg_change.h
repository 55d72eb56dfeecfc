#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "segmask/segmaskexport.h"

class AreaShrink;

// Separates a person from the background of camera frames with a
// segmentation network (a frozen TensorFlow graph whose layer
// "ResizeBilinear_1" gives background and person scores at the network's
// input size) and puts the person over a blurred copy of the frame, a colour
// or a picture.
//
// Use: construct once (loads the network), set image_w and image_h to the
// network's input size, then call change() for every frame. One object is
// driven by one thread at a time; change(cv::Mat) and the copy constructor
// lock the object. Errors leave as cv::Exception; a failing network run does
// not: the frame is then shown entirely as background.
class SEGMASK_EXPORT Bg_change {
 public:
  // Blur background. `pixel_format` is "RGB", "YUV", "BGRA" or "RGBA" (the
  // layout of the buffers given to change(unsigned char*)); any other text
  // makes the object ignore the caller's pixels.
  Bg_change(std::string model_path, int rows, int cols, std::string pixel_format, bool useOpenCL);
  // Colour background, colour given as (red, green, blue).
  Bg_change(std::string model_path, cv::Vec<unsigned char, 3> color, int rows, int cols,
            std::string pixel_format, bool useOpenCL);
  // Picture background; `picture` is 8-bit BGR of any size.
  Bg_change(std::string model_path, cv::Mat picture, int rows, int cols, std::string pixel_format,
            bool useOpenCL);
  // Picture background for change(cv::Mat) only (no frame buffers).
  Bg_change(std::string model_path, cv::Mat picture, bool useOpenCL);
  // Copies the settings and images; loads its own network, so the copy may
  // run on another thread than the source. image_w and image_h are not
  // copied: set them again.
  Bg_change(const Bg_change &other);
  Bg_change &operator=(const Bg_change &) = delete;
  ~Bg_change();

  // One frame of rows x cols pixels in the object's pixel format. Returns the
  // composite ("RGB" and "RGBA": RGBA; "BGRA": BGRA; "YUV": YUV; other
  // formats: RGB), owned by the object and valid until the next change() or
  // the object's end. The caller's buffer is only read.
  unsigned char *change(unsigned char *frame);
  // One 8-bit BGR frame of any size; returns a new BGR composite. The
  // caller's image is left untouched.
  cv::Mat change(cv::Mat frame);

  // Optional preparation after image_w and image_h are set: runs one frame
  // and chooses "square" (padded) input when image_w equals image_h.
  void init();
  // Switches the rolling debug file "bg_blur.log" (in the user's log folder).
  void save_log(bool enable);
  // Runs the network on the OpenCL target when asked and OpenCV lists it,
  // else on the CPU.
  void setOpenCL(bool enable);

  // The network target in use (cv::dnn::DNN_TARGET_CPU or DNN_TARGET_OPENCL).
  int dnn_target() const;

  // How long the stages of the last frame took, in milliseconds.
  struct StageTimes {
    double convert_in = 0;    // caller's pixels into the working RGB frame
    double segmentation = 0;  // shrink to network size and network run
    double mask = 0;          // mask to frame size, temporal blend, soft edge
    double background = 0;    // blurred frame, colour or fitted picture
    double blend = 0;         // person over background
    double convert_out = 0;   // composite back into the caller's format
    double total = 0;
  };
  const StageTimes &stage_times() const;

  int skip_rate = 5;  // the caller's frame skip rate; not used by the library
  int image_h = 0;    // the network's input height; must be set before change()
  int image_w = 0;    // the network's input width; must be set before change()

 private:
  // Frame buffers (when rows and cols are given) and the network.
  void setUp(int rows, int cols, std::string format, bool useOpenCL);
  void loadNetwork(bool useOpenCL);

  cv::Mat remove_background(cv::Mat frame);
  cv::Mat aiInfer(cv::Mat image, cv::Mat &mask);
  cv::Mat preprocessImage(const cv::Mat &image);
  const cv::Mat &shrinkToNetwork(const cv::Mat &frame);
  void updatePaddings(cv::Size resized);
  void smoothMask(cv::Size frameSize);
  cv::Mat compose(const cv::Mat &frame);

  cv::Mat blendOver(const cv::Mat &frame, const cv::Mat &background, const cv::Mat &mask);
  const cv::Mat &blurredFrame(const cv::Mat &frame);
  cv::Mat blurred(cv::Mat mask, cv::Mat frame);
  cv::Mat colored_bg(cv::Mat mask, cv::Mat frame);
  cv::Mat image_bg(cv::Mat mask, cv::Mat frame);
  const cv::Mat &softAlpha(const cv::Mat &mask);
  const cv::Mat &fittedPicture(cv::Size size);
  void alphaBlendOptimized(cv::Mat fg, cv::Mat bg, cv::Mat alpha, cv::Mat &out);

  // Debug records: the text is only made while the debug log is on.
  template <typename MakeText>
  void record(const char *function, MakeText makeText) const {
    if (debug_log) writeRecord(function, makeText());
  }
  void writeRecord(const char *function, const std::string &text) const;
  std::string frameTag() const { return "Frame " + std::to_string(frame_count + 1); }

  std::string model_path;
  std::string pixel_format;
  cv::Mat bg_picture;       // the picture in RGB, as given
  cv::Mat fitted_picture;   // bg_picture stretched to the last frame size
  cv::Mat colour_background;  // bg_color at the last frame size
  cv::Vec<unsigned char, 3> bg_color{0, 0, 0};
  bool debug_log = false;
  int mask_blur = 3;
  cv::Mat out_frame;
  cv::Mat crop_mask;
  cv::Mat rgb_frame;  // working frame (rows x cols, RGB); zeros until a frame is converted into it
  cv::Mat full_mask;
  cv::Mat prev_mask;
  float cur_weight = 1.0f;
  float prev_weight = 0.0f;
  std::string resize_mode;
  int bg_image = 0;
  int frame_count = 0;
  mutable std::mutex frame_mutex;
  int pad_top = 0;
  int pad_bottom = 0;
  int pad_left = 0;
  int pad_right = 0;
  bool opencl_requested = false;
  int net_target = cv::dnn::DNN_TARGET_CPU;
  cv::dnn::Net net;
  StageTimes times;
  // Buffers kept from frame to frame, so that a frame allocates nothing of
  // the frame's size.
  std::unique_ptr<AreaShrink> shrink;
  cv::Mat network_frame;  // the frame at the network's size (before padding)
  cv::Mat small_frame;    // the frame at a quarter of its sides (blur background)
  cv::Mat small_blurred;  // small_frame blurred
  cv::Mat blurred_frame;  // the blur background at frame size
  cv::Mat alpha;          // the soft-edged mask
  cv::Mat composite;      // the last composite, RGB
};
