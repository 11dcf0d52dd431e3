#include "app/window_module.h"

namespace quill {

// The Windows build is the console program only.
bool DisplayNamed() { return false; }

const WindowModule* LoadWindowModule(std::string* why) {
  *why = "this build has no window";
  return nullptr;
}

}  // namespace quill
