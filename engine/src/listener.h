#pragma once

// A channel listener: one engine thread per listening channel handle that
// runs the deliveries for that handle in order. Program callbacks run here,
// never on the caller's thread and never under an engine lock.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qv {

class Listener {
 public:
  static std::shared_ptr<Listener> start();
  ~Listener();

  // Queues a delivery; false once the listener is stopping.
  bool post(std::function<void()> delivery);
  // Stops taking deliveries; waits for the thread when join is true (the
  // caller must not be a thread the running callback waits for).
  void stop(bool join);
  bool stopping() const { return stopping_; }

  static int runningCount();

 private:
  Listener() = default;
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::atomic<bool> stopping_{false};
  std::mutex threadMutex_;  // guards thread_ (join or detach happen once)
  std::thread thread_;
};

}  // namespace qv
