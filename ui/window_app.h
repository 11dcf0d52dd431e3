// The program with its window. On Linux the Qt window is a module of its own
// (quillsed-window.so) that the program loads only when it shows a window, so
// that a console run maps no Qt library; the module takes the program's core
// (form, options, engine) from the executable that loads it, and the entry
// below is all the program looks up in it. On Windows the window program has
// its window built in (window_app_win.cpp).
#pragma once

#include <string>
#include <vector>

namespace quill {

struct ProgramSteps;

// Runs start-up in the window and then its event loop, unless start-up ended
// the program. `args` are the parameters with the program's full path first.
// Returns the exit status.
int RunWindowApp(int argc, char** argv, std::vector<std::string> args, const ProgramSteps& steps);

// Whether the X display named by DISPLAY can be reached; if not, `why` says
// so. Qt aborts the process when it cannot connect, so ask first. The
// connection stays open until RunWindowApp has Qt's.
bool DisplayAvailable(std::string* why);

// What the module offers. The program checks `version` against its own before
// it calls anything: the module shares the program's types, so it must come
// from the same build.
struct WindowModule {
  const char* version;
  bool (*displayAvailable)(std::string* why);
  int (*run)(int argc, char** argv, std::vector<std::string> args, const ProgramSteps& steps);
};

}  // namespace quill

// The module's one exported entry, found with dlsym under this name.
inline constexpr const char* kWindowModuleEntry = "QuillsedWindowModule";
extern "C" const quill::WindowModule* QuillsedWindowModule();
