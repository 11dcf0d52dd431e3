/*
 * Shows, in a window of its own, what a run would do to a sample of the input. A change reported
 * by the form starts a short timer; when it fires, UpdateNow lets preview_ follow the program's
 * state and ShowPreview copies the result into cells_ and the edit controls. The list is virtual:
 * it knows a row count and asks for texts and colours through WM_NOTIFY, so cells_ and the rows of
 * preview_ have to match that count. Layout places the children again whenever sizes, fonts, tabs,
 * the number of counts or the stepping buttons change. The constructor builds the window hidden,
 * Open places and shows it, and closing it just hides it.
 */
#include "ui/preview_win.h"

#include <algorithm>
#include <cwchar>

#include "platform/unicode_win.h"
#include "ui/form.h"
#include "ui/resources_win.h"

namespace quill {

namespace {

constexpr wchar_t kClassName[] = L"QuillsedPreview";
// One timer serves both the delay after a change and the polling during a run; setting it for one
// purpose replaces the other.
constexpr UINT_PTR kUpdateTimer = 1;
constexpr UINT_PTR kChildKeys = 1;  // the children's subclass

// Sizes at 96 DPI.
constexpr PreviewSizes kSizes;
constexpr int kGap = kSizes.gap;  // around the controls too
constexpr int kDetailLines = 5;

// Handle takes the command IDCANCEL, which is 2, as a wish to hide the window, so the children's
// ids start well above it.
enum ChildId {
  kHeaderId = 100,
  kTabsId,
  kListId,
  kDetailId,
  kSecondId,
  kHtmlId,
  kReportId,
  kPreviousId,
  kNextId
};

// The system colour is read at each call, so a changed theme shows at the next paint.
COLORREF ToColorRef(const std::optional<Rgb>& c, int systemColor) {
  return c ? RGB(c->r, c->g, c->b) : GetSysColor(systemColor);
}

// Text for an edit control, whose lines end with CR LF.
std::wstring EditText(const std::wstring& wide) {
  // Expects lines that end with a bare LF: "a\nb" becomes "a\r\nb", but a CR LF would come out as
  // CR CR LF.
  std::wstring out;
  out.reserve(wide.size() + wide.size() / 16);
  for (wchar_t c : wide) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// The faces tried for lines, in this order: the first the system has that
// draws the marks of a visible line wins.
constexpr const wchar_t* kFixedFaces[] = {L"Consolas", L"Cascadia Mono", L"DejaVu Sans Mono",
                                          L"Lucida Console", L"Courier New"};
constexpr wchar_t kTabMark = L'\u21E5', kTabMarkStandIn = L'\u2192';
// Ends with 0 because DrawsAll measures its text with wcslen.
constexpr wchar_t kMarks[] = {kTabMark, L'\u00B7', L'\u00B6', 0};

// The font to be tested must already be selected into `dc`. A character without a glyph comes back
// as 0xFFFF, and one such is enough to fail.
bool DrawsAll(HDC dc, const wchar_t* text) {
  const int n = static_cast<int>(wcslen(text));
  std::vector<WORD> glyphs(static_cast<size_t>(n));
  if (GetGlyphIndicesW(dc, text, n, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) !=
      static_cast<DWORD>(n))
    return false;
  return std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
}

// A fixed-pitch font for `dpi`, in columns of characters; `*drawsTabMark`
// says whether it has a glyph for the tab's mark.
HFONT MakeFixedFont(HWND window, UINT dpi, bool* drawsTabMark) {
  LOGFONTW wanted{};
  // Ten points as a character height, which the minus sign asks for instead of a cell height: 13
  // pixels at 96 DPI, 20 at 144.
  wanted.lfHeight = -MulDiv(10, static_cast<int>(dpi), 72);
  wanted.lfCharSet = DEFAULT_CHARSET;
  wanted.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  HDC dc = GetDC(window);
  // The font the DC came with; it is selected back before a candidate is deleted, as a font must
  // not be deleted while a DC uses it.
  const HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
  HFONT chosen = nullptr;
  for (const wchar_t* face : kFixedFaces) {
    wcscpy(wanted.lfFaceName, face);
    HFONT font = CreateFontIndirectW(&wanted);
    SelectObject(dc, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    // The font mapper gives another face for one the system lacks.
    const bool present = _wcsicmp(got, face) == 0;
    // The marks are tested only for a face that is really there; otherwise the mapper's substitute
    // would be judged in its place.
    const bool drawsMarks = present && DrawsAll(dc, kMarks);
    SelectObject(dc, old);
    if (drawsMarks) {
      // An earlier face that exists but lacks a mark may have been held in reserve; it is given up
      // for this one.
      if (chosen != nullptr) DeleteObject(chosen);
      chosen = font;
      break;
    }
    // The first face present without all the marks is the reserve. Later ones, and substitutes for
    // absent faces, are deleted, so at most one font outlives the loop.
    if (present && chosen == nullptr) {
      chosen = font;
    } else {
      DeleteObject(font);
    }
  }
  if (chosen == nullptr) {
    // None of the faces is installed: with an empty name the system picks a font by character set,
    // pitch and family.
    wanted.lfFaceName[0] = L'\0';
    chosen = CreateFontIndirectW(&wanted);
  }
  SelectObject(dc, chosen);
  // Tested on its own, since a font held in reserve may have the tab's mark and lack one of the
  // others.
  const wchar_t tab[] = {kTabMark, 0};
  *drawsTabMark = DrawsAll(dc, tab);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return chosen;
}

void SetText(HWND control, const std::wstring& text) { SetWindowTextW(control, text.c_str()); }

int TextWidth(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

// The height includes the external leading, so n lines need n times this value.
int LineHeight(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

// The static's initialiser runs on the first call and no more, so the class is registered with the
// `proc` of that call and later windows reuse it.
void RegisterOnce(WNDPROC proc) {
  static const bool registered = [proc] {
    // The list and tab classes must exist before Build creates controls of them.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW c{};
    c.cbSize = sizeof(c);
    c.lpfnWndProc = proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(kIconResource));
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // Windows wants a system colour passed as a brush to be its index plus one, as an index may be
    // 0, which would mean no brush.
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = kClassName;
    return RegisterClassExW(&c) != 0;
  }();
  (void)registered;
}

// The character that follows the single "&" of a caption, lower-cased; 0 if
// none.
wchar_t Mnemonic(const std::wstring& caption) {
  // Stops one short of the end, so an "&" in last place has no follower and gives nothing.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return static_cast<wchar_t>(towlower(caption[i + 1]));
    // Skips the second half of "&&", which stands for a plain ampersand: "A && &B" gives 'b', not
    // a space.
    ++i;
  }
  return 0;
}

// The main window's push button whose Alt key is `key`, if it can be pressed.
HWND ButtonWithMnemonic(HWND owner, wchar_t key) {
  struct Search {
    wchar_t key;
    HWND found;
  } search{static_cast<wchar_t>(towlower(key)), nullptr};
  EnumChildWindows(
      owner,
      [](HWND child, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t className[16];
        GetClassNameW(child, className, 16);
        // The button's kind is a number in the low bits of the style, not a set of flags, so it is
        // masked out and compared whole. Check boxes, radio buttons and group boxes are passed
        // over.
        const LONG_PTR type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
        if (_wcsicmp(className, L"Button") != 0 ||
            (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON))
          return TRUE;
        wchar_t caption[128];
        GetWindowTextW(child, caption, 128);
        if (Mnemonic(caption) != s.key) return TRUE;
        // The first button with the key ends the search even if it is hidden or disabled; the
        // result is then null and no later button is tried.
        if (IsWindowVisible(child) && IsWindowEnabled(child)) s.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

PreviewWindowWin::PreviewWindowWin(HWND owner, Form& form, ProgramState& s)
    : owner_(owner), form_(form), s_(s) {
  RegisterOnce(&PreviewWindowWin::WindowProc);
  hwnd_ = CreateWindowExW(0, kClassName, L"QUILLSED preview", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, kSizes.width, kSizes.minHeight, owner, nullptr,
                          GetModuleHandleW(nullptr), this);
  // Without a window the object stays usable but idle: Open, ScheduleUpdate and UpdateNow return
  // at once when hwnd_ is null.
  if (hwnd_ == nullptr) return;
  dpi_ = GetDpiForWindow(hwnd_);
  if (dpi_ == 0) dpi_ = USER_DEFAULT_SCREEN_DPI;
  // The order counts: the fonts need dpi_, Build hands the fonts to the controls, and Follow shows
  // or hides buttons that Build has made.
  MakeFonts();
  Build();
  FollowSystemColors();
  Follow();
}

PreviewWindowWin::~PreviewWindowWin() {
  // The callbacks hold `this`, so they are dropped before anything they touch goes away.
  connections_.clear();
  if (hwnd_ != nullptr) {
    // With the pointer cleared, WindowProc passes the messages of the destruction to the default
    // procedure and Handle no longer runs on this object.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  // The fonts go after the window, whose controls were using them.
  if (uiFont_ != nullptr) DeleteObject(uiFont_);
  if (fixedFont_ != nullptr) DeleteObject(fixedFont_);
}

// Turns a size at 96 DPI into one for the window's DPI: 8 becomes 12 at 144.
int PreviewWindowWin::Scale(int pixels) const {
  return MulDiv(pixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

void PreviewWindowWin::MakeFonts() {
  // The old fonts go once no control uses them any more.
  const HFONT oldUi = uiFont_, oldFixed = fixedFont_;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // The message font comes already sized for dpi_; the other branch has to work out its own height
  // for 9 points.
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi_)) {
    uiFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
  } else {
    LOGFONTW ui{};
    ui.lfHeight = -MulDiv(9, static_cast<int>(dpi_), 72);
    ui.lfCharSet = DEFAULT_CHARSET;
    wcscpy(ui.lfFaceName, L"Segoe UI");
    uiFont_ = CreateFontIndirectW(&ui);
  }
  bool drawsTabMark = true;
  fixedFont_ = MakeFixedFont(hwnd_, dpi_, &drawsTabMark);
  // A font without the tab's mark draws an arrow in its place, not a box.
  tabMark_ = drawsTabMark ? kTabMark : kTabMarkStandIn;
  // On the first call, from the constructor, there are no controls yet and Build sets the fonts.
  // After a change of DPI they are set here.
  if (list_ != nullptr) {
    for (HWND child : {header_, tabs_, previous_, next_})
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), TRUE);
    for (HWND child : {list_, detail_, second_, html_, report_})
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont_), TRUE);
  }
  if (oldUi != nullptr) DeleteObject(oldUi);
  if (oldFixed != nullptr) DeleteObject(oldFixed);
}

std::wstring PreviewWindowWin::Shown(const std::string& utf8) const {
  std::wstring text = WideFromUtf8(utf8);
  if (tabMark_ != kTabMark) std::replace(text.begin(), text.end(), kTabMark, tabMark_);
  return text;
}

void PreviewWindowWin::Build() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Children start with no size, since Layout gives them one. For a child window the menu argument
  // carries its id.
  auto make = [&](DWORD exStyle, const wchar_t* type, DWORD style, int id) {
    return CreateWindowExW(exStyle, type, L"", WS_CHILD | style, 0, 0, 0, 0, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // Created in tab order; the tab control lets clicks on its pages through
  // and, clipping its siblings, never paints over them.
  header_ = make(0, L"STATIC", WS_VISIBLE | SS_NOPREFIX | SS_ENDELLIPSIS, kHeaderId);
  // With many inputs: the file before and after the one shown.
  previous_ = make(0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kPreviousId);
  next_ = make(0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kNextId);
  SetWindowTextW(previous_, WideFromUtf8(Batch::kPreviousCaption).c_str());
  SetWindowTextW(next_, WideFromUtf8(Batch::kNextCaption).c_str());
  tabs_ = make(0, WC_TABCONTROLW, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, kTabsId);
  // LVS_OWNERDATA makes the list keep no texts and ask OnNotify for them; LVS_SHOWSELALWAYS keeps
  // the chosen row marked while another control has the focus.
  list_ =
      make(WS_EX_CLIENTEDGE, WC_LISTVIEWW,
           WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
           kListId);
  ListView_SetExtendedListViewStyle(list_,
                                    LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
  // The subitem's number equals the column's, and OnNotify and OnCustomDraw use it as the column
  // index into the cells and the colours.
  for (int i = 0; i < kPreviewColumns; ++i) {
    std::wstring title = WideFromUtf8(PreviewColumnTitle(i));
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = title.data();
    // A provisional width: Layout, at the end of Build, calls FitColumns, which sets the real
    // ones.
    column.cx = Scale(100);
    column.iSubItem = i;
    SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(&column));
  }
  // Wrapped: what the narrow cells cut.
  const DWORD readOnly = WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
  detail_ = make(WS_EX_CLIENTEDGE, L"EDIT", WS_VISIBLE | readOnly, kDetailId);
  // Unlike the detail pane, these two pages scroll sideways, so a long output line stays on one
  // line.
  second_ = make(WS_EX_CLIENTEDGE, L"EDIT", readOnly | WS_HSCROLL | ES_AUTOHSCROLL, kSecondId);
  html_ = make(WS_EX_CLIENTEDGE, L"EDIT", readOnly | WS_HSCROLL | ES_AUTOHSCROLL, kHtmlId);
  report_ = make(WS_EX_CLIENTEDGE, L"EDIT", WS_VISIBLE | readOnly, kReportId);
  // The sample's HTML page is far longer than an edit box holds by default.
  for (HWND edit : {second_, html_, detail_}) SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);

  for (HWND child : {header_, previous_, next_, tabs_, list_, detail_, second_, html_, report_}) {
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), FALSE);
    // Keys go to the child that has the focus, not to this window, so each child is subclassed for
    // them. ChildProc gets `this` as its data, so the object has to outlive the children.
    SetWindowSubclass(child, &ChildProc, kChildKeys, reinterpret_cast<DWORD_PTR>(this));
  }
  for (HWND child : {list_, detail_, second_, html_, report_})
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont_), FALSE);

