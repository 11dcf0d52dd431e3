// Program entry: the usage conventions of a command-line tool, then the
// window when one is wanted and can be shown, else the console. The window
// is a module loaded only then, so a console run maps no Qt library.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/console_app.h"
#include "app/exit_status.h"
#include "app/in_place.h"
#include "app/startup.h"
#include "app/version.h"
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

// QUILLSED_UI=console (or --console), a standard stream as input or output,
// or no display named: the console. QUILLSED_UI=window forces the window,
// and fails without its module. Otherwise the window when its module loads
// and the display can be reached.
int RunWindowOrConsole(int argc, char** argv, std::vector<std::string> args,
                       const quill::LongOptions& lo) {
  const char* ui = std::getenv("QUILLSED_UI");
  const std::string choice = ui ? ui : "";
  const bool forced = choice == "window" && !lo.console;
  if (lo.console || choice == "console" || quill::NamesStandardStream(args) ||
      (!forced && !DisplayNamed()))
    return quill::RunConsoleApp(args, lo.quiet);
  std::string why;
  const quill::WindowModule* window = quill::LoadWindowModule(&why);
  if (window == nullptr && forced) {
    std::fprintf(stderr, "quillsed: QUILLSED_UI=window, but %s\n", why.c_str());
    return quill::kExitFailed;
  }
  if (window == nullptr || (!forced && !window->displayAvailable(&why))) {
    std::fprintf(stderr, "quillsed: cannot open the window (%s); working without it\n",
                 why.c_str());
    return quill::RunConsoleApp(args, lo.quiet);
  }
  return window->run(argc, argv, std::move(args), quill::StartupSteps());
}

void PrintHelp() {
  for (const std::string& line : quill::HelpLines()) std::printf("%s\n", line.c_str());
  for (const std::string& line : quill::LongOptionLines()) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = ProgramArgs(argc, argv);
  if (args.size() == 2 && (args[1] == "-h" || args[1] == "/?")) {
    PrintHelp();
    return quill::kExitOk;
  }
  const quill::LongOptions lo = quill::ReadLongOptions(args);
  if (!lo.error.empty()) {
    std::fprintf(stderr, "quillsed: %s\nTry 'quillsed --help' for more information.\n",
                 lo.error.c_str());
    return quill::kExitSyntax;
  }
  if (lo.help) {
    PrintHelp();
    return quill::kExitOk;
  }
  if (lo.version) {
    std::printf("quillsed %s\n", QUILL_VERSION);
    return quill::kExitOk;
  }
  // In place is a batch job over many files: the console's.
  if (lo.inPlace) return quill::RunInPlace(args[0], lo);
  std::vector<std::string> positional = {args[0]};
  positional.insert(positional.end(), lo.rest.begin(), lo.rest.end());
  return RunWindowOrConsole(argc, argv, std::move(positional), lo);
}
