#include "ui/form.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <tuple>

#include "engine/file_set.h"
#include "engine/option_table.h"
#include "engine/run.h"
#include "options/command_line.h"
#include "options/file_slots.h"
#include "platform/data_dir.h"
#include "platform/paths.h"
#include "platform/version.h"

namespace quill {

namespace {

// Rows are 16 pixels apart: check boxes 17 high (as designed), parameter
// boxes one pixel above the row and 17 high so they fit between two rows.
constexpr int kRowHeight = 17;

// The controls that show no option: their number, where they stand and
// their first text.
struct ControlDesign {
  int n;
  GridControl place;
  const char* text;
};

constexpr ControlDesign kOtherBoxes[] = {
    {Form::kIniReadBox, {688, 424, 93}, "INI file was read"},
    {Form::kHelpBox, {688, 456, 139}, "show command line options"},
};

constexpr ControlDesign kOtherLabels[] = {
    // The names leave the right end of their rows to the encoding choice,
    // and their start to the recent files' arrow.
    {Form::kInputNameLabel, {122, 8, 614}, "Label1"},
    {Form::kOutputNameLabel, {122, 24, 614}, "Label2"},
    {Form::kInputLinesCaption, {16, 48, 84}, "Input lines:"},
    // Wide enough for the cancel notice; the encoding found stands after it.
    {Form::kInputCountLabel, {104, 48, 416}, "InputLineCount"},
    {Form::kOutputLinesCaption, {16, 64, 84}, "Output lines:"},
    {Form::kOutputCountLabel, {104, 64, 200}, "OutputLineCount"},
    {Form::kSecondOutputLabel, {465, 400, 383}, "Label19"},
    {Form::kCommandLineCaption, {16, 480, 70}, "Command line:"},
    {Form::kCommandLineLabel, {88, 480, 760}, "Label4"},
    // Beside the output count: what a reader of the output must know of the run.
    {Form::kRunStatusLabel, {312, 64, 536}, ""},
};

// The numbers `pick` gives, over the option rows and `others`, run from 1
// to their count without a gap or a repeat.
consteval bool NumberedOnce(int (*pick)(const RowControls&, int), int perRow,
                            std::span<const ControlDesign> others, int count) {
  std::array<int, 64> seen{};
  auto note = [&](int n) {
    if (n < 1 || n > count || n >= int(seen.size())) return false;
    return seen[n]++ == 0;
  };
  for (const OptionRow& row : kOptionRows)
    for (int k = 0; k < perRow; ++k)
      if (const int n = pick(RowControlsOf(row), k); n != 0 && !note(n)) return false;
  for (const ControlDesign& d : others)
    if (!note(d.n)) return false;
  for (int n = 1; n <= count; ++n)
    if (seen[n] != 1) return false;
  return true;
}

constexpr int BoxOf(const RowControls& c, int) { return c.box; }
constexpr int LabelOf(const RowControls& c, int k) {
  return k == 0 ? c.counterLabel : c.changedLabel;
}
constexpr int EditOf(const RowControls& c, int k) { return c.paramBoxes[k]; }

static_assert(NumberedOnce(BoxOf, 1, kOtherBoxes, Form::kCheckBoxes),
              "check boxes are numbered 1 to kCheckBoxes, each once");
static_assert(NumberedOnce(LabelOf, 2, kOtherLabels, Form::kLabels),
              "labels are numbered 1 to kLabels, each once");
static_assert(NumberedOnce(EditOf, 2, {}, Form::kEdits),
              "parameter boxes are numbered 1 to kEdits, each once");

struct ButtonDesign {
  int n, left, top, width, height;
  const char* caption;
};
constexpr ButtonDesign kButtonDesign[] = {
    {Form::kInputButton, 16, 8, 81, 17, "Input filename:"},
    {Form::kOutputButton, 16, 24, 81, 17, "Output filename:"},
    {Form::kCancelButton, 16, 496, 81, 49, "Cancel"},
    {Form::kDoWorkButton, 184, 496, 489, 49, "Do work"},
    {Form::kQuitButton, 760, 496, 81, 49, "Quit"},
    {Form::kManualButton, 515, 96, 25, 25, "Button6"},
    // In the right column's free rows, under the code conversions.
    {Form::kPreviewButton, 528, 344, 97, 25, "Preview"},
};

}  // namespace

Param ParamOfEdit(int n) {
  for (const OptionRow& row : kOptionRows)
    for (int k = 0; k < 2; ++k)
      if (RowControlsOf(row).paramBoxes[k] == n) return row.paramBoxes[k].param;
  return Param::kAddText;
}

Form::Form(ProgramState& s, const ProgramSteps& steps) : s_(s), steps_(steps) {
  Build();
  Wire();
  s_.display = this;
  s_.runEnded = [this] { RunEnded(); };
}

Form::~Form() {
  if (s_.display == this) {
    s_.display = nullptr;
    s_.runEnded = nullptr;
  }
}

void Form::Build() {
  for (int n = 1; n <= kCheckBoxes; ++n)
    checkBoxes_[n] = std::make_unique<CheckBox>("CheckBox" + std::to_string(n));
  for (int n = 1; n <= kEdits; ++n) edits_[n] = std::make_unique<Edit>("Edit" + std::to_string(n));
  for (int n = 1; n <= kLabels; ++n)
    labels_[n] = std::make_unique<Label>("Label" + std::to_string(n));
  for (int n = 1; n <= kButtons; ++n)
    buttons_[n] = std::make_unique<Button>("Button" + std::to_string(n));

  auto place = [](Control& c, const GridControl& g, int height) {
    c.rect = {g.left, g.top, g.width, height};
  };
  for (const ControlDesign& d : kOtherBoxes) {
    place(checkBox(d.n), d.place, kRowHeight);
    checkBox(d.n).caption = d.text;
  }
  for (const ControlDesign& d : kOtherLabels) {
    place(label(d.n), d.place, kRowHeight);
    label(d.n).SetText(d.text);
  }
  for (const OptionRow& row : kOptionRows) {
    const RowControls& numbers = RowControlsOf(row);
    CheckBox& box = checkBox(numbers.box);
    place(box, row.box, kRowHeight);
    box.caption = row.caption;
    // An option's boxes explain themselves with its help line.
    box.toolTip = row.help;
    if (const int n = numbers.counterLabel; n != 0) {
      place(label(n), row.counterLabel, kRowHeight);
      label(n).SetText("Label" + std::to_string(n));
      counterLabels_.push_back({row.counter, &label(n)});
    }
    if (const int n = numbers.changedLabel; n != 0) {
      place(label(n), row.changedLabel, kRowHeight);
      label(n).SetText("Changed:");
    }
    for (int k = 0; k < 2; ++k) {
      const ParamBox& p = row.paramBoxes[k];
      if (!p.control) continue;
      Edit& e = edit(numbers.paramBoxes[k]);
      place(e, p.control, kRowHeight + 1);
      e.SetText(DesignText(p.param));
      e.toolTip = row.help;
      if (KindOf(p.param) == ParamKind::kCode) e.maxLength = 3;
    }
  }
  // The order in which the boxes are brought in line with the flags.
  for (const OptionRow* row : ReportOrder())
    optionBoxes_.push_back({row, &checkBox(RowControlsOf(*row).box)});
  for (const auto& d : kButtonDesign) {
    Button& b = button(d.n);
    b.rect = {d.left, d.top, d.width, d.height};
    b.caption = d.caption;
  }
  button(kManualButton).SetVisible(false);

  helpMemo.rect = {192, 8, 641, 169};
  helpMemo.AddLine("Memo1");
  helpMemo.SetVisible(false);

  logo.rect = {392, 296, 79, 21};
  logo.file = DataFile("logo.jpg");

  // Taller than a row, as a drop-down list needs; the name rows leave it room.
  EncodingChoice.rect = {744, 6, 104, 20};
  EncodingChoice.items = {"Automatic", "8-bit (ANSI)", "UTF-8", "UTF-16 LE", "UTF-16 BE"};
  EncodingChoice.toolTip =
      "How the input is read: Automatic decides by its byte order mark and contents";
  EncodingLabel.rect = {528, 48, 320, kRowHeight};

  // Right of "Input filename:", as a drop-down's arrow.
  recentButton.rect = {100, 8, 18, 17};
  recentButton.caption = "Recent files";
  recentButton.toolTip = "Recent files (also the input button's context menu)";
}

void Form::Wire() {
  // A click copies the box's state into its flag. A box that could be ticked
  // without effect would show a state the run ignores, so every option box
  // does, "/RLn" too.
  for (auto [row, box] : optionBoxes_) {
    bool OptionSet::*flag = row->flag;
    CheckBox* c = box;
    c->onClick = [this, c, flag] { s_.lines.options.*flag = c->checked(); };
  }
  // "/D" and "/DI" go together: "/DI" is a kind of "/D".
  CheckBox& doubleBox = checkBox(kDoubleBox);
  CheckBox& ignoreSpacesBox = checkBox(kIgnoreSpacesBox);
  doubleBox.onClick = [this, &doubleBox, &ignoreSpacesBox] {
    s_.lines.options.RemoveDouble = doubleBox.checked();
    if (!doubleBox.checked()) {
      s_.lines.options.IgnoreSpaces = false;
      ignoreSpacesBox.SetChecked(false);
    }
  };
  ignoreSpacesBox.onClick = [this, &doubleBox, &ignoreSpacesBox] {
    s_.lines.options.IgnoreSpaces = ignoreSpacesBox.checked();
    if (ignoreSpacesBox.checked()) {
      s_.lines.options.RemoveDouble = true;
      doubleBox.SetChecked(true);
    }
  };
  CheckBox& divideBox = checkBox(kDivideBox);
  divideBox.onClick = [this, &divideBox] {
    s_.lines.options.DivideFile = divideBox.checked();
    if (!divideBox.checked()) label(kSecondOutputLabel).SetText("");
  };
  CheckBox& helpBox = checkBox(kHelpBox);
  helpBox.onClick = [this, &helpBox] {
    helpMemo.SetVisible(helpBox.checked());
    if (helpMemo.visible()) ShowHelpText(s_, OptionSwitches(), false);
  };

  for (int n = 1; n <= kEdits; ++n) {
    Edit& e = edit(n);
    Param p = ParamOfEdit(n);
    // The parameter's rule may replace what was typed ("1" for "0").
    // A box holds what was typed as UTF-8; the options then hold Unicode
    // text, which an 8-bit input takes only once it is made 8-bit text. The
    // boxes are set to what the options hold without a change, so only new
    // text sets the flag.
    const bool text = KindOf(p) == ParamKind::kText;
    e.onChange = [this, &e, p, text] {
      if (!s_.lines.options.SetParameterText(p, e.text())) return;
      if (text) s_.lines.options.paramsAreUnicode = true;
      e.SetText(s_.lines.options.ParameterText(p));
    };
  }
  ShowParameters();

  EncodingChoice.onChange = [this] {
    s_.encodingRequest = static_cast<EncodingRequest>(EncodingChoice.index());
    ShowInputEncoding();
  };

  button(kCancelButton).onClick = [this] { OnCancel(); };
  button(kDoWorkButton).onClick = [this] {
    if (s_.Running || inSet_) return;
    if (batch.many()) {
      RunSet();
    } else {
      DoWork(s_);
    }
  };
  button(kQuitButton).onClick = [this] { Quit(); };
  button(kInputButton).onClick = [this] {
    if (s_.Running || inSet_) return;
    // Cancelled, it keeps everything as it was.
    std::vector<std::string> names = s_.toolkit->ChooseFiles(InputFileDialog());
    if (!names.empty()) DropInputFiles(names);
  };
  batch.folderButton.onClick = [this] { ChooseFolder(); };
  listConnection_ = batch.listChanged.Connect([this] { ShowInputMode(); });
  button(kOutputButton).onClick = [this] {
    if (s_.Running || inSet_) return;
    const std::string before = s_.OutputFile.Name;
    s_.OutputFile.Name.clear();
    if (steps_.chooseOutputFile(s_)) return;
    // Cancelled: the output chosen before stays, bound again as it was.
    s_.OutputFile.Name = before;
    if (!before.empty()) steps_.chooseOutputFile(s_);
  };
  button(kManualButton).onClick = [this] {
    const std::string address = ManualAddress();
    if (!s_.toolkit->OpenAddress(address))
      s_.toolkit->ShowMessage(MessageKind::kWarning, "Cannot open the manual " + address);
  };
  logo.onClick = [this] { button(kManualButton).onClick(); };
  button(kPreviewButton).onClick = [this] { showPreview(); };
}

std::vector<Form::TabStop> Form::TabOrder() {
  struct Stop {
    int group, middle, left;
    TabStop stop;
  };
  std::vector<Stop> stops;
  auto add = [&stops](StopKind kind, int n, const Control& c, bool buttonRow) {
    const int group = buttonRow ? 2 : c.rect.left >= kRightColumnLeft ? 1 : 0;
    // A row's controls share their middle line.
    stops.push_back({group, c.rect.top + c.rect.height / 2, c.rect.left, {kind, n}});
  };
  for (int n = 1; n <= kCheckBoxes; ++n)
    if (n != kIniReadBox) add(StopKind::kCheckBox, n, checkBox(n), false);
  for (int n = 1; n <= kEdits; ++n) add(StopKind::kEdit, n, edit(n), false);
  for (int n : {kInputButton, kOutputButton, kPreviewButton})
    add(StopKind::kButton, n, button(n), false);
  for (int n : {kCancelButton, kDoWorkButton, kQuitButton})
    add(StopKind::kButton, n, button(n), true);
  // The encoding choice stands at the right, but belongs to the input's row
  // of the left column: right after its button.
  add(StopKind::kEncodingChoice, 0, EncodingChoice, false);
  stops.back().group = 0;
  std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return std::tie(a.group, a.middle, a.left) < std::tie(b.group, b.middle, b.left);
  });
  std::vector<TabStop> order;
  for (const Stop& s : stops) {
    order.push_back(s.stop);
    // The logo, the way to the manual, ends the right column.
    if (s.stop == TabStop{StopKind::kButton, kPreviewButton}) order.push_back({StopKind::kLogo});
    // The help, when shown, follows the box that shows it.
    if (s.stop == TabStop{StopKind::kCheckBox, kHelpBox}) order.push_back({StopKind::kHelpMemo});
  }
  return order;
}

