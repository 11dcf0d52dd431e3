// The Windows main window driven through its controls' own messages, in
// this process: clicks (BM_CLICK), typing (WM_CHAR), keys through the
// dialog keys of the message pump, a dropped file. Modal boxes and dialogs
// are answered by the test, except where a test answers the system's own
// box by its keys.
#include "ui/main_window_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "options/command_line.h"
#include "platform/unicode_win.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"
#include "ui/form.h"
#include "ui/text_win.h"
#include "ui/toolkit_win.h"
#include "ui/window_fixture_win.h"

namespace quill::testing {
namespace {

std::string Text(HWND w) { return Utf8FromWide(WindowText(w)); }
bool Checked(HWND w) { return SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Shown(HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0; }

RECT ClientRectOf(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r;
}

// Where a control stands in its parent's client area.
RECT PlaceOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class WindowWinTest : public WindowWinFixture {
 protected:
  WindowWinTest() : WindowWinFixture("apple\r\napple\r\n\r\n  \r\nbanana\r\n") {}
};

TEST_F(WindowWinTest, StartStateWithoutParameters) {
  Start();
  EXPECT_TRUE(IsWindowVisible(window.hwnd()));
  EXPECT_EQ("QUILLSED   2.4  12-VI-2008", Text(window.hwnd()));
  // The design size where the screen has room for it, else inside the
  // screen's free area.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window.hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork, client = ClientRectOf(window.hwnd());
  RECT frame;
  GetWindowRect(window.hwnd(), &frame);
  EXPECT_GE(frame.left, work.left);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.right, work.right);
  EXPECT_LE(frame.bottom, work.bottom);
  if ((GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) == 0) {
    EXPECT_EQ(window.Scaled(kFormWidth), client.right);
    EXPECT_EQ(window.Scaled(kFormHeight), client.bottom);
  } else {
    EXPECT_GT(window.Scaled(kFormHeight) + 80, work.bottom - work.top);
  }
  for (int n = 1; n <= Form::kCheckBoxes; ++n)
    EXPECT_FALSE(Checked(window.checkBox(n))) << "CheckBox" << n;
  EXPECT_EQ("0", Text(window.edit(9)));
  EXPECT_EQ("0", Text(window.edit(10)));
  EXPECT_EQ("1", Text(window.edit(3)));
  EXPECT_EQ("2", Text(window.edit(6)));
  for (int n : {1, 2, 4, 5, 7, 8}) EXPECT_EQ("", Text(window.edit(n))) << "Edit" << n;
  std::vector<int> counts = {Form::kOutputCountLabel, Form::kInputCountLabel};
  for (const OptionRow& row : kOptionRows)
    if (const int n = RowControlsOf(row).counterLabel; n != 0) counts.push_back(n);
  for (int n : counts) EXPECT_EQ("0", Text(window.label(n))) << "Label" << n;
  EXPECT_EQ(in, Text(window.label(Form::kInputNameLabel)));
  EXPECT_FALSE(Shown(window.memo()));
  EXPECT_FALSE(Shown(window.button(Form::kManualButton)));
  EXPECT_TRUE(Shown(window.image()));
  // Controls stand where their models were designed, scaled.
  for (int n : {Form::kDoWorkButton, Form::kQuitButton}) {
    const Rect r = form.button(n).rect;
    const RECT place = PlaceOf(window.button(n));
    EXPECT_EQ(window.Scaled(r.left), place.left) << "Button" << n;
    EXPECT_EQ(window.Scaled(r.top), place.top) << "Button" << n;
    EXPECT_EQ(window.Scaled(r.width), place.right - place.left) << "Button" << n;
  }
}

// What a person sees: every caption fits its place in the font the window
// chose, and the help's font keeps its columns.
TEST_F(WindowWinTest, NoCaptionIsCutAndTheHelpKeepsItsColumns) {
  Start({in, out});
  HDC dc = GetDC(window.hwnd());
  auto extent = [dc](HWND w, const std::wstring& text) {
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    return size;
  };
  const int box = GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(window.dpi()));
  // A widened box stays clear of what follows it in its row.
  for (const OptionRow& row : kOptionRows) {
    if (RowControlsOf(row).counterLabel == 0) continue;
    EXPECT_LE(PlaceOf(window.checkBox(RowControlsOf(row).box)).right,
              PlaceOf(window.label(RowControlsOf(row).counterLabel)).left)
        << row.caption;
  }
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    HWND w = window.checkBox(n);
    const RECT place = PlaceOf(w);
    const SIZE text = extent(w, WideFromText(form.checkBox(n).caption));
    EXPECT_LE(box + text.cx, place.right - place.left)
        << form.checkBox(n).caption << " in " << Utf8FromWide(window.fontFace());
    EXPECT_LE(text.cy, place.bottom - place.top) << form.checkBox(n).caption;
  }
  for (int n = 1; n <= Form::kLabels; ++n) {
    HWND w = window.label(n);
    const RECT place = PlaceOf(w);
    EXPECT_LE(extent(w, WindowText(w)).cx, place.right - place.left) << "Label" << n;
  }
  const SIZE narrow = extent(window.memo(), L"i"), wide = extent(window.memo(), L"W");
  EXPECT_EQ(narrow.cx, wide.cx);
  ReleaseDC(window.hwnd(), dc);
}

TEST_F(WindowWinTest, CommandLineSwitchesShowTicked) {
  Start({in, out, "/L", "/I", "/DI"});
  for (int n : {2, 3, 9, 10}) EXPECT_TRUE(Checked(window.checkBox(n))) << "CheckBox" << n;
  EXPECT_FALSE(Checked(window.checkBox(1)));
  EXPECT_NE("", Text(window.label(Form::kCommandLineLabel)));
}

