#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include <opencv2/core.hpp>

// Helpers of the segmentation library's tests. The networks come from
// segmask/testgraphs: "bright" ones take pixels brighter than mid-grey
// (mean of the three channels above 127.5) as the person.
namespace SegmaskTesting {

// Path of a generated network, e.g. graph("bright_97x161.pb").
std::string graph(const std::string &name);

// The default network size of the "bright_97x161.pb" graph.
constexpr int kNetWidth = 161;
constexpr int kNetHeight = 97;

// A BGR frame whose background is a dark pattern and whose `person`
// rectangle is bright (both never classified otherwise).
cv::Mat personFrame(cv::Size size, cv::Rect person);
// A BGR picture with a colour gradient.
cv::Mat gradientPicture(cv::Size size);

// Number of pixels where the two images differ in any channel.
int differingPixels(const cv::Mat &a, const cv::Mat &b);
// The largest difference of any channel of any pixel.
double largestDifference(const cv::Mat &a, const cv::Mat &b);

// Redirects std::cout while it lives.
class StdoutCapture {
 public:
  StdoutCapture() : old_(std::cout.rdbuf(text_.rdbuf())) {}
  ~StdoutCapture() { std::cout.rdbuf(old_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf *old_;
};

}  // namespace SegmaskTesting
