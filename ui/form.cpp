#include "ui/form.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "engine/option_table.h"
#include "engine/run.h"
#include "options/command_line.h"
#include "platform/data_dir.h"

namespace quill {

namespace {

// Rows are 16 pixels apart: check boxes 17 high (as designed), parameter
// boxes one pixel above the row and 17 high so they fit between two rows.
constexpr int kRowHeight = 17;

// The controls that show no option: where they stand and their first text.
struct ControlDesign {
  GridControl control;
  const char* text;
};

constexpr ControlDesign kOtherBoxes[] = {
    {{Form::kIniReadBox, 688, 424, 93}, "INI file was read"},
    {{Form::kHelpBox, 688, 456, 139}, "show command line options"},
};

constexpr ControlDesign kOtherLabels[] = {
    // The names leave the right end of their rows to the encoding choice.
    {{Form::kInputNameLabel, 104, 8, 632}, "Label1"},
    {{Form::kOutputNameLabel, 104, 24, 632}, "Label2"},
    {{7, 16, 48, 84}, "Input lines:"},
    // Wide enough for the cancel notice; the encoding found stands after it.
    {{Form::kInputCountLabel, 104, 48, 416}, "InputLineCount"},
    {{8, 16, 64, 84}, "Output lines:"},
    {{Form::kOutputCountLabel, 104, 64, 200}, "OutputLineCount"},
    {{Form::kSecondOutputLabel, 465, 400, 383}, "Label19"},
    {{9, 16, 480, 70}, "Command line:"},
    {{Form::kCommandLineLabel, 88, 480, 760}, "Label4"},
    // Beside the output count: what a reader of the output must know of the run.
    {{Form::kRunStatusLabel, 312, 64, 536}, ""},
};

// The numbers `pick` gives, over the option table and `others`, run from 1
// to their count without a gap or a repeat.
consteval bool NumberedOnce(GridControl (*pick)(const OptionRow&, int), int perRow,
                            std::span<const ControlDesign> others, int count) {
  std::array<int, 64> seen{};
  auto note = [&](int n) {
    if (n < 1 || n > count || n >= int(seen.size())) return false;
    return seen[n]++ == 0;
  };
  for (const OptionRow& row : kOptionRows)
    for (int k = 0; k < perRow; ++k)
      if (const int n = pick(row, k).n; n != 0 && !note(n)) return false;
  for (const ControlDesign& d : others)
    if (!note(d.control.n)) return false;
  for (int n = 1; n <= count; ++n)
    if (seen[n] != 1) return false;
  return true;
}

constexpr GridControl BoxOf(const OptionRow& row, int) { return row.box; }
constexpr GridControl LabelOf(const OptionRow& row, int k) {
  return k == 0 ? row.counterLabel : row.changedLabel;
}
constexpr GridControl EditOf(const OptionRow& row, int k) { return row.paramBoxes[k].control; }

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
    for (const ParamBox& box : row.paramBoxes)
      if (box.control.n == n) return box.param;
  return Param::kAddText;
}

Form::Form(ProgramState& s, const ProgramSteps& steps) : s_(s), steps_(steps) {
  Build();
  Wire();
  s_.display = this;
}

Form::~Form() {
  if (s_.display == this) s_.display = nullptr;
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
    place(checkBox(d.control.n), d.control, kRowHeight);
    checkBox(d.control.n).caption = d.text;
  }
  for (const ControlDesign& d : kOtherLabels) {
    place(label(d.control.n), d.control, kRowHeight);
    label(d.control.n).SetText(d.text);
  }
  for (const OptionRow& row : kOptionRows) {
    CheckBox& box = checkBox(row.box.n);
    place(box, row.box, kRowHeight);
    box.caption = row.caption;
    // An option's boxes explain themselves with its help line.
    box.toolTip = row.help;
    if (const int n = row.counterLabel.n; n != 0) {
      place(label(n), row.counterLabel, kRowHeight);
      label(n).SetText("Label" + std::to_string(n));
      counterLabels_.push_back({row.counter, &label(n)});
    }
    if (const int n = row.changedLabel.n; n != 0) {
      place(label(n), row.changedLabel, kRowHeight);
      label(n).SetText("Changed:");
    }
    for (const ParamBox& p : row.paramBoxes) {
      if (p.control.n == 0) continue;
      Edit& e = edit(p.control.n);
      place(e, p.control, kRowHeight + 1);
      e.SetText(DesignText(p.param));
      e.toolTip = row.help;
      if (KindOf(p.param) == ParamKind::kCode) e.maxLength = 3;
    }
  }
  // The order in which the boxes are brought in line with the flags.
  for (const OptionRow* row : ReportOrder()) optionBoxes_.push_back({row, &checkBox(row->box.n)});
  for (const auto& d : kButtonDesign) {
    Button& b = button(d.n);
    b.rect = {d.left, d.top, d.width, d.height};
    b.caption = d.caption;
  }
  button(kManualButton).SetVisible(false);