TEST_F(WindowWinTest, ClicksReachTheOptions) {
  Start();
  // Each option's box turns on its own flag and no other.
  for (const OptionRow& row : kOptionRows) {
    SCOPED_TRACE(row.caption);
    if (RowControlsOf(row).box == Form::kIgnoreSpacesBox) continue;
    Click(window.checkBox(RowControlsOf(row).box));
    EXPECT_TRUE(s.lines.options.*row.flag);
    Click(window.checkBox(RowControlsOf(row).box));
    EXPECT_FALSE(s.lines.options.*row.flag);
  }
  // "/DI" is a kind of "/D".
  Click(window.checkBox(Form::kIgnoreSpacesBox));
  EXPECT_TRUE(Checked(window.checkBox(Form::kDoubleBox)));
  EXPECT_TRUE(s.lines.options.RemoveDouble);
  Click(window.checkBox(Form::kDoubleBox));
  EXPECT_FALSE(Checked(window.checkBox(Form::kIgnoreSpacesBox)));
  EXPECT_FALSE(s.lines.options.IgnoreSpaces);
  // The settings-file box has no handler: its control keeps showing the model.
  const bool read = form.checkBox(Form::kIniReadBox).checked();
  Click(window.checkBox(Form::kIniReadBox));
  EXPECT_EQ(!read, Checked(window.checkBox(Form::kIniReadBox)));
  EXPECT_EQ(!read, form.checkBox(Form::kIniReadBox).checked());
}

TEST_F(WindowWinTest, TypingRunsTheParameterRules) {
  Start();
  EXPECT_FALSE(s.lines.options.paramsAreUnicode);
  struct Case {
    int edit;
    const wchar_t* typed;
    const char* shown;
    Param param;
    const char* value;  // the parameter's text form afterwards
  };
  const Case cases[] = {
      {3, L"0", "1", Param::kTabNumber, "1"},
      {6, L"x", "1", Param::kFirstWordLimit, "1"},
      {6, L"12", "12", Param::kFirstWordLimit, "12"},
      {9, L"300", "206", Param::kCode1, "206"},
      {9, L"A", "A", Param::kCode1, "A"},
      {9, L"65", "65", Param::kCode1, "65"},
      {10, L"00", "206", Param::kCode2, "206"},  // a zero byte is refused
      {10, L"$41", "$41", Param::kCode2, "$41"},
      {1, L"; x", "; x", Param::kAddText, "; x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8FromWide(c.typed));
    Type(window.edit(c.edit), c.typed);
    EXPECT_EQ(c.shown, Text(window.edit(c.edit)));
    EXPECT_EQ(c.value, s.lines.options.ParameterText(c.param));
  }
  EXPECT_EQ(65, s.lines.options.Code1());
  EXPECT_EQ(65, s.lines.options.Code2());
  // The code boxes take three characters at most.
  Type(window.edit(9), L"1234");
  EXPECT_EQ("123", Text(window.edit(9)));
  // A text box takes any character, held as UTF-8 and marked as typed
  // text; whether an 8-bit input can hold it is the run's question.
  Type(window.edit(1), L"\u65e5\u00e9\u03a9");
  EXPECT_EQ("\xE6\x97\xA5\xC3\xA9\xCE\xA9", Text(window.edit(1)));
  EXPECT_EQ("\xE6\x97\xA5\xC3\xA9\xCE\xA9", s.lines.options.AddText());
  EXPECT_TRUE(s.lines.options.paramsAreUnicode);
  // A code box still takes a number or one character of the code page.
  Type(window.edit(9), L"\u65e5");
  EXPECT_EQ("123", Text(window.edit(9)));
}

// The encoding choice beside the input's name sets how the run reads it;
// the label beside it says what the start of the input is.
TEST_F(WindowWinTest, EncodingChoiceSetsTheRequest) {
  Start();
  HWND choice = window.encodingChoice();
  EXPECT_EQ(5, SendMessageW(choice, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, SendMessageW(choice, CB_GETCURSEL, 0, 0));
  EXPECT_EQ("8-bit, Windows line ends", Text(window.encodingLabel()));
  SendMessageW(choice, CB_SETCURSEL, 3, 0);
  SendMessageW(window.hwnd(), WM_COMMAND,
               MAKEWPARAM(MainWindowWin::kEncodingChoiceId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(choice));
  Pump();
  EXPECT_EQ(EncodingRequest::kUtf16Le, s.encodingRequest);
  s.encodingRequest = EncodingRequest::kUtf8;
  s.display->ShowOptions();
  EXPECT_EQ(2, SendMessageW(choice, CB_GETCURSEL, 0, 0));
  // Tab reaches it right after the input's button.
  SetFocus(window.button(Form::kInputButton));
  Key(VK_TAB);
  EXPECT_EQ(choice, GetFocus());
}

TEST_F(WindowWinTest, DoWorkWritesTheFileAndShowsTheCounts) {
  Start();
  Click(window.checkBox(8));   // /E
  Click(window.checkBox(15));  // /RS
  Click(window.checkBox(9));   // /D
  Click(window.button(Form::kDoWorkButton));
  EXPECT_FALSE(s.Running);
  EXPECT_EQ("apple\r\nbanana\r\n", ReadFile(out));
  EXPECT_EQ("5", Text(window.label(Form::kInputCountLabel)));
  EXPECT_EQ("2", Text(window.label(Form::kOutputCountLabel)));
  for (const OptionRow& row : kOptionRows) {
    if (RowControlsOf(row).counterLabel == 0) continue;
    EXPECT_EQ(std::to_string(s.lines.counters.*row.counter),
              Text(window.label(RowControlsOf(row).counterLabel)))
        << row.caption;
  }
  EXPECT_EQ(1000, SendMessageW(window.progress(), PBM_GETPOS, 0, 0));
  // The run's buttons are back.
  EXPECT_TRUE(IsWindowEnabled(window.button(Form::kDoWorkButton)));
}

TEST_F(WindowWinTest, OutputChosenInTheDialogIsReplacedOnlyAfterYes) {
  Start();
  ASSERT_EQ(2u, toolkit.dialogs.size());
  EXPECT_FALSE(toolkit.dialogs[0].save);
  EXPECT_TRUE(toolkit.dialogs[1].save);
  const std::string report = dir.Path("report.txt");
  const std::string fresh = dir.Path("fresh.txt");
  struct Case {
    const char* what;
    std::deque<std::optional<std::string>> picks;
    std::deque<bool> replies;
    bool reportKept;
    std::string chosen;
  };
  const Case cases[] = {
      // Choosing touches no file: a run replaces it.
      {"No goes back to the dialog", {report, fresh}, {false}, true, fresh},
      {"Yes names it", {report}, {true}, true, report},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(report, "precious\r\n");
    DeleteFileW(WideFromUtf8(fresh).c_str());
    toolkit.fileAnswers = c.picks;
    toolkit.replaceAnswers = c.replies;
    toolkit.replaceQuestions.clear();
    Click(window.button(Form::kOutputButton));
    ASSERT_EQ(1u, toolkit.replaceQuestions.size());
    EXPECT_EQ("report.txt already exists. Replace it?", toolkit.replaceQuestions[0]);
    EXPECT_EQ(c.reportKept ? "precious\r\n" : "", ReadFile(report));
    EXPECT_EQ(c.chosen, Text(window.label(Form::kOutputNameLabel)));
  }
}

// An existing file chosen as the output, Yes to replacing it: it keeps its
// text until a run writes the new one, whatever ends the program first.
TEST_F(WindowWinTest, ChosenOutputIsReplacedOnlyByARun) {
  const std::string report = dir.Path("report.txt");
  WriteFile(report, "precious\r\n");
  toolkit.fileAnswers = {in, report};
  toolkit.replaceAnswers = {true};
  s.args = {"quillsed"};
  FormCreate(s);
  Pump();
  ASSERT_EQ(1u, toolkit.replaceQuestions.size());
  EXPECT_EQ(report, s.OutputFile.Name);
  EXPECT_EQ("precious\r\n", ReadFile(report));
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("apple\r\napple\r\n\r\n  \r\nbanana\r\n", ReadFile(report));
  // Chosen again, then the program ends.
  WriteFile(report, "precious\r\n");
  toolkit.fileAnswers = {report};
  toolkit.replaceAnswers = {true};
  Click(window.button(Form::kOutputButton));
  Click(window.button(Form::kQuitButton));
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_EQ("precious\r\n", ReadFile(report));
}

// "Cancel" with no run going on: No changes nothing, so "Do work" then
// writes the whole output; Yes ends the program at once, the output as it
// was, and a "Do work" that still reaches the window starts nothing.
TEST_F(WindowWinTest, CancelWithNoRunThenDoWork) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    Answering<ToolkitWin> t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    MainWindowWin w(f, *state, t);
    state->toolkit = &t;
    WriteFile(out, "finished\r\n");
    t.fileAnswers = {in, out};
    t.replaceAnswers = {true};
    state->args = {"quillsed"};
    FormCreate(*state);
    t.HandlePendingEvents(true);
    t.confirmAnswer = yes;
    SendMessageW(w.button(Form::kCancelButton), BM_CLICK, 0, 0);
    t.HandlePendingEvents(true);
    EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, t.questions);
    EXPECT_EQ("0", Text(w.label(Form::kInputCountLabel)));
    f.button(Form::kDoWorkButton).Click();
    EXPECT_EQ(yes, t.terminated());
    EXPECT_EQ(yes ? "finished\r\n" : "apple\r\napple\r\n\r\n  \r\nbanana\r\n", ReadFile(out));
    EXPECT_FALSE(t.errorShown());
    EXPECT_FALSE(state->CancelRequested);
  }
}