Form::FocusAfterRun Form::FocusWhenRunEnds(bool hadFocus, bool movedOffCancel, bool backUsable) {
  // Where the user put the focus during the run it stays. With no focus
  // before (a run started with the program), any focus now is the one the
  // system gave when the window was activated.
  if (hadFocus && movedOffCancel) return FocusAfterRun::kStay;
  return hadFocus && backUsable ? FocusAfterRun::kBack : FocusAfterRun::kDoWork;
}

Form::FocusOnActivation Form::FocusWhenActivated(bool lastUsable, bool running) {
  if (lastUsable) return FocusOnActivation::kBack;
  return running ? FocusOnActivation::kCancel : FocusOnActivation::kDoWork;
}

void Form::PressKey(Key key, bool inParamBox) {
  switch (key) {
    case Key::kEnter:
      if (!inParamBox) button(kDoWorkButton).Click();
      break;
    case Key::kEscape:
      if (s_.Running) button(kCancelButton).Click();
      break;
  }
}

int Form::ScrollToShow(int pos, int view, int content, int start, int length) {
  if (start < pos || length > view) {
    pos = start;
  } else if (start + length > pos + view) {
    pos = start + length - view;
  }
  return std::clamp(pos, 0, std::max(0, content - view));
}

Form::WindowSize Form::FittedSize(int width, int height, int roomX, int roomY, int barWidth) {
  if (height > roomY) width += barWidth;
  return {std::min(width, roomX), std::min(height, roomY)};
}

