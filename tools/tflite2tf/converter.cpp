/*
 * Translates a parsed TensorFlow Lite model, one operator after another, into nodes collected in a
 * GraphWriter and serialised at the end. Converter::run drives it: the input stage registers a
 * node name for the model's input tensor, convert hands operators to small writers, and the score
 * stage reads the output tensor's name. Tensor indices tie the steps together: names_ maps
 * computed tensors to node names, constants_ maps constant tensors to float values. Writers look
 * up their inputs there and register their output, so operators must come in execution order.
 */
#include "converter.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "testgraphs/graphwriter.h"

namespace {

using tflite::Model;
using tflite::Operator;
using tflite::Tensor;

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error("conversion: " + what); }

// The custom operator of the models: a transposed convolution with a bias,
// whose options are three 32-bit integers (padding 1 same / 2 valid, stride
// across, stride down).
const char kTransposeConvBias[] = "Convolution2DTransposeBias";

class Converter {
 public:
  Converter(const Model &model, int height, int width) : model_(model), height_(height), width_(width) {}

  // The order matters: operators look up the name writeInput registers, and writeScores looks up
  // the name left by the operator that made the output. Names and nodes pile up in the members, so
  // an object serves for one run.
  std::string run() {
    if (model_.inputs.size() != 1 || model_.outputs.size() != 1) fail("the model must have one input and one output");
    writeInput();
    for (const Operator &op : model_.operators) convert(op);
    writeScores();
    return graph_.serialise();
  }

 private:
  const Tensor &tensor(int index) const { return model_.tensors.at(static_cast<size_t>(index)); }

  // Constants live in constants_ and get no node name, so an operator that takes one as an
  // ordinary graph input ends in this failure too.
  const std::string &nameOf(int index) const {
    const auto found = names_.find(index);
    if (found == names_.end()) fail("tensor '" + tensor(index).name + "' is used before it is made");
    return found->second;
  }

  // A node name for a tensor the graph computes, unique in the graph.
  std::string newName(int index) {
    std::string name = "model/";
    for (char c : tensor(index).name)
      name += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/') ? c : '_';
    // Replacing characters can make two names equal: "a:0" and "a_0" both give "model/a_0", and if
    // the second is tensor 7 it becomes "model/a_0_7".
    if (!used_.insert(name).second) name += "_" + std::to_string(index);
    used_.insert(name);
    return names_[index] = name;
  }

  // The values of a constant tensor, through a dequantisation if there is one.
  const std::vector<float> &constant(int index) const {
    const auto found = constants_.find(index);
    if (found == constants_.end()) fail("tensor '" + tensor(index).name + "' must be a constant");
    return found->second;
  }

  static std::vector<int> shape4(const Tensor &t) {
    if (t.shape.size() != 4) fail("tensor '" + t.name + "' is not four-dimensional");
    return t.shape;
  }

  // Position of an axis named O, H, W or I in the [O, H, W, I] weights layout.
  static int axis(char name) { return name == 'O' ? 0 : name == 'H' ? 1 : name == 'W' ? 2 : 3; }

  // Reorders [O, H, W, I] weights into the given order of those axes.
  static std::vector<float> reorder(const std::vector<float> &w, const std::vector<int> &ohwi, const char *order) {
    const int dims[4] = {ohwi[0], ohwi[1], ohwi[2], ohwi[3]};
    if (w.size() != static_cast<size_t>(dims[0]) * dims[1] * dims[2] * dims[3]) fail("weights of the wrong size");
    int target[4];
    // target[i] is the source axis that lands in place i; "HWIO" gives {1, 2, 3, 0}.
    for (int i = 0; i < 4; ++i) target[i] = axis(order[i]);
    std::vector<float> out(w.size());
    int idx[4];
    size_t src = 0;
    for (idx[0] = 0; idx[0] < dims[0]; ++idx[0])
      for (idx[1] = 0; idx[1] < dims[1]; ++idx[1])
        for (idx[2] = 0; idx[2] < dims[2]; ++idx[2])
          for (idx[3] = 0; idx[3] < dims[3]; ++idx[3], ++src) {
            // Row-major position in the new order. For sizes O=8, H=3, W=3, I=16 and order HWIO,
            // the element o=2, h=1, w=0, i=5 moves from 341 to ((1*3+0)*16+5)*8+2 = 426.
            size_t dst = 0;
            for (int i = 0; i < 4; ++i)
              dst = dst * static_cast<size_t>(dims[target[i]]) + static_cast<size_t>(idx[target[i]]);
            out[dst] = w[src];
          }
    return out;
  }

