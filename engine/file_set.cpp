#include "engine/file_set.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/removal_rules.h"
#include "engine/run.h"
#include "options/file_slots.h"
#include "platform/paths.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"
#include "platform/toolkit.h"

namespace quill {

namespace {

// The toolkit of one file's run, over the caller's: events and questions go
// through; messages go through only when asked, and are kept for the
// result; ending the program ends only this file's run, since a cancel in a
// set stops the set, not the window showing it.
class FileToolkit : public Toolkit {
 public:
  FileToolkit(Toolkit& inner, bool showMessages) : inner_(inner), showMessages_(showMessages) {
    wakeFlag_ = inner.wakeFlag();
    // The run hangs its own step before events on this toolkit; the inner
    // one's step stays after it.
    beforeEvents = std::move(inner_.beforeEvents);
    inner_.beforeEvents = [this] {
      noted_ = true;
      NoteEventsHandled();
      if (beforeEvents) beforeEvents();
    };
  }
  ~FileToolkit() override { inner_.beforeEvents = std::move(beforeEvents); }
  FileToolkit(const FileToolkit&) = delete;
  FileToolkit& operator=(const FileToolkit&) = delete;

  void HandlePendingEvents(bool force) override {
    const unsigned long long round = inner_.eventRound();
    noted_ = false;
    inner_.HandlePendingEvents(force);
    // A backend that handles events without its step before them.
    if (inner_.eventRound() != round && !noted_) NoteEventsHandled();
  }
  void ShowMessage(MessageKind kind, const std::string& text) override {
    NoteMessage(kind);
    if (kind == MessageKind::kError && firstError_.empty()) firstError_ = text;
    if (showMessages_) inner_.ShowMessage(kind, text);
  }
  bool Confirm(const std::string& text) override { return inner_.Confirm(text); }
  bool ConfirmDefaultNo(const std::string& text) override { return inner_.ConfirmDefaultNo(text); }
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override {
    return inner_.ChooseFile(setup);
  }
  bool OpenAddress(const std::string& address) override { return inner_.OpenAddress(address); }

  const std::string& firstError() const { return firstError_; }

