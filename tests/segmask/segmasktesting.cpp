/*
 * Builds the objects under test, makes synthetic images for them and compares results pixel by
 * pixel. The images are computed from coordinates alone, so a test can regenerate a picture or
 * frame anywhere and get identical pixels.
 */
#include "segmasktesting.h"

namespace SegmaskTesting {

std::string graph(const std::string &name) { return std::string(SEGMASK_TEST_GRAPHS) + "/" + name; }

std::unique_ptr<Bg_change> makeObject(const std::string &kind, cv::Size frame, const std::string &format,
                                      const std::string &model) {
  std::unique_ptr<Bg_change> bg;
  if (kind == "blur")
    bg = std::make_unique<Bg_change>(model, frame.height, frame.width, format, false);
  else if (kind == "colour")
    bg = std::make_unique<Bg_change>(model, cv::Vec<unsigned char, 3>(kColourRgb), frame.height, frame.width,
                                     format, false);
  else
    bg = std::make_unique<Bg_change>(model, gradientPicture(kPictureSize), frame.height, frame.width, format,
                                     false);
  // The constructors take no network size and change() throws until both are set. A test with
  // another graph overwrites them.
  bg->image_w = kNetWidth;
  bg->image_h = kNetHeight;
  return bg;
}

cv::Mat personFrame(cv::Size size, cv::Rect person) {
  cv::Mat frame(size, CV_8UC3);
  // The channels stay at or below 89, 89 and 99, a mean under 93; the rectangle's mean is 225, so
  // both are far from 127.5.
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      frame.at<cv::Vec3b>(y, x) = cv::Vec3b((x * 3) % 90, (y * 5) % 90, ((x + y) * 7) % 90 + 10);
  frame(person & cv::Rect(cv::Point(), size)).setTo(cv::Scalar(200, 225, 250));
  return frame;
}

cv::Mat gradientPicture(cv::Size size) {
  cv::Mat picture(size, CV_8UC3);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      picture.at<cv::Vec3b>(y, x) =
          cv::Vec3b(x * 255 / size.width, y * 255 / size.height, 255 - x * 255 / size.width);
  return picture;
}

int differingPixels(const cv::Mat &a, const cv::Mat &b) {
  CV_Assert(a.size() == b.size() && a.type() == b.type());
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  // One row per pixel and one column per channel, so a pixel differing in two channels counts
  // once. The row change needs continuous data, which the new diff has even when a and b are
  // regions.
  cv::Mat any = diff.reshape(1, static_cast<int>(diff.total())) ;
  cv::Mat perPixel;
  cv::reduce(any, perPixel, 1, cv::REDUCE_MAX);
  return cv::countNonZero(perPixel);
}

double largestDifference(const cv::Mat &a, const cv::Mat &b) {
  return cv::norm(a, b, cv::NORM_INF);
}

}  // namespace SegmaskTesting