  // The shape that goes with reorder's result, so both must be given the same order string: [8, 3,
  // 3, 16] with "HWIO" gives [3, 3, 16, 8].
  static std::vector<int64_t> dims(const std::vector<int> &shape, const char *order) {
    std::vector<int64_t> out;
    for (const char *c = order; *c; ++c) out.push_back(shape[axis(*c)]);
    return out;
  }

  static std::string padding(int tflitePadding) {
    if (tflitePadding == tflite::kSame) return "SAME";
    if (tflitePadding == tflite::kValid) return "VALID";
    fail("unknown padding " + std::to_string(tflitePadding));
  }

  static int stride(int across, int down) {
    if (across != down || across < 1) fail("only equal strides are supported");
    return across;
  }

  void writeInput() {
    const std::vector<int> in = shape4(tensor(model_.inputs[0]));
    if (in[0] != 1 || in[3] != 3) fail("the model input must be one RGB image");
    graph_.placeholder("input", height_, width_, 3);
    graph_.intConst("input/size", {in[1], in[2]});
    graph_.resizeBilinear("input/resized", "input", "input/size", true);
    // [-1, 1] to the model's [0, 1]
    graph_.floatConst("input/half", {}, {0.5f});
    // x * 0.5 + 0.5 takes -1 to 0, 0 to 0.5 and 1 to 1, so one constant serves as both factor and
    // offset.
    graph_.mul("input/scaled", "input/resized", "input/half");
    graph_.add("input/model_range", "input/scaled", "input/half");
    names_[model_.inputs[0]] = "input/model_range";
    used_.insert("input/model_range");
  }

  // The person probability p becomes the planes (1 - p, p) by a 1x1
  // convolution, resized to the input size.
  void writeScores() {
    const int out = model_.outputs[0];
    if (shape4(tensor(out))[3] != 1) fail("the model output must be one probability plane");
    // Two filters over one channel: p = 0.8 gives (-0.8, 0.8), and the biases (1, 0) turn that
    // into (0.2, 0.8).
    graph_.floatConst("scores/weights", {1, 1, 1, 2}, {-1.0f, 1.0f});
    graph_.conv2d("scores/Conv2D", nameOf(out), "scores/weights", 1);
    graph_.floatConst("scores/biases", {2}, {1.0f, 0.0f});
    graph_.biasAdd("scores/BiasAdd", "scores/Conv2D", "scores/biases");
    graph_.intConst("ResizeBilinear_1/size", {height_, width_});
    graph_.resizeBilinear("ResizeBilinear_1", "scores/BiasAdd", "ResizeBilinear_1/size", true);
  }

  // Bias and fused activation after a convolution, the last node named as
  // the operator's output.
  void finish(const Operator &op, const std::string &name, const std::string &convolved, int activation) {
    // Later operators find the result under name, so the last node must carry it: the bias
    // addition when there is no activation, else the activation, with the sum kept under
    // name/BiasAdd.
    const std::string biased = activation == tflite::kNone ? name : name + "/BiasAdd";
    // TensorFlow Lite stores an omitted optional input as -1, which is why a negative index counts
    // as no bias.
    if (op.inputs.size() < 3 || op.inputs[2] < 0) fail("convolutions without a bias are not supported");
    const std::vector<float> &bias = constant(op.inputs[2]);
    graph_.floatConst(name + "/biases", {static_cast<int64_t>(bias.size())}, bias);
    graph_.biasAdd(biased, convolved, name + "/biases");
    activate(name, biased, activation);
  }

  // Without an activation nothing is written, so the caller must already have given name to the
  // node before it, as finish and elementwise do.
  void activate(const std::string &name, const std::string &input, int activation) {
    if (activation == tflite::kNone) return;
    if (activation == tflite::kActRelu) graph_.relu(name, input);
    else if (activation == tflite::kActRelu6) graph_.relu6(name, input);
    else fail("unsupported fused activation " + std::to_string(activation));
  }

