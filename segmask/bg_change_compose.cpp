#include "segmask/bg_change.h"

#include <sstream>

#include <opencv2/imgproc.hpp>

#include "segmask/stopwatch.h"

// The new background under the person: a blurred copy of the frame, a
// colour or a picture, joined to the frame along the softened mask.

namespace {

const char kImageBg[] = "Bg_change::image_bg";
const char kAlphaBlend[] = "Bg_change::alphaBlendOptimized";

std::string sizeText(const cv::Mat &image) {
  std::ostringstream text;
  text << image.size();
  return text.str();
}

}  // namespace

cv::Mat Bg_change::compose(const cv::Mat &frame) {
  switch (bg_image) {
    case 2: return blurred(full_mask, frame);
    case 0: return colored_bg(full_mask, frame);
    case 1: return image_bg(full_mask, frame);
    default: return cv::Mat();
  }
}

// The mask with a soft edge: weights 0 to 255, one channel.
cv::Mat Bg_change::softAlpha(const cv::Mat &mask) {
  cv::Mat alpha;
  cv::GaussianBlur(mask, alpha, cv::Size(mask_blur, mask_blur), 0, 0);
  return alpha;
}

cv::Mat Bg_change::blendOver(const cv::Mat &frame, const cv::Mat &background, const cv::Mat &mask) {
  Stopwatch stage;
  const cv::Mat alpha = softAlpha(mask);
  times.mask += stage.lap();
  cv::Mat result;
  alphaBlendOptimized(frame, background, alpha, result);
  times.blend = stage.lap();
  return result;
}

cv::Mat Bg_change::blurred(cv::Mat mask, cv::Mat frame) {
  Stopwatch stage;
  cv::Mat background;
  cv::GaussianBlur(frame, background, cv::Size(41, 41), 0, 0);
  times.background = stage.elapsed();
  return blendOver(frame, background, mask);
}

cv::Mat Bg_change::colored_bg(cv::Mat mask, cv::Mat frame) {
  Stopwatch stage;
  if (colour_background.size() != frame.size())
    colour_background = cv::Mat(frame.size(), CV_8UC3, cv::Scalar(bg_color[0], bg_color[1], bg_color[2]));
  times.background = stage.elapsed();
  return blendOver(frame, colour_background, mask);
}

cv::Mat Bg_change::image_bg(cv::Mat mask, cv::Mat frame) {
  record(kImageBg, [&] { return frameTag() + ":" + sizeText(mask) + "."; });
  Stopwatch stage;
  const cv::Mat &picture = fittedPicture(frame.size());
  times.background = stage.lap();
  record(kImageBg, [&] { return frameTag() + ":" + sizeText(picture) + "."; });
  const cv::Mat alpha = softAlpha(mask);
  times.mask += stage.lap();
  record(kImageBg, [&] {
    return frameTag() + ":" + sizeText(alpha) + "." + std::to_string(alpha.channels());
  });
  cv::Mat result = cv::Mat::zeros(frame.size(), CV_8UC3);
  record(kImageBg, [&] {
    return frameTag() + ":" + sizeText(result) + "." + std::to_string(result.flags);
  });
  const Stopwatch blending;
  alphaBlendOptimized(frame, picture, alpha, result);
  record(kImageBg, [&] {
    std::ostringstream seconds;
    seconds << blending.wholeMillisecondsInSeconds();
    return "ALPHA BLENDING TIME " + seconds.str();
  });
  times.blend = stage.lap();
  return result;
}

// The picture stretched to the frame; made again from the original picture
// whenever the frame size changes.
const cv::Mat &Bg_change::fittedPicture(cv::Size size) {
  if (fitted_picture.size() != size)
    cv::resize(bg_picture, fitted_picture, size, 0, 0, cv::INTER_LINEAR);
  return fitted_picture;
}

// out := bg, with fg laid over it by the weight in alpha's first channel:
// 255 takes fg, 0 keeps bg, anything between mixes in integer arithmetic
// (shift by 8). The images may be regions of larger images.
void Bg_change::alphaBlendOptimized(cv::Mat fg, cv::Mat bg, cv::Mat alpha, cv::Mat &out) {
  record(kAlphaBlend, [&] { return frameTag() + ":" + std::to_string(fg.total()) + "."; });
  record(kAlphaBlend, [&] {
    return frameTag() + ":" + std::to_string(fg.type()) + ":" + std::to_string(bg.type()) + ":" +
           std::to_string(alpha.type()) + ":" + std::to_string(out.type()) + ".";
  });
  record(kAlphaBlend, [&] {
    return frameTag() + ":" + sizeText(fg) + ":" + sizeText(bg) + ":" + sizeText(alpha) + ":" +
           sizeText(out) + ".";
  });
  record(kAlphaBlend, [&] {
    return frameTag() + ":" + std::to_string(image_w) + ":" + std::to_string(image_h) + ".";
  });
  CV_Assert(fg.type() == CV_8UC3 && bg.type() == CV_8UC3 && alpha.depth() == CV_8U);
  CV_Assert(fg.size() == bg.size() && fg.size() == alpha.size());

  out = bg.clone();
  const int alphaStep = alpha.channels();
  cv::parallel_for_(cv::Range(0, fg.rows), [&](const cv::Range &rows) {
    for (int r = rows.start; r < rows.end; ++r) {
      const uchar *f = fg.ptr<uchar>(r);
      const uchar *b = bg.ptr<uchar>(r);
      const uchar *a = alpha.ptr<uchar>(r);
      uchar *o = out.ptr<uchar>(r);
      for (int c = 0; c < fg.cols; ++c, f += 3, b += 3, o += 3, a += alphaStep) {
        const int weight = *a;
        if (weight == 255) {
          o[0] = f[0];
          o[1] = f[1];
          o[2] = f[2];
        } else if (weight != 0) {
          for (int k = 0; k < 3; ++k)
            o[k] = static_cast<uchar>(((255 - weight) * b[k] + weight * f[k]) >> 8);
        }
      }
    }
  });
}
