/*
 * Shrinks an image by area averaging, one target row at a time. The public calls turn a size or a
 * factor into a source step per axis, and shrink() has rows_ and cols_ work out which source
 * pixels feed each target pixel and how strongly. For each target row, sumRows() must run before
 * sumColumns(), because both use the single buffer rowSum_.
 */
#include "segmask/areashrink_p.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int kChannels = 3;
// Overlaps thinner than this are left out, as cv::INTER_AREA does.
constexpr double kSliver = 1e-3;

}  // namespace

// Target pixel t covers [t * scale, (t + 1) * scale) of the source; each
// source pixel's share is its overlap divided by the covered width (cut
// short at the source's end).
void AreaShrink::Axis::fit(int source, int target, double sourcePerTarget) {
  // The scale belongs to the key because equal sizes can come with different steps: 10 pixels to 3
  // steps by 3.33 when a size is given, but by 3.03 when the factor 0.33 is.
  if (from == source && to == target && scale == sourcePerTarget) return;
  from = source;
  to = target;
  scale = sourcePerTarget;
  cells.clear();
  shares.clear();
  for (int t = 0; t < target; ++t) {
    const double begin = t * scale;
    const double end = std::min(begin + scale, static_cast<double>(source));
    const double width = end - begin;
    // The weights are kept as an index because shares may reallocate while it grows.
    Cell cell{-1, 0, static_cast<int>(shares.size())};
    // For 5 source pixels and 2 targets the step is 2.5: target 0 takes pixels 0 to 2 with shares
    // 0.4, 0.4, 0.2, and target 1 starts again at pixel 2 with 0.2, 0.4, 0.4.
    for (int s = static_cast<int>(std::floor(begin)); s < source && s < end; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (overlap <= kSliver) continue;
      if (cell.first < 0) cell.first = s;
      shares.push_back(static_cast<float>(overlap / width));
      ++cell.count;
    }
    cells.push_back(cell);
  }
}

void AreaShrink::operator()(const cv::Mat &src, cv::Mat &dst, cv::Size size) {
  CV_Assert(size.width > 0 && size.height > 0);
  if (size.width > src.cols || size.height > src.rows)
    cv::resize(src, dst, size, 0, 0, cv::INTER_AREA);
  else
    shrink(src, dst, size, static_cast<double>(src.cols) / size.width,
           static_cast<double>(src.rows) / size.height);
}

void AreaShrink::operator()(const cv::Mat &src, cv::Mat &dst, double scale) {
  // Rounding can leave the last cell partly outside the source: 11 pixels at 0.25 become 3 with
  // step 4, so the last cell covers 8 to 11 and fit() divides by 3, not 4.
  const cv::Size size(cv::saturate_cast<int>(src.cols * scale), cv::saturate_cast<int>(src.rows * scale));
  CV_Assert(size.width > 0 && size.height > 0);
  if (scale > 1)
    cv::resize(src, dst, cv::Size(), scale, scale, cv::INTER_AREA);
  else
    shrink(src, dst, size, 1 / scale, 1 / scale);
}

void AreaShrink::shrink(const cv::Mat &src, cv::Mat &dst, cv::Size size, double scaleX, double scaleY) {
  CV_Assert(src.type() == CV_8UC3);
  rows_.fit(src.rows, size.height, scaleY);
  cols_.fit(src.cols, size.width, scaleX);
  rowSum_.resize(static_cast<size_t>(src.cols) * kChannels);
  dst.create(size, CV_8UC3);
  for (int r = 0; r < size.height; ++r) {
    sumRows(src, rows_.cells[r]);
    sumColumns(cols_.cells.data(), size.width, dst.ptr<uchar>(r));
  }
}

// rowSum_ := the cell's source rows, weighted by their shares.
void AreaShrink::sumRows(const cv::Mat &src, const Cell &cell) {
  float *sum = rowSum_.data();
  const int n = static_cast<int>(rowSum_.size());
  const float *share = rows_.shares.data() + cell.weights;
  const uchar *row = src.ptr<uchar>(cell.first);
  // The first row assigns instead of adding, which clears the previous target row's sums; the cell
  // must therefore hold at least one source row.
  for (int i = 0; i < n; ++i) sum[i] = share[0] * row[i];
  for (int k = 1; k < cell.count; ++k) {
    row = src.ptr<uchar>(cell.first + k);
    const float w = share[k];
    for (int i = 0; i < n; ++i) sum[i] += w * row[i];
  }
}

// One target row from rowSum_: each cell's source columns, weighted.
void AreaShrink::sumColumns(const Cell *cells, int count, uchar *out) const {
  for (int t = 0; t < count; ++t, out += kChannels) {
    const Cell &cell = cells[t];
    const float *share = cols_.shares.data() + cell.weights;
    const float *pixel = rowSum_.data() + cell.first * kChannels;
    float c0 = 0, c1 = 0, c2 = 0;
    for (int k = 0; k < cell.count; ++k, pixel += kChannels) {
      c0 += share[k] * pixel[0];
      c1 += share[k] * pixel[1];
      c2 += share[k] * pixel[2];
    }
    // Rounds to the nearest integer and clamps to 0..255, so float error in the shares cannot wrap
    // a bright pixel round to black.
    out[0] = cv::saturate_cast<uchar>(c0);
    out[1] = cv::saturate_cast<uchar>(c1);
    out[2] = cv::saturate_cast<uchar>(c2);
  }
}
