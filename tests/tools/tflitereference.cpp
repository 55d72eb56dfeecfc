/*
 * Runs a TensorFlow Lite model in plain float loops, one operator after another, on tensors laid
 * out as batch, height, width, channels. The run function keeps a table of values by tensor index,
 * seeded with the input; an operator looks its inputs up there, a helper computes the result, and
 * the result is stored for later operators. Constants enter the table when first asked for.
 * Operators must therefore stand in an order where producers come before consumers. An unknown
 * operator or an unexpected result shape ends the run with an exception.
 */
#include "tflitereference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace tflitereference {

namespace {

struct Geometry {
  int out;
  int padBefore;
};

// Output size and leading padding of a window of size k and stride s over n
// values, as TensorFlow defines SAME and VALID.
Geometry window(int n, int k, int s, bool same) {
  // VALID keeps the window inside the input: n=6, k=3, s=2 gives 3/2+1 = 2 positions and no
  // padding.
  if (!same) return {(n - k) / s + 1, 0};
  // SAME rounds n/s up. With n=5, k=3, s=2 there are 3 positions and 2 cells of padding, 1 of them
  // in front. With n=6 the total is 1, which halves to 0 in front, so the odd cell falls at the
  // end.
  const int out = (n + s - 1) / s;
  return {out, std::max((out - 1) * s + k - n, 0) / 2};
}

float activate(float v, int activation) {
  if (activation == tflite::kActRelu) return std::max(v, 0.0f);
  if (activation == tflite::kActRelu6) return std::min(std::max(v, 0.0f), 6.0f);
  if (activation != tflite::kNone) throw std::runtime_error("unknown activation");
  return v;
}

// Height, width and channels of a tensor, with the flat index of an element. The batch dimension
// is not part of the index, so the batch is taken to be 1. A shape of fewer than four dimensions
// throws from at().
struct Shape4 {
  int h, w, c;
  explicit Shape4(const Tensor &t) : h(t.shape.at(1)), w(t.shape.at(2)), c(t.shape.at(3)) {}
  // Channels vary fastest: in a map 5 wide with 3 channels, at(1, 2, 1) is (1*5+2)*3+1 = 22.
  size_t at(int y, int x, int ch) const { return (static_cast<size_t>(y) * w + x) * c + ch; }
};

Tensor make(int h, int w, int c) {
  return Tensor{{1, h, w, c}, std::vector<float>(static_cast<size_t>(h) * w * c, 0.0f)};
}

// A convolution with weights [O, KH, KW, I], or a depthwise one with weights
// [1, KH, KW, C] where each output channel sees only its own input channel.
Tensor convolution(const Tensor &x, const Tensor &w, const Tensor &b, int stride, bool same, int activation,
                   bool depthwise) {
  const Shape4 in(x);
  // A depthwise result has as many channels as its input, which means a depth multiplier of 1.
  const int outC = depthwise ? in.c : w.shape[0], kh = w.shape[1], kw = w.shape[2];
  const Geometry gy = window(in.h, kh, stride, same), gx = window(in.w, kw, stride, same);
  Tensor out = make(gy.out, gx.out, outC);
  const Shape4 os(out);
  for (int oy = 0; oy < gy.out; ++oy)
    for (int ox = 0; ox < gx.out; ++ox)
      for (int o = 0; o < outC; ++o) {
        // Summed in double and narrowed once at the end, so that rounding does not build up over a
        // large window.
        double sum = b.values[o];
        for (int ky = 0; ky < kh; ++ky) {
          const int iy = oy * stride + ky - gy.padBefore;
          // Taps outside the input are skipped, which equals padding with zeros. With padBefore 1,
          // output row 0 starts at input row -1.
          if (iy < 0 || iy >= in.h) continue;
          for (int kx = 0; kx < kw; ++kx) {
            const int ix = ox * stride + kx - gx.padBefore;
            if (ix < 0 || ix >= in.w) continue;
            // Position of the tap in the weights before the last dimension. Depthwise weights have
            // a first dimension of 1, so the output channel selects along the last one instead.
            const size_t tap = (static_cast<size_t>(depthwise ? 0 : o) * kh + ky) * kw + kx;
            if (depthwise)
              sum += x.values[in.at(iy, ix, o)] * w.values[tap * in.c + o];
            else
              for (int i = 0; i < in.c; ++i) sum += x.values[in.at(iy, ix, i)] * w.values[tap * in.c + i];
          }
        }
        out.values[os.at(oy, ox, o)] = activate(static_cast<float>(sum), activation);
      }
  return out;
}

// Transposed convolution: every input value spreads over a k x k window of
// the output at stride s. weights [O, KH, KW, I].
Tensor transposeConv(const Tensor &x, const Tensor &w, const Tensor &b, int stride, bool same,
                     const std::vector<int> &outShape) {
  const Shape4 in(x);
  const int outC = w.shape[0], kh = w.shape[1], kw = w.shape[2];
  // The size comes from the model, because with a stride above 1 several output sizes can belong
  // to one input size. The windows below add into this tensor, so it has to start at zero.
  Tensor out = make(outShape[1], outShape[2], outC);
  const Shape4 os(out);
  // The padding of the forward convolution that would turn the output back into the input: 4 rows,
  // stride 2, kernel 4 and 8 output rows give (6+4-8)/2 = 1.
  const int padY = same ? std::max((in.h - 1) * stride + kh - os.h, 0) / 2 : 0;
  const int padX = same ? std::max((in.w - 1) * stride + kw - os.w, 0) / 2 : 0;
  for (int iy = 0; iy < in.h; ++iy)
    for (int ix = 0; ix < in.w; ++ix)
      for (int ky = 0; ky < kh; ++ky)
        for (int kx = 0; kx < kw; ++kx) {
          const int oy = iy * stride + ky - padY, ox = ix * stride + kx - padX;
          if (oy < 0 || oy >= os.h || ox < 0 || ox >= os.w) continue;
          for (int o = 0; o < outC; ++o) {
            double sum = 0;
            for (int i = 0; i < in.c; ++i)
              sum += x.values[in.at(iy, ix, i)] * w.values[((static_cast<size_t>(o) * kh + ky) * kw + kx) * in.c + i];
            out.values[os.at(oy, ox, o)] += static_cast<float>(sum);
          }
        }
  // The bias is added once per output value, after the windows. Inside the loop it would count
  // again wherever windows overlap.
  for (size_t i = 0; i < out.values.size(); ++i) out.values[i] += b.values[i % outC];
  return out;
}

Tensor averagePool(const Tensor &x, int kh, int kw, int stride, bool same) {
  const Shape4 in(x);
  const Geometry gy = window(in.h, kh, stride, same), gx = window(in.w, kw, stride, same);
  Tensor out = make(gy.out, gx.out, in.c);
  const Shape4 os(out);
  for (int oy = 0; oy < gy.out; ++oy)
    for (int ox = 0; ox < gx.out; ++ox)
      for (int c = 0; c < in.c; ++c) {
        double sum = 0;
        int count = 0;
        const int top = oy * stride - gy.padBefore, left = ox * stride - gx.padBefore;
        // The window is clipped to the input and just the cells inside are counted, so padding
        // does not pull the average down: a 3x3 window with one cell of padding at a corner
        // divides by 4, not 9.
        for (int iy = std::max(top, 0); iy < std::min(top + kh, in.h); ++iy)
          for (int ix = std::max(left, 0); ix < std::min(left + kw, in.w); ++ix, ++count)
            sum += x.values[in.at(iy, ix, c)];
        out.values[os.at(oy, ox, c)] = static_cast<float>(sum / count);
      }
  return out;
}

// Element-wise operation with broadcasting of size-1 dimensions.
template <typename F>
Tensor broadcast(const Tensor &a, const Tensor &b, int activation, F f) {
  const Shape4 sa(a), sb(b);
  Tensor out = make(std::max(sa.h, sb.h), std::max(sa.w, sb.w), std::max(sa.c, sb.c));
  const Shape4 so(out);
  for (int y = 0; y < so.h; ++y)
    for (int x = 0; x < so.w; ++x)
      for (int c = 0; c < so.c; ++c) {
        // A dimension of size 1 stays at index 0 and so repeats its value along the other
        // operand's size.
        const float va = a.values[sa.at(sa.h == 1 ? 0 : y, sa.w == 1 ? 0 : x, sa.c == 1 ? 0 : c)];
        const float vb = b.values[sb.at(sb.h == 1 ? 0 : y, sb.w == 1 ? 0 : x, sb.c == 1 ? 0 : c)];
        out.values[so.at(y, x, c)] = activate(f(va, vb), activation);
      }
  return out;
}

// Takes the tensor by value: the caller's copy in the value table may still feed other operators.
template <typename F>
Tensor map(Tensor t, F f) {
  for (float &v : t.values) v = f(v);
  return t;
}

}  // namespace

