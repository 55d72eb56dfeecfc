/*
 * Runs the service's simulation steps on one detached background thread, which the first positive
 * period starts and later periods steer through a mutex-guarded value.
 */
#include "simulation.h"

#include <chrono>

#include "engine.h"
#include "service.h"

namespace qv {

Simulation &Simulation::instance() {
  // Never destroyed: its thread runs until the process ends.
  static Simulation *simulation = new Simulation();
  return *simulation;
}

void Simulation::setPeriod(int milliseconds) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    periodMs_ = milliseconds > 0 ? milliseconds : 0;
    if (periodMs_ > 0 && !threadStarted_) {
      threadStarted_ = true;
      std::thread([this] { run(); }).detach();
    }
  }
  changed_.notify_all();
}

void Simulation::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return periodMs_ > 0; });
    const int period = periodMs_;
    // A changed period ends this wait early and begins a new one, so going from 60000 to 100 does
    // not sit out the old minute.
    if (changed_.wait_for(lock, std::chrono::milliseconds(period), [&] { return periodMs_ != period; }))
      continue;
    // Released during the step, so setPeriod never has to wait for the service.
    lock.unlock();
    engine().service().simulationStep();
    lock.lock();
  }
}

}  // namespace qv
