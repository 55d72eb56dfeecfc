#pragma once

#include <string>

#include "tflitemodel.h"

// Turns a person-segmentation model (one RGB input in [0, 1] at the model's
// own size, one person-probability plane out) into a frozen TensorFlow graph
// with the interface the segmentation library reads:
//   - input: a float placeholder "input" [1, height, width, 3] in [-1, 1];
//     the graph resizes it to the model's own input size and range;
//   - output: "ResizeBilinear_1", [1, height, width, 2], the background score
//     (1 - p) and the person score p at the input size.
// Only operations OpenCV's TensorFlow importer reads are written; the
// transposed convolution of the model becomes Conv2DBackpropInput + BiasAdd.
// Throws std::runtime_error for an operator or a form it cannot express.
std::string convertToGraph(const tflite::Model &model, int height, int width);
