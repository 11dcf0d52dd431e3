#include "ui/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/startup.h"
#include "options/command_line.h"
#include "tests/fake_files.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using quill::testing::FakeToolkit;
using quill::testing::ReadFile;
using quill::testing::TempDir;
using quill::testing::WriteFile;

constexpr const char* kCancelNotice =
    "Cancel has been registered. Please wait to terminate some processes.";

class FormTest : public ::testing::Test {
 protected:
  FormTest() : state_(std::make_unique<ProgramState>()), s(*state_), form(s, StartupSteps()) {
    s.toolkit = &toolkit;
    toolkit.beforeEvents = [this] { form.ShowCounters(); };
    in = dir.Path("IN.TXT");
    out = dir.Path("OUT.TXT");
    WriteFile(in, "a\r\n\r\nb\r\nb\r\n");
  }

  // Start-up with these parameters after the program path.
  void Start(std::vector<std::string> params) {
    s.args = {"quillsed"};
    s.args.insert(s.args.end(), params.begin(), params.end());
    FormCreate(s);
  }
  // Start-up without parameters; the dialogs are answered with IN and OUT.
  void StartWithoutParameters() {
    toolkit.fileAnswers = {in, out};
    Start({});
  }

  TempDir dir;
  std::string in, out;
  FakeToolkit toolkit;

 private:
  std::unique_ptr<ProgramState> state_;

 protected:
  ProgramState& s;
  Form form;
};

// Types `text` over what the box shows, one key at a time.
void Type(Edit& edit, const std::string& text) {
  for (size_t i = 1; i <= text.size(); ++i) edit.SetText(text.substr(0, i));
}

TEST_F(FormTest, ConstructionHooksTheFormIntoTheState) {
  EXPECT_EQ(&form, s.display);
  EXPECT_EQ("CheckBox27", form.checkBox(27).name());
  EXPECT_EQ("/CCc1:c2 convert code1 to code2:", form.checkBox(26).caption);
  EXPECT_EQ("/RA remove \" if one element (between tabs). Changed: ", form.checkBox(19).caption);
  EXPECT_EQ("Do work", form.button(2).caption);
  EXPECT_FALSE(form.button(6).visible());
  EXPECT_EQ(3, form.edit(9).maxLength);
  EXPECT_EQ(3, form.edit(10).maxLength);
  EXPECT_EQ(0, form.edit(1).maxLength);
  {
    Form other(s, StartupSteps());
    EXPECT_EQ(&other, s.display);
  }
  EXPECT_EQ(nullptr, s.display);
}

TEST_F(FormTest, DesignedPlacesStayInsideTheWindowAndDoNotOverlap) {
  std::vector<const Control*> controls;
  for (int n = 1; n <= Form::kCheckBoxes; ++n) controls.push_back(&form.checkBox(n));
  for (int n = 1; n <= Form::kEdits; ++n) controls.push_back(&form.edit(n));
  for (int n = 1; n <= Form::kLabels; ++n) controls.push_back(&form.label(n));
  for (int n = 1; n <= 5; ++n) controls.push_back(&form.button(n));
  controls.push_back(&form.button(Form::kPreviewButton));
  controls.push_back(&form.Image1);
  controls.push_back(&form.EncodingChoice);
  controls.push_back(&form.EncodingLabel);
  for (const Control* c : controls) {
    SCOPED_TRACE(c->name());
    EXPECT_GT(c->rect.width, 0);
    EXPECT_LE(c->rect.left + c->rect.width, kFormWidth);
    EXPECT_LE(c->rect.top + c->rect.height, kFormHeight);
  }
  // Rows are 16 pixels apart and the controls on them 17 high (a parameter
  // box 18, from one pixel above its row), so two controls on rows share the
  // line between their rows, and a label, which draws only its text, leaves
  // its last line free. Everything else counts to the pixel: a check box
  // whose last line touches a button overlaps it.
  auto onRows = [](const Rect& r) -> std::optional<Rect> {
    if (r.height == 17) return Rect{r.left, r.top, r.width, 16};
    if (r.height == 18) return Rect{r.left, r.top + 1, r.width, 16};
    return std::nullopt;
  };
  auto isLabel = [&](const Control* c) {
    if (c == &form.EncodingLabel) return true;
    for (int n = 1; n <= Form::kLabels; ++n)
      if (c == &form.label(n)) return true;
    return false;
  };
  auto overlap = [&](const Control* ca, const Control* cb) {
    Rect a = ca->rect, b = cb->rect;
    const auto ra = onRows(a), rb = onRows(b);
    if (ra && (rb || isLabel(ca))) a = *ra;
    if (rb && (ra || isLabel(cb))) b = *rb;
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
  };
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(overlap(controls[i], controls[j]))
          << controls[i]->name() << " and " << controls[j]->name();
}

