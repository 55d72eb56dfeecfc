// Generates the segmentation networks used by the tests and the benchmark
// of the segmentation library. None of them finds people: they only have the
// interface of a person model (one float NHWC input, logits of two classes at
// the input size in the layer "ResizeBilinear_1").
//
//   segmask_graphgen <output folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "testgraphs/graphwriter.h"

namespace {

struct Size {
  int height;
  int width;
  std::string suffix() const { return std::to_string(height) + "x" + std::to_string(width); }
};

// "Bright" networks: a 1x1 convolution whose person score is the mean of the
// normalised colour plus the bias and whose background score is 0, so with
// no bias pixels brighter than mid-grey are the person, and with a bias of
// -0.9 only near-white ones. A third class (when asked for) scores the
// opposite.
std::string brightGraph(Size size, int classes, const std::string &outputName, float personBias = 0.0f) {
  GraphWriter g;
  g.placeholder("input", size.height, size.width, 3);
  std::vector<float> weights(3 * classes, 0.0f);  // HWIO [1, 1, 3, classes]
  for (int channel = 0; channel < 3; ++channel) {
    weights[channel * classes + 1] = 1.0f / 3.0f;
    if (classes > 2) weights[channel * classes + 2] = -1.0f / 3.0f;
  }
  g.floatConst("logits/weights", {1, 1, 3, classes}, weights);
  g.conv2d("logits/Conv2D", "input", "logits/weights", 1);
  std::vector<float> biases(classes, 0.0f);
  biases[1] = personBias;
  g.floatConst("logits/biases", {classes}, biases);
  g.biasAdd("logits/BiasAdd", "logits/Conv2D", "logits/biases");
  g.intConst(outputName + "/size", {size.height, size.width});
  g.resizeBilinear(outputName, "logits/BiasAdd", outputName + "/size");
  return g.serialise();
}

// Deterministic small pseudo-random weights.
class Weights {
 public:
  std::vector<float> make(size_t count, float scale) {
    std::vector<float> values(count);
    for (float &v : values) {
      state_ = state_ * 1664525u + 1013904223u;
      v = scale * (static_cast<float>(state_ >> 8) / 16777216.0f - 0.5f);
    }
    return values;
  }

 private:
  uint32_t state_ = 12345;
};

// A network of a realistic cost for its input size: a strided stem and
// depthwise-separable blocks down to an output stride of 8, logits of two
// classes and the bilinear resize back to the input size.
std::string mobileGraph(Size size) {
  GraphWriter g;
  Weights w;
  g.placeholder("input", size.height, size.width, 3);
  std::string x = "input";
  auto convBlock = [&](const std::string &name, int kernel, int in, int out, int stride) {
    g.floatConst(name + "/weights", {kernel, kernel, in, out},
                 w.make(static_cast<size_t>(kernel * kernel * in * out), 0.5f));
    g.conv2d(name + "/Conv2D", x, name + "/weights", stride);
    g.floatConst(name + "/biases", {out}, w.make(out, 0.1f));
    g.biasAdd(name + "/BiasAdd", name + "/Conv2D", name + "/biases");
    g.relu(name + "/Relu", name + "/BiasAdd");
    x = name + "/Relu";
  };
  auto separableBlock = [&](const std::string &name, int in, int out, int stride) {
    g.floatConst(name + "/depthwise_weights", {3, 3, in, 1}, w.make(static_cast<size_t>(9 * in), 0.5f));
    g.depthwiseConv2d(name + "/depthwise", x, name + "/depthwise_weights", stride);
    g.relu(name + "/depthwise_relu", name + "/depthwise");
    x = name + "/depthwise_relu";
    convBlock(name + "/pointwise", 1, in, out, 1);
  };
  convBlock("stem", 3, 3, 32, 2);
  separableBlock("block1", 32, 64, 1);
  separableBlock("block2", 64, 128, 2);
  separableBlock("block3", 128, 128, 1);
  separableBlock("block4", 128, 256, 2);
  separableBlock("block5", 256, 256, 1);
  g.floatConst("logits/weights", {1, 1, 256, 2}, w.make(512, 0.5f));
  g.conv2d("logits/Conv2D", x, "logits/weights", 1);
  g.intConst("ResizeBilinear_1/size", {size.height, size.width});
  g.resizeBilinear("ResizeBilinear_1", "logits/Conv2D", "ResizeBilinear_1/size");
  return g.serialise();
}

bool writeFile(const std::string &path, const std::string &data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) std::fprintf(stderr, "segmask_graphgen: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: segmask_graphgen <output folder>\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const Size rect{97, 161};
  const Size square{193, 193};
  const Size wide{271, 481};
  bool ok = true;
  ok &= writeFile(dir + "bright_" + rect.suffix() + ".pb", brightGraph(rect, 2, "ResizeBilinear_1"));
  ok &= writeFile(dir + "bright_" + square.suffix() + ".pb", brightGraph(square, 2, "ResizeBilinear_1"));
  ok &= writeFile(dir + "three_class_" + rect.suffix() + ".pb",
                  brightGraph(rect, 3, "ResizeBilinear_1"));
  ok &= writeFile(dir + "wrong_name_" + rect.suffix() + ".pb", brightGraph(rect, 2, "Resize_out"));
  ok &= writeFile(dir + "white_" + rect.suffix() + ".pb", brightGraph(rect, 2, "ResizeBilinear_1", -0.9f));
  ok &= writeFile(dir + "garbage.pb", std::string("\xff\xfe not a graph\x01", 16));
  ok &= writeFile(dir + "mobile_" + rect.suffix() + ".pb", mobileGraph(rect));
  ok &= writeFile(dir + "mobile_" + wide.suffix() + ".pb", mobileGraph(wide));
  return ok ? 0 : 1;
}