 private:
  Toolkit& inner_;
  const bool showMessages_;
  bool noted_ = false;
  std::string firstError_;
};

// Why a replacement could not begin, from BeginReplacement's failure.
std::string ReplacementError(const Replacement& r, const Error& error) {
  if (r.tempFailed) {
    return "cannot create a temporary file in " + NameOf(PathOf(r.target).parent_path()) + ": " +
           error.Text();
  }
  return error.Text();
}

// The name a file is known by once links are followed; as given when that
// cannot be told.
std::string Resolved(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path path =
      std::filesystem::weakly_canonical(std::filesystem::absolute(PathOf(name), ec), ec);
  return ec ? name : NameOf(path);
}

// Whether "/DF:s" of `output` would write onto one of the files read.
bool SecondOutputIsRead(const std::string& output, const std::vector<std::string>& files,
                        std::string* second) {
  *second = output;
  MakeSecondOutputName(*second, "2");
  for (const std::string& file : files) {
    if (LandsOn(FileIdentity::OfPath(*second), FileIdentity::OfPath(file))) return true;
  }
  return false;
}

// In place: the original is kept only under a name that holds nothing yet.
// The program cannot tell an old backup of this file from a file of the
// user's that merely has that name, and a backup must never cost a file.
std::string BackupRefusal(const std::vector<std::string>& files, size_t k,
                          const std::string& suffix) {
  const std::string& file = files[k];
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

// Into a folder: an output may land on no file read (its own input above
// all), nor on the output of a file before it.
std::string FolderRefusal(const std::vector<std::string>& files, size_t k,
                          const FileSetTarget& target) {
  const std::string& file = files[k];
  const std::string output = OutputOf(file, target);
  const FileIdentity identity = FileIdentity::OfPath(output);
  if (LandsOn(identity, FileIdentity::OfPath(file)))
    return "Cannot create " + output + ": it is the input file";
  for (size_t j = 0; j < files.size(); ++j) {
    if (j != k && LandsOn(identity, FileIdentity::OfPath(files[j])))
      return "Cannot create " + output + ": it is one of the files read";
  }
  const std::string resolved = Resolved(output);
  for (size_t j = 0; j < k; ++j) {
    if (Resolved(OutputOf(files[j], target)) == resolved)
      return "Cannot create " + output + ": " + files[j] + " is written there";
  }
  return {};
}

// Runs one file: the new text goes to a temporary file beside its output,
// which replaces the output only once it is complete.
FileResult RunFile(const std::vector<std::string>& files, const std::string& file,
                   const FileSetTarget& target, const FileSetHooks& hooks) {
  FileResult result;
  result.name = file;
  result.output = OutputOf(file, target);
  const bool inPlace = target.writeTo == WriteTo::kInPlace;
  const std::string& output = result.output;
  ProgramState& s = hooks.stateFor(file);
  FileToolkit toolkit(*s.toolkit, hooks.showMessages);
  struct GiveBack {
    ProgramState& s;
    Toolkit* own;
    ~GiveBack() { s.toolkit = own; }
  } giveBack{s, s.toolkit};
  s.toolkit = &toolkit;
  // A new output is made as an empty file first, so that it is replaced
  // like any other; it goes again when the file fails.
  bool madeOutput = false;
  auto fail = [&](const std::string& message) {
    if (!message.empty()) toolkit.ShowMessage(MessageKind::kError, message);
    if (madeOutput) {
      std::error_code ec;
      std::filesystem::remove(PathOf(output), ec);
    }
    result.state = FileState::kLeftAsItWas;
    result.why = toolkit.firstError();
    return result;
  };
  if (std::string second; s.lines.options.DivideFile && SecondOutputIsRead(output, files, &second))
    return fail("Cannot create " + second + ": it is one of the files " +
                (inPlace ? "edited" : "read"));
  if (!inPlace && !NameExists(output)) {
    TextWriter make;
    if (const Error error = make.Create(output); !error.ok())
      return fail("Cannot create " + output + ": " + error.Text());
    make.Close();
    madeOutput = true;
  }
  Replacement r;
  if (const Error error = BeginReplacement(output, &r); !error.ok()) {
    return fail((inPlace ? "Cannot edit " + file : "Cannot create " + output) + ": " +
                ReplacementError(r, error));
  }
  // Messages name the input, and "/DF:s" names its second output after the
  // output's name.
  s.InputFile.Name = file;
  s.OutputFile.Name = output;
  s.InputFile.file.SetEncodingRequest(s.encodingRequest);
  if (const Error error = s.InputFile.file.Open(inPlace ? r.target : file); !error.ok()) {
    AbandonReplacement(r);
    return fail("Cannot open " + file + ": " + error.Text());
  }
  s.InputFile.IsOpen = true;
  if (const Error error = s.OutputFile.file.Open(std::move(r.sink)); !error.ok()) {
    CloseAllFiles(s);
    AbandonReplacement(r);
    return fail("Cannot create " + output + ": " + error.Text());
  }
  s.OutputFile.IsOpen = true;
  DoWork(s);
  CloseAllFiles(s);
  result.linesIn = s.lines.counters.InputLineCount;
  result.linesOut = s.lines.counters.OutputLineCount;
  // Cut or lost lines, a write error, a stop: the new text is not the whole
  // file, so the file stays as it was.
  const bool stopped = s.CancelRequested || (hooks.stopRequested && hooks.stopRequested());
  if (toolkit.errorShown() || stopped) {
    AbandonReplacement(r);
    result.stopped = stopped;
    if (toolkit.errorShown()) return fail("Left as it was: " + file);
    fail("");
    result.why = "stopped";
    return result;
  }
  const std::string temp = r.temp;
  if (const Error error = CompleteReplacement(r, inPlace ? target.suffix : ""); !error.ok()) {
    return fail("Cannot replace " + output + ": " +
                (error.kind() == Error::Kind::kTempFileReplaced
                     ? "its temporary file " + temp + " was replaced"
                     : error.Text()));
  }
  result.state = FileState::kDone;
  return result;
}

}  // namespace

std::string OutputOf(const std::string& file, const FileSetTarget& target) {
  if (target.writeTo == WriteTo::kInPlace) return file;
  return NameOf(PathOf(target.folder) / PathOf(file).filename());
}

std::vector<FileRefusal> FileSetRefusals(const std::vector<std::string>& files,
                                         const FileSetTarget& target) {
  std::vector<FileRefusal> refusals(files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    const std::string& file = files[k];
    // Written once, as cp copies a source named twice once: a second run
    // would work on the first's result and, with a suffix, keep that as the
    // "original".
    const FileIdentity identity = FileIdentity::OfPath(file);
    bool same = false;
    for (size_t j = 0; j < k && identity.exists() && !same; ++j) {
      if (FileIdentity::OfPath(files[j]) == identity) {
        refusals[k] = {file + " is the same file as " + files[j] + ", which is " +
                           (target.writeTo == WriteTo::kInPlace ? "edited" : "written") + " once",
                       true};
        same = true;
      }
    }
    if (same) continue;
    if (target.writeTo == WriteTo::kIntoFolder) {
      refusals[k].text = FolderRefusal(files, k, target);
    } else if (!target.suffix.empty()) {
      refusals[k].text = BackupRefusal(files, k, target.suffix);
    }
  }
  return refusals;
}

std::vector<std::string> ExistingOutputs(const std::vector<std::string>& files,
                                         const FileSetTarget& target,
                                         const std::vector<FileRefusal>& refusals) {
  std::vector<std::string> existing;
  if (target.writeTo != WriteTo::kIntoFolder) return existing;
  for (size_t k = 0; k < files.size(); ++k) {
    if (k < refusals.size() && !refusals[k].text.empty()) continue;
    const std::string output = OutputOf(files[k], target);
    if (NameExists(output)) existing.push_back(output);
  }
  return existing;
}

std::string ReplaceOutputsQuestion(const std::vector<std::string>& existing,
                                   const std::string& folder) {
  if (existing.size() == 1) {
    return NameOf(PathOf(existing[0]).filename()) + " already exists in " + folder +
           ". Replace it?";
  }
  return std::to_string(existing.size()) + " files in " + folder + " already exist. Replace them?";
}

std::vector<FileResult> RunFileSet(const std::vector<std::string>& files,
                                   const FileSetTarget& target, const FileSetHooks& hooks) {
  const std::vector<FileRefusal> refusals = FileSetRefusals(files, target);
  std::vector<FileResult> results;
  bool stopped = false;
  for (size_t k = 0; k < files.size(); ++k) {
    FileResult result;
    result.name = files[k];
    result.output = OutputOf(files[k], target);
    if (stopped || (hooks.stopRequested && hooks.stopRequested())) {
      stopped = true;
    } else if (!refusals[k].text.empty()) {
      result.state = refusals[k].sameFile ? FileState::kEditedOnce : FileState::kLeftAsItWas;
      result.why = refusals[k].text;
      result.refused = true;
    } else {
      result = RunFile(files, files[k], target, hooks);
      stopped = result.stopped;
    }
    if (hooks.fileDone) hooks.fileDone(result);
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace quill