TEST_F(FormTest, StartWithoutParameters) {
  StartWithoutParameters();
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_EQ("QUILLSED   2.4  12-VI-2008", form.title());
  EXPECT_TRUE(form.shown());
  for (const OptionRow& row : kOptionRows)
    EXPECT_FALSE(form.checkBox(row.box.n).checked()) << row.switchText;
  EXPECT_FALSE(form.checkBox(27).checked());
  EXPECT_EQ("0", form.edit(9).text());
  EXPECT_EQ("0", form.edit(10).text());
  EXPECT_EQ(48, s.lines.options.Code1());
  EXPECT_EQ(48, s.lines.options.Code2());
  EXPECT_EQ("1", form.edit(3).text());
  EXPECT_EQ("2", form.edit(6).text());
  for (int n : {1, 2, 4, 5, 7, 8}) EXPECT_EQ("", form.edit(n).text()) << "Edit" << n;
  EXPECT_EQ("0", form.label(Form::kInputCountLabel).text());
  EXPECT_EQ("0", form.label(Form::kOutputCountLabel).text());
  for (const OptionRow& row : kOptionRows)
    if (row.counterLabel.n != 0) {
      EXPECT_EQ("0", form.label(row.counterLabel.n).text()) << row.switchText;
    }
  EXPECT_FALSE(form.Memo1.visible());
  EXPECT_EQ(in, form.label(1).text());
  EXPECT_EQ(out, form.label(2).text());
  EXPECT_EQ("", form.label(4).text());
  EXPECT_EQ("", form.label(19).text());
  EXPECT_EQ("Changed:", form.label(17).text());
  EXPECT_EQ("Changed:", form.label(22).text());
  // No run starts by itself; the output is only named: the run creates it.
  EXPECT_FALSE(s.OutputFile.IsOpen);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ("", form.label(Form::kRunStatusLabel).text());
  EXPECT_TRUE(form.button(2).enabled());
}

