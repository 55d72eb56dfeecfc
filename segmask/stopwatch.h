#pragma once

#include <chrono>

// Measures stage times of the pipeline in milliseconds.
class Stopwatch {
 public:
  // Milliseconds since construction or the last lap().
  double elapsed() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }
  double lap() {
    const double ms = elapsed();
    start_ = Clock::now();
    return ms;
  }
  // Whole milliseconds since construction, in seconds (the debug log's form).
  double wholeMillisecondsInSeconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count() /
           1000.0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_ = Clock::now();
};