bool Form::IsFileNameLabel(int n) {
  return n == kInputNameLabel || n == kOutputNameLabel || n == kSecondOutputLabel;
}

bool Form::IsCodeBox(int n) { return KindOf(ParamOfEdit(n)) == ParamKind::kCode; }

std::optional<char> CodeBoxByte(std::u16string_view typed) {
  if (typed.size() == 1 && typed[0] <= 255) return static_cast<char>(typed[0]);
  return std::nullopt;
}

std::optional<char16_t> CodeBoxChar(std::string_view bytes) {
  if (bytes.size() == 1) return static_cast<char16_t>(static_cast<unsigned char>(bytes[0]));
  return std::nullopt;
}

void Form::DropInputFile(const std::string& name) {
  if (s_.Running || inSet_) return;
  // An empty name asks with the dialog. Cancelled, it keeps the input
  // chosen before, open again as it was, and every option: only start-up's
  // first dialog, with nothing chosen yet, ends the program.
  const std::string before = s_.InputFile.Name;
  s_.InputFile.Name = name;
  if (steps_.chooseInputFile(s_)) return;
  s_.InputFile.Name = before;
  if (!before.empty()) steps_.chooseInputFile(s_);
}

void Form::RefreshRecentFiles() {
  if (s_.toolkit != nullptr) recentFiles.Refresh(*s_.toolkit);
}