  // pages_[n] is the window behind tab n. It starts with the lines alone, to match the one tab
  // inserted below.
  pages_ = {list_};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  std::wstring lines = WideFromUtf8(PreviewPageTitle(PreviewPage::kLines, true));
  item.pszText = lines.data();
  SendMessageW(tabs_, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  Layout();
}

void PreviewWindowWin::Follow() {
  // The connections are moved into connections_, which keeps them as long as the window object
  // needs them.
  for (Connection& c : form_.FollowForPreview([this] { ScheduleUpdate(); }))
    connections_.push_back(std::move(c));
  connections_.push_back(form_.batch.previewChanged.Connect([this] { ShowStepping(); }));
  connections_.push_back(form_.batch.listChanged.Connect([this] { ShowStepping(); }));
  // The signals tell of later changes only; this sets the buttons for the batch as it is now.
  ShowStepping();
}

void PreviewWindowWin::ShowStepping() {
  const Batch& b = form_.batch;
  // SW_SHOWNA shows a button without activating it, so the focus stays where the user is working.
  for (HWND w : {previous_, next_}) ShowWindow(w, b.many() ? SW_SHOWNA : SW_HIDE);
  EnableWindow(previous_, b.CanStep(-1));
  EnableWindow(next_, b.CanStep(1));
  // The header shares its row with the buttons and must get narrower or wider as they come and go.
  if (list_ != nullptr) Layout();
}

void PreviewWindowWin::Open() {
  if (hwnd_ == nullptr) return;
  // Placed on the first opening only; later ones leave the window where the user has put it.
  if (!placed_) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // Used if the monitor's work area can't be had.
    RECT work{0, 0, 1024, 768};
    HWND placedBy = owner_ != nullptr ? owner_ : hwnd_;
    if (GetMonitorInfoW(MonitorFromWindow(placedBy, MONITOR_DEFAULTTONEAREST), &monitor))
      work = monitor.rcWork;
    PlaceOnScreen(work);
  }
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  SetFocus(list_);
  // Has to follow ShowWindow, since UpdateNow does nothing for a hidden window. Changes made while
  // it was hidden set no timer, so this call catches up with them.
  UpdateNow();
}

