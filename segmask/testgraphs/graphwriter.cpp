/*
 * Encodes a TensorFlow GraphDef by hand in the protobuf wire format. Message appends fields to a
 * byte string, the attribute helpers wrap values as AttrValue messages, and Node gathers one
 * NodeDef. The graph-building methods turn each node into finished bytes in nodes_, and
 * serialise() wraps these in call order. Nodes refer to each other by name alone; nothing here
 * checks that a name exists or that the number of values fits the dimensions.
 */
#include "graphwriter.h"

#include <cstring>
#include <utility>

namespace {

// TensorFlow's DataType numbers.
constexpr int kFloat = 1;
constexpr int kInt32 = 3;

// The low three bits of a field key, which tell a reader how to find the end of the field.
enum WireType { kVarint = 0, kLengthDelimited = 2, kFixed32 = 5 };

// One protobuf message being written field by field.
class Message {
 public:
  // The setters return the message itself so that calls chain; fields are stored in call order.
  Message &varint(int field, uint64_t value) {
    key(field, kVarint);
    putVarint(value);
    return *this;
  }
  Message &bytes(int field, const std::string &value) {
    key(field, kLengthDelimited);
    putVarint(value.size());
    data_ += value;
    return *this;
  }
  // A nested message is encoded like a string, as its length and then its bytes, so the child must
  // be complete before it is added.
  Message &message(int field, const Message &value) { return bytes(field, value.data_); }
  // The values share one key and one length: {1, 2, 2, 1} in field 3 becomes the bytes 1a 04 01 02
  // 02 01.
  Message &packedVarints(int field, const std::vector<int64_t> &values) {
    Message packed;
    for (int64_t v : values) packed.putVarint(static_cast<uint64_t>(v));
    return bytes(field, packed.data_);
  }
  const std::string &data() const { return data_; }

 private:
  // Field 8 holding a nested message gives 8 * 8 + 2 = 66, the single byte 42 hex; from field 16
  // on, a key takes two bytes.
  void key(int field, WireType type) { putVarint((static_cast<uint64_t>(field) << 3) | type); }
  // Writes seven bits a byte, lowest group first, with the top bit set while more follow: 300
  // becomes ac 02. Zero still writes one byte, and a negative int64 cast to uint64 takes ten.
  void putVarint(uint64_t value) {
    while (value >= 0x80) {
      data_ += static_cast<char>((value & 0x7f) | 0x80);
      value >>= 7;
    }
    data_ += static_cast<char>(value);
  }
  std::string data_;
};

// AttrValue fields.
Message typeAttr(int type) { return Message().varint(6, type); }
Message stringAttr(const std::string &s) { return Message().bytes(2, s); }
Message boolAttr(bool b) { return Message().varint(5, b ? 1 : 0); }
// AttrValue field 1 is a list message, and field 3 of that list holds the integers.
Message intListAttr(const std::vector<int64_t> &values) {
  return Message().message(1, Message().packedVarints(3, values));
}

// Each dimension is a message of its own, so their order is the axis order. Empty dims give an
// empty shape message, which means a scalar.
Message shape(const std::vector<int64_t> &dims) {
  Message s;
  for (int64_t d : dims) s.message(2, Message().varint(1, static_cast<uint64_t>(d)));
  return s;
}

// Copies the elements' memory as it stands, so T must be trivially copyable.
template <typename T>
std::string rawBytes(const std::vector<T> &values) {
  std::string raw(values.size() * sizeof(T), '\0');
  std::memcpy(&raw[0], values.data(), raw.size());  // x86_64: little-endian as TensorFlow
  return raw;
}

// The raw bytes go into the tensor_content field in one piece. Their length must be the product of
// dims times the element size: a float tensor of {1, 1, 3, 2} needs 6 * 4 = 24 bytes.
Message tensorAttr(int type, const std::vector<int64_t> &dims, const std::string &content) {
  Message tensor;
  tensor.varint(1, type).message(2, shape(dims)).bytes(4, content);
  return Message().message(8, tensor);
}

// One NodeDef under construction. TensorFlow inputs are positional, so the order of the input()
// calls decides which operand each name becomes.
class Node {
 public:
  Node(const std::string &name, const std::string &op) { node_.bytes(1, name).bytes(2, op); }
  Node &input(const std::string &name) {
    node_.bytes(3, name);
    return *this;
  }
  Node &attr(const std::string &key, const Message &value) {
    // A protobuf map entry is written as a message with the key in field 1 and the value in field
    // 2.
    node_.message(5, Message().bytes(1, key).message(2, value));
    return *this;
  }
  std::string data() const { return node_.data(); }

 private:
  Message node_;
};

// Builds the part the three convolution kinds share: first operand, weights and attributes.
// Strides follow the NHWC axes, so a stride of 2 is stored as {1, 2, 2, 1}, leaving batch and
// channels unstrided.
Node convolution(const std::string &op, const std::string &name, const std::string &input,
                 const std::string &weights, int stride, const std::string &padding) {
  Node node(name, op);
  node.input(input).input(weights);
  node.attr("T", typeAttr(kFloat))
      .attr("data_format", stringAttr("NHWC"))
      .attr("padding", stringAttr(padding))
      .attr("strides", intListAttr({1, stride, stride, 1}))
      .attr("dilations", intListAttr({1, 1, 1, 1}));
  return node;
}

}  // namespace

