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
#include "app/long_options.h"
#include "app/startup.h"
#include "app/window_module.h"
#include "engine/option_table.h"
#include "options/command_line.h"
#include "platform/files.h"
#include "platform/program_args.h"
#include "platform/version.h"
#include "platform/wildcards.h"

namespace {

void Print(std::FILE* stream, const std::string& text) { quill::PrintText(stream, text + "\n"); }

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
      (!forced && !quill::DisplayNamed()))
    return quill::RunConsoleApp(args, lo.quiet, lo.namesAfterDashes, lo.encoding);
  std::string why;
  const quill::WindowModule* window = quill::LoadWindowModule(&why);
  if (window == nullptr && forced) {
    Print(stderr, "quillsed: QUILLSED_UI=window, but " + why);
    return quill::kExitFailed;
  }
  if (window == nullptr || (!forced && !window->displayAvailable(&why))) {
    Print(stderr, "quillsed: cannot open the window (" + why + "); working without it");
    return quill::RunConsoleApp(args, lo.quiet, lo.namesAfterDashes, lo.encoding);
  }
  return window->run(argc, argv, std::move(args),
                     quill::StartupSteps(lo.namesAfterDashes, lo.encoding));
}

// Wildcards in the names of files to read, where the shell left them (Windows):
// every file edited in place, and the input, which must be one file.
bool ExpandWildcards(quill::LongOptions& lo) {
  if (lo.inPlace) {
    std::vector<std::string> files;
    for (const std::string& name : lo.files) {
      const std::vector<std::string> matching = quill::MatchingFiles(name);
      files.insert(files.end(), matching.begin(), matching.end());
    }
    lo.files = std::move(files);
    return true;
  }
  if (lo.rest.empty()) return true;
  const std::vector<std::string> matching = quill::MatchingFiles(lo.rest[0]);
  if (matching.size() > 1) {
    Print(stderr, "quillsed: " + lo.rest[0] + " matches " + std::to_string(matching.size()) +
                      " files, and a job reads one input; to edit each of them, use\n"
                      "quillsed --in-place SWITCHES -- " +
                      lo.rest[0]);
    return false;
  }
  lo.rest[0] = matching.front();
  return true;
}

void PrintHelp() {
  for (const std::string& line : quill::HelpLines(quill::OptionSwitches())) Print(stdout, line);
  for (const std::string& line : quill::LongOptionLines()) Print(stdout, line);
}

}  // namespace

int main(int argc, char** argv) {
  quill::KeepStandardStreamsApart();
  std::vector<std::string> args = quill::ProgramArguments(argc, argv);
  if (args.size() == 2 && (args[1] == "-h" || args[1] == "/?")) {
    PrintHelp();
    return quill::WithStandardOutputChecked(quill::kExitOk);
  }
  quill::LongOptions lo = quill::ReadLongOptions(args);
  if (!lo.error.empty()) {
    Print(stderr, "quillsed: " + lo.error + "\nTry 'quillsed --help' for more information.");
    return quill::kExitSyntax;
  }
  if (lo.help) {
    PrintHelp();
    return quill::WithStandardOutputChecked(quill::kExitOk);
  }
  if (lo.version) {
    Print(stdout, std::string("quillsed ") + QUILL_VERSION);
    return quill::WithStandardOutputChecked(quill::kExitOk);
  }
  if (!ExpandWildcards(lo)) return quill::kExitSyntax;
  // In place is a batch job over many files: the console's.
  if (lo.inPlace) return quill::RunInPlace(args[0], lo);
  std::vector<std::string> positional = {args[0]};
  positional.insert(positional.end(), lo.rest.begin(), lo.rest.end());
  return RunWindowOrConsole(argc, argv, std::move(positional), lo);
}
