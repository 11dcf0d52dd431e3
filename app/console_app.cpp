#include "app/console_app.h"

#include <csignal>
#include <cstdio>
#include <memory>

#include "app/exit_status.h"
#include "app/startup.h"
#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "options/command_line.h"
#include "options/state_display.h"
#include "platform/console_signals.h"
#include "platform/program_args.h"
#include "platform/toolkit_console.h"

namespace quill {

int RunConsoleApp(const std::vector<std::string>& args, bool quiet, bool namesAfterDashes) {
  if (args.size() <= 1) {
    for (const std::string& line : HelpLines(OptionSwitches())) PrintText(stderr, line + "\n");
    return kExitSyntax;
  }
  // With the lines on standard output, everything else goes to standard
  // error.
  const bool linesOnStdout = (args.size() > 2 && args[2] == kStandardStream) ||
                             (args.size() == 2 && args[1] == kStandardStream);
  std::FILE* const reportTo = linesOnStdout ? stderr : stdout;
  if (linesOnStdout) EndQuietlyWhenReaderGoes();
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  ConsoleToolkit toolkit(reportTo, stderr);
  toolkit.helpLines = HelpLines(OptionSwitches());
  toolkit.onInterrupt = [&s] { s.CancelRequested = true; };
  ConsoleToolkit::CatchInterrupt();
  s.args = args;
  s.toolkit = &toolkit;
  s.noWindow = true;
  s.namesAfterDashes = namesAfterDashes;
  // Lines handled are written before waiting for more input from a pipe or
  // a terminal; a stop signal ends that wait.
  s.InputFile.file.SetWaitHooks(
      [&s] {
        for (OutputSlot* slot : {&s.OutputFile, &s.SecondOutputFile})
          if (slot->IsOpen) slot->file.Flush();
      },
      StopSignalFlag());
  NoDisplay display;
  s.display = &display;
  s.runEnded = [&s, reportTo, quiet] {
    if (!quiet) PrintText(reportTo, CounterReport(s.lines.counters, s.lines.options));
    std::fflush(reportTo);
  };
  FormCreate(s);
  // No window stays open after a batch run.
  if (!toolkit.terminated()) QuitProgram(s);
  const int status = ExitStatus(toolkit, s.CancelRequested);
  // Stopped by a signal: end by it, so that a shell loop stops too.
  if (const int signal = CaughtStopSignal(); signal != 0) {
    std::fflush(nullptr);
    EndBySignal(signal);
  }
  return status;
}

}  // namespace quill