Tensor resizeBilinear(const Tensor &in, int height, int width, bool halfPixelCenters) {
  const Shape4 is(in);
  Tensor out = make(height, width, is.c);
  const Shape4 os(out);
  // Finds the two source cells around output position o and the weight of the second. From 2 to 4
  // cells with half-pixel centres, o=1 maps to 0.25: cells 0 and 1, weight 0.25.
  auto source = [&](int o, int inSize, int outSize, int &lo, int &hi, float &frac) {
    const float scale = static_cast<float>(inSize) / static_cast<float>(outSize);
    const float v = halfPixelCenters ? (static_cast<float>(o) + 0.5f) * scale - 0.5f : static_cast<float>(o) * scale;
    const float f = std::floor(v);
    // At the borders both cells clamp to the same one, so the weight no longer matters: o=0 maps
    // to -0.25 and reads cell 0 twice.
    lo = std::max(static_cast<int>(f), 0);
    hi = std::min(static_cast<int>(std::ceil(v)), inSize - 1);
    frac = v - f;
  };
  for (int y = 0; y < height; ++y) {
    int y0, y1;
    float fy;
    source(y, is.h, height, y0, y1, fy);
    for (int x = 0; x < width; ++x) {
      int x0, x1;
      float fx;
      source(x, is.w, width, x0, x1, fx);
      for (int c = 0; c < is.c; ++c) {
        const float top = in.values[is.at(y0, x0, c)] * (1 - fx) + in.values[is.at(y0, x1, c)] * fx;
        const float bottom = in.values[is.at(y1, x0, c)] * (1 - fx) + in.values[is.at(y1, x1, c)] * fx;
        out.values[os.at(y, x, c)] = top * (1 - fy) + bottom * fy;
      }
    }
  }
  return out;
}

