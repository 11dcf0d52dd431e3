// Program entry: the usage conventions of a command-line tool, then the
// window when a display can be reached, else the console.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/console_app.h"
#include "app/exit_status.h"
#include "app/startup.h"
#include "options/command_line.h"
#ifdef QUILL_WITH_QT
#include "ui/window_app.h"
#endif

namespace {

// The parameters as given, with the program's full path first.
std::vector<std::string> ProgramArgs(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) args[0].assign(path, static_cast<size_t>(n));
  return args;
}

#ifdef QUILL_WITH_QT
bool WantWindow() {
  const char* ui = std::getenv("QUILLSED_UI");
  const std::string choice = ui ? ui : "";
  if (choice == "console") return false;
  if (choice == "window") return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0)) return false;
  std::string why;
  if (quill::DisplayAvailable(&why)) return true;
  std::fprintf(stderr, "quillsed: cannot open the window (%s); working without it\n", why.c_str());
  return false;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = ProgramArgs(argc, argv);
  if (args.size() == 2) {
    const std::string& a = args[1];
    if (a == "--help" || a == "-h" || a == "/?") {
      for (const std::string& line : quill::HelpLines()) std::printf("%s\n", line.c_str());
      return quill::kExitOk;
    }
    if (a == "--version") {
      std::printf("quillsed %s\n", QUILL_VERSION);
      return quill::kExitOk;
    }
  }
#ifdef QUILL_WITH_QT
  if (WantWindow()) return quill::RunWindowApp(argc, argv, args, quill::StartupSteps());
#endif
  return quill::RunConsoleApp(args);
}
