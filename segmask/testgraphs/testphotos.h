#pragma once

#include <opencv2/core.hpp>

// Drawn camera photographs of a person for the tests and benchmarks of the
// person models: a figure seen from the waist up in front of a room.
namespace testphotos {

struct Photo {
  cv::Mat rgb;         // 640x480, RGB
  cv::Mat silhouette;  // where the person was drawn, 0 or 255
};

// The number of different photographs.
constexpr int kCount = 3;

// Photograph 0 to kCount - 1: a plain wall; a window and a bookshelf with the
// person off centre; a dark textured room with the person close up.
Photo photo(int which);

}  // namespace testphotos