  void conv2d(const Operator &op) {
    // options: padding, stride_w, stride_h, activation, dilation_w, dilation_h
    if (op.option(4) > 1 || op.option(5) > 1) fail("dilated convolutions are not supported");
    const std::vector<int> w = shape4(tensor(op.inputs[1]));
    const std::string name = newName(op.outputs[0]);
    graph_.floatConst(name + "/weights", dims(w, "HWIO"), reorder(constant(op.inputs[1]), w, "HWIO"));
    graph_.conv2d(name + "/Conv2D", nameOf(op.inputs[0]), name + "/weights", stride(op.option(1), op.option(2)),
                  padding(op.option(0)));
    finish(op, name, name + "/Conv2D", op.option(3));
  }

  void depthwise(const Operator &op) {
    // options: padding, stride_w, stride_h, depth_multiplier, activation, dilation_w, dilation_h
    if (op.option(3) > 1) fail("depth multipliers are not supported");
    // Absent options read as 0, so 0 and 1 both pass as no dilation.
    if (op.option(5) > 1 || op.option(6) > 1) fail("dilated convolutions are not supported");
    const std::vector<int> w = shape4(tensor(op.inputs[1]));  // [1, H, W, C]: the same order as [H, W, C, 1]
    const std::string name = newName(op.outputs[0]);
    // Moving an axis of length 1 leaves the row-major order alone: element (h, w, c) is at (h*W +
    // w)*C + c in both shapes, so the values go in without reorder.
    graph_.floatConst(name + "/weights", {w[1], w[2], w[3], 1}, constant(op.inputs[1]));
    graph_.depthwiseConv2d(name + "/depthwise", nameOf(op.inputs[0]), name + "/weights",
                           stride(op.option(1), op.option(2)), padding(op.option(0)));
    finish(op, name, name + "/depthwise", op.option(4));
  }

  void transposeConv(const Operator &op) {
    if (op.customOptions.size() < 12) fail("transposed convolution without options");
    int32_t options[3];
    std::memcpy(options, op.customOptions.data(), sizeof options);
    const std::string pad = options[0] == 1 ? "SAME" : options[0] == 2 ? "VALID" : "";
    if (pad.empty()) fail("transposed convolution with unknown padding");
    const std::vector<int> w = shape4(tensor(op.inputs[1]));
    const std::vector<int> out = shape4(tensor(op.outputs[0]));
    const std::string name = newName(op.outputs[0]);
    // The transposed convolution's filter has the output channels before the input channels, hence
    // HWOI rather than the HWIO of conv2d.
    graph_.floatConst(name + "/weights", dims(w, "HWOI"), reorder(constant(op.inputs[1]), w, "HWOI"));
    // The size is given explicitly because stride and padding do not settle it: with SAME padding
    // and stride 2, outputs of 7 and 8 rows both correspond to 4 input rows.
    graph_.intConst(name + "/output_shape", {out[0], out[1], out[2], out[3]});
    graph_.conv2dTranspose(name + "/conv2d_transpose", nameOf(op.inputs[0]), name + "/weights",
                           name + "/output_shape", stride(options[1], options[2]), pad);
    finish(op, name, name + "/conv2d_transpose", tflite::kNone);
  }

  // x * relu6(x + 3) / 6
  void hardSwish(const Operator &op) {
    const std::string x = nameOf(op.inputs[0]);
    const std::string name = newName(op.outputs[0]);
    graph_.floatConst(name + "/three", {}, {3.0f});
    graph_.add(name + "/shifted", x, name + "/three");
    graph_.relu6(name + "/Relu6", name + "/shifted");
    graph_.floatConst(name + "/sixth", {}, {1.0f / 6.0f});
    // The division is done as a multiplication by 1/6. For x = 1 the gate is 4/6 and the result
    // about 0.667; from x = 3 up the gate is about 1 and x passes through; at -3 and below it is
    // 0.
    graph_.mul(name + "/gate", name + "/Relu6", name + "/sixth");
    graph_.mul(name, x, name + "/gate");
  }

