/*
 * Runs queued functions one at a time on a thread of their own. post appends and wakes run, which
 * calls each function with the lock released, so a delivery may itself post or stop. The thread
 * shares ownership of the Listener, so the object outlasts its owner's release until run returns.
 */
#include "listener.h"

namespace qv {

namespace {
std::atomic<int> g_running{0};
}

std::shared_ptr<Listener> Listener::start() {
  std::shared_ptr<Listener> listener(new Listener());
  ++g_running;
  // The thread keeps its listener alive until it has ended.
  listener->thread_ = std::thread([self = listener] {
    self->run();
    --g_running;
  });
  return listener;
}

Listener::~Listener() {
  std::lock_guard<std::mutex> lock(threadMutex_);
  // Detaching is needed because the last reference may be dropped on the listener's own thread,
  // which cannot join itself.
  if (thread_.joinable()) thread_.detach();
}

int Listener::runningCount() { return g_running.load(); }

bool Listener::post(std::function<void()> delivery) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(delivery));
  }
  wake_.notify_one();
  return true;
}

void Listener::stop(bool join) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  std::lock_guard<std::mutex> lock(threadMutex_);
  // A callback that stops its own listener returns here, and the destructor detaches the thread
  // later.
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  if (join)
    thread_.join();
  else
    thread_.detach();
}

void Listener::run() {
  for (;;) {
    std::function<void()> delivery;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      delivery = std::move(queue_.front());
      queue_.pop_front();
    }
    delivery();
  }
}

}  // namespace qv
