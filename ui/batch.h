// The window's many inputs as a plain model both views draw: the files
// chosen, where they are written ("Write to": in place with an optional
// backup suffix, or into a folder), each file's result once a run has
// reached it, and which file the preview shows. With one input or none the
// model stays out of sight and the window works on its input and output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_set.h"
#include "ui/controls.h"
#include "ui/signal.h"

namespace quill {

class Batch {
 public:
  Batch();

  const std::vector<std::string>& inputs() const { return inputs_; }
  // More than one input: the window writes the set.
  bool many() const { return inputs_.size() > 1; }
  // New inputs: the results go, the preview shows the first. Fires
  // listChanged and previewChanged.
  void SetInputs(std::vector<std::string> files);

  // The "Write to" row, in place of the output's: shown with many inputs
  // only, the suffix with "in place", the folder with "into a folder".
  Label writeToCaption{"WriteToCaption"};
  Choice writeToChoice{"WriteToChoice"};  // kInPlaceItem, kIntoFolderItem
  Label suffixCaption{"SuffixCaption"};
  Edit suffixEdit{"SuffixEdit"};  // the backup suffix, empty: no backup
  Button folderButton{"FolderButton"};
  Label folderLabel{"FolderLabel"};  // the folder chosen, empty for none
  static constexpr int kInPlaceItem = 0, kIntoFolderItem = 1;
  // Those controls, for views and tests that go through them all.
  std::vector<Control*> Controls();

  // Where the set is written, as the controls say.
  FileSetTarget target() const;
  void SetFolder(const std::string& folder);

  // The per-file list, right of the left column's top rows.
  static constexpr Rect kListPlace{544, 80, 304, 112};
  enum Column { kFileColumn, kInColumn, kOutColumn, kStateColumn, kColumns };
  static const char* ColumnTitle(int column);
  // One row per input, in the inputs' order: its file name (no folder),
  // its line counts and its state; the counts and state are empty until a
  // run has reached it.
  struct Row {
    std::string cells[kColumns];
    std::string toolTip;  // the whole name, and why it was left as it was
  };
  std::vector<Row> Rows() const;
  // "done", "left as it was: <why>", "not reached", "written once: ...".
  static std::string StateText(const FileResult& result);

  // Results of the run under way or last run, in the inputs' order.
  const std::vector<FileResult>& results() const { return results_; }
  void ClearResults();
  void AddResult(const FileResult& result);
  // The totals of the results: lines in and out, and the files done.
  int64_t linesIn() const;
  int64_t linesOut() const;
  size_t filesDone() const;
  // "3 files: 2 done, 1 left as it was (see the list)"; empty before a run.
  std::string Summary() const;

  // The file the preview shows, and stepping through the inputs.
  size_t previewIndex() const { return preview_; }
  std::string previewFile() const;
  bool CanStep(int by) const;
  void Step(int by);
  static constexpr char kPreviousCaption[] = "Previous file", kNextCaption[] = "Next file";
  // "File 2 of 3" for the preview's heading; empty with one input.
  std::string StepText() const;

  // Fires when the inputs or the results change.
  Signal<> listChanged;
  // Fires when the file the preview shows changes.
  Signal<> previewChanged;

 private:
  void ShowMode();

  std::vector<std::string> inputs_;
  std::vector<FileResult> results_;
  size_t preview_ = 0;
};

// The files a drop of `names` chooses: a folder stands for its regular
// files that are not hidden (their names not starting with "."), in name
// order, not those in its folders; anything else stands for itself.
std::vector<std::string> DroppedInputs(const std::vector<std::string>& names);

}  // namespace quill
