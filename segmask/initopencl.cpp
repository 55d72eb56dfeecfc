/*
 * Runs the segmentation once on a dummy frame and prints the time taken. The constructor builds a
 * local Bg_change, sets its network size, switches its log off and times a single change() call.
 */
#include "segmask/initopencl.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <utility>

#include "segmask/bg_change.h"

InitOpenCL::InitOpenCL(std::string model_path) {
  constexpr int kRows = 360;
  constexpr int kCols = 640;
  // Never read: the "BGR" format makes the object work on its own zero frame.
  std::unique_ptr<unsigned char[]> frame(new unsigned char[kRows * kCols * 3]);
  Bg_change bg(std::move(model_path), cv::Vec<unsigned char, 3>(0, 255, 0), kRows, kCols, "BGR",
               true);
  std::cout << "Running on " << 161 << "x" << 97 << std::endl;
  bg.image_h = 97;
  bg.image_w = 161;
  bg.save_log(false);

  const auto start = std::chrono::steady_clock::now();
  bg.change(frame.get());
  const auto end = std::chrono::steady_clock::now();
  // Fractions of a millisecond are cut before the division: 1234.9 ms prints as 1.234.
  const double seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count() / 1000.0;
  std::cout << seconds << std::endl;
  frame.reset();
  std::cout << "End - Time : " << seconds << " sec" << std::endl;
}
