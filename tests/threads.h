// For tests of the text files' threads: how many threads the process has,
// and the calling thread held to one processor, as on a one-processor machine.
#pragma once

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <thread>

namespace quill::testing {

// The entries of /proc/self/task.
inline int ThreadCount() {
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}

// A joined thread may stay listed for a moment after the join returns.
inline int ThreadCountSettled(int expected) {
  int n = ThreadCount();
  for (int i = 0; i < 200 && n != expected; ++i) {
    usleep(5000);
    n = ThreadCount();
  }
  return n;
}

// ThreadCount before a test's threads. ThreadSanitizer starts a thread of its
// own with the first thread the program makes; one made and joined here
// first (and given a moment to leave the list) keeps it out of the count.
inline int ThreadCountBefore() {
  static const bool warmedUp = [] {
    std::thread([] {}).join();
    usleep(20000);
    return true;
  }();
  (void)warmedUp;
  return ThreadCount();
}

// Holds the calling thread to the processor it runs on while in scope.
class OneProcessor {
 public:
  OneProcessor() {
    ok_ = sched_getaffinity(0, sizeof saved_, &saved_) == 0;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ok_ = ok_ && sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (ok_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;
  bool ok() const { return ok_; }

 private:
  cpu_set_t saved_;
  bool ok_ = false;
};

// Whether this thread may run on more than one processor.
inline bool SeveralProcessors() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

}  // namespace quill::testing
