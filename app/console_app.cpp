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
#include "platform/files.h"
#include "platform/program_args.h"
#include "platform/toolkit_console.h"

namespace quill {

int RunConsoleApp(const std::vector<std::string>& args, bool quiet, bool namesAfterDashes,
                  EncodingRequest encoding) {
  if (args.size() <= 1) {
    for (const std::string& line : HelpLines(OptionSwitches())) PrintText(stderr, line + "\n");
    return kExitSyntax;
  }
  // With the lines on standard output, everything else goes to standard
  // error: output "-", or a name of the file standard output is (a
  // redirection to it, /dev/stdout), which the report would mix with them.
  const bool linesOnStdout =
      (args.size() > 2 && (args[2] == kStandardStream ||
                           FileIdentity::OfPath(args[2]) == FileIdentity::OfStandardOutput())) ||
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
  s.encodingRequest = encoding;
  s.InputFile.file.SetEncodingRequest(encoding);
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
  s.runEnded = [&s, &toolkit, reportTo, quiet] {
    if (s.CancelRequested)
      toolkit.ShowMessage(
          MessageKind::kError,
          "Stopped after " + std::to_string(s.lines.counters.InputLineCount) + " lines");
    if (!quiet)
      PrintText(reportTo,
                CounterReport(s.lines.counters, s.lines.options, s.InputFile.file.encoding()));
    FlushText(reportTo);
  };
  FormCreate(s);
  // No window stays open after a batch run.
  if (!toolkit.terminated()) QuitProgram(s);
  const int status = WithStandardOutputChecked(ExitStatus(toolkit, s.CancelRequested));
  // Stopped by a signal: end by it, so that a shell loop stops too.
  if (const int signal = CaughtStopSignal(); signal != 0) {
    std::fflush(nullptr);
    EndBySignal(signal);
  }
  return status;
}

int WithStandardOutputChecked(int status) {
  const std::string why = StandardOutputFailure();
  if (why.empty()) return status;
  PrintText(stderr, "quillsed: Cannot write standard output: " + why + "\n");
  std::fflush(stderr);
  return status == kExitOk ? kExitFailed : status;
}

}  // namespace quill
