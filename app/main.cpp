// Program entry: the usage conventions of a command-line tool, then the
// window when one is wanted and can be shown, else the console. The window
// is a module loaded only then, so a console run maps no Qt library.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/console_app.h"
#include "app/exit_status.h"
#include "app/startup.h"
#include "app/window_module.h"
#include "options/command_line.h"
#include "platform/data_dir.h"

namespace {

// The parameters as given, with the program's full path first.
std::vector<std::string> ProgramArgs(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (std::string path = quill::ProgramPath(); !path.empty()) args[0] = std::move(path);
  return args;
}

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != 0) || (wayland != nullptr && *wayland != 0);
}

// QUILLSED_UI=console, a standard stream as input or output, or no display
// named: the console. QUILLSED_UI=window
// forces the window, and fails without its module. Otherwise the window
// when its module loads and the display can be reached.
int RunWindowOrConsole(int argc, char** argv, std::vector<std::string> args) {
  const char* ui = std::getenv("QUILLSED_UI");
  const std::string choice = ui ? ui : "";
  const bool forced = choice == "window";
  if (choice == "console" || quill::NamesStandardStream(args) || (!forced && !DisplayNamed()))
    return quill::RunConsoleApp(args);
  std::string why;
  const quill::WindowModule* window = quill::LoadWindowModule(&why);
  if (window == nullptr && forced) {
    std::fprintf(stderr, "quillsed: QUILLSED_UI=window, but %s\n", why.c_str());
    return quill::kExitFailed;
  }
  if (window == nullptr || (!forced && !window->displayAvailable(&why))) {
    std::fprintf(stderr, "quillsed: cannot open the window (%s); working without it\n",
                 why.c_str());
    return quill::RunConsoleApp(args);
  }
  return window->run(argc, argv, std::move(args), quill::StartupSteps());
}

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
  return RunWindowOrConsole(argc, argv, std::move(args));
}
