// Converts a TensorFlow Lite person-segmentation model into the frozen
// TensorFlow graph the segmentation library loads, for one input size.
//
//   tflite2tf <model.tflite> <height> <width> <output.pb>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "converter.h"
#include "tflitemodel.h"

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <model.tflite> <height> <width> <output.pb>\n", argv[0]);
    return 2;
  }
  const std::string output = argv[4];
  try {
    const std::string graph = convertToGraph(tflite::readModel(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]));
    // Written beside the target and renamed, so a failed run leaves no partial file.
    const std::string partial = output + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(graph.data(), static_cast<std::streamsize>(graph.size()));
      if (!out.flush()) throw std::runtime_error("cannot write '" + partial + "'");
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) throw std::runtime_error("cannot write '" + output + "'");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "tflite2tf: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
