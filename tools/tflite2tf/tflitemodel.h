#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A TensorFlow Lite model read from its flatbuffer file: the first subgraph's
// tensors (with the constant data they carry) and operators in execution
// order. Every offset is checked against the file, so a damaged file raises
// std::runtime_error instead of reading outside it.
namespace tflite {

// Operator numbers of the builtin operators this reader gives names to.
enum BuiltinOp {
  kAdd = 0,
  kAveragePool2d = 1,
  kConv2d = 3,
  kDepthwiseConv2d = 4,
  kDequantize = 6,
  kLogistic = 14,
  kMul = 18,
  kRelu = 19,
  kRelu6 = 21,
  kResizeBilinear = 23,
  kCustom = 32,
  kMean = 40,
  kHardSwish = 117,
};

enum TensorType { kFloat32 = 0, kFloat16 = 1, kInt32 = 2 };

// Padding and fused activation as the option tables store them.
enum Padding { kSame = 0, kValid = 1 };
enum Activation { kNone = 0, kActRelu = 1, kActRelu6 = 3 };

struct Tensor {
  std::string name;
  std::vector<int> shape;
  int type = kFloat32;
  std::vector<uint8_t> data;  // empty unless the tensor is a constant

  bool isConstant() const { return !data.empty(); }
  // The constant's values as floats (float32, float16 or int32 data).
  std::vector<float> values() const;
  size_t elementCount() const;
};

struct Operator {
  int builtin = -1;
  std::string custom;  // name of a custom operator, else empty
  std::vector<int> inputs;
  std::vector<int> outputs;
  std::vector<uint8_t> customOptions;
  // Scalar fields of the builtin options table, by field index; absent fields
  // read as 0, which is each field's default in the schema.
  std::vector<int32_t> options;

  int option(size_t field) const { return field < options.size() ? options[field] : 0; }
  std::string typeName() const;
};

struct Model {
  std::vector<Tensor> tensors;
  std::vector<Operator> operators;
  std::vector<int> inputs;
  std::vector<int> outputs;
};

// Reads a model file; throws std::runtime_error when it cannot be read or
// is not a TensorFlow Lite model.
Model readModel(const std::string &path);
Model parseModel(const std::vector<uint8_t> &bytes);

}  // namespace tflite
