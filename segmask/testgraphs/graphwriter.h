#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes frozen TensorFlow graphs (a GraphDef in the protobuf wire format)
// with the few operations the segmentation networks are made of: the test
// and benchmark networks and the converted person models. Only the fields
// OpenCV's TensorFlow reader looks at are written. Tensors are NHWC.
class GraphWriter {
 public:
  // A float placeholder of NHWC shape [1, height, width, channels].
  void placeholder(const std::string &name, int height, int width, int channels);

  // Float constant in TensorFlow's layout (row-major over dims; no dims for
  // a scalar).
  void floatConst(const std::string &name, const std::vector<int64_t> &dims,
                  const std::vector<float> &values);
  void intConst(const std::string &name, const std::vector<int32_t> &values);

  // Convolution with HWIO weights [k, k, in, out]; padding "SAME" or "VALID".
  void conv2d(const std::string &name, const std::string &input, const std::string &weights,
              int stride, const std::string &padding = "SAME");
  // Depthwise convolution with weights [k, k, channels, 1].
  void depthwiseConv2d(const std::string &name, const std::string &input,
                       const std::string &weights, int stride, const std::string &padding = "SAME");
  // Transposed convolution with weights [k, k, out, in] to the NHWC output
  // shape held by an int32 constant of four values.
  void conv2dTranspose(const std::string &name, const std::string &input, const std::string &weights,
                       const std::string &outputShape, int stride, const std::string &padding);
  void biasAdd(const std::string &name, const std::string &input, const std::string &bias);
  void relu(const std::string &name, const std::string &input);
  void relu6(const std::string &name, const std::string &input);
  void sigmoid(const std::string &name, const std::string &input);
  // Element-wise sum and product; a constant or a [1, 1, 1, C] operand is
  // broadcast.
  void add(const std::string &name, const std::string &a, const std::string &b);
  void mul(const std::string &name, const std::string &a, const std::string &b);
  // Average over windows of height x width.
  void avgPool(const std::string &name, const std::string &input, int height, int width, int stride,
               const std::string &padding);
  // Bilinear resize to the size held by an int32 constant [height, width];
  // with half-pixel centres the samples sit at pixel centres.
  void resizeBilinear(const std::string &name, const std::string &input, const std::string &size,
                      bool halfPixelCenters = false);

  // The serialised GraphDef.
  std::string serialise() const;

 private:
  void unary(const std::string &op, const std::string &name, const std::string &input);
  void binary(const std::string &op, const std::string &name, const std::string &a, const std::string &b);

  std::vector<std::string> nodes_;
};
