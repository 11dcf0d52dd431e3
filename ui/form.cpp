#include "ui/form.h"

#include <algorithm>
#include <cstdlib>

#include "app/startup.h"
#include "engine/run.h"
#include "options/command_line.h"
#include "options/file_slots.h"
#include "platform/data_dir.h"

namespace quill {

namespace {

// The option check boxes and their flags, in the order start-up brings them
// in line with the flags. A click copies the box's state into its flag;
// CheckBox9, 10 and 13 do more. CheckBox17 ("/RLn") sets its flag too: a box
// that could be ticked without effect would show a state the run ignores.
struct FlagBox {
  int box;
  bool OptionSet::*flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {1, &OptionSet::NumbersTab},       {2, &OptionSet::LetterMode},
    {3, &OptionSet::InsertTab},        {6, &OptionSet::AddChars},
    {7, &OptionSet::RemoveChars},      {8, &OptionSet::RemoveEmpty},
    {9, &OptionSet::RemoveDouble},     {10, &OptionSet::IgnoreSpaces},
    {11, &OptionSet::TableToHtml},     {12, &OptionSet::FirstSpaceToTab},
    {13, &OptionSet::DivideFile},      {15, &OptionSet::RemoveBlank},
    {16, &OptionSet::RemoveWord},      {17, &OptionSet::RemoveShortFirst},
    {18, &OptionSet::RemoveTextStart}, {19, &OptionSet::RemoveQuotes},
    {20, &OptionSet::RemovePartial},   {21, &OptionSet::TrimColumns},
    {22, &OptionSet::DosToAnsi},       {23, &OptionSet::EqualsToTab},
    {24, &OptionSet::InsertLastItem},  {25, &OptionSet::TermFirst},
    {26, &OptionSet::ConvertCode},     {5, &OptionSet::StopMessage},
    {14, &OptionSet::QuitAtEnd},
};

constexpr Param kEditParams[Form::kEdits + 1] = {
    Param::kAddText,  // unused
    Param::kAddText,     Param::kRemoveText,     Param::kTabNumber, Param::kSeparatorText,
    Param::kRemoveWords, Param::kFirstWordLimit, Param::kStartText, Param::kPartialText,
    Param::kCode1,       Param::kCode2,
};

// Rows are 16 pixels apart: check boxes 17 high (as designed), parameter
// boxes one pixel above the row and 17 high so they fit between two rows.
constexpr int kRowHeight = 17;
constexpr int kCounterWidth = 56;  // ten digits

// A check box, label or parameter box: its number, where it stands, and its
// caption or first text.
struct ControlDesign {
  int n, left, top, width;
  const char* text;
};

// Widths fit the caption in Liberation Sans Narrow 8 pt with room to spare,
// so the counter label can stand right after "Changed:".
constexpr ControlDesign kCheckBoxDesign[] = {
    {1, 16, 80, 497,
     "/N separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text; "
     "beginning of a line only. Changed:"},
    {2, 16, 96, 459,
     "/L LetterMode: <letter><tab><nb><space><nb><remain> => "
     "<letter><space><nb><space><nb>. Changed: "},
    {3, 16, 112, 408,
     "/I skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text. "
     "Changed:"},
    {14, 16, 128, 91, "/Q quit program"},
    {5, 16, 144, 164, "/S stop at the end: show message"},
    {6, 16, 160, 243, "/A:c add characters at the end of every line. Changed:"},
    {7, 16, 192, 261, "/R:c remove characters at the end of every line. Changed: "},
    {18, 16, 216, 277, "/RT:c remove line then text starts from pos. 1 in line. Changed:"},
    {16, 16, 240, 338, "/RW:c remove line when word in line. 'word1<space>word2<%hh>'. Changed:"},
    {17, 16, 264, 245, "/RLn remove line then length of first word till tab is <=: "},
    {15, 16, 280, 274, "/RS remove line that contains only spaces or tabs. Removed: "},
    {8, 16, 296, 163, "/E remove empty lines. Removed:"},
    {9, 16, 312, 166, "/D remove double lines. Removed:"},
    {10, 16, 328, 398,
     "/DI remove double lines + ignore double spaces, spaces before tab, spaces at the end of "
     "line"},
    {12, 16, 352, 258, "/RFn replace first <space> (if any) to <tab> before <tab>: "},
    {19, 16, 376, 249, "/RA remove \" if one element (between tabs). Changed: "},
    {13, 16, 400, 263, "/DF:s. Divide a File in 2 parts: s = separator text. Changed:"},
    {20, 16, 424, 325,
     "/RP:c remove partial code starting from pos. 1 in line (like 'a - '). Changed: "},
    {21, 16, 440, 433,
     "/RC remove in each column spaces at the end of a column (column are separated by tabs). "
     "Changed:"},
    {11, 16, 456, 269, "/T convert table to HTML (R<tab>G<tab>B<tab>text<tab>...)"},
    {22, 528, 208, 187, "/CA convert text from Ascii DOS to Ansi:"},
    {23, 528, 232, 140, "/CE convert Eq (=) to <tab>:"},
    {24, 528, 256, 182, "/CI convert: Insert last non empty item:"},
    {25, 528, 280, 198, "/CT convert: put Term always to first place:"},
    {26, 528, 304, 164, "/CCc1:c2 convert code1 to code2:"},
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
    {6, 515, 80, kCounterWidth, "Label6"},
    {11, 477, 96, kCounterWidth, "Label11"},
    {14, 426, 112, kCounterWidth, "Label14"},
    {12, 261, 160, kCounterWidth, "Label12"},
    {13, 279, 192, kCounterWidth, "Label13"},
    {24, 295, 216, kCounterWidth, "Label24"},
    {21, 356, 240, kCounterWidth, "Label21"},
    {22, 307, 264, 42, "Changed:"},
    {23, 351, 264, kCounterWidth, "Label23"},
    {20, 292, 280, kCounterWidth, "Label20"},
    {15, 181, 296, kCounterWidth, "Label15"},
    {16, 184, 312, kCounterWidth, "Label16"},
    {17, 320, 352, 42, "Changed:"},
    {10, 364, 352, kCounterWidth, "Label10"},
    {25, 267, 376, kCounterWidth, "Label25"},
    {18, 281, 400, kCounterWidth, "Label18"},
    {19, 465, 400, 383, "Label19"},
    {26, 343, 424, kCounterWidth, "Label26"},
    {27, 451, 440, kCounterWidth, "Label27"},
    {28, 784, 208, kCounterWidth, "Label28"},
    {29, 784, 232, kCounterWidth, "Label29"},
    {30, 784, 256, kCounterWidth, "Label30"},
    {31, 784, 280, kCounterWidth, "Label31"},
    {32, 784, 304, kCounterWidth, "Label32"},
    {9, 16, 480, 70, "Command line:"},
    {4, 88, 480, 760, "Label4"},
};

constexpr ControlDesign kEditDesign[] = {
    {1, 319, 159, 120, ";"},   {2, 337, 191, 120, ";"},     {7, 353, 215, 120, ";"},
    {5, 414, 239, 108, ";"},   {6, 263, 263, 40, "2"},      {3, 276, 351, 40, "1"},
    {4, 339, 399, 120, "-"},   {8, 401, 423, 120, "Edit8"}, {9, 698, 303, 38, "206"},
    {10, 740, 303, 38, "206"},
};

struct ButtonDesign {
  int n, left, top, width, height;
  const char* caption;
};
constexpr ButtonDesign kButtonDesign[] = {
    {4, 16, 8, 81, 17, "Input filename:"}, {5, 16, 24, 81, 17, "Output filename:"},
    {1, 16, 496, 81, 49, "Cancel"},        {2, 184, 496, 489, 49, "Do work"},
    {3, 760, 496, 81, 49, "Quit"},         {6, 515, 96, 25, 25, "Button6"},
};

}  // namespace

Param ParamOfEdit(int n) { return kEditParams[n]; }

int EditOfParam(Param p) {
  for (int n = 1; n <= Form::kEdits; ++n)
    if (kEditParams[n] == p) return n;
  return 0;
}

Form::Form(ProgramState& s) : s_(s) {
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
  for (const auto& d : kEditDesign) {
    Edit& e = edit(d.n);
    e.rect = {d.left, d.top, d.width, kRowHeight + 1};
    e.SetText(d.text);
  }
  edit(9).maxLength = 3;
  edit(10).maxLength = 3;
  for (const auto& d : kButtonDesign) {
    Button& b = button(d.n);
    b.rect = {d.left, d.top, d.width, d.height};
    b.caption = d.caption;
  }
  button(6).SetVisible(false);

  Memo1.rect = {192, 8, 641, 169};
  Memo1.AddLine("Memo1");
  Memo1.SetVisible(false);

  Image1.rect = {392, 296, 79, 21};
  Image1.file = DataDir() + "/logo.jpg";
}

void Form::Wire() {
  for (const auto& fb : kFlagBoxes) {
    CheckBox& c = checkBox(fb.box);
    bool OptionSet::*flag = fb.flag;
    c.onClick = [this, &c, flag] { s_.options.*flag = c.checked(); };
  }
  // "/D" and "/DI" go together: "/DI" is a kind of "/D".
  checkBox(9).onClick = [this] {
    s_.options.RemoveDouble = checkBox(9).checked();
    if (!checkBox(9).checked()) {
      s_.options.IgnoreSpaces = false;
      checkBox(10).SetChecked(false);
    }
  };
  checkBox(10).onClick = [this] {
    s_.options.IgnoreSpaces = checkBox(10).checked();
    if (checkBox(10).checked()) {
      s_.options.RemoveDouble = true;
      checkBox(9).SetChecked(true);
    }
  };
  checkBox(13).onClick = [this] {
    s_.options.DivideFile = checkBox(13).checked();
    if (!checkBox(13).checked()) label(19).SetText("");
  };
  checkBox(27).onClick = [this] {
    Memo1.SetVisible(checkBox(27).checked());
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

  button(1).onClick = [this] { Button1Click(); };
  button(2).onClick = [this] {
    if (!s_.Running) DoWork(s_);
  };
  button(3).onClick = [this] { Quit(); };
  button(4).onClick = [this] {
    if (s_.Running) return;
    s_.InputFile.Name.clear();
    if (!ChooseInputFile(s_)) QuitProgram(s_);
  };
  button(5).onClick = [this] {
    if (s_.Running) return;
    s_.OutputFile.Name.clear();
    if (!ChooseOutputFile(s_)) QuitProgram(s_);
  };
  button(6).onClick = [this] { s_.toolkit->OpenAddress(ManualAddress()); };
  Image1.onClick = [this] { button(6).onClick(); };
}

void Form::Button1Click() {
  if (!s_.toolkit->Confirm("Cancel program ?")) return;
  s_.CancelRequested = true;
  label(5).SetText("Cancel has been registered. Please wait to terminate some processes.");
}

void Form::Quit() {
  // The run holds the files open: let it stop before its next line, close
  // them and end the program itself.
  if (s_.Running) {
    s_.CancelRequested = true;
    return;
  }
  QuitProgram(s_);
}

void Form::Close() { Quit(); }

std::string Form::ManualAddress() {
  if (const char* url = std::getenv("QUILLSED_MANUAL_URL"); url && *url) return url;
  return DataDir() + "/docs/manual.html";
}

void Form::ShowCounters() {
  const RunCounters& c = s_.counters;
  // Once a cancel is registered its notice stays in Label5 until the end.
  if (!s_.CancelRequested) label(5).SetText(std::to_string(c.InputLineCount));
  label(3).SetText(std::to_string(c.OutputLineCount));
  for (const CounterInfo& info : CounterTable())
    label(info.label).SetText(std::to_string(c.*info.counter));
  // After the run has closed the input the last share stays on show.
  const TextFile& input = s_.InputFile.file;
  if (s_.InputFile.IsOpen && input.size() > 0)
    progress_ = std::min(1.0, double(input.position()) / double(input.size()));
  if (countersShown) countersShown();
}

void Form::ShowWindow(const std::string& title) {
  title_ = title;
  shown_ = true;
  if (formChanged) formChanged();
}

void Form::SetLabelText(int n, const std::string& text) { label(n).SetText(text); }

void Form::ShowMemo(const std::vector<std::string>& lines) {
  Memo1.Clear();
  for (const std::string& line : lines) Memo1.AddLine(line);
  Memo1.SetVisible(true);
}

void Form::HideMemo() { Memo1.SetVisible(false); }

void Form::ShowFlags() {
  for (const auto& fb : kFlagBoxes) checkBox(fb.box).SetChecked(s_.options.*fb.flag);
}

void Form::ShowIniRead(bool read) { checkBox(4).SetChecked(read); }

void Form::RunStateChanged(bool running) {
  if (running) progress_ = 0.0;
  for (int n : {2, 4, 5}) button(n).SetEnabled(!running);
}

}  // namespace quill