void Form::ClearRecentFiles() {
  if (s_.toolkit != nullptr) recentFiles.Clear(*s_.toolkit);
}

std::vector<Form::RecentMenuItem> Form::RecentMenu() {
  RefreshRecentFiles();
  const std::vector<std::string>& names = recentFiles.names();
  std::vector<RecentMenuItem> items;
  for (size_t i = 0; i < names.size(); ++i)
    items.push_back({RecentMenuItem::kFile, RecentMenuText(i, names[i])});
  if (names.empty()) items.push_back({RecentMenuItem::kNone, kNoRecentText, false});
  items.push_back({RecentMenuItem::kSeparator, ""});
  items.push_back({RecentMenuItem::kClear, kClearRecentText, !names.empty()});
  return items;
}

void Form::OpenRecentFile(size_t index) {
  const std::vector<std::string>& names = recentFiles.names();
  if (index >= names.size()) return;
  // Copied: opening it changes the list.
  const std::string name = names[index];
  DropInputFile(name);
}

void Form::DropInputFiles(const std::vector<std::string>& names) {
  if (s_.Running || inSet_) return;
  std::vector<std::string> files = DroppedInputs(names);
  if (files.empty()) {
    s_.toolkit->ShowMessage(MessageKind::kError,
                            "No files to read in " + (names.empty() ? "" : names.front()));
    return;
  }
  if (files.size() == 1) {
    DropInputFile(files.front());
    // Chosen: the window works on one input again.
    if (s_.InputFile.Name == files.front() && batch.many()) {
      batch.SetInputs({});
      ClearLastRun();
      // Shown while the set still stood, so not listed then.
      recentFiles.Add(*s_.toolkit, WholeFileName(files.front()));
    }
    return;
  }
  // The set's first files are the newest recent ones, the first chosen first.
  const size_t listed = std::min(files.size(), RecentFiles::kMax);
  for (size_t i = listed; i-- > 0;) recentFiles.Add(*s_.toolkit, WholeFileName(files[i]));
  // The window's own files wait: each file of the set is opened by its run.
  CloseAllFiles(s_);
  batch.SetInputs(std::move(files));
  ClearLastRun();
  s_.InputFile.Name = batch.previewFile();
  ShowFileName(FileRole::kInput, s_.InputFile.Name);
}

