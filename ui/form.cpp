#include "ui/form.h"

#include <algorithm>
#include <cstdlib>

#include "engine/run.h"
#include "options/command_line.h"
#include "options/option_table.h"
#include "platform/data_dir.h"

namespace quill {

namespace {

// Rows are 16 pixels apart: check boxes 17 high (as designed), parameter
// boxes one pixel above the row and 17 high so they fit between two rows.
constexpr int kRowHeight = 17;
constexpr int kCounterWidth = 56;  // ten digits

// A check box, label or parameter box: its number, where it stands, its
// caption or first text, and the option whose flag it shows or whose count
// it shows (none for the others).
struct ControlDesign {
  int n, left, top, width;
  const char* text;
  const char* option = nullptr;
};

// Widths fit the caption in Liberation Sans Narrow 8 pt with room to spare,
// so the counter label can stand right after "Changed:".
constexpr ControlDesign kCheckBoxDesign[] = {
    {1, 16, 80, 497,
     "/N separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text; "
     "beginning of a line only. Changed:",
     "/N"},
    {2, 16, 96, 459,
     "/L LetterMode: <letter><tab><nb><space><nb><remain> => "
     "<letter><space><nb><space><nb>. Changed: ",
     "/L"},
    {3, 16, 112, 408,
     "/I skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text. "
     "Changed:",
     "/I"},
    {14, 16, 128, 91, "/Q quit program", "/Q"},
    {5, 16, 144, 164, "/S stop at the end: show message", "/S"},
    {6, 16, 160, 243, "/A:c add characters at the end of every line. Changed:", "/A:c"},
    {7, 16, 192, 261, "/R:c remove characters at the end of every line. Changed: ", "/R:c"},
    {18, 16, 216, 277, "/RT:c remove line then text starts from pos. 1 in line. Changed:", "/RT:c"},
    {16, 16, 240, 338,
     "/RW:c remove line when word in line. 'word1<space>word2<%hh>'. Changed:", "/RW:c"},
    {17, 16, 264, 245, "/RLn remove line then length of first word till tab is <=: ", "/RLn"},
    {15, 16, 280, 274, "/RS remove line that contains only spaces or tabs. Removed: ", "/RS"},
    {8, 16, 296, 163, "/E remove empty lines. Removed:", "/E"},
    {9, 16, 312, 166, "/D remove double lines. Removed:", "/D"},
    {10, 16, 328, 398,
     "/DI remove double lines + ignore double spaces, spaces before tab, spaces at the end of "
     "line",
     "/DI"},
    {12, 16, 352, 258, "/RFn replace first <space> (if any) to <tab> before <tab>: ", "/RFn"},
    {19, 16, 376, 249, "/RA remove \" if one element (between tabs). Changed: ", "/RA"},
    {13, 16, 400, 263, "/DF:s. Divide a File in 2 parts: s = separator text. Changed:", "/DF:s"},
    {20, 16, 424, 325,
     "/RP:c remove partial code starting from pos. 1 in line (like 'a - '). Changed: ", "/RP:c"},
    {21, 16, 440, 433,
     "/RC remove in each column spaces at the end of a column (column are separated by tabs). "
     "Changed:",
     "/RC"},
    {11, 16, 456, 269, "/T convert table to HTML (R<tab>G<tab>B<tab>text<tab>...)", "/T"},
    {22, 528, 208, 187, "/CA convert text from Ascii DOS to Ansi:", "/CA"},
    {23, 528, 232, 140, "/CE convert Eq (=) to <tab>:", "/CE"},
    {24, 528, 256, 182, "/CI convert: Insert last non empty item:", "/CI"},
    {25, 528, 280, 198, "/CT convert: put Term always to first place:", "/CT"},
    {26, 528, 304, 164, "/CCc1:c2 convert code1 to code2:", "/CCc1:c2"},
    {4, 688, 424, 93, "INI file was read"},
    {27, 688, 456, 139, "show command line options"},

};

// A counter label stands right after its caption's "Changed:".
constexpr ControlDesign kLabelDesign[] = {
    {1, 104, 8, 744, "Label1"},
    {2, 104, 24, 744, "Label2"},
    {7, 16, 48, 84, "Input lines:"},
    {5, 104, 48, 744, "InputLineCount"},
    {8, 16, 64, 84, "Output lines:"},
    {3, 104, 64, 200, "OutputLineCount"},
    {6, 515, 80, kCounterWidth, "Label6", "/N"},
    {11, 477, 96, kCounterWidth, "Label11", "/L"},
    {14, 426, 112, kCounterWidth, "Label14", "/I"},
    {12, 261, 160, kCounterWidth, "Label12", "/A:c"},
    {13, 279, 192, kCounterWidth, "Label13", "/R:c"},
    {24, 295, 216, kCounterWidth, "Label24", "/RT:c"},
    {21, 356, 240, kCounterWidth, "Label21", "/RW:c"},
    {22, 307, 264, 42, "Changed:"},
    {23, 351, 264, kCounterWidth, "Label23", "/RLn"},
    {20, 292, 280, kCounterWidth, "Label20", "/RS"},
    {15, 181, 296, kCounterWidth, "Label15", "/E"},
    {16, 184, 312, kCounterWidth, "Label16", "/D"},
    {17, 320, 352, 42, "Changed:"},
    {10, 364, 352, kCounterWidth, "Label10", "/RFn"},
    {25, 267, 376, kCounterWidth, "Label25", "/RA"},
    {18, 281, 400, kCounterWidth, "Label18", "/DF:s"},
    {19, 465, 400, 383, "Label19"},
    {26, 343, 424, kCounterWidth, "Label26", "/RP:c"},
    {27, 451, 440, kCounterWidth, "Label27", "/RC"},
    {28, 784, 208, kCounterWidth, "Label28", "/CA"},
    {29, 784, 232, kCounterWidth, "Label29", "/CE"},
    {30, 784, 256, kCounterWidth, "Label30", "/CI"},
    {31, 784, 280, kCounterWidth, "Label31", "/CT"},
    {32, 784, 304, kCounterWidth, "Label32", "/CCc1:c2"},
    {9, 16, 480, 70, "Command line:"},
    {4, 88, 480, 760, "Label4"},
};

// A parameter box and the parameter it shows.
struct EditDesign {
  int n;
  Param param;
  int left, top, width;
  const char* text;
};
constexpr EditDesign kEditDesign[] = {
    {1, Param::kAddText, 319, 159, 120, ";"},
    {2, Param::kRemoveText, 337, 191, 120, ";"},
    {7, Param::kStartText, 353, 215, 120, ";"},
    {5, Param::kRemoveWords, 414, 239, 108, ";"},
    {6, Param::kFirstWordLimit, 263, 263, 40, "2"},
    {3, Param::kTabNumber, 276, 351, 40, "1"},
    {4, Param::kSeparatorText, 339, 399, 120, "-"},
    {8, Param::kPartialText, 401, 423, 120, "Edit8"},
    {9, Param::kCode1, 698, 303, 38, "206"},
    {10, Param::kCode2, 740, 303, 38, "206"},
};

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
  for (const EditDesign& d : kEditDesign)
    if (d.n == n) return d.param;
  return Param::kAddText;
}

int EditOfParam(Param p) {
  for (const EditDesign& d : kEditDesign)
    if (d.param == p) return d.n;
  return 0;
}

Form::Form(ProgramState& s, const ProgramSteps& steps) : s_(s), steps_(steps) {
  Build();
  Wire();
  s_.display = this;
}

Form::~Form() {
  if (s_.display == this) s_.display = nullptr;
  s_.options.textFormChanged = nullptr;
}

void Form::Build() {
  for (int n = 1; n <= kCheckBoxes; ++n)
    checkBoxes_[n] = std::make_unique<CheckBox>("CheckBox" + std::to_string(n));
  for (int n = 1; n <= kEdits; ++n) edits_[n] = std::make_unique<Edit>("Edit" + std::to_string(n));
  for (int n = 1; n <= kLabels; ++n)
    labels_[n] = std::make_unique<Label>("Label" + std::to_string(n));
  for (int n = 1; n <= kButtons; ++n)
    buttons_[n] = std::make_unique<Button>("Button" + std::to_string(n));

  for (const auto& d : kCheckBoxDesign) {
    CheckBox& c = checkBox(d.n);
    c.rect = {d.left, d.top, d.width, kRowHeight};
    c.caption = d.text;
  }
  for (const auto& d : kLabelDesign) {
    Label& l = label(d.n);
    l.rect = {d.left, d.top, d.width, kRowHeight};
    l.SetText(d.text);
  }
  // The boxes and counters in the option table's order: the order in which
  // the boxes are brought in line with the flags.
  // Every console run builds the form: compare the switches directly rather
  // than search the table for each design row.
  for (const OptionRow& row : OptionTable()) {
    const std::string_view switchText = row.switchText;
    for (const auto& d : kCheckBoxDesign)
      if (d.option != nullptr && d.option == switchText)
        optionBoxes_.push_back({&row, &checkBox(d.n)});
    for (const auto& d : kLabelDesign)
      if (d.option != nullptr && d.option == switchText)
        counterLabels_.push_back({row.counter, &label(d.n)});
  }
  for (const auto& d : kEditDesign) {
    Edit& e = edit(d.n);
    e.rect = {d.left, d.top, d.width, kRowHeight + 1};
    e.SetText(d.text);
  }
  edit(EditOfParam(Param::kCode1)).maxLength = 3;
  edit(EditOfParam(Param::kCode2)).maxLength = 3;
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
  Image1.file = DataDir() + "/logo.jpg";
}

void Form::Wire() {
  // A click copies the box's state into its flag. A box that could be ticked
  // without effect would show a state the run ignores, so every option box
  // does, "/RLn" too.
  for (auto [row, box] : optionBoxes_) {
    bool OptionSet::*flag = row->flag;
    CheckBox* c = box;
    c->onClick = [this, c, flag] { s_.options.*flag = c->checked(); };
  }
  // "/D" and "/DI" go together: "/DI" is a kind of "/D".
  CheckBox& doubleBox = checkBox(kDoubleBox);
  CheckBox& ignoreSpacesBox = checkBox(kIgnoreSpacesBox);
  doubleBox.onClick = [this, &doubleBox, &ignoreSpacesBox] {
    s_.options.RemoveDouble = doubleBox.checked();
    if (!doubleBox.checked()) {
      s_.options.IgnoreSpaces = false;
      ignoreSpacesBox.SetChecked(false);
    }
  };
  ignoreSpacesBox.onClick = [this, &doubleBox, &ignoreSpacesBox] {
    s_.options.IgnoreSpaces = ignoreSpacesBox.checked();
    if (ignoreSpacesBox.checked()) {
      s_.options.RemoveDouble = true;
      doubleBox.SetChecked(true);
    }
  };
  CheckBox& divideBox = checkBox(kDivideBox);
  divideBox.onClick = [this, &divideBox] {
    s_.options.DivideFile = divideBox.checked();
    if (!divideBox.checked()) label(kSecondOutputLabel).SetText("");
  };
  CheckBox& helpBox = checkBox(kHelpBox);
  helpBox.onClick = [this, &helpBox] {
    Memo1.SetVisible(helpBox.checked());
    if (Memo1.visible()) ShowHelpText(s_, false);
  };

  for (int n = 1; n <= kEdits; ++n) {
    Edit& e = edit(n);
    Param p = ParamOfEdit(n);
    e.onChange = [this, &e, p] { s_.options.SetParameterText(p, e.text()); };
  }
  s_.options.textFormChanged = [this](Param p) {
    edit(EditOfParam(p)).SetText(s_.options.ParameterText(p));
  };
  // Show what the options hold now; their rules see the same text again.
  for (int n = 1; n <= kEdits; ++n) edit(n).SetText(s_.options.ParameterText(ParamOfEdit(n)));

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
  button(kManualButton).onClick = [this] { s_.toolkit->OpenAddress(ManualAddress()); };
  Image1.onClick = [this] { button(kManualButton).onClick(); };
  button(kPreviewButton).onClick = [this] {
    if (showPreview) showPreview();
  };
}

void Form::DropInputFile(const std::string& name) {
  if (s_.Running) return;
  // An empty name asks with the dialog.
  s_.InputFile.Name = name;
  if (!steps_.chooseInputFile(s_)) steps_.quitProgram(s_);
}

void Form::Button1Click() {
  if (!s_.toolkit->Confirm("Cancel program ?")) return;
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

std::string Form::ManualAddress() {
  if (const char* url = std::getenv("QUILLSED_MANUAL_URL"); url && *url) return url;
  return DataDir() + "/docs/manual.html";
}

void Form::ShowCounters() {
  const RunCounters& c = s_.counters;
  // Once a cancel is registered its notice stays in Label5 until the end.
  if (!s_.CancelRequested) label(kInputCountLabel).SetText(std::to_string(c.InputLineCount));
  label(kOutputCountLabel).SetText(std::to_string(c.OutputLineCount));
  for (auto [counter, l] : counterLabels_) l->SetText(std::to_string(c.*counter));
  // A run that stopped on an error has closed the input before its last
  // ShowCounters; the closed file still knows where reading stopped. Outside
  // a run the last share stays on show, whatever file is chosen next.
  const TextFile& input = s_.InputFile.file;
  if (running_ && input.size() > 0)
    progress_ = std::min(1.0, double(input.position()) / double(input.size()));
  if (countersShown) countersShown();
}

void Form::ShowWindow(const std::string& title) {
  title_ = title;
  shown_ = true;
  if (formChanged) formChanged();
}

void Form::ShowFileName(FileRole role, const std::string& name) {
  switch (role) {
    case FileRole::kInput:
      label(kInputNameLabel).SetText(name);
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

void Form::ShowFlags() {
  for (auto [row, box] : optionBoxes_) box->SetChecked(s_.options.*row->flag);
}

void Form::ShowIniRead(bool read) { checkBox(kIniReadBox).SetChecked(read); }

void Form::RunStateChanged(bool running) {
  if (running) progress_ = 0.0;
  running_ = running;
  if (running && runStateShown) runStateShown(true);
  for (int n : {kDoWorkButton, kInputButton, kOutputButton}) button(n).SetEnabled(!running);
  if (!running && runStateShown) runStateShown(false);
}

}  // namespace quill
