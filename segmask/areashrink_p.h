#pragma once

#include <vector>

#include <opencv2/core.hpp>

// Shrinks 8-bit three-channel images by averaging each target pixel's area
// of the source, with the weights and rounding of cv::INTER_AREA, in two
// separable passes that the compiler vectorises (cv::resize takes several
// times as long for scales that are not whole numbers). Growing along either
// axis is left to cv::resize. Keeps its tables and buffer between calls of
// the same sizes. Not thread-safe: one per pipeline.
class AreaShrink {
 public:
  // dst := src at `size`.
  void operator()(const cv::Mat &src, cv::Mat &dst, cv::Size size);
  // dst := src scaled by `scale` (at most 1) on both axes, sized and
  // weighted as cv::resize(src, dst, cv::Size(), scale, scale, INTER_AREA).
  void operator()(const cv::Mat &src, cv::Mat &dst, double scale);

 private:
  // The source pixels one target pixel covers, with their shares.
  struct Cell {
    int first;
    int count;
    int weights;  // index of the first share in Axis::shares
  };
  struct Axis {
    int from = 0;
    int to = 0;
    double scale = 0;
    std::vector<Cell> cells;
    std::vector<float> shares;
    void fit(int source, int target, double scale);
  };

  void shrink(const cv::Mat &src, cv::Mat &dst, cv::Size size, double scaleX, double scaleY);
  void sumRows(const cv::Mat &src, const Cell &cell);
  void sumColumns(const Cell *cells, int count, uchar *out) const;

  Axis rows_;
  Axis cols_;
  std::vector<float> rowSum_;  // one target row, all source columns
};
