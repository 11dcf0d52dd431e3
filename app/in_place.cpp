#include "app/in_place.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/exit_status.h"
#include "app/startup.h"
#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "engine/removal_rules.h"
#include "engine/run.h"
#include "options/file_slots.h"
#include "options/state_display.h"
#include "platform/console_signals.h"
#include "platform/program_args.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"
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

std::string ReplacementError(int code) {
  return code == kNotARegularFile ? "it is not a regular file" : ErrorText(code);
}

// Whether "/DF:s" of `file` would write onto one of the files being edited.
bool SecondOutputIsEdited(const std::string& file, const std::vector<std::string>& files) {
  std::string second = file;
  MakeSecondOutputName(second, "2");
  for (const std::string& other : files) {
    if (LandsOn(FileIdentity::OfPath(second), FileIdentity::OfPath(other))) return true;
  }
  return false;
}

// Edits one file; true when it was replaced by its new text.
bool EditFile(const std::string& programPath, const std::vector<std::string>& switches,
              const LongOptions& lo, const std::string& file) {
  std::vector<std::string> args = {programPath, file, file};
  args.insert(args.end(), switches.begin(), switches.end());
  FileRun run(args);
  ProgramState& s = *run.state;
  run.ScanSwitches();
  auto fail = [&](const std::string& message) {
    run.toolkit.ShowMessage(MessageKind::kError, message);
    return false;
  };
  if (s.lines.options.DivideFile && SecondOutputIsEdited(file, lo.files)) {
    std::string second = file;
    MakeSecondOutputName(second, "2");
    return fail("Cannot create " + second + ": it is one of the files edited");
  }
  Replacement r;
  if (const int code = BeginReplacement(file, &r); code != 0)
    return fail("Cannot edit " + file + ": " + ReplacementError(code));
  // Both slots carry the file's name: messages name it, and "/DF:s" names
  // its second output after it.
  s.InputFile.Name = file;
  s.OutputFile.Name = file;
  if (const int code = s.InputFile.file.Open(r.target); code != 0) {
    AbandonReplacement(r);
    return fail("Cannot open " + file + ": " + ErrorText(code));
  }
  s.InputFile.IsOpen = true;
  if (const int code = s.OutputFile.file.Create(r.temp); code != 0) {
    CloseAllFiles(s);
    AbandonReplacement(r);
    return fail("Cannot create " + file + ": " + ErrorText(code));
  }
  s.OutputFile.IsOpen = true;
  s.runEnded = [&s, &lo, &file] {
    if (lo.quiet) return;
    PrintText(stdout, file + ":\n" + CounterReport(s.lines.counters, s.lines.options));
    std::fflush(stdout);
  };
  DoWork(s);
  CloseAllFiles(s);
  // Cut or lost lines, a write error, a stop: the new text is not the whole
  // file, so the file stays as it was.
  if (run.toolkit.errorShown() || s.CancelRequested || CaughtStopSignal() != 0) {
    AbandonReplacement(r);
    if (run.toolkit.errorShown()) fail("Left as it was: " + file);
    return false;
  }
  if (const int code = CompleteReplacement(r, lo.suffix); code != 0)
    return fail("Cannot replace " + file + ": " + ErrorText(code));
  return true;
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
  bool anyFailed = false;
  for (const std::string& file : lo.files) {
    if (!EditFile(programPath, lo.switches, lo, file)) anyFailed = true;
    if (CaughtStopSignal() != 0) break;
  }
  if (const int signal = CaughtStopSignal(); signal != 0) {
    std::fflush(nullptr);
    EndBySignal(signal);
  }
  return anyFailed ? kExitFailed : kExitOk;
}

}  // namespace quill