bool Form::TakeInputSet(const std::vector<std::string>& names) {
  DropInputFiles(names);
  return batch.many();
}

void Form::StepPreview(int by) {
  if (!batch.CanStep(by)) return;
  batch.Step(by);
  if (s_.Running || inSet_) return;
  CloseIfOpen(s_.InputFile);
  s_.InputFile.Name = batch.previewFile();
  ShowFileName(FileRole::kInput, s_.InputFile.Name);
}

void Form::ChooseFolder() {
  if (s_.Running || inSet_) return;
  std::string start = batch.folderLabel.text();
  if (start.empty() && !batch.inputs().empty())
    start = NameOf(PathOf(batch.inputs().front()).parent_path());
  if (std::optional<std::string> folder = s_.toolkit->ChooseFolder("Write into folder", start))
    batch.SetFolder(*folder);
}

void Form::ShowInputMode() {
  const bool many = batch.many();
  button(kOutputButton).SetVisible(!many);
  label(kOutputNameLabel).SetVisible(!many);
}

void Form::RunSet() {
  if (s_.Running || inSet_ || !batch.many() || s_.toolkit->terminated()) return;
  if (batch.target().writeTo == WriteTo::kIntoFolder && batch.folderLabel.text().empty()) {
    ChooseFolder();
    if (batch.folderLabel.text().empty()) return;
  }
  const FileSetTarget target = batch.target();
  const std::vector<std::string> files = batch.inputs();
  const std::vector<std::string> existing =
      ExistingOutputs(files, target, FileSetRefusals(files, target));
  if (!existing.empty() &&
      !s_.toolkit->ConfirmDefaultNo(ReplaceOutputsQuestion(existing, target.folder)))
    return;
  const std::string input = s_.InputFile.Name, output = s_.OutputFile.Name;
  CloseAllFiles(s_);
  batch.ClearResults();
  s_.CancelRequested = false;
  RunStateChanged(true);
  inSet_ = true;
  RunCounters totals;
  FileSetHooks hooks;
  hooks.stateFor = [this](const std::string&) -> ProgramState& { return s_; };
  // The list says what became of each file; a box per file would stop the set.
  hooks.showMessages = false;
  hooks.stopRequested = [this] { return s_.CancelRequested; };
  hooks.fileDone = [this, &totals](const FileResult& result) {
    if (!result.refused && result.state != FileState::kNotReached) {
      const RunCounters& c = s_.lines.counters;
      totals.InputLineCount += c.InputLineCount;
      totals.OutputLineCount += c.OutputLineCount;
      for (auto [counter, l] : counterLabels_) totals.*counter += c.*counter;
    }
    batch.AddResult(result);
  };
  RunFileSet(files, target, hooks);
  inSet_ = false;
  CloseAllFiles(s_);
  s_.CancelRequested = false;
  s_.InputFile.Name = input;
  s_.OutputFile.Name = output;
  s_.lines.counters = totals;
  RunStateChanged(false);
  doneText_ = batch.Summary();
  ShowCounters();
  if (quitAfterSet_) steps_.quitProgram(s_);
}