// The window of a run started with parameters: "Cancel" holds the focus,
// so keys pressed meanwhile change no option; a box ticked on purpose
// applies from the next line and the window says so at the end.
TEST_F(WindowWinTest, KeysDuringARunChangeNoOptionAndAChangeIsShown) {
  OptionSet before;
  HWND focus = nullptr;
  bool pressed = false;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    if (!s.Running || pressed) return;
    pressed = true;
    before = s.lines.options;
    focus = GetFocus();
    for (UINT key : {UINT{VK_SPACE}, UINT{VK_RETURN}, UINT{'X'}}) Key(key);
  };
  Start({in, out});
  ASSERT_TRUE(pressed);
  EXPECT_EQ(window.button(Form::kCancelButton), focus);
  for (const OptionRow& row : kOptionRows)
    EXPECT_EQ(before.*row.flag, s.lines.options.*row.flag) << row.switchText;
  EXPECT_EQ("apple\r\napple\r\n\r\n  \r\nbanana\r\n", ReadFile(out));
  EXPECT_EQ("Done: 5 lines in, 5 out, written to OUT.TXT",
            Text(window.label(Form::kRunStatusLabel)));
  EXPECT_FALSE(toolkit.terminated());

  // Every line has its event round here.
  struct EveryLine : Answering<ToolkitWin> {
    EveryLine() { wakeFlag_ = nullptr; }
    void HandlePendingEvents(bool) override { Answering<ToolkitWin>::HandlePendingEvents(true); }
  } everyLine;
  s.toolkit = &everyLine;
  everyLine.beforeEvents = [&] {
    form.ShowCounters();
    if (s.Running && s.lines.counters.InputLineCount == 2 && !Checked(window.checkBox(8)))
      Click(window.checkBox(8));  // /E
  };
  Click(window.button(Form::kDoWorkButton));
  s.toolkit = &toolkit;
  EXPECT_EQ("apple\r\napple\r\n  \r\nbanana\r\n", ReadFile(out));
  EXPECT_EQ(
      "Done: 5 lines in, 4 out, written to OUT.TXT. Options changed during the run, from line 3 "
      "on",
      Text(window.label(Form::kRunStatusLabel)));
}

