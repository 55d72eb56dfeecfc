/*
 * Reads a TensorFlow Lite flatbuffer into plain structs. readModel loads the file and parseModel
 * walks it: it copies out the data buffers and operator codes first, since tensors and operators
 * refer to them by index, then fills the Model from the first subgraph. Table finds fields by
 * number through the flatbuffer's vtables and reads them through Buffer, which checks positions
 * against the file size and throws on a miss. The result holds copies, so the file's bytes can go
 * once parsing is done.
 */
#include "tflitemodel.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace tflite {

namespace {

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error("tflite model: " + what); }

// Bounds-checked access to the flatbuffer: tables, vectors and strings at
// offsets inside the file.
class Buffer {
 public:
  // Only a reference is kept, so the bytes must outlive the Buffer and the Tables that point to
  // it.
  explicit Buffer(const std::vector<uint8_t> &bytes) : bytes_(bytes) {}

  template <typename T>
  T read(size_t pos) const {
    // Subtracting from the size instead of adding to pos avoids wrap-around, and the first test
    // keeps the subtraction from going below zero. In a 100-byte file a 4-byte read passes at 96
    // and fails at 97.
    if (pos > bytes_.size() || bytes_.size() - pos < sizeof(T)) fail("offset outside the file");
    T value;
    std::memcpy(&value, bytes_.data() + pos, sizeof(T));  // little-endian like the format
    return value;
  }
  // The target of the unsigned offset stored at pos.
  size_t follow(size_t pos) const { return pos + read<uint32_t>(pos); }
  size_t size() const { return bytes_.size(); }
  const uint8_t *at(size_t pos, size_t count) const {
    if (pos > bytes_.size() || bytes_.size() - pos < count) fail("data outside the file");
    return bytes_.data() + pos;
  }

 private:
  const std::vector<uint8_t> &bytes_;
};

class Table {
 public:
  Table(const Buffer &buf, size_t pos) : buf_(buf), pos_(pos) {
    // A table starts with a signed distance to its vtable, which may lie on either side, so the
    // position is computed in signed 64 bits.
    const int64_t vtable = static_cast<int64_t>(pos) - buf.read<int32_t>(pos);
    if (vtable < 0) fail("bad table");
    vtable_ = static_cast<size_t>(vtable);
    vtableSize_ = buf.read<uint16_t>(vtable_);
  }

  // Position of a field, or 0 when the field is absent.
  size_t field(int index) const {
    // A vtable opens with two 16-bit sizes, then has one 16-bit offset per field. Field 3 sits at
    // byte 10, so a 10-byte vtable does not reach it and the field counts as absent.
    const size_t entry = 4 + 2 * static_cast<size_t>(index);
    if (entry + 2 > vtableSize_) return 0;
    const uint16_t offset = buf_.read<uint16_t>(vtable_ + entry);
    return offset ? pos_ + offset : 0;
  }
  template <typename T>
  T scalar(int index, T fallback = 0) const {
    const size_t at = field(index);
    return at ? buf_.read<T>(at) : fallback;
  }
  bool has(int index) const { return field(index) != 0; }
  // Only for a field that is present: an absent one gives position 0, the place of the file's root
  // offset. readOptions checks has() first.
  Table table(int index) const { return Table(buf_, buf_.follow(field(index))); }

  // A vector field: its element count and the position of its first element.
  std::pair<size_t, size_t> vector(int index) const {
    const size_t at = field(index);
    if (!at) return {0, 0};
    const size_t start = buf_.follow(at);
    const size_t count = buf_.read<uint32_t>(start);
    return {count, start + 4};
  }
  std::vector<int> ints(int index) const {
    const auto [count, first] = vector(index);
    // Checked before the allocation, so a count of 1,000,000 in a 5,000-byte file fails here
    // instead of first reserving the memory. An absent vector passes as zero elements at position
    // 0.
    buf_.at(first, count * 4);
    std::vector<int> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = buf_.read<int32_t>(first + 4 * i);
    return values;
  }
  std::vector<uint8_t> bytes(int index) const {
    const auto [count, first] = vector(index);
    if (!count) return {};
    const uint8_t *data = buf_.at(first, count);
    return std::vector<uint8_t>(data, data + count);
  }
  std::string string(int index) const {
    const std::vector<uint8_t> raw = bytes(index);
    return std::string(raw.begin(), raw.end());
  }
  std::vector<Table> tables(int index) const {
    const auto [count, first] = vector(index);
    buf_.at(first, count * 4);
    std::vector<Table> items;
    // Each element is an offset counted from its own position, not from the start of the vector.
    for (size_t i = 0; i < count; ++i) items.emplace_back(buf_, buf_.follow(first + 4 * i));
    return items;
  }

 private:
  const Buffer &buf_;
  size_t pos_;
  size_t vtable_;
  uint16_t vtableSize_;
};

// Byte widths of the scalar fields of the option tables this reader knows.
const std::map<int, std::vector<int>> &optionLayouts() {
  // The place in each list is the field index, and so the number the converter passes to
  // Operator::option; the order must stay that of the option table.
  static const std::map<int, std::vector<int>> layouts{
      {kConv2d, {1, 4, 4, 1, 4, 4}},
      {kDepthwiseConv2d, {1, 4, 4, 4, 1, 4, 4}},
      {kAveragePool2d, {1, 4, 4, 4, 4, 1}},
      {kAdd, {1, 1}},
      {kMul, {1}},
      {kResizeBilinear, {4, 4, 1, 1}},
      {kMean, {1}},
  };
  return layouts;
}