void Form::OnCancel() {
  if (inSet_) {
    if (s_.toolkit->Confirm("Stop the run? The file at hand is left as it was.")) {
      s_.CancelRequested = true;
      label(kInputCountLabel)
          .SetText("Cancel has been registered. Please wait to terminate some processes.");
    }
    return;
  }
  if (!s_.toolkit->Confirm("Cancel program ?")) return;
  // With no run to stop, the program ends now, as Quit would: a cancel left
  // for the next run would end that run before its first line.
  if (!s_.Running) {
    steps_.quitProgram(s_);
    return;
  }
  s_.CancelRequested = true;
  label(kInputCountLabel)
      .SetText("Cancel has been registered. Please wait to terminate some processes.");
}

void Form::Quit() {
  if (inSet_) {
    s_.CancelRequested = true;
    quitAfterSet_ = true;
    return;
  }
  // The run holds the files open: let it stop before its next line, close
  // them and end the program itself.
  if (s_.Running) {
    s_.CancelRequested = true;
    return;
  }
  steps_.quitProgram(s_);
}

void Form::Close() { Quit(); }

std::vector<Connection> Form::FollowForPreview(const std::function<void()>& changed) {
  std::vector<Connection> connections;
  for (int n = 1; n <= kCheckBoxes; ++n)
    connections.push_back(checkBox(n).viewChanged.Connect(changed));
  for (int n = 1; n <= kEdits; ++n) connections.push_back(edit(n).viewChanged.Connect(changed));
  for (int n : {kInputNameLabel, kOutputNameLabel})
    connections.push_back(label(n).viewChanged.Connect(changed));
  connections.push_back(EncodingChoice.viewChanged.Connect(changed));
  connections.push_back(runStateShown.Connect([changed](bool running) {
    if (!running) changed();
  }));
  return connections;
}

