// A clock for a window's event pump: a flag raised every interval by a thread
// of its own, so that a run looks at one flag a line, as the console's run
// looks at its signal flag, and copies lines in runs between two raises.
#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace quill {

class PumpTicker {
 public:
  explicit PumpTicker(std::chrono::milliseconds interval);
  ~PumpTicker();
  PumpTicker(const PumpTicker&) = delete;
  PumpTicker& operator=(const PumpTicker&) = delete;

  // Raised when events are due; it starts raised.
  const volatile std::sig_atomic_t* flag() const { return &flag_; }
  // Lowers the flag until the next interval ends. A flag left raised for a
  // few intervals (no run looks at it) stops the thread's waking until the
  // next call, so an idle window costs nothing; the flag stays raised, so the
  // next run's first line calls again.
  void Lower();

 private:
  void Tick();

  const std::chrono::milliseconds interval_;
  // Written by the ticking thread and read by the run without a lock, as a
  // signal handler's flag is: a word that is only ever set to 0 or 1.
  volatile std::sig_atomic_t flag_ = 1;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ticking_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace quill