  Memo1.rect = {192, 8, 641, 169};
  Memo1.AddLine("Memo1");
  Memo1.SetVisible(false);

  Image1.rect = {392, 296, 79, 21};
  Image1.file = DataFile("logo.jpg");

  // Taller than a row, as a drop-down list needs; the name rows leave it room.
  EncodingChoice.rect = {744, 6, 104, 20};
  EncodingChoice.items = {"Automatic", "8-bit (ANSI)", "UTF-8", "UTF-16 LE", "UTF-16 BE"};
  EncodingChoice.toolTip =
      "How the input is read: Automatic decides by its byte order mark and contents";
  EncodingLabel.rect = {528, 48, 320, kRowHeight};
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
    Memo1.SetVisible(helpBox.checked());
    if (Memo1.visible()) ShowHelpText(s_, OptionSwitches(), false);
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

  button(kCancelButton).onClick = [this] { Button1Click(); };
  button(kDoWorkButton).onClick = [this] {
    if (!s_.Running) DoWork(s_);
  };
  button(kQuitButton).onClick = [this] { Quit(); };
  button(kInputButton).onClick = [this] { DropInputFile(""); };
  button(kOutputButton).onClick = [this] {
    if (s_.Running) return;
    s_.OutputFile.Name.clear();
    if (!steps_.chooseOutputFile(s_)) steps_.quitProgram(s_);
  };
  button(kManualButton).onClick = [this] {
    const std::string address = ManualAddress();
    if (!s_.toolkit->OpenAddress(address))
      s_.toolkit->ShowMessage(MessageKind::kWarning, "Cannot open the manual " + address);
  };
  Image1.onClick = [this] { button(kManualButton).onClick(); };
  button(kPreviewButton).onClick = [this] { showPreview(); };
}

void Form::DropInputFile(const std::string& name) {
  if (s_.Running) return;
  // An empty name asks with the dialog.
  s_.InputFile.Name = name;
  if (!steps_.chooseInputFile(s_)) steps_.quitProgram(s_);
}

void Form::Button1Click() {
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
  label(kRunStatusLabel)
      .SetText(c.OptionsChangedAtLine == 0 ? ""
                                           : "Options changed during the run, from line " +
                                                 std::to_string(c.OptionsChangedAtLine) + " on");
  for (auto [counter, l] : counterLabels_) l->SetText(std::to_string(c.*counter));
  // A run that stopped on an error has closed the input before its last
  // ShowCounters; the closed file still knows where reading stopped. Outside
  // a run the last share stays on show, whatever file is chosen next.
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
      label(kInputNameLabel).SetText(name);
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

void Form::ShowCommandLine(const std::string& text) { label(kCommandLineLabel).SetText(text); }

void Form::ShowMemo(const std::vector<std::string>& lines) {
  Memo1.Clear();
  for (const std::string& line : lines) Memo1.AddLine(line);
  Memo1.SetVisible(true);
}

void Form::HideMemo() { Memo1.SetVisible(false); }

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

void Form::RunStateChanged(bool running) {
  if (running) progress_ = 0.0;
  running_ = running;
  if (running) runStateShown(true);
  for (int n : {kDoWorkButton, kInputButton, kOutputButton}) button(n).SetEnabled(!running);
  // The run reads the input as chosen when it started.
  EncodingChoice.SetEnabled(!running);
  if (!running) runStateShown(false);
}

}  // namespace quill
