/*
 * A thread raises a flag every interval for a run to clear with Lower, and sleeps once the flag
 * stays raised.
 */
#include "platform/pump_ticker.h"

namespace quill {

namespace {
// Intervals a raised flag may go unseen before the thread stops waking.
constexpr int kUnseenIntervals = 4;
}  // namespace

// thread_ is declared last, so Tick starts with the mutex and flags already built.
PumpTicker::PumpTicker(std::chrono::milliseconds interval)
    : interval_(interval), thread_([this] { Tick(); }) {}

PumpTicker::~PumpTicker() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_one();
  thread_.join();
}

void PumpTicker::Lower() {
  bool wasIdle;
  {
    const std::lock_guard lock(mutex_);
    flag_ = 0;
    wasIdle = !ticking_;
    ticking_ = true;
  }
  if (wasIdle) changed_.notify_one();
}

void PumpTicker::Tick() {
  std::unique_lock lock(mutex_);
  int unseen = 0;
  while (!quit_) {
    if (!ticking_) {
      changed_.wait(lock, [this] { return ticking_ || quit_; });
      unseen = 0;
      continue;
    }
    if (changed_.wait_for(lock, interval_, [this] { return quit_; })) break;
    // After one Lower, the first interval raises the flag with unseen 0; the next four count 1 to
    // 4, and ticking stops.
    unseen = flag_ != 0 ? unseen + 1 : 0;
    flag_ = 1;
    if (unseen >= kUnseenIntervals) ticking_ = false;
  }
}

}  // namespace quill
