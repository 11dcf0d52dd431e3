// The Windows preview in a real window (under Wine on a display): boxes are
// ticked and parameters typed in the form model, and the list view, read
// back through its messages, follows.
#include "ui/preview_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/unicode_win.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"
#include "ui/form.h"
#include "ui/main_window_win.h"
#include "ui/toolkit_win.h"
#include "ui/window_fixture_win.h"

namespace quill {
namespace {

using quill::testing::FakeToolkit;
using quill::testing::ReadFile;
using quill::testing::TempDir;
using quill::testing::WriteFile;

constexpr int kDoWorkId = 2, kQuitId = 3;

// A stand-in for the main window: its size, and two buttons with Alt keys
// whose clicks it records.
class OwnerWindow {
 public:
  OwnerWindow() {
    static const ATOM registered = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = &Proc;
      c.hInstance = GetModuleHandleW(nullptr);
      c.lpszClassName = L"QuillsedTestOwner";
      return RegisterClassExW(&c);
    }();
    (void)registered;
    hwnd = CreateWindowExW(0, L"QuillsedTestOwner", L"QUILLSED", WS_OVERLAPPEDWINDOW, 100, 50,
                           kFormWidth, kFormHeight, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    auto button = [&](const wchar_t* caption, int id) {
      return CreateWindowExW(0, L"BUTTON", caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10,
                             10 + 30 * id, 90, 25, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             GetModuleHandleW(nullptr), nullptr);
    };
    button(L"&Do work", kDoWorkId);
    EnableWindow(button(L"&Quit", kQuitId), FALSE);
    ShowWindow(hwnd, SW_SHOW);
  }
  ~OwnerWindow() { DestroyWindow(hwnd); }

  HWND hwnd = nullptr;
  std::vector<int> clicked;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self != nullptr && message == WM_COMMAND && HIWORD(w) == BN_CLICKED)
      self->clicked.push_back(LOWORD(w));
    return DefWindowProcW(hwnd, message, w, l);
  }
};

void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// Handles the window's messages until `done`, for at most two seconds.
bool WaitFor(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// A control's text as UTF-8, its lines ended by LF.
std::string Text(HWND control) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  std::string utf8 = Utf8FromWide(text);
  std::erase(utf8, '\r');
  return utf8;
}

bool Visible(HWND w) { return IsWindowVisible(w) != FALSE; }