// A run started with the program may begin before the system lets the
// window have the focus: whenever the window is activated or focused itself
// during the run, "Cancel" takes the focus, so Escape asks at once and Tab
// goes on from there.
TEST_F(WindowWinTest, TheWindowGivesTheFocusToCancelDuringARunStartedWithParameters) {
  struct Case {
    const char* what;
    std::function<void()> away;
  };
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, other);
  const Case cases[] = {
      {"the focus put on the window itself", [&] { SetFocus(window.hwnd()); }},
      {"the window left with no focus and activated again",
       [&] {
         SetFocus(nullptr);
         SetActiveWindow(other);
         SetActiveWindow(window.hwnd());
       }},
  };
  std::vector<HWND> focused;
  bool escaped = false;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    if (!s.Running || escaped) return;
    escaped = true;
    for (const Case& c : cases) {
      c.away();
      focused.push_back(GetFocus());
    }
    Key(VK_TAB);
    focused.push_back(GetFocus());
    SetFocus(window.hwnd());
    Key(VK_ESCAPE);
  };
  Start({in, out});
  DestroyWindow(other);
  ASSERT_TRUE(escaped);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(window.button(Form::kCancelButton), focused[i]) << cases[i].what;
  // Tab moves on from "Cancel" to the next stop that takes it.
  EXPECT_NE(window.button(Form::kCancelButton), focused.back());
  EXPECT_TRUE(IsChild(window.hwnd(), focused.back()));
  EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_EQ("apple\r\napple\r\n\r\n  \r\nbanana\r\n", ReadFile(out));
  EXPECT_FALSE(toolkit.terminated());
}

// The system's own boxes, answered by their keys: Enter takes the default,
// which is No for the question before replacing a file; Escape closes a
// message.
TEST(ToolkitWinTest, QuestionsAnswerEnterWithTheirDefault) {
  ToolkitWin toolkit;
  struct Case {
    const char* what;
    bool defaultNo;
    bool expected;
  };
  for (const Case& c : {Case{"confirm", false, true}, Case{"replace", true, false}}) {
    SCOPED_TRACE(c.what);
    // Presses Enter in the box once it is up, from inside its modal loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = nullptr;
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND w, LPARAM found) {
            wchar_t name[16] = {};
            GetClassNameW(w, name, 16);
            if (std::wstring(name) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(found) = w;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&box));
      if (box == nullptr) return;
      KillTimer(nullptr, id);
      HWND focus = GetFocus();
      PostMessageW(focus != nullptr ? focus : box, WM_KEYDOWN, VK_RETURN, 1);
      PostMessageW(focus != nullptr ? focus : box, WM_KEYUP, VK_RETURN, 1 | (3u << 30));
    });
    const bool answer = c.defaultNo ? toolkit.ConfirmDefaultNo("x.txt already exists. Replace it?")
                                    : toolkit.Confirm("Cancel program ?");
    KillTimer(nullptr, timer);
    EXPECT_EQ(c.expected, answer);
  }
}

// The system's folder dialog, answered from inside its modal loop: "OK"
// gives the folder typed, Cancel nothing.
UINT folderAnswer = IDOK;
bool folderDialogSeen = false;
std::wstring folderTyped;
int folderTries = 0;
void CALLBACK AnswerFolderDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM found) {
        wchar_t title[64] = {};
        GetWindowTextW(w, title, 64);
        if (std::wstring(title) != L"Write into folder" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr) return;
  // Still up a second after its answer: the answer failed, and Cancel ends
  // the dialog rather than the test hanging.
  if (folderDialogSeen && ++folderTries > 5) {
    KillTimer(nullptr, id);
    PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  if (folderDialogSeen) return;
  folderDialogSeen = true;
  HWND button = GetDlgItem(dialog, folderAnswer);
  HWND edit = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND w, LPARAM found) {
        wchar_t name[16] = {};
        GetClassNameW(w, name, 16);
        if (lstrcmpiW(name, L"Edit") != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&edit));
  // Typed into its name box, as Wine's dialog needs it (its OK does nothing
  // with the box empty).
  if (edit != nullptr && folderAnswer == IDOK) SetWindowTextW(edit, folderTyped.c_str());
  if (button != nullptr) PostMessageW(button, BM_CLICK, 0, 0);
}

TEST(ToolkitWinTest, TheFolderDialogGivesTheFolderChosen) {
  TempDir dir;
  const std::string folder = dir.Path("out");
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
  ToolkitWin toolkit;
  for (UINT answer : {UINT(IDOK), UINT(IDCANCEL)}) {
    SCOPED_TRACE(answer);
    folderAnswer = answer;
    folderDialogSeen = false;
    folderTries = 0;
    folderTyped = WideFromUtf8(folder);
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, &AnswerFolderDialog);
    const std::optional<std::string> chosen = toolkit.ChooseFolder("Write into folder", folder);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(folderDialogSeen);
    if (answer == IDOK) {
      ASSERT_TRUE(chosen.has_value());
      EXPECT_EQ(0, lstrcmpiW(WideFromUtf8(folder).c_str(), WideFromUtf8(*chosen).c_str()))
          << *chosen;
    } else {
      EXPECT_FALSE(chosen.has_value());
    }
  }
}

TEST(ToolkitWinTest, FileDialogFilterOffersAllFilesAfterTheDesignsOwn) {
  FileDialogSetup setup;
  setup.filter = "*.TXT";
  const std::wstring filter = ToolkitWin::FilterOf(setup);
  EXPECT_EQ(std::wstring(L"*.TXT\0*.TXT\0All files (*.*)\0*.*\0", 32), filter);
}