Tensor run(const tflite::Model &model, const Tensor &input) {
  // A std::map keeps references valid while others are inserted; fetching one input may insert a
  // constant while a reference to another is held.
  std::map<int, Tensor> values;
  auto get = [&](int index) -> const Tensor & {
    auto found = values.find(index);
    if (found != values.end()) return found->second;
    const tflite::Tensor &t = model.tensors.at(static_cast<size_t>(index));
    // Reached when an operator reads a tensor that no earlier operator has produced.
    if (!t.isConstant()) throw std::runtime_error("tensor '" + t.name + "' has no value");
    return values[index] = Tensor{t.shape, t.values()};
  };
  values[model.inputs.at(0)] = input;

  for (const tflite::Operator &op : model.operators) {
    const auto in = [&](size_t i) -> const Tensor & { return get(op.inputs.at(i)); };
    const std::vector<int> &outShape = model.tensors.at(static_cast<size_t>(op.outputs.at(0))).shape;
    Tensor out;
    switch (op.builtin) {
      // Values are held as float throughout, so this is a plain copy.
      case tflite::kDequantize: out = in(0); break;
      case tflite::kConv2d:
        out = convolution(in(0), in(1), in(2), op.option(1), op.option(0) == tflite::kSame, op.option(3), false);
        break;
      case tflite::kDepthwiseConv2d:
        // The activation sits one place later than for Conv2d, after the depth multiplier.
        out = convolution(in(0), in(1), in(2), op.option(1), op.option(0) == tflite::kSame, op.option(4), true);
        break;
      case tflite::kAveragePool2d:
        // The options hold the filter width before its height, hence 4 before 3.
        out = averagePool(in(0), op.option(4), op.option(3), op.option(1), op.option(0) == tflite::kSame);
        break;
      // Computed as one window over the whole height and width, giving [1, 1, 1, C]. A model whose
      // mean drops those dimensions fails the shape check below.
      case tflite::kMean: {
        const Shape4 s(in(0));
        out = averagePool(in(0), s.h, s.w, 1, false);
        break;
      }
      case tflite::kAdd: out = broadcast(in(0), in(1), op.option(0), [](float a, float b) { return a + b; }); break;
      case tflite::kMul: out = broadcast(in(0), in(1), op.option(0), [](float a, float b) { return a * b; }); break;
      case tflite::kRelu: out = map(in(0), [](float v) { return std::max(v, 0.0f); }); break;
      case tflite::kRelu6: out = map(in(0), [](float v) { return std::min(std::max(v, 0.0f), 6.0f); }); break;
      case tflite::kLogistic: out = map(in(0), [](float v) { return 1.0f / (1.0f + std::exp(-v)); }); break;
      case tflite::kHardSwish:
        out = map(in(0), [](float v) { return v * std::min(std::max(v + 3.0f, 0.0f), 6.0f) / 6.0f; });
        break;
      case tflite::kResizeBilinear: {
        const Tensor &size = in(1);
        out = resizeBilinear(in(0), static_cast<int>(size.values[0]), static_cast<int>(size.values[1]), op.option(3));
        break;
      }
      case tflite::kCustom: {
        if (op.custom != "Convolution2DTransposeBias" || op.customOptions.size() < 12)
          throw std::runtime_error("unknown custom operator " + op.custom);
        int32_t options[3];  // padding (1 same, 2 valid), stride across, stride down
        // Copied out because the option bytes need not be aligned for int32_t.
        std::memcpy(options, op.customOptions.data(), sizeof options);
        out = transposeConv(in(0), in(1), in(2), options[1], options[0] == 1, outShape);
        break;
      }
      default: throw std::runtime_error("unknown operator " + op.typeName());
    }
    // Compares with the shape the model declares, so a wrong padding or stride stops at the
    // operator concerned instead of spoiling later results.
    if (op.builtin != tflite::kDequantize && out.shape != outShape)
      throw std::runtime_error("operator " + op.typeName() + " gave an unexpected shape");
    values[op.outputs.at(0)] = std::move(out);
  }
  return get(model.outputs.at(0));
}

}  // namespace tflitereference