bool Inside(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// WCAG's relative luminance and contrast ratio.
double Luminance(COLORREF c) {
  auto linear = [](int byte) {
    const double v = byte / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) +
         0.0722 * linear(GetBValue(c));
}
double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class PreviewWinTest : public ::testing::Test {
 protected:
  PreviewWinTest() : state_(std::make_unique<ProgramState>()), s(*state_), form(s, StartupSteps()) {
    s.toolkit = &toolkit;
    in = dir.Path("IN.TXT");
    out = dir.Path("OUT.TXT");
    WriteFile(in, "one \r\none \r\n\r\ntwo\tthree\r\n");
    toolkit.fileAnswers = {in, out};
    s.args = {"quillsed"};
    FormCreate(s);
    preview = std::make_unique<PreviewWindowWin>(owner.hwnd, form, s);
  }

  PreviewWindowWin& Open() {
    preview->Open();
    return *preview;
  }

  int Rows() { return static_cast<int>(SendMessageW(preview->list(), LVM_GETITEMCOUNT, 0, 0)); }
  // A cell of the list view as it shows it.
  std::string Cell(int row, int column) {
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 1024;
    SendMessageW(preview->list(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return Utf8FromWide(buffer);
  }
  // The colours a cell is drawn with, asked as the list view asks when it
  // paints.
  struct Look {
    COLORREF text, background;
  };
  Look CellLook(int row, int column) {
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = preview->list();
    draw.nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(preview->list()));
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.iSubItem = column;
    auto send = [&](DWORD stage) {
      draw.nmcd.dwDrawStage = stage;
      return SendMessageW(preview->hwnd(), WM_NOTIFY, draw.nmcd.hdr.idFrom,
                          reinterpret_cast<LPARAM>(&draw));
    };
    EXPECT_TRUE(send(CDDS_PREPAINT) & CDRF_NOTIFYITEMDRAW);
    EXPECT_TRUE(send(CDDS_ITEMPREPAINT) & CDRF_NOTIFYSUBITEMDRAW);
    // What a cell before it was drawn with must not carry over.
    draw.clrText = RGB(1, 2, 3);
    draw.clrTextBk = RGB(4, 5, 6);
    send(CDDS_ITEMPREPAINT | CDDS_SUBITEM);
    return {draw.clrText, draw.clrTextBk};
  }
  std::string ColumnTitle(int column) {
    wchar_t buffer[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT;
    c.pszText = buffer;
    c.cchTextMax = 64;
    SendMessageW(preview->list(), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                 reinterpret_cast<LPARAM>(&c));
    return Utf8FromWide(buffer);
  }
  std::vector<std::string> TabTitles() {
    std::vector<std::string> titles;
    for (int i = 0; i < Tabs(); ++i) {
      wchar_t buffer[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer;
      item.cchTextMax = 64;
      SendMessageW(preview->tabs(), TCM_GETITEMW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&item));
      titles.push_back(Utf8FromWide(buffer));
    }
    return titles;
  }
  int Tabs() { return static_cast<int>(SendMessageW(preview->tabs(), TCM_GETITEMCOUNT, 0, 0)); }
  // A click on the tab at `index`.
  void ClickTab(int index) {
    SendMessageW(preview->tabs(), TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
  }
  void Tick(int box, bool on = true) { form.checkBox(box).SetChecked(on); }
  void Type(int edit, const std::string& text) { form.edit(edit).SetText(text); }
  int ColumnWidth(int column) {
    return static_cast<int>(SendMessageW(preview->list(), LVM_GETCOLUMNWIDTH, column, 0));
  }
  void SetCurrentRow(int row) {
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(preview->list(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
  }

  TempDir dir;
  std::string in, out;
  FakeToolkit toolkit;
  OwnerWindow owner;

 private:
  std::unique_ptr<ProgramState> state_;

 protected:
  ProgramState& s;
  Form form;
  std::unique_ptr<PreviewWindowWin> preview;
};

TEST_F(PreviewWinTest, OpensOwnedByTheMainWindowWithTheSample) {
  ASSERT_NE(nullptr, preview->hwnd());
  EXPECT_FALSE(Visible(preview->hwnd()));
  PreviewWindowWin& p = Open();
  EXPECT_TRUE(Visible(p.hwnd()));
  EXPECT_EQ(owner.hwnd, GetWindow(p.hwnd(), GW_OWNER));
  EXPECT_EQ(0, GetWindowLongPtrW(p.hwnd(), GWL_STYLE) & WS_CHILD);
  // The program's icon, as the main window's.
  EXPECT_NE(0u, GetClassLongPtrW(p.hwnd(), GCLP_HICON));

  ASSERT_EQ(4, Rows());
  EXPECT_EQ("one·¶", Cell(0, 0));
  EXPECT_EQ("one·¶", Cell(0, 1));
  EXPECT_EQ("", Cell(0, 2));
  EXPECT_EQ("¶", Cell(2, 0));
  EXPECT_EQ("two⇥three¶", Cell(3, 0));
  EXPECT_EQ(in + ": all 4 lines, Windows line ends. Nothing is written.", Text(p.header()));
  EXPECT_EQ("Input lines: 4\nOutput lines: 4\n", Text(p.report()));
  EXPECT_EQ("Input", ColumnTitle(0));
  EXPECT_EQ("Output", ColumnTitle(1));
  EXPECT_EQ("Taken by", ColumnTitle(2));
  // No "/DF:s", no "/T": only the lines' tab.
  EXPECT_EQ(std::vector<std::string>{"Lines"}, TabTitles());
  EXPECT_TRUE(Visible(p.list()));
  EXPECT_TRUE(Visible(p.detail()));
  EXPECT_FALSE(Visible(p.secondOutput()));
  EXPECT_FALSE(Visible(p.htmlSource()));
  EXPECT_TRUE(p.HasTab(p.list()));
  EXPECT_FALSE(p.HasTab(p.secondOutput()));

  // Lines are shown in columns of characters, with a glyph for every mark
  // of the text as the list holds it (no box for a tab).
  const std::wstring shown = WideFromUtf8(Cell(3, 0) + Cell(0, 0));
  for (HWND control : {p.list(), p.detail(), p.report()}) {
    HDC dc = GetDC(control);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE narrow{}, wide{};
    GetTextExtentPoint32W(dc, L"iiii", 4, &narrow);
    GetTextExtentPoint32W(dc, L"WWWW", 4, &wide);
    std::vector<WORD> glyphs(shown.size());
    GetGlyphIndicesW(dc, shown.c_str(), static_cast<int>(shown.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    EXPECT_GT(narrow.cx, 0);
    EXPECT_EQ(narrow.cx, wide.cx);
    EXPECT_EQ(0, std::count(glyphs.begin(), glyphs.end(), 0xFFFF)) << Utf8FromWide(shown);
  }
}

TEST_F(PreviewWinTest, EscapeAndTheCloseBoxHideIt) {
  PreviewWindowWin& p = Open();
  // Escape, where a dialog manager passes it on as Cancel and where not.
  SendMessageW(p.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(Visible(p.hwnd()));
  Open();
  SendMessageW(p.list(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(Visible(p.hwnd()));
  Open();
  SendMessageW(p.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(Visible(p.hwnd()));
  EXPECT_TRUE(Visible(owner.hwnd));
  // Hidden, it stays as it was and opens again up to date.
  Tick(Form::kDoubleBox);
  Open();
  EXPECT_EQ("/D", Cell(1, 2));
}

TEST_F(PreviewWinTest, FollowsTicksAndParameters) {
  PreviewWindowWin& p = Open();
  Tick(Form::kDoubleBox);  // "/D"
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D"; }));
  EXPECT_EQ("", Cell(1, 1));
  EXPECT_NE(std::string::npos, Text(p.report()).find("/D: 1\n"));

  // "/A:c" with ";": the kept lines change.
  Tick(6);
  Type(1, ";");
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "one ;¶"; }));
  EXPECT_EQ("two⇥three;¶", Cell(3, 1));
  EXPECT_NE(std::string::npos, Text(p.report()).find("/A:c: 2\n"));

  // "/RS" takes the empty line before "/E" would.
  Tick(8);
  Tick(15);
  ASSERT_TRUE(WaitFor([&] { return Cell(2, 2) == "/RS"; }));

  // Unticking brings the line back.
  Tick(Form::kDoubleBox, false);
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2).empty(); }));
  EXPECT_EQ("one ;¶", Cell(1, 1));
}

TEST_F(PreviewWinTest, RowKindsDrawnApartAndRemovedLinesReadable) {
  Open();
  Tick(Form::kDoubleBox);  // "/D" takes the second "one "
  Type(1, ";");
  Tick(6);  // "/A:c" changes the others
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D" && Cell(0, 1) == "one ;¶"; }));
  // Its trailing space's mark is there to be seen: the text is drawn as it is.
  EXPECT_EQ("one·¶", Cell(1, 0));
  const COLORREF plainText = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF plainBackground = GetSysColor(COLOR_WINDOW);
  for (int column : {0, 1, 2}) {
    SCOPED_TRACE(column);
    const Look removed = CellLook(1, column);
    const Look changed = CellLook(0, column);
    EXPECT_GE(Contrast(removed.text, removed.background), 4.5);
    EXPECT_GE(Contrast(changed.text, changed.background), 4.5);
    EXPECT_NE(plainBackground, removed.background);
    EXPECT_NE(changed.background, removed.background);
  }
  // The changed line's cells are tinted, its empty note is not.
  EXPECT_NE(plainBackground, CellLook(0, 0).background);
  EXPECT_EQ(plainBackground, CellLook(0, 2).background);
  EXPECT_EQ(plainText, CellLook(0, 2).text);

  // The second output's lines and the HTML rows have looks of their own.
  Type(4, "t");  // "/DF:s" separator
  Tick(Form::kDivideBox);
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/DF:s → second output"; }));
  const Look second = CellLook(3, 1);
  EXPECT_NE(CellLook(1, 1).background, second.background);
  EXPECT_NE(plainText, second.text);
  EXPECT_GE(Contrast(second.text, second.background), 4.5);
}

// The system's high-contrast theme, as the window asks it, turned on and off
// by the messages that announce it.
TEST_F(PreviewWinTest, HighContrastDrawsRowsInTheThemesColoursAndFollowsIt) {
  Open();
  Tick(Form::kDoubleBox);  // "/D" takes the second "one "
  Type(1, ";");
  Tick(6);  // "/A:c" changes the others
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D" && Cell(0, 1) == "one ;¶"; }));
  const Look tintedChanged = CellLook(0, 0), tintedRemoved = CellLook(1, 0);

  // White on black, black on cyan.
  std::optional<SystemColors> theme =
      SystemColors{{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {26, 235, 255}};
  preview->readHighContrast = [&theme] { return theme; };
  const COLORREF text = RGB(255, 255, 255), window = RGB(0, 0, 0), markedText = RGB(0, 0, 0),
                 marked = RGB(26, 235, 255);
  for (UINT announce : {UINT(WM_SETTINGCHANGE), UINT(WM_SYSCOLORCHANGE)}) {
    SCOPED_TRACE(announce);
    theme = SystemColors{{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {26, 235, 255}};
    SendMessageW(preview->hwnd(), announce, SPI_SETHIGHCONTRAST, 0);
    EXPECT_TRUE(preview->highContrast());
    for (int row : {0, 1}) {
      for (int column : {0, 1}) {
        const Look look = CellLook(row, column);
        EXPECT_EQ(markedText, look.text) << row << "," << column;
        EXPECT_EQ(marked, look.background) << row << "," << column;
      }
    }
    // The changed line's empty note and a kept line's cells: the window's.
    EXPECT_EQ(text, CellLook(0, 2).text);
    EXPECT_EQ(window, CellLook(0, 2).background);

    // Turned off: the tints again.
    theme.reset();
    SendMessageW(preview->hwnd(), announce, 0, 0);
    EXPECT_FALSE(preview->highContrast());
    EXPECT_EQ(tintedChanged.background, CellLook(0, 0).background);
    EXPECT_EQ(tintedRemoved.background, CellLook(1, 0).background);
    EXPECT_EQ(tintedRemoved.text, CellLook(1, 0).text);
  }
}

// What the system says: high contrast is on exactly when its flag is, and
// the colours are then the system's own.
TEST_F(PreviewWinTest, TheSystemsHighContrastIsAskedOfIt) {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0));
  const std::optional<SystemColors> asked = PreviewWindowWin::SystemHighContrast();
  ASSERT_EQ((contrast.dwFlags & HCF_HIGHCONTRASTON) != 0, asked.has_value());
  if (asked) {
    const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ((Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}), asked->highlight);
  }
}

TEST_F(PreviewWinTest, LinesShareTheWidthAndTheCurrentLineIsShownWhole) {
  const std::string longLine = std::string(300, 'x') + "END";
  WriteFile(in, "short\n" + longLine + "\n");
  PreviewWindowWin& p = Open();
  ASSERT_EQ(2, Rows());
  RECT client{};
  GetClientRect(p.list(), &client);
  EXPECT_NEAR(ColumnWidth(0), ColumnWidth(1), 1);
  EXPECT_LT(ColumnWidth(2), ColumnWidth(0) / 2);
  EXPECT_GT(ColumnWidth(2), 0);
  EXPECT_EQ(client.right, ColumnWidth(0) + ColumnWidth(1) + ColumnWidth(2));

  // A row's tip holds its cells whole.
  std::wstring tip(1024, L'\0');
  NMLVGETINFOTIPW ask{};
  ask.hdr = {p.list(), static_cast<UINT_PTR>(GetDlgCtrlID(p.list())), LVN_GETINFOTIPW};
  ask.pszText = tip.data();
  ask.cchTextMax = static_cast<int>(tip.size());
  ask.iItem = 1;
  SendMessageW(p.hwnd(), WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask));
  tip.resize(wcslen(tip.c_str()));
  EXPECT_EQ("Input:  " + longLine + "¶\r\nOutput: " + longLine + "¶", Utf8FromWide(tip));

  // The detail pane holds the current line whole, and its story.
  const std::string whole = longLine + "¶";
  SetCurrentRow(1);
  EXPECT_NE(std::string::npos, Text(p.detail()).find("Line 2\nInput:  " + whole));
  EXPECT_NE(std::string::npos, Text(p.detail()).find("Output: " + whole));
  Type(1, "!");
  Tick(6);  // "/A:c"; the detail follows the current line through an update
  ASSERT_TRUE(WaitFor([&] { return Text(p.detail()).find("END!¶") != std::string::npos; }));
  EXPECT_NE(std::string::npos, Text(p.detail()).find("\n  /A:c → " + longLine + "!¶\n"));

  // "Taken by" widens for a longer note, and the lines still share the rest.
  const int noteWidth = ColumnWidth(2);
  Type(4, "x");
  Tick(Form::kDivideBox);
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/DF:s → second output"; }));
  EXPECT_GT(ColumnWidth(2), noteWidth);
  EXPECT_NEAR(ColumnWidth(0), ColumnWidth(1), 1);
  EXPECT_EQ(client.right, ColumnWidth(0) + ColumnWidth(1) + ColumnWidth(2));
}

TEST_F(PreviewWinTest, CountsShownWholeWhereThereIsRoom) {
  PreviewWindowWin& p = Open();
  SetWindowPos(p.hwnd(), nullptr, 0, 0, MulDiv(720, static_cast<int>(p.dpi()), 96),
               MulDiv(700, static_cast<int>(p.dpi()), 96), SWP_NOMOVE | SWP_NOZORDER);
  Type(1, ";");
  Type(5, "three");
  for (int box : {6, 8, Form::kDoubleBox, 15, 16}) Tick(box);  // "/A:c /RS /D /E /RW:c"
  ASSERT_TRUE(WaitFor([&] { return Text(p.report()).find("/RW:c: ") != std::string::npos; }));
  const std::string report = Text(p.report());
  const int lines = static_cast<int>(std::count(report.begin(), report.end(), '\n'));
  EXPECT_EQ(7, lines) << report;
  HDC dc = GetDC(p.report());
  HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(p.report(), WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(p.report(), dc);
  RECT client{};
  GetClientRect(p.report(), &client);
  EXPECT_GE(client.bottom, lines * metrics.tmHeight);
  // The lines keep the most of the height.
  RECT list{};
  GetClientRect(p.list(), &list);
  EXPECT_GT(list.bottom, client.bottom);
}

// Where the preview opens in work areas of many sizes and places (given at
// 96 DPI, scaled as the windows are): inside the area, frame included;
// beside the main window where the area has room for both, at its full
// width where it can, the main window moved aside no further than needed
// and never out of the area; otherwise over it.
TEST_F(PreviewWinTest, OpensInsideTheWorkArea) {
  struct Case {
    RECT work;
    bool beside;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, true}, {{0, 0, 1920, 1040}, true},     {{0, 0, 1440, 900}, true},
      {{0, 0, 1280, 800}, false}, {{0, 0, 1024, 768}, false},     {{0, 0, 640, 400}, false},
      {{0, 30, 960, 540}, false}, {{200, 100, 1480, 870}, false}, {{-1920, 0, 0, 1200}, true},
  };
  PreviewWindowWin& p = Open();
  const int dpi = static_cast<int>(p.dpi());
  auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  for (const Case& c : cases) {
    for (bool atLeftEdge : {false, true}) {
      const RECT work{scale(c.work.left), scale(c.work.top), scale(c.work.right),
                      scale(c.work.bottom)};
      SCOPED_TRACE(Describe(work) + (atLeftEdge ? " left" : " centred"));
      const int areaWidth = work.right - work.left, areaHeight = work.bottom - work.top;
      const int mainWidth = std::min(scale(kFormWidth), areaWidth);
      const int mainHeight = std::min(scale(kFormHeight), areaHeight);
      const int mainLeft = atLeftEdge ? work.left : work.left + (areaWidth - mainWidth) / 2;
      const int mainTop = work.top + (areaHeight - mainHeight) / 2;
      SetWindowPos(owner.hwnd, nullptr, mainLeft, mainTop, mainWidth, mainHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      p.PlaceOnScreen(work);
      RECT main{}, placed{};
      GetWindowRect(owner.hwnd, &main);
      GetWindowRect(p.hwnd(), &placed);
      EXPECT_TRUE(Inside(work, placed)) << Describe(placed);
      EXPECT_TRUE(Inside(work, main)) << Describe(main);
      RECT both{};
      EXPECT_EQ(c.beside, !IntersectRect(&both, &main, &placed)) << Describe(placed);
      EXPECT_GE(placed.right - placed.left, std::min(scale(480), areaWidth));
      if (c.work.right - c.work.left >= 1920) {
        EXPECT_EQ(scale(720), placed.right - placed.left);
      }
      // Room on the right from the start, or none beside: the main window stays.
      if ((atLeftEdge && c.beside) || !c.beside) {
        EXPECT_EQ(mainLeft, main.left);
      }
    }
  }
}

TEST_F(PreviewWinTest, OpensInsideTheMonitorsWorkArea) {
  PreviewWindowWin& p = Open();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(owner.hwnd, MONITOR_DEFAULTTONEAREST), &monitor));
  RECT placed{};
  GetWindowRect(p.hwnd(), &placed);
  EXPECT_TRUE(Inside(monitor.rcWork, placed))
      << Describe(placed) << " in " << Describe(monitor.rcWork);
}

TEST_F(PreviewWinTest, ScalesWithTheMonitorsDpi) {
  PreviewWindowWin& p = Open();
  // Laid out for the monitor's DPI from the start (the test runs at more
  // than one).
  if (const char* wanted = std::getenv("QUILL_TEST_DPI")) {
    EXPECT_EQ(static_cast<UINT>(std::atoi(wanted)), p.dpi());
  }
  const UINT before = p.dpi();
  auto fontHeight = [](HWND control) {
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    return std::abs(font.lfHeight);
  };
  const int fixedBefore = fontHeight(p.list());
  // Moved to a monitor at 150 %: the system's suggested place, fonts made
  // for that DPI, and the columns laid out again.
  const UINT dpi = before * 3 / 2;
  RECT suggested{50, 60, 50 + 1080, 60 + 700};
  SendMessageW(p.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(dpi, p.dpi());
  RECT placed{};
  GetWindowRect(p.hwnd(), &placed);
  EXPECT_EQ(Describe(suggested), Describe(placed));
  EXPECT_NEAR(fixedBefore * 3 / 2, fontHeight(p.list()), 1);
  EXPECT_NE(0, fontHeight(p.header()));
  RECT client{};
  GetClientRect(p.list(), &client);
  EXPECT_EQ(client.right, ColumnWidth(0) + ColumnWidth(1) + ColumnWidth(2));
}

TEST_F(PreviewWinTest, SecondOutputAndHtmlSource) {
  PreviewWindowWin& p = Open();
  Type(4, "t");  // "/DF:s" separator
  Tick(Form::kDivideBox);
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/DF:s → second output"; }));
  ASSERT_EQ(2, Tabs());
  EXPECT_TRUE(p.HasTab(p.secondOutput()));
  ClickTab(1);
  EXPECT_TRUE(Visible(p.secondOutput()));
  EXPECT_FALSE(Visible(p.list()));
  EXPECT_EQ("two⇥three¶", Text(p.secondOutput()));

  Tick(11);  // "/T"
  ASSERT_TRUE(WaitFor([&] { return p.HasTab(p.htmlSource()); }));
  EXPECT_EQ((std::vector<std::string>{"Lines", "Second output (/DF:s)", "HTML page source (/T)"}),
            TabTitles());
  EXPECT_EQ("/T", Cell(0, 2));
  // The page on show stays on show.
  EXPECT_TRUE(Visible(p.secondOutput()));
  ClickTab(2);
  EXPECT_TRUE(Visible(p.htmlSource()));
  EXPECT_FALSE(Visible(p.secondOutput()));
  EXPECT_NE(std::string::npos, Text(p.htmlSource()).find("<td width=\"20\">one </td>"));
  // The page on show follows the options too.
  Type(1, "!");
  Tick(6);  // "/A:c"
  ASSERT_TRUE(
      WaitFor([&] { return Text(p.htmlSource()).find(">one !</td>") != std::string::npos; }));

  // Its option off, its tab goes, and the lines come back on show.
  Tick(11, false);
  Tick(Form::kDivideBox, false);
  ASSERT_TRUE(WaitFor([&] { return Tabs() == 1; }));
  EXPECT_TRUE(Visible(p.list()));
  EXPECT_FALSE(Visible(p.htmlSource()));
  EXPECT_FALSE(Visible(p.secondOutput()));
}

TEST_F(PreviewWinTest, MainWindowKeysWorkFromThePreview) {
  PreviewWindowWin& p = Open();
  constexpr LPARAM kAlt = 1 << 29;
  SendMessageW(p.list(), WM_SYSCHAR, L'd', kAlt);
  EXPECT_EQ(std::vector<int>{kDoWorkId}, owner.clicked);
  // A disabled button, and a key no button has, click nothing.
  SendMessageW(p.detail(), WM_SYSCHAR, L'Q', kAlt);
  SendMessageW(p.list(), WM_SYSCHAR, L'z', kAlt);
  EXPECT_EQ(std::vector<int>{kDoWorkId}, owner.clicked);
  SendMessageW(p.list(), WM_KEYDOWN, VK_F1, 0);
  EXPECT_EQ(std::vector<std::string>{Form::ManualAddress()}, toolkit.opened);
}

TEST_F(PreviewWinTest, ChangesNothingOfTheProgram) {
  const std::string outBefore = ReadFile(out);
  Tick(Form::kDoubleBox);
  Type(5, "three");  // "/RW:c"
  Tick(16);
  const std::string wordsText = s.lines.options.ParameterText(Param::kRemoveWords);
  Open();
  ASSERT_EQ("/RW:c", Cell(3, 2));
  EXPECT_EQ("0", form.label(Form::kInputCountLabel).text());
  EXPECT_EQ(0, s.lines.counters.InputLineCount);
  EXPECT_EQ(0, s.lines.counters.RemoveDoubleCount);
  EXPECT_TRUE(s.lines.options.RemoveDouble);
  EXPECT_EQ(wordsText, s.lines.options.ParameterText(Param::kRemoveWords));
  EXPECT_EQ(outBefore, ReadFile(out));
  EXPECT_EQ(0u, s.InputFile.file.position());
}

TEST_F(PreviewWinTest, WaitsForARunAndFollowsANewInput) {
  Open();
  s.Running = true;  // as while "Do work" runs
  Tick(Form::kDoubleBox);
  PumpFor(3 * static_cast<int>(PreviewWindowWin::kUpdateDelayMs));
  EXPECT_EQ("", Cell(1, 2));
  s.Running = false;
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D"; }));

  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\ny\n");
  toolkit.fileAnswers = {other};
  form.button(Form::kInputButton).Click();
  ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
  EXPECT_EQ("x¶", Cell(0, 0));
  EXPECT_EQ(other + ": all 2 lines, Unix line ends. Nothing is written.", Text(preview->header()));
}

// File names are UTF-8 in the program and wide for Windows; the sample is
// read by the same name as the run reads.
TEST_F(PreviewWinTest, ReadsAnInputWhoseNameIsNotAscii) {
  const std::string name = dir.Path("\xC3\x84pfel \xE2\x82\xAC.txt");  // "Äpfel €.txt"
  const HANDLE file = CreateFileW(WideFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  ::WriteFile(file, "x\ny\n", 4, &written, nullptr);
  CloseHandle(file);
  Open();
  toolkit.fileAnswers = {name};
  form.button(Form::kInputButton).Click();
  ASSERT_EQ(name, s.InputFile.Name);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 2; }));
  EXPECT_EQ("y¶", Cell(1, 0));
  EXPECT_EQ(name + ": all 2 lines, Unix line ends. Nothing is written.", Text(preview->header()));
}

// With many inputs the preview shows one file at a time and steps through
// them; the buttons go only as far as there are files.
TEST_F(PreviewWinTest, ManyInputsAreSteppedThrough) {
  const std::string a = dir.Path("a.txt"), b = dir.Path("b.txt");
  WriteFile(a, "a1\na2\n");
  WriteFile(b, "b1\r\n");
  PreviewWindowWin& p = Open();
  EXPECT_FALSE(IsWindowVisible(p.previousButton()));
  EXPECT_FALSE(IsWindowVisible(p.nextButton()));
  form.DropInputFiles({a, b});
  ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Cell(0, 0) == "a1¶"; }));
  EXPECT_EQ("File 1 of 2: " + a + ": all 2 lines, Unix line ends. Nothing is written.",
            Text(p.header()));
  EXPECT_TRUE(IsWindowVisible(p.nextButton()));
  EXPECT_FALSE(IsWindowEnabled(p.previousButton()));
  EXPECT_TRUE(IsWindowEnabled(p.nextButton()));

  SendMessageW(p.nextButton(), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 1 && Cell(0, 0) == "b1¶"; }));
  EXPECT_EQ(b, s.InputFile.Name);
  EXPECT_EQ(0u, Text(p.header()).find("File 2 of 2: " + b));
  EXPECT_TRUE(IsWindowEnabled(p.previousButton()));
  EXPECT_FALSE(IsWindowEnabled(p.nextButton()));
  // Past the last file: nothing moves.
  form.StepPreview(1);
  EXPECT_EQ(b, s.InputFile.Name);
  SendMessageW(p.previousButton(), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 0) == "a1¶"; }));
  EXPECT_EQ(a, s.InputFile.Name);
}