TEST_F(WindowWinTest, Keyboard) {
  Start();
  // Tab follows the layout: the left column top to bottom, a row's check
  // box before its parameter box.
  SetFocus(window.checkBox(1));
  const std::vector<HWND> expected = {window.checkBox(2), window.checkBox(3), window.checkBox(14),
                                      window.checkBox(5), window.checkBox(6), window.edit(1)};
  for (HWND next : expected) {
    Key(VK_TAB);
    EXPECT_EQ(next, GetFocus());
  }
  // Alt and a caption's first letter: Do work.
  Click(window.checkBox(8));  // /E
  Key('D', true);
  EXPECT_EQ("apple\r\napple\r\n  \r\nbanana\r\n", ReadFile(out));
  // Escape when no run goes on does nothing, above all it does not quit.
  Key(VK_ESCAPE);
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_TRUE(toolkit.questions.empty());
  // Enter on a check box is the default button: Do work.
  ASSERT_TRUE(DeleteFileW(WideFromUtf8(out).c_str()));
  SetFocus(window.checkBox(1));
  Key(VK_RETURN);
  EXPECT_EQ("apple\r\napple\r\n  \r\nbanana\r\n", ReadFile(out));
  // F1 opens the manual, as the logo does by mouse or Space.
  Key(VK_F1);
  Click(window.image());
  ASSERT_EQ(2u, toolkit.opened.size());
  EXPECT_EQ(Form::ManualAddress(), toolkit.opened[0]);
}

// Tab goes round the window's controls in the form's order (TabOrder),
// passing over the help while it is hidden; the help, once shown, follows
// its box.
TEST_F(WindowWinTest, TabFollowsTheFormsOrder) {
  Start();
  std::vector<HWND> stops;
  for (const Form::TabStop& stop : form.TabOrder())
    if (stop.kind != Form::StopKind::kHelpMemo) stops.push_back(window.ControlOf(stop));
  SetFocus(stops.front());
  for (size_t i = 1; i <= stops.size(); ++i) {
    Key(VK_TAB);
    EXPECT_EQ(stops[i % stops.size()], GetFocus()) << "stop " << i;
  }
  Click(window.checkBox(Form::kHelpBox));
  SetFocus(window.checkBox(Form::kHelpBox));
  Key(VK_TAB);
  EXPECT_EQ(window.memo(), GetFocus());
}

// What the user does during a run reaches the window through the run's own
// event rounds: the first one comes before the run's first line.
TEST_F(WindowWinTest, KeysAndClosingDuringARun) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    bool ends;
  };
  const Case cases[] = {
      {"Escape asks the cancel question; No goes on", WM_KEYDOWN, VK_ESCAPE, false},
      {"closing the window stops the run and ends the program", WM_CLOSE, 0, true},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolkit.questions.clear();
    bool posted = false;
    toolkit.beforeEvents = [&] {
      form.ShowCounters();
      if (posted) return;
      posted = true;
      HWND target = c.message == WM_CLOSE ? window.hwnd() : window.button(Form::kDoWorkButton);
      PostMessageW(target, c.message, c.key, 1);
    };
    Click(window.button(Form::kDoWorkButton));
    EXPECT_TRUE(posted);
    EXPECT_FALSE(s.InputFile.IsOpen);
    EXPECT_FALSE(s.OutputFile.IsOpen);
    if (c.ends) {
      EXPECT_TRUE(toolkit.terminated());
      EXPECT_EQ(0, s.lines.counters.InputLineCount);
    } else {
      EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
      EXPECT_EQ(5, s.lines.counters.InputLineCount);
      EXPECT_FALSE(toolkit.terminated());
    }
  }
}

// F1 opens the manual; with Shift held, the About box the form words.
TEST_F(WindowWinTest, F1OpensTheManualAndShiftF1TheAboutBox) {
  Start();
  SetFocus(window.edit(1));
  Key(VK_F1);
  EXPECT_EQ(std::vector<std::string>{Form::ManualAddress()}, toolkit.opened);
  EXPECT_TRUE(toolkit.messages.empty());
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
  Key(VK_F1);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(1u, toolkit.opened.size());
  ASSERT_EQ(1u, toolkit.messages.size());
  EXPECT_EQ(MessageKind::kInformation, toolkit.messages[0].first);
  EXPECT_EQ(form.AboutText(), toolkit.messages[0].second);
}

