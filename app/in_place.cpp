#include "app/in_place.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/console_app.h"
#include "app/exit_status.h"
#include "app/long_options.h"
#include "app/startup.h"
#include "engine/counter_report.h"
#include "engine/file_set.h"
#include "engine/option_table.h"
#include "options/command_line.h"
#include "options/state_display.h"
#include "platform/console_signals.h"
#include "platform/program_args.h"
#include "platform/toolkit_console.h"

namespace quill {

namespace {

// One file's state, as the console's batch run has it; the switches are
// scanned again for each file, so each starts from the same options.
struct FileRun {
  explicit FileRun(const std::vector<std::string>& args)
      : state(std::make_unique<ProgramState>()), toolkit(stdout, stderr) {
    toolkit.helpLines = HelpLines(OptionSwitches());
    ProgramState& s = *state;
    toolkit.onInterrupt = [&s] { s.CancelRequested = true; };
    s.args = args;
    s.toolkit = &toolkit;
    s.noWindow = true;
    s.display = &display;
    SetStartValues(s);
  }
  // Scans the switches; false (with the syntax message shown) when they
  // were not understood.
  bool ScanSwitches() {
    return state->args.size() < 4 || ParseCommandLine(*state, OptionSwitches());
  }

  std::unique_ptr<ProgramState> state;
  ConsoleToolkit toolkit;
  NoDisplay display;
};

void Say(const std::string& message) {
  PrintText(stderr, "quillsed: " + message + "\n");
  std::fflush(stderr);
}

}  // namespace

int RunInPlace(const std::string& programPath, const LongOptions& lo) {
  CatchStopSignals();
  {
    // The switches once, before any file is touched.
    std::vector<std::string> args = {programPath, "", ""};
    args.insert(args.end(), lo.switches.begin(), lo.switches.end());
    FileRun check(args);
    if (!check.ScanSwitches()) return kExitSyntax;
  }
  // Each file runs over switches scanned afresh, so each starts from the
  // same options.
  std::unique_ptr<FileRun> run;
  FileSetHooks hooks;
  hooks.stateFor = [&](const std::string& file) -> ProgramState& {
    std::vector<std::string> args = {programPath, file, file};
    args.insert(args.end(), lo.switches.begin(), lo.switches.end());
    run = std::make_unique<FileRun>(args);
    run->ScanSwitches();
    ProgramState& s = *run->state;
    // A stop is looked at between blocks too, for a line without end.
    s.InputFile.file.SetWaitHooks({}, StopSignalFlag());
    s.encodingRequest = lo.encoding;
    s.runEnded = [&s, &lo, file] {
      if (lo.quiet) return;
      PrintText(stdout,
                file + ":\n" +
                    CounterReport(s.lines.counters, s.lines.options, s.InputFile.file.encoding()));
      FlushText(stdout);
    };
    return s;
  };
  hooks.stopRequested = [] { return CaughtStopSignal() != 0; };
  bool anyFailed = false;
  hooks.fileDone = [&](const FileResult& result) {
    if (result.state == FileState::kNotReached) {
      Say("Not reached: " + result.name);
    } else if (result.refused) {
      Say(result.state == FileState::kEditedOnce ? "warning: " + result.why : result.why);
    } else if (result.stopped) {
      Say("Stopped: " + result.name + " left as it was");
    }
    if (result.state != FileState::kDone && result.state != FileState::kEditedOnce)
      anyFailed = true;
  };
  RunFileSet(lo.files, {WriteTo::kInPlace, lo.suffix, ""}, hooks);
  const int status = WithStandardOutputChecked(anyFailed ? kExitFailed : kExitOk);
  if (const int signal = CaughtStopSignal(); signal != 0) {
    std::fflush(nullptr);
    EndBySignal(signal);
  }
  return status;
}

}  // namespace quill