// The preview as the main window opens it, driven through the main window's
// controls and the program's own message pump.
class PreviewInTheWindowTest : public quill::testing::WindowWinFixture {
 protected:
  PreviewInTheWindowTest() : WindowWinFixture("apple\r\napple\r\n\r\nbanana\r\n") { Start(); }

  std::string Cell(int row, int column) {
    wchar_t buffer[256] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 256;
    SendMessageW(window.preview()->list(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return Utf8FromWide(buffer);
  }
};

TEST_F(PreviewInTheWindowTest, OpensFromThePreviewButtonAndFollowsTheBoxes) {
  ASSERT_TRUE(Visible(window.button(Form::kPreviewButton)));
  Click(window.button(Form::kPreviewButton));
  PreviewWindowWin* p = window.preview();
  ASSERT_NE(nullptr, p);
  EXPECT_TRUE(Visible(p->hwnd()));
  EXPECT_EQ(window.hwnd(), GetWindow(p->hwnd(), GW_OWNER));
  EXPECT_EQ(p->list(), GetFocus());
  EXPECT_EQ("apple¶", Cell(1, 0));

  // A tick in the main window reaches the preview.
  Click(window.checkBox(Form::kDoubleBox));  // "/D"
  ASSERT_TRUE(PumpUntil([&] { return Cell(1, 2) == "/D"; }));

  // The main window's Alt keys work from the preview: "Do work" runs, and
  // the preview's counts are the run's.
  SetFocus(p->list());
  Key('D', true);
  ASSERT_TRUE(PumpUntil([&] { return Text(window.label(Form::kOutputCountLabel)) == "3"; }));
  EXPECT_EQ("apple\r\n\r\nbanana\r\n", ReadFile(out));
  ASSERT_TRUE(PumpUntil(
      [&] { return Text(p->report()).starts_with("Input lines: 4\nOutput lines: 3\n"); }));

  // F1 opens the manual, Escape closes the preview, the button opens it again.
  SetFocus(p->list());
  Key(VK_F1);
  EXPECT_EQ(std::vector<std::string>{Form::ManualAddress()}, toolkit.opened);
  SetFocus(p->list());
  Key(VK_ESCAPE);
  EXPECT_FALSE(Visible(p->hwnd()));
  EXPECT_TRUE(Visible(window.hwnd()));
  Click(window.button(Form::kPreviewButton));
  EXPECT_EQ(p, window.preview());
  EXPECT_TRUE(Visible(p->hwnd()));
}

}  // namespace
}  // namespace quill
