#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes frozen TensorFlow graphs (a GraphDef in the protobuf wire format)
// with the few operations the segmentation library's test and benchmark
// networks are made of. Only the fields OpenCV's TensorFlow reader looks at
// are written.
class GraphWriter {
 public:
  // A float placeholder of NHWC shape [1, height, width, channels].
  void placeholder(const std::string &name, int height, int width, int channels);

  // Float constant in TensorFlow's layout (row-major over dims).
  void floatConst(const std::string &name, const std::vector<int64_t> &dims,
                  const std::vector<float> &values);
  void intConst(const std::string &name, const std::vector<int32_t> &values);

  // Convolution with HWIO weights [k, k, in, out], SAME padding, NHWC.
  void conv2d(const std::string &name, const std::string &input, const std::string &weights,
              int stride);
  // Depthwise convolution with weights [k, k, channels, 1].
  void depthwiseConv2d(const std::string &name, const std::string &input,
                       const std::string &weights, int stride);
  void biasAdd(const std::string &name, const std::string &input, const std::string &bias);
  void relu(const std::string &name, const std::string &input);
  // Bilinear resize to the size held by an int32 constant [height, width].
  void resizeBilinear(const std::string &name, const std::string &input, const std::string &size);

  // The serialised GraphDef.
  std::string serialise() const;

 private:
  std::vector<std::string> nodes_;
};
