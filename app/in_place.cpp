#include "app/in_place.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/console_app.h"
#include "app/exit_status.h"
#include "app/long_options.h"
#include "app/startup.h"
#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "engine/removal_rules.h"
#include "engine/run.h"
#include "options/command_line.h"
#include "options/file_slots.h"
#include "options/state_display.h"
#include "platform/console_signals.h"
#include "platform/paths.h"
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

// Why a file cannot be edited, from BeginReplacement's failure.
std::string ReplacementError(const Replacement& r, const Error& error) {
  if (r.tempFailed) {
    return "cannot create a temporary file in " + NameOf(PathOf(r.target).parent_path()) + ": " +
           error.Text();
  }
  return error.Text();
}

void Say(const std::string& message) {
  PrintText(stderr, "quillsed: " + message + "\n");
  std::fflush(stderr);
}

// The name a file is known by once links are followed; as given when that
// cannot be told.
std::string Resolved(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path path =
      std::filesystem::weakly_canonical(std::filesystem::absolute(PathOf(name), ec), ec);
  return ec ? name : NameOf(path);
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

// Why `files[k]` is not to be edited, decided before any file is touched;
// empty when it is. A file named twice is edited once, at its first name,
// as cp copies a source named twice once: a second edit would work on the
// first's result and, with a suffix, keep that as the "original". The
// original is kept only under a name that holds nothing yet: the program
// cannot tell an old backup of this file from a file of the user's that
// merely has that name, and a backup must never cost a file.
std::string Refusal(const std::vector<std::string>& files, size_t k, const std::string& suffix,
                    bool* sameFile) {
  const std::string& file = files[k];
  const FileIdentity identity = FileIdentity::OfPath(file);
  for (size_t j = 0; j < k && identity.exists(); ++j) {
    if (FileIdentity::OfPath(files[j]) == identity) {
      *sameFile = true;
      return file + " is the same file as " + files[j] + ", which is edited once";
    }
  }
  if (suffix.empty()) return {};
  const std::string backup = Resolved(file) + suffix;
  // Named as the user would look for it, unless a link leads elsewhere.
  std::error_code ec;
  const std::string shown =
      std::filesystem::is_symlink(std::filesystem::symlink_status(PathOf(file), ec))
          ? backup
          : file + suffix;
  for (size_t j = 0; j < files.size(); ++j) {
    if (j != k && (Resolved(files[j]) == backup ||
                   LandsOn(FileIdentity::OfPath(backup), FileIdentity::OfPath(files[j]))))
      return "Cannot edit " + file + ": its backup name " + shown + " is one of the files edited";
  }
  if (NameExists(backup))
    return "Cannot edit " + file + ": its backup name " + shown +
           " is an existing file (remove it, or choose another suffix)";
  return {};
}

// How editing one file ended.
enum class Outcome { kReplaced, kFailed, kStopped };

// Edits one file.
Outcome EditFile(const std::string& programPath, const std::vector<std::string>& switches,
                 const LongOptions& lo, const std::string& file) {
  std::vector<std::string> args = {programPath, file, file};
  args.insert(args.end(), switches.begin(), switches.end());
  FileRun run(args);
  ProgramState& s = *run.state;
  run.ScanSwitches();
  auto fail = [&](const std::string& message) {
    run.toolkit.ShowMessage(MessageKind::kError, message);
    return Outcome::kFailed;
  };
  if (s.lines.options.DivideFile && SecondOutputIsEdited(file, lo.files)) {
    std::string second = file;
    MakeSecondOutputName(second, "2");
    return fail("Cannot create " + second + ": it is one of the files edited");
  }
  Replacement r;
  if (const Error error = BeginReplacement(file, &r); !error.ok())
    return fail("Cannot edit " + file + ": " + ReplacementError(r, error));
  // Both slots carry the file's name: messages name it, and "/DF:s" names
  // its second output after it.
  s.InputFile.Name = file;
  s.OutputFile.Name = file;
  // A stop is looked at between blocks too, for a line without end.
  s.InputFile.file.SetWaitHooks({}, StopSignalFlag());
  s.encodingRequest = lo.encoding;
  s.InputFile.file.SetEncodingRequest(lo.encoding);
  if (const Error error = s.InputFile.file.Open(r.target); !error.ok()) {
    AbandonReplacement(r);
    return fail("Cannot open " + file + ": " + error.Text());
  }
  s.InputFile.IsOpen = true;
  if (const Error error = s.OutputFile.file.Open(std::move(r.sink)); !error.ok()) {
    CloseAllFiles(s);
    AbandonReplacement(r);
    return fail("Cannot create " + file + ": " + error.Text());
  }
  s.OutputFile.IsOpen = true;
  s.runEnded = [&s, &lo, &file] {
    if (lo.quiet) return;
    PrintText(stdout,
              file + ":\n" +
                  CounterReport(s.lines.counters, s.lines.options, s.InputFile.file.encoding()));
    FlushText(stdout);
  };
  DoWork(s);
  CloseAllFiles(s);
  // Cut or lost lines, a write error, a stop: the new text is not the whole
  // file, so the file stays as it was.
  if (run.toolkit.errorShown() || s.CancelRequested || CaughtStopSignal() != 0) {
    AbandonReplacement(r);
    if (run.toolkit.errorShown()) fail("Left as it was: " + file);
    if (!s.CancelRequested && CaughtStopSignal() == 0) return Outcome::kFailed;
    Say("Stopped: " + file + " left as it was");
    return Outcome::kStopped;
  }
  const std::string temp = r.temp;
  if (const Error error = CompleteReplacement(r, lo.suffix); !error.ok()) {
    return fail("Cannot replace " + file + ": " +
                (error.kind() == Error::Kind::kTempFileReplaced
                     ? "its temporary file " + temp + " was replaced"
                     : error.Text()));
  }
  return Outcome::kReplaced;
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
  // Every refusal that the list alone decides, before any file is touched.
  std::vector<std::string> refusals(lo.files.size());
  std::vector<bool> sameFile(lo.files.size());
  for (size_t k = 0; k < lo.files.size(); ++k) {
    bool same = false;
    refusals[k] = Refusal(lo.files, k, lo.suffix, &same);
    sameFile[k] = same;
  }
  bool anyFailed = false;
  for (size_t k = 0; k < lo.files.size(); ++k) {
    if (CaughtStopSignal() != 0) {
      Say("Not reached: " + lo.files[k]);
      continue;
    }
    if (!refusals[k].empty()) {
      Say(sameFile[k] ? "warning: " + refusals[k] : refusals[k]);
      if (!sameFile[k]) anyFailed = true;
      continue;
    }
    if (EditFile(programPath, lo.switches, lo, lo.files[k]) != Outcome::kReplaced) anyFailed = true;
  }
  const int status = WithStandardOutputChecked(anyFailed ? kExitFailed : kExitOk);
  if (const int signal = CaughtStopSignal(); signal != 0) {
    std::fflush(nullptr);
    EndBySignal(signal);
  }
  return status;
}

}  // namespace quill