TEST_F(WindowWinTest, ClosingWhenIdleQuitsAndTheHelpShowsAndHides) {
  Start();
  Click(window.checkBox(Form::kHelpBox));
  EXPECT_TRUE(Shown(window.memo()));
  EXPECT_NE(std::string::npos, Text(window.memo()).find("/RC"));
  // What the help covers is out of reach meanwhile.
  EXPECT_FALSE(Shown(window.checkBox(1)));
  Click(window.checkBox(Form::kHelpBox));
  EXPECT_FALSE(Shown(window.memo()));
  EXPECT_TRUE(Shown(window.checkBox(1)));
  SendMessageW(window.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(toolkit.terminated());
}

// After start-up a cancelled input dialog keeps the input and every tick.
TEST_F(WindowWinTest, CancellingTheInputDialogKeepsTheInputAndTheTicks) {
  Start();
  Click(window.checkBox(8));  // /E
  toolkit.dialogs.clear();
  Click(window.button(Form::kInputButton));  // no answer: the dialog is cancelled
  ASSERT_EQ(1u, toolkit.dialogs.size());
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_TRUE(Checked(window.checkBox(8)));
  EXPECT_EQ(in, Text(window.label(Form::kInputNameLabel)));
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("apple\r\napple\r\n  \r\nbanana\r\n", ReadFile(out));
}

TEST_F(WindowWinTest, DroppedFileIsChosenAsInput) {
  Start();
  const std::string dropped = dir.Path("dropped.txt");
  WriteFile(dropped, "x\r\n");
  // A drop of one file as the shell hands it over.
  const std::wstring name = WideFromUtf8(dropped);
  const size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  name.copy(reinterpret_cast<wchar_t*>(drop + 1), name.size());
  GlobalUnlock(memory);
  SendMessageW(window.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  Pump();
  EXPECT_EQ(dropped, s.InputFile.Name);
  EXPECT_EQ(dropped, Text(window.label(Form::kInputNameLabel)));
}

// The recent files' menu as it would pop up: each item's text (separators
// as "-") and whether it can be chosen.
std::vector<std::pair<std::string, bool>> RecentMenuItems(MainWindowWin& window) {
  HMENU menu = window.MakeRecentMenu();
  std::vector<std::pair<std::string, bool>> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[512] = L"";
    if ((GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) != 0) {
      items.emplace_back("-", false);
      continue;
    }
    GetMenuStringW(menu, i, text, 512, MF_BYPOSITION);
    items.emplace_back(Utf8FromWide(text), (GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) == 0);
  }
  DestroyMenu(menu);
  return items;
}

TEST_F(WindowWinTest, RecentFilesAreKeptInTheSettingsFileNewestFirst) {
  const std::string other = dir.Path("other & co.txt");
  const std::string gone = dir.Path("gone.txt");
  WriteFile(other, "x\r\n");
  WriteFile(gone, "y\r\n");
  Start();
  toolkit.fileAnswers = {other};
  Click(window.button(Form::kInputButton));
  toolkit.fileAnswers = {gone};
  Click(window.button(Form::kInputButton));
  DeleteFileW(WideFromUtf8(gone).c_str());

  const std::string stored = dir.Path("settings") + "\\recent.txt";
  EXPECT_EQ(gone + "\n" + other + "\n" + in + "\n", ReadFile(stored));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(WideFromUtf8(stored + ".new").c_str()));
  std::string otherItem;
  for (char c : other) otherItem += c == '&' ? std::string("&&") : std::string(1, c);
  using Items = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ((Items{{"&1 " + gone, true},
                   {"&2 " + otherItem, true},
                   {"&3 " + in, true},
                   {"-", false},
                   {"&Clear recent files", true}}),
            RecentMenuItems(window));

  // Chosen from the menu: opened as from the dialog, and first again.
  window.RecentMenuChosen(MainWindowWin::kFirstRecentItemId + 2);
  EXPECT_EQ(in, s.InputFile.Name);
  EXPECT_TRUE(s.InputFile.IsOpen);
  EXPECT_EQ(in + "\n" + gone + "\n" + other + "\n", ReadFile(stored));

  // A file gone since: said, then the dialog, whose Cancel keeps the input.
  toolkit.dialogs.clear();
  window.RecentMenuChosen(MainWindowWin::kFirstRecentItemId + 1);
  EXPECT_EQ(1u, toolkit.Texts(MessageKind::kError).size());
  EXPECT_EQ(1u, toolkit.dialogs.size());
  EXPECT_EQ(in, s.InputFile.Name);
  EXPECT_TRUE(s.InputFile.IsOpen);

  // Saved again by hand in Notepad: a byte order mark and CR LF.
  WriteFile(stored, "\xEF\xBB\xBF" + other + "\r\n");
  EXPECT_EQ((Items{{"&1 " + otherItem, true}, {"-", false}, {"&Clear recent files", true}}),
            RecentMenuItems(window));

  window.RecentMenuChosen(MainWindowWin::kClearRecentId);
  EXPECT_EQ("", ReadFile(stored));
  EXPECT_EQ((Items{{"(no recent files)", false}, {"-", false}, {"&Clear recent files", false}}),
            RecentMenuItems(window));
  // The input chosen from the list is the one the run reads.
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("apple\r\napple\r\n\r\n  \r\nbanana\r\n", ReadFile(out));
}

// Whether a pop-up menu was up when the timer fired; it is closed then.
bool menuSeen = false;
void CALLBACK CloseMenu(HWND, UINT, UINT_PTR, DWORD) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetCurrentThreadId(), &info);
  if ((info.flags & (GUI_POPUPMENUMODE | GUI_INMENUMODE)) == 0) return;
  menuSeen = true;
  EndMenu();
}

TEST_F(WindowWinTest, TheRecentFilesMenuOpensFromTheArrowAndTheInputButtonsContextMenu) {
  Start();
  HWND input = window.button(Form::kInputButton);
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"arrow", [&] { Click(window.recentButton()); }},
      {"right click",
       [&] {
         PostMessageW(input, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
         PostMessageW(input, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
         Pump();
       }},
      {"menu key",
       [&] {
         SetFocus(input);
         Key(VK_APPS);
       }},
  };
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    menuSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, &CloseMenu);
    open();
    PumpUntil([] { return menuSeen; });
    KillTimer(nullptr, timer);
    EXPECT_TRUE(menuSeen);
  }
  // The arrow is no Tab stop, and it is drawn as a drop-down's.
  EXPECT_EQ(0, GetWindowLongPtrW(window.recentButton(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(BS_OWNERDRAW, GetWindowLongPtrW(window.recentButton(), GWL_STYLE) & BS_TYPEMASK);
}

TEST_F(WindowWinTest, RecentFilesLiveInTheRoamingApplicationData) {
  ToolkitWin plain;
  PWSTR appData = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData)));
  const std::wstring expected = std::wstring(appData) + L"\\quillsed";
  CoTaskMemFree(appData);
  EXPECT_EQ(expected, plain.SettingsFolder());
}

// The per-file list as the list view shows it, a row a file.
std::vector<std::vector<std::string>> ListRows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < Batch::kColumns; ++column) {
      wchar_t buffer[512] = L"";
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = buffer;
      item.cchTextMax = 512;
      SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
      cells.push_back(Utf8FromWide(buffer));
    }
    rows.push_back(cells);
  }
  return rows;
}