void PreviewWindowWin::PlaceOnScreen(const RECT& work) {
  placed_ = true;
  // Window rectangles hold the frames, so both windows are placed whole.
  PreviewPlaceRequest request;
  request.area = {work.left, work.top, work.right - work.left, work.bottom - work.top};
  RECT main{};
  // Without an owner mainFrame stays empty, and PlacePreview puts the preview at the corner of the
  // area.
  if (owner_ != nullptr && GetWindowRect(owner_, &main)) {
    request.mainFrame = Rect{main.left, main.top, main.right - main.left, main.bottom - main.top};
    request.mainHeight = main.bottom - main.top;
  }
  request.sizes = {Scale(kSizes.width), Scale(kSizes.minWidth), Scale(kSizes.minHeight),
                   Scale(kSizes.gap)};
  const PreviewPlace place = PlacePreview(request);
  // The owner is moved sideways only, and only if the preview needs the room.
  if (request.mainFrame && place.mainLeft != main.left)
    SetWindowPos(owner_, nullptr, place.mainLeft, main.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const Rect& r = place.preview;
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PreviewWindowWin::ScheduleUpdate() {
  if (hwnd_ == nullptr || !IsWindowVisible(hwnd_)) return;
  // Setting a timer that is already running starts its delay anew, so a burst of typing leads to
  // one update after the last key.
  SetTimer(hwnd_, kUpdateTimer, kUpdateDelayMs, nullptr);
}

void PreviewWindowWin::UpdateNow() {
  if (hwnd_ == nullptr) return;
  // A window timer repeats until it is killed; this makes it fire once for each time it is set.
  KillTimer(hwnd_, kUpdateTimer);
  if (!IsWindowVisible(hwnd_)) return;
  // False while a run is going on: the preview keeps what it shows, and the timer asks again until
  // the run has ended.
  if (!preview_.FollowProgram(s_)) {
    SetTimer(hwnd_, kUpdateTimer, kPreviewRunPollMs, nullptr);
    return;
  }
  ShowPreview();
}

void PreviewWindowWin::ShowPreview() {
  const Preview::Heading heading = preview_.heading();
  const std::string step = form_.batch.StepText();
  SetText(header_, WideFromUtf8(step.empty() ? "" : step + ": ") + WideFromUtf8(heading.name) +
                       WideFromUtf8(heading.text));

  const std::vector<PreviewRow>& rows = preview_.rows();
  // The cells are filled before the list learns the new count, as it may ask for any row below
  // that count.
  cells_.resize(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    cells_[i][kInputColumn] = Shown(rows[i].input);
    cells_[i][kOutputColumn] = Shown(rows[i].output);
    cells_[i][kNoteColumn] = WideFromUtf8(rows[i].note);
  }
  // LVSICF_NOSCROLL keeps the list where the user has scrolled to, so that changing an option
  // doesn't lose the place.
  ListView_SetItemCountEx(list_, static_cast<int>(rows.size()), LVSICF_NOSCROLL);
  // The texts may differ though the count is the same, and the virtual list can't know that by
  // itself.
  InvalidateRect(list_, nullptr, FALSE);
  FitColumns();
  // The focused row keeps its number, but its text or story may be new.
  ShowDetail();
  const std::string report = preview_.Report();
  SetText(report_, EditText(WideFromUtf8(report)));
  // The counts shown whole where the window has room: one line for each.
  const int reportLines = static_cast<int>(std::count(report.begin(), report.end(), '\n'));
  // Another number of counts alters the height of the bottom strip, so the children are placed
  // again in that case.
  if (reportLines != reportLines_) {
    reportLines_ = reportLines;
    Layout();
  }
  ShowTabs();
  // Set before ShowCurrentPage, which refills the extra pages at once if one of them is on show
  // and otherwise leaves them until the user turns to one.
  pagesStale_ = true;
  ShowCurrentPage();
}

void PreviewWindowWin::FitColumns() {
  // "Taken by" as wide as what it says, so that the lines get the rest.
  int note = TextWidth(list_, fixedFont_, WideFromUtf8(PreviewColumnTitle(kNoteColumn)));
  const std::wstring* last = nullptr;
  for (const auto& row : cells_) {
    const std::wstring& text = row[kNoteColumn];
    // Neighbouring rows often carry the same note, so a note equal to the last one measured is
    // skipped; empty ones add no width.
    if (text.empty() || (last != nullptr && *last == text)) continue;
    last = &text;
    note = std::max(note, TextWidth(list_, fixedFont_, text));
  }
  note += Scale(16);
  RECT client{};
  GetClientRect(list_, &client);
  const int lines = std::max(0, static_cast<int>(client.right) - note);
  ListView_SetColumnWidth(list_, kInputColumn, lines / 2);
  // The odd pixel goes to the output: 621 pixels are split into 310 and 311, so the three columns
  // fill the list exactly.
  ListView_SetColumnWidth(list_, kOutputColumn, lines - lines / 2);
  ListView_SetColumnWidth(list_, kNoteColumn, note);
}

void PreviewWindowWin::ShowDetail() {
  const int n = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  // -1 means no row has the focus. The upper bound covers a focus left beyond the end of a shorter
  // sample.
  if (n < 0 || n >= static_cast<int>(preview_.rows().size())) {
    SetText(detail_, WideFromUtf8(kPreviewDetailHint));
    return;
  }
  const auto index = static_cast<size_t>(n);
  SetText(detail_, EditText(Shown(PreviewDetail(preview_.rows()[index], index))));
}

bool PreviewWindowWin::HasTab(HWND page) const {
  return std::find(pages_.begin(), pages_.end(), page) != pages_.end();
}

HWND PreviewWindowWin::CurrentPage() const {
  const int n = TabCtrl_GetCurSel(tabs_);
  // With no tab selected the lines count as the current page, so callers need no test for null.
  return n >= 0 && n < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(n)] : list_;
}

void PreviewWindowWin::ShowTabs() {
  const std::vector<PreviewPage> kinds = PreviewPages(s_.lines.options);
  std::vector<HWND> pages;
  for (PreviewPage kind : kinds)
    pages.push_back(kind == PreviewPage::kLines          ? list_
                    : kind == PreviewPage::kSecondOutput ? second_
                                                         : html_);
  // The usual case after an update: the options ask for the same pages, and the tabs and the
  // user's choice are left alone.
  if (pages == pages_) return;
  // Read before the tabs are deleted, as the selection goes with them.
  const HWND current = CurrentPage();
  TabCtrl_DeleteAllItems(tabs_);
  for (size_t i = 0; i < pages.size(); ++i) {
    // The page shows the HTML page's source only.
    std::wstring title = WideFromUtf8(PreviewPageTitle(kinds[i], true));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = title.data();
    SendMessageW(tabs_, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  pages_ = std::move(pages);
  const auto at = std::find(pages_.begin(), pages_.end(), current);
  // Stays on the page shown before if it still has a tab, else goes to the first, the lines.
  // Selecting by code sends no TCN_SELCHANGE, so ShowPreview calls ShowCurrentPage afterwards.
  TabCtrl_SetCurSel(tabs_, at == pages_.end() ? 0 : static_cast<int>(at - pages_.begin()));
  // The tabs' row may have grown or shrunk.
  Layout();
}

void PreviewWindowWin::ShowCurrentPage() {
  const HWND page = CurrentPage();
  ShowWindow(list_, page == list_ ? SW_SHOW : SW_HIDE);
  ShowWindow(second_, page == second_ ? SW_SHOW : SW_HIDE);
  ShowWindow(html_, page == html_ ? SW_SHOW : SW_HIDE);
  // The extra pages are filled only while one of them is on show.
  if (!pagesStale_ || page == list_) return;
  // One flag serves both extra pages because both are filled together; going from one to the other
  // then costs no further work.
  pagesStale_ = false;
  SetText(second_, EditText(Shown(preview_.SecondOutputText())));
  SetText(html_,
          s_.lines.options.TableToHtml
              ? EditText(WideFromUtf8(DecodeText(preview_.result().output, preview_.encoding())))
              : std::wstring());
}

void PreviewWindowWin::Layout() {
  // Top to bottom: the header, the tabs' pages at the full width (the lines
  // need it most), then the current line whole beside the counts.
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int margin = Scale(kGap);
  const int uiLine = LineHeight(hwnd_, uiFont_);
  const int fixedLine = LineHeight(hwnd_, fixedFont_);
  const int width = std::max(0, static_cast<int>(client.right) - margin * 2);
  const bool stepping = form_.batch.many();
  // Without stepping the buttons take no width and the header gets the whole row. With it, the
  // header gives up two button widths and a margin.
  const int stepWidth = stepping ? Scale(88) : 0;
  const int headerHeight = uiLine + Scale(2);
  MoveWindow(header_, margin, margin, std::max(0, width - 2 * stepWidth - (stepping ? margin : 0)),
             headerHeight, TRUE);
  MoveWindow(previous_, margin + width - 2 * stepWidth, margin - Scale(2), stepWidth,
             headerHeight + Scale(4), TRUE);
  MoveWindow(next_, margin + width - stepWidth, margin - Scale(2), stepWidth,
             headerHeight + Scale(4), TRUE);
  const int top = margin + uiLine + Scale(2) + margin / 2;
  const int bottom = std::max(top, static_cast<int>(client.bottom) - margin);

  const int stripLines = std::max(kDetailLines, reportLines_);
  // As many lines as the details or the counts need, but no more than a third of the height. At 96
  // DPI, five lines of 15 pixels need 83; with 600 pixels to share they get them, with 210 they
  // get 70.
  const int stripHeight = std::min(fixedLine * stripLines + Scale(8), (bottom - top) / 3);
  const int stripTop = bottom - stripHeight;
  // Room for a typical count line with some padding, but no more than half of the width, so that
  // the detail pane keeps its share.
  const int countsWidth =
      std::min(TextWidth(hwnd_, fixedFont_, L"Output lines: 1000") + Scale(24), width / 2);
  MoveWindow(detail_, margin, stripTop, std::max(0, width - countsWidth - margin), stripHeight,
             TRUE);
  MoveWindow(report_, margin + width - countsWidth, stripTop, countsWidth, stripHeight, TRUE);

  const RECT tab{margin, top, margin + width, std::max(top, stripTop - margin / 2)};
  MoveWindow(tabs_, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, TRUE);
  RECT page = tab;
  // FALSE turns the control's rectangle into the area below its tabs. The pages are siblings of
  // the tab control, not its children, so the result serves as their position directly.
  TabCtrl_AdjustRect(tabs_, FALSE, &page);
  // In a very small window the area can turn out negative; it is held at zero.
  const int pageWidth = std::max(0, static_cast<int>(page.right - page.left));
  const int pageHeight = std::max(0, static_cast<int>(page.bottom - page.top));
  for (HWND pageWindow : {list_, second_, html_})
    MoveWindow(pageWindow, page.left, page.top, pageWidth, pageHeight, TRUE);
  FitColumns();
}

void PreviewWindowWin::OnDpiChanged(UINT dpi, const RECT& suggested) {
  // Set first, as MakeFonts and Scale read it.
  dpi_ = dpi;
  MakeFonts();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Called even if the new rectangle has the old size and no WM_SIZE comes, because the fonts and
  // margins have changed.
  Layout();
}

LRESULT CALLBACK PreviewWindowWin::WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    auto* self = static_cast<PreviewWindowWin*>(create->lpCreateParams);
    // CreateWindowExW hasn't returned yet, and Handle needs hwnd_ for the messages sent during the
    // creation.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PreviewWindowWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages, such as the first WM_GETMINMAXINFO, come before WM_NCCREATE has stored the
  // pointer.
  if (self == nullptr) return DefWindowProcW(hwnd, message, w, l);
  return self->Handle(message, w, l);
}

LRESULT CALLBACK PreviewWindowWin::ChildProc(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                             DWORD_PTR data) {
  auto* self = reinterpret_cast<PreviewWindowWin*>(data);
  switch (message) {
    case WM_KEYDOWN:
      if (w == VK_F1) {
        self->form_.logo.Click();
        return 0;
      }
      if (w == VK_ESCAPE) {
        // Where no dialog manager turns Escape into IDCANCEL.
        ShowWindow(self->hwnd_, SW_HIDE);
        return 0;
      }
      break;
    case WM_SYSCHAR:
      // The main window's buttons answer their Alt keys here too.
      if (self->owner_ != nullptr) {
        // If no button that can be pressed has this key, the message goes on to the control's own
        // handling.
        if (HWND button = ButtonWithMnemonic(self->owner_, static_cast<wchar_t>(w))) {
          SendMessageW(button, BM_CLICK, 0, 0);
          return 0;
        }
      }
      break;
    case WM_NCDESTROY:
      // A subclass has to be removed before its window is gone; the message itself still goes on
      // down the chain.
      RemoveWindowSubclass(hwnd, &ChildProc, kChildKeys);
      break;
  }
  return DefSubclassProc(hwnd, message, w, l);
}

LRESULT PreviewWindowWin::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_SIZE:
      // The first WM_SIZE can come while the window is being created, before Build has made the
      // children.
      if (list_ != nullptr) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      // The user may shrink the window to half of the minimum that PlaceOnScreen asks for; Layout
      // holds its widths and heights at zero or above.
      info->ptMinTrackSize = {Scale(kSizes.minWidth) / 2, Scale(kSizes.minHeight) / 2};
      return 0;
    }
    case WM_TIMER:
      if (w == kUpdateTimer) UpdateNow();
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(l));
    case WM_COMMAND:
      // A dialog manager sends this for Escape.
      if (LOWORD(w) == IDCANCEL) {
        ShowWindow(hwnd_, SW_HIDE);
        return 0;
      }
      if ((LOWORD(w) == kPreviousId || LOWORD(w) == kNextId) && HIWORD(w) == BN_CLICKED) {
        form_.StepPreview(LOWORD(w) == kNextId ? 1 : -1);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The owner keeps the window: closing hides it until it is opened again.
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(w), *reinterpret_cast<const RECT*>(l));
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // The common controls learn of new colours only from their window.
      for (HWND child : {list_, tabs_}) SendMessageW(child, message, w, l);
      FollowSystemColors();
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd_, message, w, l);
}