TEST_F(FormTest, CommandLineSwitchesTickTheirBoxes) {
  struct Case {
    std::vector<std::string> switches;
    std::vector<int> ticked;
  };
  const Case cases[] = {
      {{"/L", "/I"}, {2, 3}},
      {{"/DI"}, {9, 10}},
      {{"/E", "/RL3", "/CC65:66"}, {8, 17, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.front());
    FakeToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    state->toolkit = &t;
    state->args = {"quillsed", in, out};
    state->args.insert(state->args.end(), c.switches.begin(), c.switches.end());
    FormCreate(*state);
    for (const OptionRow& row : kOptionRows) {
      const int box = row.box.n;
      const bool expected = std::find(c.ticked.begin(), c.ticked.end(), box) != c.ticked.end();
      EXPECT_EQ(expected, f.checkBox(box).checked()) << "CheckBox" << box;
      EXPECT_EQ(expected, state->lines.options.*row.flag) << "CheckBox" << box;
    }
  }
}

TEST_F(FormTest, CommandLineParametersShowInTheirBoxes) {
  Start({in, out, "/RL3", "/CC65:66", "/A:'xy'"});
  EXPECT_EQ("3", form.edit(6).text());
  EXPECT_EQ("65", form.edit(9).text());
  EXPECT_EQ("66", form.edit(10).text());
  EXPECT_EQ("xy", form.edit(1).text());
  EXPECT_NE("", form.label(4).text());
}

TEST_F(FormTest, RepeatBoxesGoTogether) {
  StartWithoutParameters();
  CheckBox& d = form.checkBox(9);
  CheckBox& di = form.checkBox(10);
  OptionSet& o = s.lines.options;

  di.SetChecked(true);
  EXPECT_TRUE(d.checked());
  EXPECT_TRUE(o.RemoveDouble);
  EXPECT_TRUE(o.IgnoreSpaces);

  di.SetChecked(false);
  EXPECT_TRUE(d.checked());
  EXPECT_TRUE(o.RemoveDouble);
  EXPECT_FALSE(o.IgnoreSpaces);

  di.SetChecked(true);
  d.SetChecked(false);
  EXPECT_FALSE(di.checked());
  EXPECT_FALSE(o.RemoveDouble);
  EXPECT_FALSE(o.IgnoreSpaces);

  d.SetChecked(true);
  EXPECT_FALSE(di.checked());
  EXPECT_TRUE(o.RemoveDouble);
}

TEST_F(FormTest, EveryOptionBoxSetsItsFlag) {
  StartWithoutParameters();
  for (const OptionRow& row : kOptionRows) {
    SCOPED_TRACE(row.switchText);
    form.checkBox(row.box.n).SetChecked(true);
    EXPECT_TRUE(s.lines.options.*row.flag);
    form.checkBox(row.box.n).SetChecked(false);
    EXPECT_FALSE(s.lines.options.*row.flag);
  }
}

// A second code of 0 would write a zero byte and is refused as "300" is; a
// first code of 0 matches nothing and stays.
TEST_F(FormTest, TypingRunsTheParameterRuleAtEachKey) {
  struct Case {
    int edit;
    const char* typed;
    const char* shown;
    int32_t value;     // numbers and codes
    const char* text;  // text parameters
  };
  const Case cases[] = {
      {3, "0", "1", 1, nullptr},        {3, "12", "12", 12, nullptr},
      {6, "x", "1", 1, nullptr},        {6, "12", "12", 12, nullptr},
      {6, "-5", "1", 1, nullptr},       {6, "$10", "$10", 16, nullptr},
      {9, "300", "206", 206, nullptr},  {9, "-1", "206", 206, nullptr},
      {9, "A", "A", 65, nullptr},       {9, "65", "65", 65, nullptr},
      {9, "$41", "$41", 65, nullptr},   {10, "5", "5", 53, nullptr},
      {10, "255", "255", 255, nullptr}, {1, "; x", "; x", 0, "; x"},
      {4, "--", "--", 0, "--"},         {8, "a - ", "a - ", 0, "a - "},
      {10, "00", "206", 206, nullptr},  {9, "00", "00", 0, nullptr},
  };
  StartWithoutParameters();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Edit") + std::to_string(c.edit) + " " + c.typed);
    Edit& e = form.edit(c.edit);
    const Param p = ParamOfEdit(c.edit);
    Type(e, c.typed);
    EXPECT_EQ(c.shown, e.text());
    EXPECT_EQ(c.shown, s.lines.options.ParameterText(p));
    if (c.text)
      EXPECT_EQ(c.text, s.lines.options.params[int(p)].text);
    else
      EXPECT_EQ(c.value, s.lines.options.params[int(p)].number);
  }
}

