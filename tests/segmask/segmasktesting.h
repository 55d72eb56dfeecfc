#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <opencv2/core.hpp>

#include "segmask/bg_change.h"

// Helpers of the segmentation library's tests. The networks come from
// segmask/testgraphs: "bright" ones take pixels brighter than mid-grey
// (mean of the three channels above 127.5) as the person.
namespace SegmaskTesting {

// Path of a generated network, e.g. graph("bright_97x161.pb").
std::string graph(const std::string &name);

// The default network size of the "bright_97x161.pb" graph.
constexpr int kNetWidth = 161;
constexpr int kNetHeight = 97;

// The colour (red, green, blue) and the picture size of the objects that
// makeObject() makes; the picture is gradientPicture(kPictureSize), of
// another aspect ratio than the frames.
constexpr unsigned char kColourRgb[3] = {10, 200, 30};
const cv::Size kPictureSize(200, 90);

// An object with the background `kind` ("blur", "colour" or "picture") for
// frames of `frame` size in `format`, with the network size of the 97 x 161
// graphs.
std::unique_ptr<Bg_change> makeObject(const std::string &kind, cv::Size frame, const std::string &format = "BGRA",
                                      const std::string &model = graph("bright_97x161.pb"));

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
