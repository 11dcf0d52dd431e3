#include "app/console_app.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/exit_status.h"
#include "app/startup.h"
#include "options/command_line.h"
#include "options/option_table.h"
#include "platform/toolkit_console.h"
#include "ui/form.h"

namespace quill {

std::string CounterReport(const ProgramState& s) {
  const RunCounters& c = s.counters;
  std::string report = "Input lines: " + std::to_string(c.InputLineCount) + "\n";
  report += "Output lines: " + std::to_string(c.OutputLineCount) + "\n";
  for (const OptionRow& row : OptionTable()) {
    if (!OwnsCounter(row)) continue;
    const int64_t count = c.*row.counter;
    if (count != 0 || CounterOn(row, s.options))
      report += std::string(row.switchText) + ": " + std::to_string(count) + "\n";
  }
  if (c.LinesCutCount > 0) report += "Lines cut: " + std::to_string(c.LinesCutCount) + "\n";
  return report;
}

int RunConsoleApp(const std::vector<std::string>& args) {
  if (args.size() <= 1) {
    for (const std::string& line : HelpLines()) std::fprintf(stderr, "%s\n", line.c_str());
    return kExitSyntax;
  }
  // With the lines on standard output, everything else goes to standard
  // error; and a reader that goes away ends the program at once and quietly,
  // as it ends sed, even where SIGPIPE was inherited ignored.
  const bool linesOnStdout = args.size() > 2 && args[2] == kStandardStream;
  std::FILE* const reportTo = linesOnStdout ? stderr : stdout;
  if (linesOnStdout) std::signal(SIGPIPE, SIG_DFL);
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  ConsoleToolkit toolkit(reportTo, stderr);
  toolkit.helpLines = HelpLines();
  toolkit.onInterrupt = [&s] { s.CancelRequested = true; };
  ConsoleToolkit::CatchInterrupt();
  s.args = args;
  s.toolkit = &toolkit;
  Form form(s, StartupSteps());
  s.runEnded = [&s, reportTo] {
    std::fputs(CounterReport(s).c_str(), reportTo);
    std::fflush(reportTo);
  };
  FormCreate(s);
  // No window stays open after a batch run.
  if (!toolkit.terminated()) QuitProgram(s);
  return ExitStatus(s, toolkit);
}

}  // namespace quill