TEST_F(FormTest, CodeBoxPassesThroughTheFirstKey) {
  StartWithoutParameters();
  form.edit(9).SetText("6");
  EXPECT_EQ(54, s.lines.options.Code1());
  form.edit(9).SetText("65");
  EXPECT_EQ(65, s.lines.options.Code1());
  form.edit(9).SetText("");
  EXPECT_EQ("206", form.edit(9).text());
  EXPECT_EQ(206, s.lines.options.Code1());
  form.edit(3).SetText("");
  EXPECT_EQ("1", form.edit(3).text());
}

// What the program sets shows once it asks the display to show the options.
TEST_F(FormTest, ProgramSetParametersShowInTheBoxes) {
  StartWithoutParameters();
  s.lines.options.SetParameterValue(Param::kSeparatorText, "--cut--");
  s.lines.options.SetParameterValue(Param::kFirstWordLimit, 7);
  s.lines.options.RemoveBlank = true;
  s.display->ShowOptions();
  EXPECT_EQ("--cut--", form.edit(4).text());
  EXPECT_EQ("7", form.edit(6).text());
  EXPECT_EQ(7, s.lines.options.FirstWordLimit());
  EXPECT_TRUE(form.checkBox(15).checked());
}

TEST_F(FormTest, HelpTextShowsHidesAndNeverDoubles) {
  StartWithoutParameters();
  CheckBox& box = form.checkBox(27);
  box.SetChecked(true);
  EXPECT_TRUE(form.Memo1.visible());
  EXPECT_EQ(HelpLines(OptionSwitches()), form.Memo1.lines());
  box.SetChecked(false);
  EXPECT_FALSE(form.Memo1.visible());
  box.SetChecked(true);
  EXPECT_TRUE(form.Memo1.visible());
  EXPECT_EQ(HelpLines(OptionSwitches()), form.Memo1.lines());
}

TEST_F(FormTest, CancelQuestion) {
  StartWithoutParameters();
  toolkit.confirmAnswer = false;
  form.button(1).Click();
  ASSERT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_FALSE(s.CancelRequested);
  EXPECT_EQ("0", form.label(5).text());
  EXPECT_FALSE(toolkit.terminated());

  // During a run: the notice, while the run stops before its next line.
  toolkit.confirmAnswer = true;
  std::string shown;
  toolkit.onPump = [&] {
    if (!s.Running || !shown.empty()) return;
    form.button(1).Click();
    form.ShowCounters();
    shown = form.label(5).text();
  };
  form.button(2).Click();
  EXPECT_EQ(kCancelNotice, shown);
  EXPECT_TRUE(s.CancelRequested);
  EXPECT_TRUE(toolkit.terminated());
}

// With no run to stop, Yes ends the program at once, as "Quit" does, and
// leaves no cancel behind for a run.
TEST_F(FormTest, CancelWithNoRunQuits) {
  WriteFile(out, "kept\r\n");
  StartWithoutParameters();
  toolkit.confirmAnswer = true;
  form.button(1).Click();
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(s.CancelRequested);
  EXPECT_FALSE(s.InputFile.IsOpen || s.OutputFile.IsOpen);
  EXPECT_EQ("kept\r\n", ReadFile(out));
  EXPECT_EQ("0", form.label(5).text());
}

TEST_F(FormTest, OptionChangedDuringARunIsShownAtItsEnd) {
  StartWithoutParameters();
  toolkit.onPump = [&] {
    if (s.Running && s.lines.counters.InputLineCount == 1) form.checkBox(8).SetChecked(true);
  };
  form.button(2).Click();
  EXPECT_EQ("a\r\nb\r\nb\r\n", ReadFile(out));
  EXPECT_EQ("Options changed during the run, from line 2 on",
            form.label(Form::kRunStatusLabel).text());
  // The next run is of one kind again.
  toolkit.onPump = nullptr;
  form.button(2).Click();
  EXPECT_EQ("", form.label(Form::kRunStatusLabel).text());
}

