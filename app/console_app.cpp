#include "app/console_app.h"

#include <cstdio>
#include <memory>

#include "app/exit_status.h"
#include "app/startup.h"
#include "options/command_line.h"
#include "options/counter_report.h"
#include "options/option_table.h"
#include "platform/toolkit_console.h"
#include "ui/form.h"

namespace quill {

int RunConsoleApp(const std::vector<std::string>& args) {
  if (args.size() <= 1) {
    for (const std::string& line : HelpLines()) std::fprintf(stderr, "%s\n", line.c_str());
    return kExitSyntax;
  }
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  ConsoleToolkit toolkit(stdout, stderr);
  toolkit.helpLines = HelpLines();
  toolkit.onInterrupt = [&s] { s.CancelRequested = true; };
  ConsoleToolkit::CatchInterrupt();
  s.args = args;
  s.toolkit = &toolkit;
  Form form(s, StartupSteps());
  s.runEnded = [&s] {
    std::fputs(CounterReport(s).c_str(), stdout);
    std::fflush(stdout);
  };
  FormCreate(s);
  // No window stays open after a batch run.
  if (!toolkit.terminated()) QuitProgram(s);
  return ExitStatus(s, toolkit);
}

}  // namespace quill