  // The mean over height and width, kept as a 1x1 plane.
  void mean(const Operator &op) {
    const std::vector<float> &axes = constant(op.inputs[1]);
    // The axes are floats because constant() converts int32 data. The comparison is exact and
    // ordered, so {2, 1} is refused. Option 0 is the keep-dimensions flag; 0 would drop the two
    // axes, which a pooling node cannot do.
    if (axes != std::vector<float>{1.0f, 2.0f} || op.option(0) == 0) fail("only the spatial mean is supported");
    const std::vector<int> in = shape4(tensor(op.inputs[0]));
    // A window as large as the plane, without padding, fits in one place only, so a 7x7 input
    // yields one averaged value per channel.
    graph_.avgPool(newName(op.outputs[0]), nameOf(op.inputs[0]), in[1], in[2], 1, "VALID");
  }

  void averagePool(const Operator &op) {
    // options: padding, stride_w, stride_h, filter_width, filter_height, activation
    if (op.option(5) != tflite::kNone) fail("pooling with an activation is not supported");
    if (op.option(3) != op.option(4)) fail("only square pooling windows are supported");
    graph_.avgPool(newName(op.outputs[0]), nameOf(op.inputs[0]), op.option(4), op.option(3),
                   stride(op.option(1), op.option(2)), padding(op.option(0)));
  }

  void elementwise(const Operator &op) {
    const std::string a = nameOf(op.inputs[0]);
    const std::string b = nameOf(op.inputs[1]);
    const std::string name = newName(op.outputs[0]);
    const int activation = op.option(0);
    // Same naming rule as in finish: the bare name goes to the last node written.
    const std::string combined = activation == tflite::kNone ? name : name + "/combined";
    if (op.builtin == tflite::kAdd) graph_.add(combined, a, b);
    else graph_.mul(combined, a, b);
    activate(name, combined, activation);
  }

  void resize(const Operator &op) {
    // options: new_height, new_width (unused), align_corners, half_pixel_centers
    if (op.option(2)) fail("corner-aligned resizing is not supported");
    const std::vector<float> &size = constant(op.inputs[1]);
    if (size.size() != 2) fail("a resize needs a height and a width");
    const std::string name = newName(op.outputs[0]);
    graph_.intConst(name + "/size", {static_cast<int32_t>(size[0]), static_cast<int32_t>(size[1])});
    graph_.resizeBilinear(name, nameOf(op.inputs[0]), name + "/size", op.option(3) != 0);
  }

  void convert(const Operator &op) {
    // Constants are decoded on first use and kept by tensor index, so weights shared by several
    // operators are decoded once. Negative indices mark omitted inputs and are skipped.
    for (int in : op.inputs)
      if (in >= 0 && tensor(in).isConstant() && !constants_.count(in)) constants_[in] = tensor(in).values();
    switch (op.builtin) {
      // No node is written: the values move to the output's index, so float16 weights behind a
      // Dequantize look like plain constants to the operator that uses them. A computed input
      // fails in constant().
      case tflite::kDequantize: constants_[op.outputs[0]] = constant(op.inputs[0]); return;
      case tflite::kConv2d: return conv2d(op);
      case tflite::kDepthwiseConv2d: return depthwise(op);
      case tflite::kHardSwish: return hardSwish(op);
      case tflite::kRelu: return graph_.relu(newName(op.outputs[0]), nameOf(op.inputs[0]));
      case tflite::kRelu6: return graph_.relu6(newName(op.outputs[0]), nameOf(op.inputs[0]));
      case tflite::kLogistic: return graph_.sigmoid(newName(op.outputs[0]), nameOf(op.inputs[0]));
      case tflite::kMean: return mean(op);
      case tflite::kAveragePool2d: return averagePool(op);
      case tflite::kAdd:
      case tflite::kMul: return elementwise(op);
      case tflite::kResizeBilinear: return resize(op);
      case tflite::kCustom:
        if (op.custom == kTransposeConvBias) return transposeConv(op);
        break;
      default: break;
    }
    fail("unsupported operator " + op.typeName());
  }

  // Held by reference, so the model must outlive the converter.
  const Model &model_;
  const int height_;
  const int width_;
  GraphWriter graph_;
  std::map<int, std::string> names_;
  std::set<std::string> used_;
  // Decoded values by tensor index, with the outputs of Dequantize operators entered as well.
  std::map<int, std::vector<float>> constants_;
};

}  // namespace

std::string convertToGraph(const tflite::Model &model, int height, int width) {
  // main parses the sizes with atoi, which returns 0 for text that is not a number, so such
  // arguments are refused here.
  if (height < 1 || width < 1) fail("the input size must be positive");
  return Converter(model, height, width).run();
}