TEST_F(FormTest, UntickingDivisionEmptiesSecondOutputName) {
  Start({in, out, "/DF:b"});
  EXPECT_EQ(dir.Path("OUT2.TXT"), form.label(19).text());
  form.checkBox(13).SetChecked(false);
  EXPECT_EQ("", form.label(19).text());
  EXPECT_FALSE(s.lines.options.DivideFile);
  form.checkBox(13).SetChecked(true);
  EXPECT_EQ("", form.label(19).text());
}

TEST_F(FormTest, DoWorkShowsCountsAndASecondRunStartsFromZero) {
  StartWithoutParameters();
  form.checkBox(8).SetChecked(true);
  form.checkBox(9).SetChecked(true);
  form.button(2).Click();
  EXPECT_EQ("a\r\nb\r\n", ReadFile(out));
  EXPECT_EQ("4", form.label(5).text());
  EXPECT_EQ("2", form.label(3).text());
  EXPECT_EQ("1", form.label(15).text());
  EXPECT_EQ("1", form.label(16).text());
  EXPECT_DOUBLE_EQ(1.0, form.InputProgress());

  form.checkBox(8).SetChecked(false);
  form.checkBox(9).SetChecked(false);
  WriteFile(in, "c\r\n");
  form.button(2).Click();
  EXPECT_EQ("c\r\n", ReadFile(out));
  EXPECT_EQ("1", form.label(5).text());
  EXPECT_EQ("1", form.label(3).text());
  EXPECT_EQ("0", form.label(15).text());
  EXPECT_EQ("0", form.label(16).text());
  EXPECT_TRUE(toolkit.messages.empty());
}

// A device that fills up in the middle of a block: while the message is up
// the counters show the counts at the error, and "Output lines" counts the
// lines that reached the file whole, not one cut by the failure.
TEST_F(FormTest, WriteErrorShowsTheCountsAtTheError) {
  struct MessageToolkit : FakeToolkit {
    void ShowMessage(MessageKind kind, const std::string& text) override {
      if (onMessage) onMessage();
      FakeToolkit::ShowMessage(kind, text);
    }
    std::function<void()> onMessage;
  } messages;
  messages.beforeEvents = toolkit.beforeEvents;
  std::string input;
  for (int n = 0; input.size() < 3 * TextWriter::kBlockSize; ++n)
    input += "line " + std::to_string(n) + "\r\n";
  WriteFile(in, input);
  StartWithoutParameters();
  s.toolkit = &messages;
  testing::FakeFile file;
  file.room = TextWriter::kBlockSize + 1000;
  ASSERT_EQ(Error(), s.OutputFile.file.Open(std::make_unique<testing::FakeSink>(&file)));
  s.OutputFile.IsOpen = true;
  std::string inputShown, outputShown;
  messages.onMessage = [&] {
    inputShown = form.label(5).text();
    outputShown = form.label(3).text();
  };
  form.button(2).Click();

  int64_t whole = 0;
  for (size_t at = file.bytes.find("\r\n"); at != std::string::npos;
       at = file.bytes.find("\r\n", at + 2))
    ++whole;
  // The piece of a line the device took is taken back, and said so.
  ASSERT_EQ((std::vector<std::string>{"Cannot write " + out + ": " + ErrorFromErrno(ENOSPC).Text(),
                                      out + " holds the first " + std::to_string(whole) +
                                          " lines, whole; the other counts include lines that "
                                          "did not reach it"}),
            messages.Texts(MessageKind::kError));
  EXPECT_LT(file.room - 20, file.bytes.size());
  EXPECT_EQ("\r\n", file.bytes.substr(file.bytes.size() - 2));
  EXPECT_EQ(whole, s.lines.counters.OutputLineCount);
  EXPECT_EQ(std::to_string(whole), outputShown);
  EXPECT_EQ(std::to_string(s.lines.counters.InputLineCount), inputShown);
  EXPECT_LT(whole, s.lines.counters.InputLineCount);
  s.toolkit = &toolkit;
}

