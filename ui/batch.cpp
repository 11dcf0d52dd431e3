/*
 * Keeps the chosen input files, the results reported for them and the preview's position, and
 * turns them into rows, texts and totals for a view. Results belong to inputs by position alone,
 * so a caller clears the old ones before a run and then adds one per input in the inputs' order.
 * Changes to the inputs or results are announced through listChanged, moves of the preview through
 * previewChanged. Which controls of the row show follows from the number of inputs and the chosen
 * item.
 */
#include "ui/batch.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/paths.h"

namespace quill {

namespace {

std::string FileNameOf(const std::string& name) { return NameOf(PathOf(name).filename()); }

}  // namespace

Batch::Batch() {
  // In the output's row, which the set does not use.
  writeToCaption.rect = {16, 24, 84, 17};
  writeToCaption.SetText("Write to:");
  writeToChoice.rect = {104, 24, 120, 20};
  writeToChoice.items = {"in place", "into a folder"};
  writeToChoice.toolTip = "Each file is replaced only once its new text is written whole";
  suffixCaption.rect = {232, 24, 84, 17};
  suffixCaption.SetText("Backup suffix:");
  suffixEdit.rect = {320, 23, 96, 18};
  suffixEdit.toolTip = "Keeps each original under its name and this ending (\".bak\"); empty: none";
  // The folder pair starts at the same left edges as the suffix pair, 232 and 320; this works
  // because ShowMode shows one pair at most.
  folderButton.rect = {232, 24, 81, 17};
  folderButton.caption = "Folder:";
  folderLabel.rect = {320, 24, 416, 17};
  // The handler holds this object's address, so it is good only while the Batch stays where it was
  // built.
  writeToChoice.onChange = [this] { ShowMode(); };
  ShowMode();
}

std::vector<Control*> Batch::Controls() {
  return {&writeToCaption, &writeToChoice, &suffixCaption,
          &suffixEdit,     &folderButton,  &folderLabel};
}

// Everything is set before the first signal fires: a listener calling Rows() or previewFile() must
// not meet old results beside new names, or an index past the new end.
void Batch::SetInputs(std::vector<std::string> files) {
  inputs_ = std::move(files);
  results_.clear();
  preview_ = 0;
  ShowMode();
  listChanged();
  previewChanged();
}

// Reads inputs_ as well as the choice, so it has to run after a change of either.
void Batch::ShowMode() {
  const bool inPlace = writeToChoice.index() == kInPlaceItem;
  writeToCaption.SetVisible(many());
  writeToChoice.SetVisible(many());
  suffixCaption.SetVisible(many() && inPlace);
  suffixEdit.SetVisible(many() && inPlace);
  folderButton.SetVisible(many() && !inPlace);
  folderLabel.SetVisible(many() && !inPlace);
}

// Suffix and folder are filled in whatever the mode, even from hidden controls; the reader goes by
// writeTo.
FileSetTarget Batch::target() const {
  FileSetTarget t;
  t.writeTo = writeToChoice.index() == kIntoFolderItem ? WriteTo::kIntoFolder : WriteTo::kInPlace;
  t.suffix = suffixEdit.text();
  t.folder = folderLabel.text();
  return t;
}

void Batch::SetFolder(const std::string& folder) { folderLabel.SetText(folder); }

const char* Batch::ColumnTitle(int column) {
  static const char* const kTitles[kColumns] = {"File", "Lines in", "Lines out", "State"};
  return column >= 0 && column < kColumns ? kTitles[column] : "";
}

std::string Batch::StateText(const FileResult& result) {
  switch (result.state) {
    case FileState::kDone:
      return "done";
    case FileState::kLeftAsItWas:
      return "left as it was: " + result.why;
    case FileState::kNotReached:
      return "not reached";
    case FileState::kEditedOnce:
      return "written once: " + result.why;
  }
  return {};
}

std::vector<Batch::Row> Batch::Rows() const {
  std::vector<Row> rows;
  for (size_t k = 0; k < inputs_.size(); ++k) {
    Row row;
    row.cells[kFileColumn] = FileNameOf(inputs_[k]);
    row.toolTip = inputs_[k];
    // During a run there are fewer results than inputs; the rows past them keep only their name.
    if (k < results_.size()) {
      const FileResult& r = results_[k];
      // A file refused or not reached was not read: no counts to show.
      if (r.state != FileState::kNotReached && !r.refused) {
        row.cells[kInColumn] = std::to_string(r.linesIn);
        row.cells[kOutColumn] = std::to_string(r.linesOut);
      }
      row.cells[kStateColumn] = StateText(r);
      row.toolTip += "\n" + row.cells[kStateColumn];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void Batch::ClearResults() {
  results_.clear();
  listChanged();
}

void Batch::AddResult(const FileResult& result) {
  results_.push_back(result);
  listChanged();
}

// Counts each result whatever its state: 10, 3, 0 and 0 lines give 13.
int64_t Batch::linesIn() const {
  int64_t n = 0;
  for (const FileResult& r : results_) n += r.linesIn;
  return n;
}

int64_t Batch::linesOut() const {
  int64_t n = 0;
  for (const FileResult& r : results_) n += r.linesOut;
  return n;
}

size_t Batch::filesDone() const {
  return static_cast<size_t>(std::count_if(results_.begin(), results_.end(), [](const auto& r) {
    return r.state == FileState::kDone || r.state == FileState::kEditedOnce;
  }));
}

// The first number is that of the inputs, not the results, so midway through three files it can
// read "3 files: 1 done".
std::string Batch::Summary() const {
  if (results_.empty()) return {};
  size_t left = 0, notReached = 0;
  for (const FileResult& r : results_) {
    left += r.state == FileState::kLeftAsItWas;
    notReached += r.state == FileState::kNotReached;
  }
  std::string text =
      std::to_string(inputs_.size()) + " files: " + std::to_string(filesDone()) + " done";
  if (left != 0) text += ", " + std::to_string(left) + " left as it was";
  if (notReached != 0) text += ", " + std::to_string(notReached) + " not reached";
  if (left != 0 || notReached != 0) text += " (see the list)";
  return text;
}

std::string Batch::previewFile() const {
  return preview_ < inputs_.size() ? inputs_[preview_] : std::string();
}

// Signed arithmetic lets a step back from 0 come out as -1 and be refused instead of wrapping
// round to a huge index.
bool Batch::CanStep(int by) const {
  const long long to = static_cast<long long>(preview_) + by;
  return many() && by != 0 && to >= 0 && to < static_cast<long long>(inputs_.size());
}

void Batch::Step(int by) {
  if (!CanStep(by)) return;
  preview_ = static_cast<size_t>(static_cast<long long>(preview_) + by);
  previewChanged();
}

std::string Batch::StepText() const {
  if (!many()) return {};
  return "File " + std::to_string(preview_ + 1) + " of " + std::to_string(inputs_.size());
}

std::vector<std::string> DroppedInputs(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    std::error_code ec;
    if (!std::filesystem::is_directory(PathOf(name), ec)) {
      files.push_back(name);
      continue;
    }
    std::vector<std::string> inFolder;
    // A folder that cannot be opened yields the end iterator at once and adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(name), ec)) {
      std::error_code typeError;
      const std::string fileName = NameOf(entry.path().filename());
      // is_regular_file follows symbolic links: a link to a file is taken, a link to a folder is
      // not.
      if (fileName.empty() || fileName[0] == '.' || !entry.is_regular_file(typeError)) continue;
      inFolder.push_back(NameOf(entry.path()));
    }
    // Directory order is unspecified, hence the sort; it is done per folder, so the order of the
    // dropped names themselves stays.
    std::sort(inFolder.begin(), inFolder.end());
    files.insert(files.end(), inFolder.begin(), inFolder.end());
  }
  return files;
}

}  // namespace quill
