#include "segmask/bg_change.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "segmask/areashrink_p.h"
#include "segmask/stopwatch.h"

// One frame: shrink to the network's size, segment, bring the mask back to
// the frame size and compose the new background.

namespace {

const char kRemoveBackground[] = "Bg_change::remove_background";
const char kOutputLayer[] = "ResizeBilinear_1";

std::string secondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

// Side of the kernel that softens the mask's edge, by the frame's longer side.
int maskBlurFor(cv::Size frame) {
  const int longer = std::max(frame.width, frame.height);
  if (longer < 361) return 5;
  if (longer < 721) return 11;
  return 13;
}

// The network must give background and person scores at its input size.
void checkOutput(const cv::Mat &out, int height, int width) {
  const bool fits = out.dims == 4 && out.size[0] == 1 && out.size[1] == 2 && out.size[2] == height &&
                    out.size[3] == width && out.type() == CV_32F && out.isContinuous();
  if (fits) return;
  std::ostringstream shape;
  for (int i = 0; i < out.dims; ++i) shape << (i ? " x " : "") << out.size[i];
  CV_Error(cv::Error::StsUnmatchedSizes,
           "The network's output " + shape.str() + " (type " + std::to_string(out.type()) +
               ") is not 1 x 2 x " + std::to_string(height) + " x " + std::to_string(width) +
               " float");
}

}  // namespace

cv::Mat Bg_change::remove_background(cv::Mat frame) {
  record(kRemoveBackground, [&] { return frameTag() + ": Background removal started."; });
  if (image_w <= 0 || image_h <= 0)
    CV_Error(cv::Error::StsBadArg,
             "The network input size is not set: set image_w and image_h before change()");
  CV_Assert(!frame.empty() && frame.type() == CV_8UC3);

  Stopwatch stage;
  mask_blur = maskBlurFor(frame.size());
  cv::Mat mask = cv::Mat::zeros(image_h, image_w, CV_8UC1);
  const cv::Mat &resized = shrinkToNetwork(frame);
  updatePaddings(resized.size());

  const Stopwatch inference;
  try {
    aiInfer(resized, mask);
  } catch (const std::exception &e) {
    std::cout << e.what();
    mask.setTo(0);
    record(kRemoveBackground, [&] { return std::string("AI ERROR ") + e.what(); });
  }
  record(kRemoveBackground,
         [&] { return "AI INFER TIME " + secondsText(inference.wholeMillisecondsInSeconds()); });
  times.segmentation = stage.lap();

  crop_mask = mask(cv::Rect(pad_left, pad_top, image_w - pad_right - pad_left,
                            image_h - pad_bottom - pad_top));
  smoothMask(frame.size());
  times.mask = stage.lap();
  record(kRemoveBackground, [&] { return frameTag() + ": Model run complete."; });
  record(kRemoveBackground, [&] { return frameTag(); });

  ++frame_count;
  record(kRemoveBackground, [&] {
    return frameTag() + ": Changing background (bg_image=" + std::to_string(bg_image) + ").";
  });
  cv::Mat result = compose(frame);
  record(kRemoveBackground, [&] { return frameTag() + ": Successful execution complete."; });
  return result;
}

// "square" keeps the aspect ratio and pads up to the network's size; any
// other mode stretches the frame to it.
const cv::Mat &Bg_change::shrinkToNetwork(const cv::Mat &frame) {
  if (resize_mode == "square") {
    const float scale = static_cast<float>(std::min(static_cast<double>(image_h) / frame.rows,
                                                    static_cast<double>(image_w) / frame.cols));
    (*shrink)(frame, network_frame, scale);
  } else {
    (*shrink)(frame, network_frame, cv::Size(image_w, image_h));
  }
  return network_frame;
}

// Centres the shrunk frame in the network's input. Worked out for every
// frame, so frames of either orientation line up with their mask.
void Bg_change::updatePaddings(cv::Size resized) {
  const int spareRows = image_h - resized.height;
  const int spareCols = image_w - resized.width;
  if (spareRows < 0 || spareCols < 0)
    CV_Error(cv::Error::StsOutOfRange, "The shrunk frame is larger than the network's input");
  pad_top = spareRows / 2;
  pad_bottom = spareRows - pad_top;
  pad_left = spareCols / 2;
  pad_right = spareCols - pad_left;
}

cv::Mat Bg_change::preprocessImage(const cv::Mat &image) {
  cv::Mat normalised;
  image.convertTo(normalised, CV_32FC3, 0.007843, -127.5 * 0.007843);
  if (resize_mode != "square") return normalised;
  cv::Mat padded;
  cv::copyMakeBorder(normalised, padded, pad_top, pad_bottom, pad_left, pad_right,
                     cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return padded;
}

cv::Mat Bg_change::aiInfer(cv::Mat image, cv::Mat &mask) {
  const cv::Mat input = preprocessImage(image);
  const cv::Mat blob = cv::dnn::blobFromImage(input, 1.0, cv::Size(image_w, image_h),
                                              cv::Scalar(0, 0, 0, 0), false, false, CV_32F);
  net.setInput(blob, "", 1.0, cv::Scalar());
  const cv::Mat out = net.forward(kOutputLayer);
  checkOutput(out, image_h, image_w);

  const float *background = out.ptr<float>(0, 0);
  const float *person = out.ptr<float>(0, 1);
  for (int i = 0; i < image_h; ++i) {
    uchar *row = mask.ptr<uchar>(i);
    for (int j = 0; j < image_w; ++j, ++background, ++person) row[j] = *person > *background ? 255 : 0;
  }
  return mask;
}

// The mask at frame size, blended with the previous frame's mask. With no
// weight on the previous mask the blend would leave the mask as it is, so it
// is skipped and no previous mask is kept.
void Bg_change::smoothMask(cv::Size frameSize) {
  cv::resize(crop_mask, full_mask, frameSize, 0, 0, cv::INTER_NEAREST);
  if (frame_count == 0 || prev_weight == 0.0f) return;
  if (prev_mask.size() == full_mask.size())
    cv::addWeighted(full_mask, cur_weight, prev_mask, prev_weight, 0, full_mask, CV_8U);
  full_mask.copyTo(prev_mask);
}