TEST_F(FormTest, RunDisablesWhatMustNotNest) {
  StartWithoutParameters();
  std::vector<bool> enabledDuringRun;
  toolkit.onPump = [&] {
    if (!s.Running) return;
    for (int n : {2, 4, 5}) enabledDuringRun.push_back(form.button(n).enabled());
    enabledDuringRun.push_back(form.EncodingChoice.enabled());
    // A click on a disabled button does nothing.
    form.button(2).Click();
  };
  form.button(2).Click();
  ASSERT_FALSE(enabledDuringRun.empty());
  for (bool enabled : enabledDuringRun) EXPECT_FALSE(enabled);
  for (int n : {1, 2, 3, 4, 5}) EXPECT_TRUE(form.button(n).enabled()) << n;
  EXPECT_TRUE(form.EncodingChoice.enabled());
  EXPECT_EQ("a\r\n\r\nb\r\nb\r\n", ReadFile(out));
}

// A text typed in a box is Unicode text; texts the program puts in the boxes
// (the command line's, the settings') stay what they were.
TEST_F(FormTest, TypedTextsAreMarkedUnicode) {
  Start({in, out, "/A:'caf\xC3\xA9'"});
  EXPECT_EQ("caf\xC3\xA9", form.edit(1).text());
  EXPECT_FALSE(s.lines.options.paramsAreUnicode);
  s.lines.options.SetParameterValue(Param::kRemoveText, "x");
  s.display->ShowOptions();
  EXPECT_FALSE(s.lines.options.paramsAreUnicode);
  // A code box takes numbers, not text.
  Type(form.edit(9), "65");
  EXPECT_FALSE(s.lines.options.paramsAreUnicode);
  Type(form.edit(7), "\xE6\x97\xA5");
  EXPECT_EQ("\xE6\x97\xA5", s.lines.options.StartText());
  EXPECT_TRUE(s.lines.options.paramsAreUnicode);
}

// The choice beside the input's name says how the run reads the input, and
// the label beside it what reading its start found.
TEST_F(FormTest, EncodingChoiceSetsTheRequestAndTheLabelSaysWhatWasFound) {
  WriteFile(in, "a\nb\n");
  StartWithoutParameters();
  ASSERT_EQ(5u, form.EncodingChoice.items.size());
  EXPECT_EQ(0, form.EncodingChoice.index());
  EXPECT_EQ(EncodingRequest::kAuto, s.encodingRequest);
  EXPECT_EQ("8-bit, Unix line ends", form.EncodingLabel.text());
  const struct {
    int index;
    EncodingRequest request;
  } cases[] = {
      {1, EncodingRequest::kAnsi},    {2, EncodingRequest::kUtf8}, {3, EncodingRequest::kUtf16Le},
      {4, EncodingRequest::kUtf16Be}, {0, EncodingRequest::kAuto},
  };
  for (const auto& c : cases) {
    form.EncodingChoice.SetIndex(c.index);
    EXPECT_EQ(c.request, s.encodingRequest) << c.index;
  }
  // Another input is read afresh; standard input only by the run.
  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\r\ny\r\n");
  form.DropInputFile(other);
  EXPECT_EQ("8-bit, Windows line ends", form.EncodingLabel.text());
  form.EncodingChoice.SetIndex(1);
  EXPECT_EQ("8-bit, Windows line ends", form.EncodingLabel.text());
  form.ShowFileName(FileRole::kInput, "-");
  EXPECT_EQ("", form.EncodingLabel.text());
  // What the program sets (the command line's "--encoding=") shows.
  s.encodingRequest = EncodingRequest::kUtf16Be;
  s.display->ShowOptions();
  EXPECT_EQ(4, form.EncodingChoice.index());
  EXPECT_EQ(EncodingRequest::kUtf16Be, s.encodingRequest);
}

