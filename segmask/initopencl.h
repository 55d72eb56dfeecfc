#pragma once

#include <string>

#include <opencv2/dnn.hpp>

#include "segmask/segmaskexport.h"

// One-time warm-up of the OpenCL path: the constructor loads the network at
// `model_path` with OpenCL requested, runs one 640 x 360 frame at the
// default network size (161 x 97) and prints the time it took on standard
// output. A network that cannot be loaded leaves as cv::Exception.
class SEGMASK_EXPORT InitOpenCL {
 public:
  explicit InitOpenCL(std::string model_path);

 private:
  cv::dnn::Net net;
};
