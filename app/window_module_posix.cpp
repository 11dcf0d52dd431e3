/*
 * Decides whether a window can be shown and loads its module. The first candidate path that exists
 * settles the outcome: if that module fails to load or does not match, later paths are not tried.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "app/window_module.h"
#include "platform/data_dir.h"
#include "platform/version.h"

namespace quill {

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  return (display != nullptr && *display != 0) || (wayland != nullptr && *wayland != 0);
}

const WindowModule* LoadWindowModule(std::string* why) {
  const std::string exe = ProgramPath();
  if (exe.empty()) {
    *why = "cannot find the program's own path";
    return nullptr;
  }
  // Must not be empty: the message after the loop names its first path.
  const std::vector<std::string> paths = WindowModulePaths(exe);
  for (const std::string& path : paths) {
    if (access(path.c_str(), F_OK) != 0) continue;
    // RTLD_NOW: a module that does not fit the program fails here, not in
    // the middle of a run.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      *why = dlerror();
      return nullptr;
    }
    using Entry = const WindowModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kWindowModuleEntry));
    const WindowModule* module = entry ? entry() : nullptr;
    if (module == nullptr) {
      *why = path + " is not a window module of this program";
      return nullptr;
    }
    // Checked before the caller gets the module, so one from another version is never used.
    if (std::strcmp(module->version, QUILL_VERSION) != 0) {
      *why = path + " is of version " + module->version + ", the program of " QUILL_VERSION;
      return nullptr;
    }
    // The handle stays open, since dlclose could unmap what this pointer refers to.
    return module;
  }
  *why = "no window module at " + paths.front();
  return nullptr;
}

}  // namespace quill
