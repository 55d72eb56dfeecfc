#pragma once

#include <vector>

#include "tflitemodel.h"

// A plain reference interpreter of the TensorFlow Lite operators the person
// models use, written from the operators' definitions as straight loops over
// NHWC float tensors (batch 1). Slow, and independent of OpenCV: the tests
// compare the converted graphs against it.
namespace tflitereference {

struct Tensor {
  std::vector<int> shape;  // NHWC
  std::vector<float> values;
};

// Runs the model on one input tensor and returns its first output. Throws
// std::runtime_error for an operator it does not know.
Tensor run(const tflite::Model &model, const Tensor &input);

// Bilinear resize (no corner alignment) as the models' resize operator does it.
Tensor resizeBilinear(const Tensor &in, int height, int width, bool halfPixelCenters);

}  // namespace tflitereference