// What the open dialog that allows several files leaves in its buffer: one
// whole name, or the folder and then each name.
TEST(ToolkitWinTest, NamesOfAMultipleSelection) {
  struct Case {
    const wchar_t* buffer;  // each zero written out but the last
    std::vector<std::wstring> names;
  };
  const Case cases[] = {
      {L"C:\\in\\a.txt\0\0", {L"C:\\in\\a.txt"}},
      {L"C:\\in\0a.txt\0b c.txt\0\0", {L"C:\\in\\a.txt", L"C:\\in\\b c.txt"}},
      // The root keeps its one backslash.
      {L"C:\\\0a.txt\0b.txt\0\0", {L"C:\\a.txt", L"C:\\b.txt"}},
      {L"\0\0", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.names, ToolkitWin::NamesOfMultiSelect(c.buffer)) << Utf8FromWide(c.buffer);
}

// Three files, one of them read-only, chosen at once in the input dialog:
// written in place with a backup suffix, then into a folder, each file's
// bytes, the per-file list and the totals checked after each.
TEST_F(WindowWinTest, ManyFilesAreWrittenInPlaceWithASuffixAndIntoAFolder) {
  const std::string a = dir.Path("a.txt"), b = dir.Path("b.txt"), c = dir.Path("c.txt");
  const std::string aText = "x\r\n\r\ny\r\n", bText = "p\r\n\r\n\r\n", cText = "q\r\n\r\n";
  WriteFile(a, aText);
  WriteFile(b, bText);
  WriteFile(c, cText);
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(c).c_str(), FILE_ATTRIBUTE_READONLY));
  Start();
  Click(window.checkBox(8));  // /E
  EXPECT_FALSE(Shown(window.writeToChoice()));
  EXPECT_FALSE(Shown(window.fileList()));
  toolkit.filesAnswers = {{a, b, c}};
  Click(window.button(Form::kInputButton));
  ASSERT_TRUE(form.batch.many());
  for (HWND w : {window.writeToCaption(), window.writeToChoice(), window.suffixCaption(),
                 window.suffixEdit(), window.fileList()})
    EXPECT_TRUE(Shown(w));
  for (HWND w : {window.folderButton(), window.folderLabel(), window.button(Form::kOutputButton),
                 window.label(Form::kOutputNameLabel)})
    EXPECT_FALSE(Shown(w));
  using Rows = std::vector<std::vector<std::string>>;
  EXPECT_EQ((Rows{{"a.txt", "", "", ""}, {"b.txt", "", "", ""}, {"c.txt", "", "", ""}}),
            ListRows(window.fileList()));

  Type(window.suffixEdit(), L".bak");
  EXPECT_EQ(".bak", form.batch.suffixEdit.text());
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("x\r\ny\r\n", ReadFile(a));
  EXPECT_EQ(aText, ReadFile(a + ".bak"));
  EXPECT_EQ("p\r\n", ReadFile(b));
  EXPECT_EQ(bText, ReadFile(b + ".bak"));
  // The read-only file stays as it was, with no backup beside it.
  EXPECT_EQ(cText, ReadFile(c));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(WideFromUtf8(c + ".bak").c_str()));
  const Rows inPlace = ListRows(window.fileList());
  ASSERT_EQ(3u, inPlace.size());
  EXPECT_EQ((std::vector<std::string>{"a.txt", "3", "2", "done"}), inPlace[0]);
  EXPECT_EQ((std::vector<std::string>{"b.txt", "3", "1", "done"}), inPlace[1]);
  // Read whole, then refused its replacement.
  EXPECT_EQ((std::vector<std::string>{"c.txt", "2", "1"}),
            std::vector<std::string>(inPlace[2].begin(), inPlace[2].begin() + 3));
  EXPECT_EQ(0u, inPlace[2][3].find("left as it was: Cannot replace " + c)) << inPlace[2][3];
  EXPECT_EQ("3 files: 2 done, 1 left as it was (see the list)",
            Text(window.label(Form::kRunStatusLabel)));
  // The totals are the list's: 3 + 3 + 2 lines read, 2 + 1 + 1 written.
  EXPECT_EQ("8", Text(window.label(Form::kInputCountLabel)));
  EXPECT_EQ("4", Text(window.label(Form::kOutputCountLabel)));

  // Into a folder: the originals stay, the folder gets all three.
  const std::string folder = dir.Path("clean");
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
  SendMessageW(window.writeToChoice(), CB_SETCURSEL, Batch::kIntoFolderItem, 0);
  SendMessageW(window.hwnd(), WM_COMMAND,
               MAKEWPARAM(GetDlgCtrlID(window.writeToChoice()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(window.writeToChoice()));
  Pump();
  EXPECT_FALSE(Shown(window.suffixEdit()));
  EXPECT_TRUE(Shown(window.folderButton()));
  toolkit.folderAnswers = {folder};
  Click(window.folderButton());
  ASSERT_EQ(1u, toolkit.folderDialogs.size());
  EXPECT_EQ(folder, Text(window.folderLabel()));
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("x\r\ny\r\n", ReadFile(folder + "\\a.txt"));
  EXPECT_EQ("p\r\n", ReadFile(folder + "\\b.txt"));
  EXPECT_EQ("q\r\n", ReadFile(folder + "\\c.txt"));
  EXPECT_EQ(cText, ReadFile(c));
  EXPECT_EQ("x\r\ny\r\n", ReadFile(a));
  EXPECT_EQ(
      (Rows{{"a.txt", "2", "2", "done"}, {"b.txt", "1", "1", "done"}, {"c.txt", "2", "1", "done"}}),
      ListRows(window.fileList()));
  EXPECT_EQ("3 files: 3 done", Text(window.label(Form::kRunStatusLabel)));
  EXPECT_EQ("5", Text(window.label(Form::kInputCountLabel)));
  EXPECT_EQ("4", Text(window.label(Form::kOutputCountLabel)));
  SetFileAttributesW(WideFromUtf8(c).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Dropped on the window: several files, or a folder standing for its files
// (not those in its folders); one file is the one input again.
TEST_F(WindowWinTest, DroppedFilesAndFoldersBecomeTheSet) {
  Start();
  const std::string folder = dir.Path("drop");
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(folder + "\\deeper").c_str(), nullptr));
  for (const char* name : {"\\one.txt", "\\two.txt", "\\deeper\\three.txt"})
    WriteFile(folder + name, "z\r\n");
  auto drop = [&](const std::vector<std::string>& names) {
    std::wstring list;
    for (const std::string& name : names) list += WideFromUtf8(name) + L'\0';
    const size_t bytes = sizeof(DROPFILES) + (list.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    list.copy(reinterpret_cast<wchar_t*>(files + 1), list.size());
    GlobalUnlock(memory);
    SendMessageW(window.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    Pump();
  };
  drop({folder});
  EXPECT_EQ((std::vector<std::string>{folder + "\\one.txt", folder + "\\two.txt"}),
            form.batch.inputs());
  EXPECT_EQ(2u, ListRows(window.fileList()).size());
  drop({in, folder + "\\one.txt", folder + "\\two.txt"});
  EXPECT_EQ(3u, ListRows(window.fileList()).size());
  drop({in});
  EXPECT_FALSE(form.batch.many());
  EXPECT_FALSE(Shown(window.fileList()));
  EXPECT_TRUE(Shown(window.button(Form::kOutputButton)));
  EXPECT_EQ(in, s.InputFile.Name);
}

TEST_F(WindowWinTest, FitsAScreenTooSmallForItsDesign) {
  Start({in, out});
  const RECT small{0, 0, window.Scaled(640), window.Scaled(480)};
  window.FitToScreen(small);
  RECT frame;
  GetWindowRect(window.hwnd(), &frame);
  EXPECT_GE(frame.left, small.left);
  EXPECT_GE(frame.top, small.top);
  EXPECT_LE(frame.right, small.right);
  EXPECT_LE(frame.bottom, small.bottom);
  const LONG_PTR style = GetWindowLongPtrW(window.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & WS_HSCROLL);
  // Scrolled to the end, the buttons' row is in the window.
  SendMessageW(window.hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
  const RECT quit = PlaceOf(window.button(Form::kQuitButton));
  EXPECT_LE(quit.bottom, ClientRectOf(window.hwnd()).bottom);
  EXPECT_GE(quit.top, 0);

  const RECT large{0, 0, window.Scaled(1920), window.Scaled(1080)};
  window.FitToScreen(large);
  EXPECT_FALSE(GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(window.Scaled(kFormWidth), ClientRectOf(window.hwnd()).right);
  const RECT doWork = PlaceOf(window.button(Form::kDoWorkButton));
  EXPECT_EQ(window.Scaled(form.button(Form::kDoWorkButton).rect.left), doWork.left);
}

// A screen of 1024 by 600 (at 144 dots per inch, in the scaling test): Tab
// scrolls every control it stops at into sight, and a window short of
// height but with room to widen takes the vertical bar's width rather than
// a horizontal bar.
TEST_F(WindowWinTest, TabScrollsTheFocusIntoSightOnASmallScreen) {
  Start({in, out});
  window.FitToScreen(RECT{0, 0, 1024, 600});
  ASSERT_TRUE(GetWindowLongPtrW(window.hwnd(), GWL_STYLE) & WS_VSCROLL);
  const RECT client = ClientRectOf(window.hwnd());
  std::vector<HWND> stops;
  for (const Form::TabStop& stop : form.TabOrder()) {
    HWND w = window.ControlOf(stop);
    if (IsWindowVisible(w) && IsWindowEnabled(w)) stops.push_back(w);
  }
  SetFocus(stops.front());
  for (size_t i = 1; i <= stops.size(); ++i) {
    Key(VK_TAB);
    HWND focus = GetFocus();
    ASSERT_EQ(stops[i % stops.size()], focus) << "stop " << i;
    const RECT place = PlaceOf(focus);
    EXPECT_GE(place.top, client.top) << "stop " << i;
    EXPECT_LE(place.bottom, client.bottom) << "stop " << i;
    if (place.right - place.left <= client.right) {
      EXPECT_GE(place.left, client.left) << "stop " << i;
      EXPECT_LE(place.right, client.right) << "stop " << i;
    }
  }

  const int bar = GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(window.dpi()));
  window.FitToScreen(RECT{0, 0, window.Scaled(kFormWidth) + 4 * bar, window.Scaled(400)});
  const LONG_PTR style = GetWindowLongPtrW(window.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_EQ(window.Scaled(kFormWidth), ClientRectOf(window.hwnd()).right);
  // The progress bar, under the buttons, is reached by scrolling down.
  SendMessageW(window.hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_LE(PlaceOf(window.progress()).bottom, ClientRectOf(window.hwnd()).bottom);
}

// Run with the prefix's LogPixels at QUILL_TEST_DPI (the scaling test):
// the window is laid out for it.
TEST_F(WindowWinTest, LaidOutForTheSystemsDpi) {
  const char* wanted = std::getenv("QUILL_TEST_DPI");
  Start({in, out});
  if (wanted != nullptr) {
    EXPECT_EQ(std::atoi(wanted), window.dpi());
  }
  const RECT place = PlaceOf(window.checkBox(26));
  EXPECT_EQ(window.Scaled(528), place.left);
  EXPECT_EQ(window.Scaled(17), place.bottom - place.top);
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window.checkBox(1), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  EXPECT_EQ(-MulDiv(8, window.dpi(), 72), font.lfHeight);
}

}  // namespace
}  // namespace quill::testing
