#include <windows.h>

#include <bit>
#include <system_error>

#include "platform/block_thread.h"

namespace quill {

bool SeveralProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return false;
  return std::popcount(static_cast<unsigned long long>(process)) > 1;
}

// Windows sends the console's Ctrl-C to a thread of its own, never to this
// one: nothing to hold back.
std::thread StartQuietThread(std::function<void()> body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace quill
