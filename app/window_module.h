// Finding and loading the window module (ui/window_app.h): beside the
// running executable, so that an installed, relocated or unpacked tree finds
// it as well as the build tree does, and no path of the build machine is
// compiled in.
#pragma once

#include <string>
#include <vector>

#include "ui/window_app.h"

namespace quill {

inline constexpr const char* kWindowModuleFile = "quillsed-window.so";

// Where the module may be for an executable at `exePath`, in the order they
// are tried: `<dir>/../lib/quillsed/` (installed: bin/ and lib/ side by side),
// then `<dir>/lib/quillsed/` (the build tree).
std::vector<std::string> WindowModulePaths(const std::string& exePath);

// Whether a display is named where windows are shown (DISPLAY or
// WAYLAND_DISPLAY); never in a build without a window.
bool DisplayNamed();

// Loads the module of the running program (/proc/self/exe) and returns
// its entry; nullptr, with `why` saying what failed, when none is found or it
// cannot be loaded. A loaded module stays loaded.
const WindowModule* LoadWindowModule(std::string* why);

}  // namespace quill
