#include "ui/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/startup.h"
#include "options/command_line.h"
#include "options/file_slots.h"
#include "platform/version.h"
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
  EXPECT_EQ("CheckBox27", form.checkBox(Form::kHelpBox).name());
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

// Every input shown goes first among the recent files, by its whole name,
// whichever folder it was named from; none can be opened from there during a
// run.
TEST_F(FormTest, EachInputShownGoesFirstAmongTheRecentFiles) {
  StartWithoutParameters();
  EXPECT_EQ(std::vector<std::string>{WholeFileName(in)}, toolkit.recentStored);
  WriteFile(dir.Path("other.txt"), "x\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  form.DropInputFile("other.txt");
  std::filesystem::current_path(before);
  EXPECT_EQ("other.txt", s.InputFile.Name);
  EXPECT_EQ((std::vector<std::string>{NameOf(dir.path() / "other.txt"), WholeFileName(in)}),
            toolkit.recentStored);
  EXPECT_EQ(toolkit.recentStored, form.recentFiles.names());

  // A set's files, the first chosen first; stepping through them reorders
  // nothing.
  const std::string x = dir.Path("x.txt"), y = dir.Path("y.txt");
  WriteFile(x, "x\r\n");
  WriteFile(y, "y\r\n");
  form.DropInputFiles({x, y});
  ASSERT_TRUE(form.batch.many());
  const std::vector<std::string> afterSet{WholeFileName(x), WholeFileName(y),
                                          NameOf(dir.path() / "other.txt"), WholeFileName(in)};
  EXPECT_EQ(afterSet, toolkit.recentStored);
  form.StepPreview(1);
  EXPECT_EQ(y, s.InputFile.Name);
  EXPECT_EQ(afterSet, toolkit.recentStored);
  form.DropInputFiles({in});
  ASSERT_FALSE(form.batch.many());
  EXPECT_EQ(WholeFileName(in), toolkit.recentStored.front());

  form.ClearRecentFiles();
  EXPECT_TRUE(toolkit.recentStored.empty());

  bool seenDuringRun = false;
  toolkit.onPump = [&] {
    if (!s.Running) return;
    seenDuringRun = true;
    EXPECT_FALSE(form.recentButton.enabled());
  };
  form.button(Form::kDoWorkButton).Click();
  EXPECT_TRUE(seenDuringRun);
  EXPECT_TRUE(form.recentButton.enabled());
}

TEST_F(FormTest, DesignedPlacesStayInsideTheWindowAndDoNotOverlap) {
  std::vector<const Control*> controls;
  for (int n = 1; n <= Form::kCheckBoxes; ++n) controls.push_back(&form.checkBox(n));
  for (int n = 1; n <= Form::kEdits; ++n) controls.push_back(&form.edit(n));
  for (int n = 1; n <= Form::kLabels; ++n) controls.push_back(&form.label(n));
  for (int n = 1; n <= 5; ++n) controls.push_back(&form.button(n));
  controls.push_back(&form.button(Form::kPreviewButton));
  controls.push_back(&form.logo);
  controls.push_back(&form.EncodingChoice);
  controls.push_back(&form.EncodingLabel);
  controls.push_back(&form.recentButton);
  Label progress("progress bar");
  progress.rect = Form::kProgressPlace;
  controls.push_back(&progress);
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

// Tab goes in the layout's reading order, built here from the option table
// and the form's own controls: the left column top to bottom, a row's check
// box before its parameter boxes, then the right column, then the row of
// buttons. Both windows are checked against TabOrder.
TEST_F(FormTest, TabFollowsTheLayout) {
  using Kind = Form::StopKind;
  struct Stop {
    int group, top, left;
    Form::TabStop stop;
  };
  std::vector<Stop> stops;
  // The right column stands right of the window's middle.
  auto column = [](int left) { return left > kFormWidth / 2 ? 1 : 0; };
  for (const OptionRow& row : kOptionRows) {
    const int group = column(row.box.left);
    const RowControls& numbers = RowControlsOf(row);
    stops.push_back({group, row.box.top, row.box.left, {Kind::kCheckBox, numbers.box}});
    for (int k = 0; k < 2; ++k)
      if (const ParamBox& p = row.paramBoxes[k]; p.control)
        stops.push_back({group, row.box.top, p.control.left, {Kind::kEdit, numbers.paramBoxes[k]}});
  }
  for (int n : {Form::kInputButton, Form::kOutputButton, Form::kPreviewButton}) {
    const Button& b = form.button(n);
    stops.push_back({column(b.rect.left), b.rect.top, b.rect.left, {Kind::kButton, n}});
  }
  const CheckBox& help = form.checkBox(Form::kHelpBox);
  stops.push_back(
      {column(help.rect.left), help.rect.top, help.rect.left, {Kind::kCheckBox, Form::kHelpBox}});
  for (int n : {Form::kCancelButton, Form::kDoWorkButton, Form::kQuitButton}) {
    const Button& b = form.button(n);
    stops.push_back({2, b.rect.top, b.rect.left, {Kind::kButton, n}});
  }
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return std::tie(a.group, a.top, a.left) < std::tie(b.group, b.top, b.left);
  });
  std::vector<Form::TabStop> expected;
  for (const Stop& s : stops) {
    expected.push_back(s.stop);
    // The encoding choice follows the input's button, on the input's row.
    if (s.stop == Form::TabStop{Kind::kButton, Form::kInputButton})
      expected.push_back({Kind::kEncodingChoice});
    // The logo, the way to the manual, ends the right column.
    if (s.stop == Form::TabStop{Kind::kButton, Form::kPreviewButton})
      expected.push_back({Kind::kLogo});
    // The help, when shown, follows its box.
    if (s.stop == Form::TabStop{Kind::kCheckBox, Form::kHelpBox})
      expected.push_back({Kind::kHelpMemo});
  }
  const std::vector<Form::TabStop> order = form.TabOrder();
  ASSERT_EQ(expected.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_TRUE(expected[i] == order[i])
        << "stop " << i << ": expected kind " << int(expected[i].kind) << " " << expected[i].n
        << ", got " << int(order[i].kind) << " " << order[i].n;
  // The settings-file box shows what start-up found: no key reaches it.
  EXPECT_EQ(order.end(), std::find(order.begin(), order.end(),
                                   Form::TabStop{Kind::kCheckBox, Form::kIniReadBox}));
}

// The focus goes to "Cancel" when a run starts; when it ends it goes back,
// unless the user moved it meanwhile, and to "Do work" when there is no way
// back.
TEST(FormFocus, WhenARunEnds) {
  using F = Form::FocusAfterRun;
  struct Case {
    bool hadFocus, movedOffCancel, backUsable;
    F expected;
  };
  const Case cases[] = {
      {true, false, true, F::kBack},     {true, true, true, F::kStay},
      {true, true, false, F::kStay},     {true, false, false, F::kDoWork},
      {false, false, false, F::kDoWork}, {false, true, false, F::kDoWork},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Form::FocusWhenRunEnds(c.hadFocus, c.movedOffCancel, c.backUsable))
        << c.hadFocus << c.movedOffCancel << c.backUsable;
}

// A window activated, or given the focus itself, hands it to a control:
// the one left with it when it can take it, else "Cancel" during a run and
// "Do work" otherwise.
TEST(FormFocus, WhenTheWindowIsActivated) {
  using F = Form::FocusOnActivation;
  struct Case {
    bool lastUsable, running;
    F expected;
  };
  const Case cases[] = {
      {true, true, F::kBack},
      {true, false, F::kBack},
      {false, true, F::kCancel},
      {false, false, F::kDoWork},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Form::FocusWhenActivated(c.lastUsable, c.running))
        << c.lastUsable << c.running;
  // Through the views' helper: no control to go back to is the same as one
  // that cannot take it.
  int last = 1, cancel = 2, doWork = 3;
  EXPECT_EQ(&last, FocusTargetOnActivation(&last, true, true, &cancel, &doWork));
  EXPECT_EQ(&cancel, FocusTargetOnActivation<int*>(nullptr, true, true, &cancel, &doWork));
  EXPECT_EQ(&doWork, FocusTargetOnActivation(&last, false, false, &cancel, &doWork));
}

// The focused control brought into sight along one direction, in a view of
// 100 over content of 500.
TEST(FormScroll, ShowsTheControlWithTheLeastMove) {
  struct Case {
    const char* what;
    int pos, start, length, expected;
  };
  const Case cases[] = {
      {"in sight: stays", 100, 120, 20, 100},
      {"touching both ends: stays", 100, 100, 100, 100},
      {"below: its end at the view's end", 0, 150, 20, 70},
      {"above: its start at the view's start", 200, 150, 20, 150},
      {"partly above", 200, 190, 20, 190},
      {"partly below", 0, 90, 20, 10},
      {"longer than the view: its start", 0, 300, 150, 300},
      {"near the end: no further than the content", 0, 495, 20, 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Form::ScrollToShow(c.pos, 100, 500, c.start, c.length)) << c.what;
  // Content shorter than the view never scrolls.
  EXPECT_EQ(0, Form::ScrollToShow(30, 100, 80, 60, 20));
}

// 1000 by 800 design, a 20-pixel scroll bar.
TEST(FormScroll, WidensForTheScrollBarBeforeScrollingSideways) {
  using Size = Form::WindowSize;
  struct Case {
    const char* what;
    int roomX, roomY;
    Size expected;
  };
  const Case cases[] = {
      {"fits", 1920, 1080, {1000, 800}},
      {"only the height is short: widened by the bar", 1920, 600, {1020, 600}},
      {"short, with room for part of the bar", 1010, 600, {1010, 600}},
      {"only the width is short", 900, 1080, {900, 800}},
      {"both short", 900, 600, {900, 600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Form::FittedSize(1000, 800, c.roomX, c.roomY, 20)) << c.what;
}

TEST_F(FormTest, EnterRunsExceptInAParameterBoxAndEscapeOnlyAsksDuringARun) {
  StartWithoutParameters();
  form.PressKey(Form::Key::kEnter, true);
  EXPECT_FALSE(std::filesystem::exists(out));
  form.PressKey(Form::Key::kEscape, false);
  EXPECT_TRUE(toolkit.questions.empty());
  EXPECT_FALSE(toolkit.terminated());

  form.PressKey(Form::Key::kEnter, false);
  EXPECT_EQ("a\r\n\r\nb\r\nb\r\n", ReadFile(out));
  EXPECT_FALSE(toolkit.terminated());

  // During a run Escape is "Cancel", with its question; Enter starts no
  // second run.
  toolkit.confirmAnswer = false;
  int runs = 0;
  toolkit.onPump = [&] {
    if (!s.Running || runs++ > 0) return;
    form.PressKey(Form::Key::kEnter, false);
    form.PressKey(Form::Key::kEscape, false);
  };
  form.PressKey(Form::Key::kEnter, false);
  EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_FALSE(s.CancelRequested);
  EXPECT_EQ("4", form.label(Form::kInputCountLabel).text());
}

TEST(FormControls, FileNameLabelsAndCodeBoxes) {
  for (int n = 1; n <= Form::kLabels; ++n)
    EXPECT_EQ(
        n == Form::kInputNameLabel || n == Form::kOutputNameLabel || n == Form::kSecondOutputLabel,
        Form::IsFileNameLabel(n))
        << n;
  const RowControls& codes = OptionControls(&OptionSet::ConvertCode);
  for (int n = 1; n <= Form::kEdits; ++n)
    EXPECT_EQ(n == codes.paramBoxes[0] || n == codes.paramBoxes[1], Form::IsCodeBox(n)) << n;
}

// One typed character up to 255 is the byte of that code; anything else is
// left to the view's own reading. One byte shows as the character of its
// code.
TEST(FormControls, CodeBoxesHoldOneBytePerCharacter) {
  struct Case {
    std::u16string typed;
    std::optional<char> byte;
  };
  const Case cases[] = {
      {u"A", 'A'},
      {u"\u00e9", '\xe9'},
      {u"\u00ff", '\xff'},
      {u"\u0100", std::nullopt},
      {u"65", std::nullopt},
      {u"", std::nullopt},
      {u"\u20ac", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.byte, CodeBoxByte(c.typed)) << c.typed.size();
    if (c.byte) {
      EXPECT_EQ(c.typed[0], CodeBoxChar(std::string(1, *c.byte)));
    }
  }
  EXPECT_EQ(std::nullopt, CodeBoxChar("65"));
  EXPECT_EQ(std::nullopt, CodeBoxChar(""));
}

// Every option row has its own controls, numbered from the free numbers in
// the table's order; the form's own controls keep theirs.
TEST(FormControls, RowsTakeTheFreeNumbersInTableOrder) {
  std::vector<int> boxes, labels, edits;
  for (const OptionRow& row : kOptionRows) {
    const RowControls& c = RowControlsOf(row);
    boxes.push_back(c.box);
    for (int n : {c.counterLabel, c.changedLabel})
      if (n != 0) labels.push_back(n);
    for (int n : c.paramBoxes)
      if (n != 0) edits.push_back(n);
    EXPECT_EQ(bool(row.counterLabel), c.counterLabel != 0) << row.switchText;
    EXPECT_EQ(bool(row.changedLabel), c.changedLabel != 0) << row.switchText;
  }
  for (const std::vector<int>* numbers : {&boxes, &labels, &edits})
    EXPECT_TRUE(std::is_sorted(numbers->begin(), numbers->end()));
  EXPECT_EQ(boxes.end(), std::find(boxes.begin(), boxes.end(), Form::kIniReadBox));
  EXPECT_EQ(boxes.end(), std::find(boxes.begin(), boxes.end(), Form::kHelpBox));
  EXPECT_EQ(labels.end(), std::find(labels.begin(), labels.end(), Form::kSecondOutputLabel));
  EXPECT_EQ(Form::kLabels - 1, labels.back());
  EXPECT_EQ(Form::kEdits, edits.back());
  EXPECT_EQ(Form::kDoubleBox, OptionControls(&OptionSet::RemoveDouble).box);
}

TEST_F(FormTest, StartWithoutParameters) {
  StartWithoutParameters();
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_EQ("QUILLSED   2.4  12-VI-2008", form.title());
  EXPECT_TRUE(form.shown());
  for (const OptionRow& row : kOptionRows)
    EXPECT_FALSE(form.optionBox(row).checked()) << row.switchText;
  EXPECT_FALSE(form.checkBox(Form::kHelpBox).checked());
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
    if (RowControlsOf(row).counterLabel != 0) {
      EXPECT_EQ("0", form.label(RowControlsOf(row).counterLabel).text()) << row.switchText;
    }
  EXPECT_FALSE(form.helpMemo.visible());
  EXPECT_EQ(in, form.label(1).text());
  EXPECT_EQ(out, form.label(2).text());
  EXPECT_EQ("", form.label(4).text());
  EXPECT_EQ("", form.label(19).text());
  EXPECT_EQ("Changed:",
            form.label(OptionControls(&OptionSet::FirstSpaceToTab).changedLabel).text());
  EXPECT_EQ("Changed:",
            form.label(OptionControls(&OptionSet::RemoveShortFirst).changedLabel).text());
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
      const int box = RowControlsOf(row).box;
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
    form.optionBox(row).SetChecked(true);
    EXPECT_TRUE(s.lines.options.*row.flag);
    form.optionBox(row).SetChecked(false);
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
  CheckBox& box = form.checkBox(Form::kHelpBox);
  box.SetChecked(true);
  EXPECT_TRUE(form.helpMemo.visible());
  EXPECT_EQ(HelpLines(OptionSwitches()), form.helpMemo.lines());
  box.SetChecked(false);
  EXPECT_FALSE(form.helpMemo.visible());
  box.SetChecked(true);
  EXPECT_TRUE(form.helpMemo.visible());
  EXPECT_EQ(HelpLines(OptionSwitches()), form.helpMemo.lines());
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
  EXPECT_EQ(
      "Done: 4 lines in, 3 out, written to OUT.TXT. Options changed during the run, from line 2 "
      "on",
      form.label(Form::kRunStatusLabel).text());
  // The next run is of one kind again.
  toolkit.onPump = nullptr;
  form.button(2).Click();
  EXPECT_EQ("Done: 4 lines in, 3 out, written to OUT.TXT",
            form.label(Form::kRunStatusLabel).text());
}

// The window says a run is done and where its lines went, and only of a run
// that went to its end; a new input clears what the last run showed.
TEST_F(FormTest, RunStatusSaysDoneAndANewInputClearsTheLastRun) {
  StartWithoutParameters();
  form.checkBox(8).SetChecked(true);  // /E
  form.button(2).Click();
  EXPECT_EQ("Done: 4 lines in, 3 out, written to OUT.TXT",
            form.label(Form::kRunStatusLabel).text());
  EXPECT_EQ("4", form.label(Form::kInputCountLabel).text());
  EXPECT_EQ(1.0, form.InputProgress());
  const int removedEmpty = OptionControls(&OptionSet::RemoveEmpty).counterLabel;
  EXPECT_EQ("1", form.label(removedEmpty).text());

  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\n");
  form.DropInputFile(other);
  EXPECT_EQ(other, form.label(Form::kInputNameLabel).text());
  EXPECT_EQ("", form.label(Form::kRunStatusLabel).text());
  EXPECT_EQ("0", form.label(Form::kInputCountLabel).text());
  EXPECT_EQ("0", form.label(Form::kOutputCountLabel).text());
  EXPECT_EQ("0", form.label(removedEmpty).text());
  EXPECT_EQ(0.0, form.InputProgress());

  // A run refused before its first line is not done: the output cannot be
  // made where a folder now stands.
  std::filesystem::remove(out);
  std::filesystem::create_directory(out);
  form.button(2).Click();
  EXPECT_TRUE(toolkit.errorShown());
  EXPECT_EQ("", form.label(Form::kRunStatusLabel).text());

  // Nor is a run whose files were closed under it while the window
  // handled events.
  std::filesystem::remove(out);
  WriteFile(other, "x\ny\nz\n");
  bool closed = false;
  toolkit.onPump = [&] {
    if (s.Running && s.lines.counters.InputLineCount == 1 && !closed) {
      closed = true;
      CloseAllFiles(s);
    }
  };
  form.button(2).Click();
  toolkit.onPump = nullptr;
  ASSERT_TRUE(closed);
  EXPECT_EQ("The run was stopped: its files were closed", toolkit.messages.back().second);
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
  EXPECT_EQ("1", form.label(OptionControls(&OptionSet::RemoveEmpty).counterLabel).text());
  EXPECT_EQ("1", form.label(OptionControls(&OptionSet::RemoveDouble).counterLabel).text());
  EXPECT_DOUBLE_EQ(1.0, form.InputProgress());

  form.checkBox(8).SetChecked(false);
  form.checkBox(9).SetChecked(false);
  WriteFile(in, "c\r\n");
  form.button(2).Click();
  EXPECT_EQ("c\r\n", ReadFile(out));
  EXPECT_EQ("1", form.label(5).text());
  EXPECT_EQ("1", form.label(3).text());
  EXPECT_EQ("0", form.label(OptionControls(&OptionSet::RemoveEmpty).counterLabel).text());
  EXPECT_EQ("0", form.label(OptionControls(&OptionSet::RemoveDouble).counterLabel).text());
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

TEST_F(FormTest, FileButtonsChooseAgain) {
  StartWithoutParameters();
  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\r\n");
  toolkit.fileAnswers = {other};
  form.button(4).Click();
  EXPECT_EQ(other, form.label(1).text());
  EXPECT_EQ(other, s.InputFile.Name);
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_EQ("Input filename (.TXT)", toolkit.dialogs.back().title);
}

// After start-up a cancelled file dialog keeps the file chosen before, every
// tick and every parameter; a run then works with them.
TEST_F(FormTest, CancellingAFileDialogKeepsEverything) {
  struct Case {
    const char* what;
    int button;
    const char* title;
    std::optional<std::string> dropped;  // a missing file dropped, then the dialog
  };
  const Case cases[] = {
      {"input", Form::kInputButton, "Input filename (.TXT)", std::nullopt},
      {"output", Form::kOutputButton, "Output filename (.TXT)", std::nullopt},
      {"a missing file dropped", 0, "Input filename (.TXT)", "missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWithoutParameters();
    form.checkBox(8).SetChecked(true);  // /E
    Type(form.edit(1), "+");
    toolkit.dialogs.clear();
    toolkit.messages.clear();
    if (c.dropped) {
      form.DropInputFile(dir.Path(*c.dropped));
      EXPECT_EQ(1u, toolkit.Texts(MessageKind::kError).size());
    } else {
      form.button(c.button).Click();  // no answer: the dialog is cancelled
    }
    ASSERT_EQ(1u, toolkit.dialogs.size());
    EXPECT_EQ(c.title, toolkit.dialogs[0].title);
    EXPECT_FALSE(toolkit.terminated());
    EXPECT_EQ(in, s.InputFile.Name);
    EXPECT_EQ(in, form.label(Form::kInputNameLabel).text());
    EXPECT_EQ(out, s.OutputFile.Name);
    EXPECT_EQ(out, form.label(Form::kOutputNameLabel).text());
    EXPECT_TRUE(form.checkBox(8).checked());
    EXPECT_TRUE(s.lines.options.RemoveEmpty);
    EXPECT_EQ("+", form.edit(1).text());
    form.button(Form::kDoWorkButton).Click();
    EXPECT_EQ(3, s.lines.counters.OutputLineCount);
    EXPECT_TRUE(std::filesystem::exists(out));
    std::filesystem::remove(out);
  }
}

// The About box: version, licence, the manual's place and how the input is
// read, shown as an information message.
TEST_F(FormTest, AboutSaysVersionLicenceManualAndInput) {
  WriteFile(in,
            "\xEF\xBB\xBF"
            "a\r\n");
  StartWithoutParameters();
  form.ShowAbout();
  const std::vector<std::string> shown = toolkit.Texts(MessageKind::kInformation);
  ASSERT_EQ(1u, shown.size());
  const std::string& text = shown[0];
  for (const std::string& part : {std::string("quillsed ") + QUILL_VERSION,
                                  std::string("Licence: Expat"), "Manual: " + Form::ManualAddress(),
                                  "Input: " + in + " (" + form.EncodingLabel.text() + ")"})
    EXPECT_NE(std::string::npos, text.find(part)) << part << " in:\n" << text;
  EXPECT_NE(std::string::npos, form.EncodingLabel.text().find("UTF-8 with BOM"))
      << form.EncodingLabel.text();
}

TEST_F(FormTest, LogoAndHiddenButtonOpenTheManual) {
  StartWithoutParameters();
  form.logo.Click();
  form.button(6).Click();
  ASSERT_EQ(2u, toolkit.opened.size());
  EXPECT_EQ(Form::ManualAddress(), toolkit.opened[0]);
  EXPECT_EQ(toolkit.opened[0], toolkit.opened[1]);
  EXPECT_NE(std::string::npos, toolkit.opened[0].find("manual.html"));

  setenv("QUILLSED_MANUAL_URL", "https://example.org/quillsed", 1);
  form.logo.Click();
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
