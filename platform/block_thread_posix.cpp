/*
 * Asks the kernel for the affinity mask, and blocks signals around each thread start.
 */
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>

#include "platform/block_thread.h"

namespace quill {

bool SeveralProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
  return CPU_COUNT(&set) > 1;
}

std::thread StartQuietThread(std::function<void()> body) {
  sigset_t all, saved;
  sigfillset(&all);
  // A new thread inherits this mask; blocking inside `body` would leave a gap for a signal.
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  std::thread thread;
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return thread;
}

}  // namespace quill