std::string Form::AboutText() const {
  const std::string& input = labels_[kInputNameLabel]->text();
  const std::string& encoding = EncodingLabel.text();
  std::string inputLine = "Input: ";
  if (input.empty()) {
    inputLine += "none chosen";
  } else {
    inputLine += input + (encoding.empty() ? "" : " (" + encoding + ")");
  }
  return std::string("quillsed ") + QUILL_VERSION +
         "\nLine by line text rewriting.\n\nLicence: Expat (MIT); no warranty.\nManual: " +
         ManualAddress() + "\n" + inputLine;
}

void Form::ShowAbout() { s_.toolkit->ShowMessage(MessageKind::kInformation, AboutText()); }

std::string Form::ManualAddress() {
  if (const char* url = std::getenv("QUILLSED_MANUAL_URL"); url && *url) return url;
  return DataFile("docs/manual.html");
}

void Form::ShowCounters() {
  const RunCounters& c = s_.lines.counters;
  // Once a cancel is registered its notice stays in Label5 until the end.
  if (!s_.CancelRequested) label(kInputCountLabel).SetText(std::to_string(c.InputLineCount));
  label(kOutputCountLabel).SetText(std::to_string(c.OutputLineCount));
  // The output is not all of one kind: say from where.
  std::string status = doneText_;
  if (c.OptionsChangedAtLine != 0) {
    if (!status.empty()) status += ". ";
    status += "Options changed during the run, from line " +
              std::to_string(c.OptionsChangedAtLine) + " on";
  }
  label(kRunStatusLabel).SetText(status);
  for (auto [counter, l] : counterLabels_) l->SetText(std::to_string(c.*counter));
  // A run that stopped on an error has closed the input before its last
  // ShowCounters; the closed file still knows where reading stopped. Outside
  // a run the last share stays on show until another input is chosen.
  const TextReader& input = s_.InputFile.file;
  if (running_ && input.size() > 0)
    progress_ = std::min(1.0, double(input.position()) / double(input.size()));
  countersShown();
}

void Form::ShowWindow(const std::string& title) {
  title_ = title;
  shown_ = true;
  formChanged();
}

void Form::ShowFileName(FileRole role, const std::string& name) {
  switch (role) {
    case FileRole::kInput:
      // The last run's counts and share read are of another input. A set's
      // totals stay while the preview steps through its files.
      if (!running_ && !batch.many() && !name.empty() && name != label(kInputNameLabel).text())
        ClearLastRun();
      label(kInputNameLabel).SetText(name);
      // A set's files went in when it was chosen; stepping through them
      // reorders nothing.
      if (!name.empty() && s_.toolkit != nullptr && !batch.many())
        recentFiles.Add(*s_.toolkit, WholeFileName(name));
      ShowInputEncoding();
      break;
    case FileRole::kOutput:
      label(kOutputNameLabel).SetText(name);
      break;
    case FileRole::kSecondOutput:
      label(kSecondOutputLabel).SetText(name);
      break;
  }
}