void GraphWriter::placeholder(const std::string &name, int height, int width, int channels) {
  nodes_.push_back(Node(name, "Placeholder")
                       .attr("dtype", typeAttr(kFloat))
                       .attr("shape", Message().message(7, shape({1, height, width, channels})))
                       .data());
}

void GraphWriter::floatConst(const std::string &name, const std::vector<int64_t> &dims,
                             const std::vector<float> &values) {
  nodes_.push_back(Node(name, "Const")
                       .attr("dtype", typeAttr(kFloat))
                       .attr("value", tensorAttr(kFloat, dims, rawBytes(values)))
                       .data());
}

// The constant is one-dimensional whatever its length: {97, 161} gets the shape [2] and eight
// bytes of content.
void GraphWriter::intConst(const std::string &name, const std::vector<int32_t> &values) {
  nodes_.push_back(
      Node(name, "Const")
          .attr("dtype", typeAttr(kInt32))
          .attr("value", tensorAttr(kInt32, {static_cast<int64_t>(values.size())}, rawBytes(values)))
          .data());
}

void GraphWriter::conv2d(const std::string &name, const std::string &input,
                         const std::string &weights, int stride, const std::string &padding) {
  nodes_.push_back(convolution("Conv2D", name, input, weights, stride, padding).data());
}

void GraphWriter::depthwiseConv2d(const std::string &name, const std::string &input,
                                  const std::string &weights, int stride, const std::string &padding) {
  nodes_.push_back(convolution("DepthwiseConv2dNative", name, input, weights, stride, padding).data());
}

void GraphWriter::conv2dTranspose(const std::string &name, const std::string &input,
                                  const std::string &weights, const std::string &outputShape,
                                  int stride, const std::string &padding) {
  // Conv2DBackpropInput expects the output shape, the weights and then the data. The shape
  // therefore takes the helper's input slot, and the real input is appended third.
  Node node = convolution("Conv2DBackpropInput", name, outputShape, weights, stride, padding);
  nodes_.push_back(node.input(input).data());
}

void GraphWriter::biasAdd(const std::string &name, const std::string &input,
                          const std::string &bias) {
  nodes_.push_back(Node(name, "BiasAdd")
                       .input(input)
                       .input(bias)
                       .attr("T", typeAttr(kFloat))
                       .attr("data_format", stringAttr("NHWC"))
                       .data());
}

// The caller gives the TensorFlow operation name, which is written unchecked; the operation must
// need no attribute besides T.
void GraphWriter::unary(const std::string &op, const std::string &name, const std::string &input) {
  nodes_.push_back(Node(name, op).input(input).attr("T", typeAttr(kFloat)).data());
}

void GraphWriter::binary(const std::string &op, const std::string &name, const std::string &a,
                         const std::string &b) {
  nodes_.push_back(Node(name, op).input(a).input(b).attr("T", typeAttr(kFloat)).data());
}

void GraphWriter::relu(const std::string &name, const std::string &input) { unary("Relu", name, input); }

void GraphWriter::relu6(const std::string &name, const std::string &input) { unary("Relu6", name, input); }

void GraphWriter::sigmoid(const std::string &name, const std::string &input) { unary("Sigmoid", name, input); }

void GraphWriter::add(const std::string &name, const std::string &a, const std::string &b) {
  binary("AddV2", name, a, b);
}

void GraphWriter::mul(const std::string &name, const std::string &a, const std::string &b) {
  binary("Mul", name, a, b);
}

void GraphWriter::avgPool(const std::string &name, const std::string &input, int height, int width,
                          int stride, const std::string &padding) {
  nodes_.push_back(Node(name, "AvgPool")
                       .input(input)
                       .attr("T", typeAttr(kFloat))
                       .attr("data_format", stringAttr("NHWC"))
                       .attr("padding", stringAttr(padding))
                       .attr("ksize", intListAttr({1, height, width, 1}))
                       .attr("strides", intListAttr({1, stride, stride, 1}))
                       .data());
}

// TensorFlow does not accept align_corners together with half_pixel_centers, so the first stays
// false whichever way the second is set.
void GraphWriter::resizeBilinear(const std::string &name, const std::string &input,
                                 const std::string &size, bool halfPixelCenters) {
  nodes_.push_back(Node(name, "ResizeBilinear")
                       .input(input)
                       .input(size)
                       .attr("T", typeAttr(kFloat))
                       .attr("align_corners", boolAttr(false))
                       .attr("half_pixel_centers", boolAttr(halfPixelCenters))
                       .data());
}

// Leaves nodes_ unchanged, so more nodes can be added and the graph serialised again.
std::string GraphWriter::serialise() const {
  Message graph;
  for (const std::string &node : nodes_) graph.bytes(1, node);
  graph.message(4, Message().varint(1, 27));  // versions.producer
  return graph.data();
}
