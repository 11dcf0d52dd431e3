// Running the options over many files, each written complete before it
// replaces anything: in place (the original kept under a suffix when one is
// given) or into a folder under the same name. A file that fails is left as
// it was and the others go on. The console's "--in-place" and the window's
// many inputs both run here; what each shows of a file is its result.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "options/run_state.h"

namespace quill {

enum class WriteTo { kInPlace, kIntoFolder };

struct FileSetTarget {
  WriteTo writeTo = WriteTo::kInPlace;
  // In place: the original is kept as the file's name + suffix; empty keeps none.
  std::string suffix;
  // Into a folder: where each output goes, under its input's file name.
  std::string folder;
};

// Where `file` is written under `target`.
std::string OutputOf(const std::string& file, const FileSetTarget& target);

enum class FileState {
  kDone,         // written, and the output replaced
  kLeftAsItWas,  // refused, failed or stopped: nothing of it changed
  kNotReached,   // the set stopped before it
  kEditedOnce,   // the same file as one before it in the list, written once there
};

// One file's result, as the lists show it.
struct FileResult {
  std::string name;    // as given
  std::string output;  // where it was to be written
  int64_t linesIn = 0, linesOut = 0;
  FileState state = FileState::kNotReached;
  // Why it was left as it was or written once, in the program's words; the
  // first message of its run when it failed there.
  std::string why;
  // Decided from the list before any file was touched (its run never began).
  bool refused = false;
  // Its run was stopped by a cancel or a stop signal.
  bool stopped = false;
};

// Why each file of `files` is not to be written, decided before any file is
// touched: empty for a file that is. A file named twice is written once, at
// its first name (its later results are kEditedOnce).
struct FileRefusal {
  std::string text;
  bool sameFile = false;
};
std::vector<FileRefusal> FileSetRefusals(const std::vector<std::string>& files,
                                         const FileSetTarget& target);

// Into a folder: the outputs of the files not refused that exist already,
// as named there, so that one question can cover them all.
std::vector<std::string> ExistingOutputs(const std::vector<std::string>& files,
                                         const FileSetTarget& target,
                                         const std::vector<FileRefusal>& refusals);
// That question: "3 files in FOLDER already exist. Replace them?".
std::string ReplaceOutputsQuestion(const std::vector<std::string>& existing,
                                   const std::string& folder);

struct FileSetHooks {
  // The state the file's run works in, its options and encoding request set
  // (the console makes one per file, a window gives its own). Its toolkit
  // and display stay the caller's; the run swaps its own toolkit in for
  // the file and gives the caller's back.
  std::function<ProgramState&(const std::string& file)> stateFor;
  // Whether the messages of a file's run reach the state's toolkit (the
  // console prints them) or only the file's result (a window lists them).
  bool showMessages = true;
  // A stop asked from outside the runs (a signal), looked at before each file.
  std::function<bool()> stopRequested;
  // Each file's result, in the list's order, once it is known.
  std::function<void(const FileResult&)> fileDone;
};

// Runs the state's options over each file of `files` in turn, with the
// refusals of FileSetRefusals. Into a folder, existing outputs are replaced
// without a question: ask before (ExistingOutputs). A cancel (the state's
// CancelRequested) or a stop leaves the file at hand as it was; the files
// after it are not reached. Returns every file's result.
std::vector<FileResult> RunFileSet(const std::vector<std::string>& files,
                                   const FileSetTarget& target, const FileSetHooks& hooks);

}  // namespace quill