void Form::ClearLastRun() {
  s_.lines.counters = RunCounters{};
  progress_ = 0.0;
  doneText_.clear();
  ShowCounters();
}

void Form::ShowCommandLine(const std::string& text) { label(kCommandLineLabel).SetText(text); }

void Form::ShowMemo(const std::vector<std::string>& lines) {
  helpMemo.Clear();
  for (const std::string& line : lines) helpMemo.AddLine(line);
  helpMemo.SetVisible(true);
}

void Form::HideMemo() { helpMemo.SetVisible(false); }

void Form::ShowOptions() {
  for (auto [row, box] : optionBoxes_) box->SetChecked(s_.lines.options.*row->flag);
  EncodingChoice.SetIndex(static_cast<int>(s_.encodingRequest));
  ShowParameters();
}

void Form::ShowParameters() {
  // Their rules see the same text again and leave it.
  for (int n = 1; n <= kEdits; ++n) edit(n).SetText(s_.lines.options.ParameterText(ParamOfEdit(n)));
}

void Form::ShowInputEncoding() {
  const std::string& name = label(kInputNameLabel).text();
  // "-", standard input, is read once, by the run.
  if (name.empty() || name == "-") {
    EncodingLabel.SetText("");
    return;
  }
  TextReader input;
  input.SetEncodingRequest(s_.encodingRequest);
  if (!input.Open(name).ok()) {
    EncodingLabel.SetText("");
    return;
  }
  const bool unix = input.style() == LineEnd::kUnix;
  input.Close();
  EncodingLabel.SetText(EncodingName(input.encoding()) +
                        (unix ? ", Unix line ends" : ", Windows line ends"));
}

void Form::ShowIniRead(bool read) { checkBox(kIniReadBox).SetChecked(read); }

std::string Form::DoneText() const {
  const RunCounters& c = s_.lines.counters;
  // The name without its folder: the output's label shows it whole.
  auto shortName = [](const std::string& name) -> std::string {
    if (name == "-") return "standard output";
    const size_t slash = name.find_last_of(kPathSeparators);
    return slash == std::string::npos ? name : name.substr(slash + 1);
  };
  std::string text = "Done: " + std::to_string(c.InputLineCount) + " lines in, " +
                     std::to_string(c.OutputLineCount) + " out, written to " +
                     shortName(s_.OutputFile.Name);
  if (s_.lines.options.DivideFile && !s_.SecondOutputFile.Name.empty())
    text += " and " + shortName(s_.SecondOutputFile.Name);
  return text;
}

void Form::RunEnded() {
  // A file of a set: the list tells of it, the set's end of them all.
  if (inSet_) return;
  // A run stopped by a cancel, an error or options it could not go on with
  // is not done, and its message says why.
  const TextReader& input = s_.InputFile.file;
  if (s_.CancelRequested || s_.runStopped || !input.error().ok() ||
      !s_.OutputFile.file.error().ok() || input.position() < input.size())
    return;
  doneText_ = DoneText();
  ShowCounters();
}

void Form::RunStateChanged(bool running) {
  if (running) progress_ = 0.0;
  running_ = running;
  // The window stays as in one run from the set's start to its end.
  if (inSet_) return;
  if (running) doneText_.clear();
  if (running) runStateShown(true);
  for (int n : {kDoWorkButton, kInputButton, kOutputButton}) button(n).SetEnabled(!running);
  // The run reads the input as chosen when it started.
  EncodingChoice.SetEnabled(!running);
  recentButton.SetEnabled(!running);
  for (Control* c : batch.Controls()) c->SetEnabled(!running);
  if (!running) runStateShown(false);
}

}  // namespace quill
