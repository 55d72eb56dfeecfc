#pragma once

// The engine thread that moves the simulated attendees: every period it runs
// one step of the service. Period 0 pauses it (tests step it by hand).

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

class Simulation {
 public:
  static Simulation &instance();
  void setPeriod(int milliseconds);

 private:
  Simulation() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  int periodMs_ = 0;
  bool threadStarted_ = false;
};

}  // namespace qv