TEST_F(FormTest, QuitOrCloseDuringARunStopsItBeforeTheNextLine) {
  for (bool viaClose : {false, true}) {
    SCOPED_TRACE(viaClose ? "close box" : "Quit");
    FakeToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    state->toolkit = &t;
    t.fileAnswers = {in, out};
    state->args = {"quillsed"};
    FormCreate(*state);
    t.onPump = [&] {
      if (state->Running && state->lines.counters.InputLineCount == 2) {
        if (viaClose)
          f.Close();
        else
          f.button(3).Click();
      }
    };
    f.button(2).Click();
    EXPECT_TRUE(t.terminated());
    // The line read right after the events were handled is the last one.
    EXPECT_EQ(3, state->lines.counters.InputLineCount);
    EXPECT_FALSE(state->InputFile.IsOpen);
    EXPECT_FALSE(state->OutputFile.IsOpen);
    EXPECT_FALSE(state->Running);
    EXPECT_EQ("a\r\n\r\nb\r\n", ReadFile(out));
  }
}

TEST_F(FormTest, QuitWhenIdleEndsTheProgram) {
  StartWithoutParameters();
  form.button(3).Click();
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(s.InputFile.IsOpen);
  EXPECT_FALSE(s.OutputFile.IsOpen);
}

TEST_F(FormTest, FileButtonsChooseAgainAndCancellingQuits) {
  StartWithoutParameters();
  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\r\n");
  toolkit.fileAnswers = {other};
  form.button(4).Click();
  EXPECT_EQ(other, form.label(1).text());
  EXPECT_EQ(other, s.InputFile.Name);
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_EQ("Input filename (.TXT)", toolkit.dialogs.back().title);

  form.button(5).Click();  // no answer: the dialog is cancelled
  EXPECT_EQ("Output filename (.TXT)", toolkit.dialogs.back().title);
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(s.InputFile.IsOpen);
}

TEST_F(FormTest, LogoAndHiddenButtonOpenTheManual) {
  StartWithoutParameters();
  form.Image1.Click();
  form.button(6).Click();
  ASSERT_EQ(2u, toolkit.opened.size());
  EXPECT_EQ(Form::ManualAddress(), toolkit.opened[0]);
  EXPECT_EQ(toolkit.opened[0], toolkit.opened[1]);
  EXPECT_NE(std::string::npos, toolkit.opened[0].find("manual.html"));

  setenv("QUILLSED_MANUAL_URL", "https://example.org/quillsed", 1);
  form.Image1.Click();
  unsetenv("QUILLSED_MANUAL_URL");
  EXPECT_EQ("https://example.org/quillsed", toolkit.opened.back());
}

// Start-up looks for the settings file in the current folder; the box shows
// whether it was there and read.
TEST_F(FormTest, IniCheckBoxFollowsTheSettingsFile) {
  namespace fs = std::filesystem;
  enum class Ini { kMissing, kLines, kEmpty, kFolder };
  const struct {
    Ini ini;
    bool read;
  } kCases[] = {
      {Ini::kMissing, false}, {Ini::kLines, true}, {Ini::kEmpty, true}, {Ini::kFolder, false}};
  const fs::path before = fs::current_path();
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.ini));
    const fs::path folder = dir.path() / std::to_string(static_cast<int>(c.ini));
    fs::create_directory(folder);
    const std::string ini = (folder / "QUILLSED.INI").string();
    if (c.ini == Ini::kLines) WriteFile(ini, "C:\\ZIP.EXE\r\n-a\r\n-r\r\n");
    if (c.ini == Ini::kEmpty) WriteFile(ini, "");
    if (c.ini == Ini::kFolder) fs::create_directory(ini);
    FakeToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    state->toolkit = &t;
    state->args = {"quillsed", in, out};
    // Ticked beforehand, so that a start-up which never looks leaves it wrong.
    f.checkBox(Form::kIniReadBox).SetChecked(!c.read);
    fs::current_path(folder);
    FormCreate(*state);
    fs::current_path(before);
    EXPECT_EQ(c.read, f.checkBox(Form::kIniReadBox).checked());
  }
}

}  // namespace
}  // namespace quill
