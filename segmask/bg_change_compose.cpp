#include "segmask/bg_change.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

#include <opencv2/imgproc.hpp>

#include "segmask/areashrink_p.h"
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

// End of the run of pixels from `begin` whose weight equals a[begin]; the
// weights lie `step` bytes apart. Single-channel weights are compared eight
// at a time.
int runEnd(const uchar *a, int step, int begin, int count) {
  const uchar weight = a[static_cast<size_t>(begin) * step];
  int end = begin + 1;
  if (step == 1) {
    const uint64_t same = weight * UINT64_C(0x0101010101010101);
    for (uint64_t eight; end + 8 <= count; end += 8) {
      std::memcpy(&eight, a + end, sizeof eight);
      if (eight != same) break;
    }
  }
  while (end < count && a[static_cast<size_t>(end) * step] == weight) ++end;
  return end;
}

// One row of alphaBlendOptimized: pixels of three bytes, weights `step`
// bytes apart.
void blendRow(const uchar *fg, const uchar *bg, const uchar *a, int step, int count, uchar *out) {
  for (int c = 0; c < count;) {
    const int weight = a[static_cast<size_t>(c) * step];
    if (weight == 0 || weight == 255) {
      const int end = runEnd(a, step, c, count);
      std::memcpy(out + 3 * c, (weight == 0 ? bg : fg) + 3 * c, 3 * static_cast<size_t>(end - c));
      c = end;
      continue;
    }
    for (int k = 3 * c; k < 3 * c + 3; ++k)
      out[k] = static_cast<uchar>(((255 - weight) * bg[k] + weight * fg[k]) >> 8);
    ++c;
  }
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
const cv::Mat &Bg_change::softAlpha(const cv::Mat &mask) {
  cv::GaussianBlur(mask, alpha, cv::Size(mask_blur, mask_blur), 0, 0);
  return alpha;
}

cv::Mat Bg_change::blendOver(const cv::Mat &frame, const cv::Mat &background, const cv::Mat &mask) {
  Stopwatch stage;
  softAlpha(mask);
  times.mask += stage.lap();
  alphaBlendOptimized(frame, background, alpha, composite);
  times.blend = stage.lap();
  return composite;
}

cv::Mat Bg_change::blurred(cv::Mat mask, cv::Mat frame) {
  Stopwatch stage;
  const cv::Mat &background = blurredFrame(frame);
  times.background = stage.elapsed();
  return blendOver(frame, background, mask);
}

// The frame under a Gaussian blur of 41 x 41 pixels (sigma 6.5). At that
// radius blurring a quarter-size copy and scaling it back looks the same and
// takes a seventh of the time: the copy's sigma is cut by the spread its
// averaging and the bilinear enlargement add ((s² - 1) / 12 and (s² - 1) / 6
// for a scale s), and reflecting at the copy's edge mirrors the frame about
// its edge, as the full-size blur does within half a pixel. Small frames are
// blurred as they are.
const cv::Mat &Bg_change::blurredFrame(const cv::Mat &frame) {
  constexpr int kKernel = 41;
  constexpr double kSigma = 0.3 * ((kKernel - 1) * 0.5 - 1) + 0.8;  // as OpenCV derives it
  constexpr int kFactor = 4;
  constexpr int kSmallest = 64;  // frames with a shorter side are blurred at full size
  if (frame.rows < kSmallest || frame.cols < kSmallest) {
    cv::GaussianBlur(frame, blurred_frame, cv::Size(kKernel, kKernel), 0, 0);
    return blurred_frame;
  }
  const cv::Size small(cvRound(frame.cols / double(kFactor)), cvRound(frame.rows / double(kFactor)));
  const auto sigmaAt = [&](double scale) {
    return std::sqrt(kSigma * kSigma - (scale * scale - 1) / 4) / scale;
  };
  const double sigmaX = sigmaAt(double(frame.cols) / small.width);
  const double sigmaY = sigmaAt(double(frame.rows) / small.height);
  const auto side = [](double sigma) { return 2 * static_cast<int>(std::ceil(3 * sigma)) + 1; };
  (*shrink)(frame, small_frame, small);
  cv::GaussianBlur(small_frame, small_blurred, cv::Size(side(sigmaX), side(sigmaY)), sigmaX, sigmaY,
                   cv::BORDER_REFLECT);
  cv::resize(small_blurred, blurred_frame, frame.size(), 0, 0, cv::INTER_LINEAR);
  return blurred_frame;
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
  softAlpha(mask);
  times.mask += stage.lap();
  record(kImageBg, [&] {
    return frameTag() + ":" + sizeText(alpha) + "." + std::to_string(alpha.channels());
  });
  composite.create(frame.size(), CV_8UC3);
  record(kImageBg, [&] {
    return frameTag() + ":" + sizeText(composite) + "." + std::to_string(composite.flags);
  });
  const Stopwatch blending;
  alphaBlendOptimized(frame, picture, alpha, composite);
  record(kImageBg, [&] {
    std::ostringstream seconds;
    seconds << blending.wholeMillisecondsInSeconds();
    return "ALPHA BLENDING TIME " + seconds.str();
  });
  times.blend = stage.lap();
  return composite;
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
// (shift by 8). Runs of 255 or 0, most of a frame, are copied whole, so each
// pixel is read once and written once. `out` is made (or kept) at fg's size
// and must not share pixels with the inputs. The images may be regions of
// larger images.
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

  out.create(fg.size(), CV_8UC3);
  const int alphaStep = alpha.channels();
  cv::parallel_for_(cv::Range(0, fg.rows), [&](const cv::Range &rows) {
    for (int r = rows.start; r < rows.end; ++r)
      blendRow(fg.ptr<uchar>(r), bg.ptr<uchar>(r), alpha.ptr<uchar>(r), alphaStep, fg.cols,
               out.ptr<uchar>(r));
  });
}