std::vector<int32_t> readOptions(const Table &op, int builtin) {
  const auto layout = optionLayouts().find(builtin);
  // An empty result makes each option read as 0 in Operator::option, the same as absent fields.
  if (layout == optionLayouts().end() || !op.has(4)) return {};
  const Table options = op.table(4);
  std::vector<int32_t> values;
  for (size_t i = 0; i < layout->second.size(); ++i) {
    const int index = static_cast<int>(i);
    values.push_back(layout->second[i] == 1 ? options.scalar<int8_t>(index) : options.scalar<int32_t>(index));
  }
  return values;
}

// Widens a half-precision float by moving its bits. The exponent bias changes from 15 to 127:
// 0x3E00 has exponent 15 and mantissa 0x200, giving exponent 127 and mantissa 0x400000, which is
// 1.5.
float halfToFloat(uint16_t h) {
  const uint32_t sign = (h & 0x8000u) << 16;
  uint32_t exponent = (h >> 10) & 0x1f;
  uint32_t mantissa = h & 0x3ffu;
  uint32_t bits;
  if (exponent == 0x1f) {
    bits = sign | 0x7f800000u | (mantissa << 13);
  } else if (exponent == 0) {
    if (mantissa == 0) {
      bits = sign;
    } else {  // subnormal: normalise
      // The loop shifts until the implicit leading bit appears, lowering the exponent each time.
      // The smallest value, 0x0001, needs ten shifts, so 113 becomes 103 and the result is 2^-24.
      exponent = 127 - 15 + 1;
      while (!(mantissa & 0x400u)) {
        mantissa <<= 1;
        --exponent;
      }
      bits = sign | (exponent << 23) | ((mantissa & 0x3ffu) << 13);
    }
  } else {
    bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

size_t Tensor::elementCount() const {
  size_t count = 1;
  for (int d : shape) count *= static_cast<size_t>(d);
  return count;
}

std::vector<float> Tensor::values() const {
  const size_t count = elementCount();
  const size_t width = type == kFloat16 ? 2 : 4;
  if (type != kFloat32 && type != kFloat16 && type != kInt32) fail("tensor '" + name + "' has an unsupported type");
  // The size must match exactly, because the loop below copies by position without further checks.
  if (data.size() != count * width) fail("tensor '" + name + "' holds " + std::to_string(data.size()) + " bytes");
  std::vector<float> out(count);
  for (size_t i = 0; i < count; ++i) {
    if (type == kFloat16) {
      uint16_t h;
      std::memcpy(&h, data.data() + 2 * i, 2);
      out[i] = halfToFloat(h);
    } else if (type == kInt32) {
      int32_t v;
      std::memcpy(&v, data.data() + 4 * i, 4);
      out[i] = static_cast<float>(v);
    } else {
      std::memcpy(&out[i], data.data() + 4 * i, 4);
    }
  }
  return out;
}

std::string Operator::typeName() const {
  if (!custom.empty()) return custom;
  return "builtin " + std::to_string(builtin);
}

Model parseModel(const std::vector<uint8_t> &bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data() + 4, "TFL3", 4) != 0) fail("not a TensorFlow Lite file");
  const Buffer buf(bytes);
  const Table model(buf, buf.follow(0));

  std::vector<std::vector<uint8_t>> buffers;
  for (const Table &b : model.tables(4)) buffers.push_back(b.bytes(0));

  std::vector<std::pair<int, std::string>> codes;
  for (const Table &code : model.tables(1)) {
    // Newer files keep the operator number in an int field; the old byte
    // field saturates at 127 ("placeholder for deprecated codes").
    const int deprecated = code.scalar<int8_t>(0);
    const int builtin = code.has(3) ? code.scalar<int32_t>(3) : deprecated;
    // The larger number wins: byte 127 with int 150 gives 150, and a code with only the byte
    // field, at 3, gives 3.
    codes.emplace_back(std::max(builtin, deprecated), code.string(1));
  }

  const std::vector<Table> subgraphs = model.tables(2);
  if (subgraphs.empty()) fail("no subgraph");
  const Table &graph = subgraphs.front();

  Model out;
  for (const Table &t : graph.tables(0)) {
    Tensor tensor;
    tensor.shape = t.ints(0);
    tensor.type = t.scalar<int8_t>(1);
    tensor.name = t.string(3);
    const uint32_t buffer = t.scalar<uint32_t>(2);
    // Buffer 0 is the format's empty buffer for tensors without data, so it is accepted even when
    // the buffer list is empty.
    if (buffer >= buffers.size() && buffer != 0) fail("tensor '" + tensor.name + "' names a missing buffer");
    if (buffer < buffers.size()) tensor.data = buffers[buffer];
    out.tensors.push_back(std::move(tensor));
  }
  out.inputs = graph.ints(1);
  out.outputs = graph.ints(2);
  for (const Table &o : graph.tables(3)) {
    Operator op;
    const uint32_t index = o.scalar<uint32_t>(0);
    if (index >= codes.size()) fail("operator names a missing operator code");
    op.builtin = codes[index].first;
    if (op.builtin == kCustom) op.custom = codes[index].second;
    op.inputs = o.ints(1);
    op.outputs = o.ints(2);
    op.customOptions = o.bytes(5);
    op.options = readOptions(o, op.builtin);
    // Negative inputs pass, since -1 marks an omitted optional input; an output must exist.
    for (int t : op.inputs)
      if (t >= static_cast<int>(out.tensors.size())) fail("operator input outside the tensor list");
    for (int t : op.outputs)
      if (t < 0 || t >= static_cast<int>(out.tensors.size())) fail("operator output outside the tensor list");
    out.operators.push_back(std::move(op));
  }
  for (int t : out.inputs)
    if (t < 0 || t >= static_cast<int>(out.tensors.size())) fail("graph input outside the tensor list");
  return out;
}

Model readModel(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open '" + path + "'");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return parseModel(bytes);
}

}  // namespace tflite