std::optional<SystemColors> PreviewWindowWin::SystemHighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  // A failed query counts as no high contrast, which leaves the normal tints.
  if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) ||
      (contrast.dwFlags & HCF_HIGHCONTRASTON) == 0)
    return std::nullopt;
  auto rgb = [](int index) {
    const COLORREF c = GetSysColor(index);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  };
  // The four fields share one type, so their order matters: the window's text and background, then
  // the highlight's.
  return SystemColors{rgb(COLOR_WINDOWTEXT), rgb(COLOR_WINDOW), rgb(COLOR_HIGHLIGHTTEXT),
                      rgb(COLOR_HIGHLIGHT)};
}

void PreviewWindowWin::FollowSystemColors() {
  // With no reader set there is no theme, and the cells take their tints.
  highContrast_ = readHighContrast ? readHighContrast() : std::nullopt;
  if (list_ != nullptr) InvalidateRect(list_, nullptr, TRUE);
}

LRESULT PreviewWindowWin::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == tabs_ && header.code == TCN_SELCHANGE) {
    ShowCurrentPage();
    return 0;
  }
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      // The answer goes back in the structure the list has sent, hence the cast from the const
      // header.
      LVITEMW& item =
          const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
      if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return 0;
      const auto row = static_cast<size_t>(item.iItem);
      const auto column = static_cast<size_t>(item.iSubItem);
      // A negative row turns into a huge number as size_t, so the one comparison covers both ends.
      if (row >= cells_.size() || column >= 3) {
        item.pszText[0] = L'\0';
        return 0;
      }
      // Cut to the buffer; the detail pane shows the line whole.
      lstrcpynW(item.pszText, cells_[row][column].c_str(), item.cchTextMax);
      return 0;
    }
    case LVN_GETINFOTIPW: {
      // The row's cells whole, as far as a tip holds.
      auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
      const auto row = static_cast<size_t>(tip.iItem);
      if (row >= cells_.size() || tip.pszText == nullptr || tip.cchTextMax <= 0) return 0;
      std::wstring text =
          L"Input:  " + cells_[row][kInputColumn] + L"\r\nOutput: " + cells_[row][kOutputColumn];
      if (!cells_[row][kNoteColumn].empty()) text += L"\r\nTaken by " + cells_[row][kNoteColumn];
      lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      // The exclusive or picks out a change of the focus bit; a change of the selection alone
      // leaves the detail as it is.
      if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_FOCUSED))
        ShowDetail();
      return 0;
    }
    case NM_CUSTOMDRAW:
      return OnCustomDraw(
          const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
  }
  return 0;
}

LRESULT PreviewWindowWin::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // The list asks about single cells only if told to: this answer requests a call for each
      // row, and the next one a call for each cell in it.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      const auto row = static_cast<size_t>(draw.nmcd.dwItemSpec);
      const std::vector<PreviewRow>& rows = preview_.rows();
      // A row beyond the sample gets no colours of its own, and the lines below turn that into the
      // system's window colours.
      const CellColors colors =
          row < rows.size() ? PreviewCellColors(rows[row].kind, draw.iSubItem, highContrast_)
                            : CellColors{};
      // Each cell sets both, or it would keep the cell before it's.
      draw.clrText = ToColorRef(colors.text, COLOR_WINDOWTEXT);
      draw.clrTextBk = ToColorRef(colors.background, COLOR_WINDOW);
      return CDRF_NEWFONT;
    }
  }
  return CDRF_DODEFAULT;
}

}  // namespace quill
