/*
 * Builds the main window from Win32 controls and keeps it in step with the models held by the
 * form. Input arrives as window messages: Procedure finds the object, Handle sorts the message,
 * and Command or its helpers change a model or call the form. The way back runs through signals: a
 * changed model calls the lambda that ObserveModels connected, which writes text or state to the
 * control and ends in Place. Place turns design rectangles into client pixels from the DPI, the
 * caption tables and the scroll offsets. Construction is ordered: fonts, then controls, then
 * observers. The flags settingText_ and layingOut_ stop the window from answering changes it makes
 * itself.
 */
#include "ui/main_window_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <string>

#include "ui/preview_win.h"
#include "ui/resources_win.h"
#include "ui/text_win.h"
#include "ui/toolkit_win.h"

namespace quill {

namespace {

constexpr wchar_t kClassName[] = L"QuillsedMainWindow";

// 8 points, as designed.
constexpr int kFontPoints = 8;

// A code box holds bytes (CodeBoxByte), else the number in the code page. A
// text box holds any character, as UTF-8; an 8-bit input takes the text
// once it is made 8-bit text, at the run (options/param_text.h).
std::wstring ToView(const std::string& bytes, bool codeBox) {
  if (!codeBox) return WideFromText(bytes);
  // The single-character reading comes first; the code page conversion is the fallback for bytes
  // that CodeBoxChar gives no character for.
  if (const auto c = CodeBoxChar(bytes)) return std::wstring(1, static_cast<wchar_t>(*c));
  return WideFromAnsi(bytes);
}

// Inverse of ToView, used when the user types. It returns false only for a code box whose text
// AnsiFromWide refuses; a text box always succeeds. EditChanged relies on that result to put the
// old text back.
bool ToModel(const std::wstring& text, bool codeBox, std::string* bytes) {
  if (!codeBox) {
    *bytes = Utf8FromWide(text);
    return true;
  }
  // On Windows wchar_t has 16 bits, so the text can be viewed as char16_t with the same length and
  // without a copy.
  const std::u16string_view typed(reinterpret_cast<const char16_t*>(text.data()), text.size());
  if (const auto byte = CodeBoxByte(typed)) {
    *bytes = std::string(1, *byte);
    return true;
  }
  return AnsiFromWide(text, bytes);
}

// A check box caption shows "&" as itself.
std::wstring NoMnemonic(const std::wstring& text) {
  // A button control reads "&" as the mark of an Alt key, and a doubled one as a literal: "A&B"
  // becomes "A&&B" and is shown as "A&B".
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'&') out += L'&';
    out += c;
  }
  return out;
}

// Rectangles that merely share an edge do not overlap. With a at left 0 and width 10, and b at
// left 10, the test 10 < 0 + 10 fails.
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

void RegisterClassOnce() {
  // The initialiser of a local static runs once per process, so a second window would not register
  // the class again.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window once it is made
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kIconResource));
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    // The progress bar, tooltip and list view classes have to be registered before Create and
    // AddToolTip make windows of them, or CreateWindowExW fails for those classes.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    return true;
  }();
  (void)registered;
}

// The width a check box needs for its caption in the font selected into
// `dc`: the box, the gap after it and the text.
int CheckBoxWidth(HDC dc, const CheckBox& box, int dpi) {
  // The raw caption is measured, without doubled "&", because GetTextExtentPoint32W counts each
  // character as drawn. The gap grows with the DPI: 8 pixels at 96, 12 at 144.
  const std::wstring caption = WideFromText(box.caption);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  return GetSystemMetricsForDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) + MulDiv(8, dpi, 96) +
         size.cx;
}

// The widest of the check box captions in `font` over the width it has at
// `dpi`.
double WorstFit(HDC dc, HFONT font, Form& form, int dpi) {
  // The result is a ratio: a caption that needs 110 pixels in a place of 100 gives 1.1, and 1.0 or
  // less means that each caption fits. MakeFonts compares these ratios between faces.
  const HGDIOBJ old = SelectObject(dc, font);
  double worst = 0;
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    const CheckBox& model = form.checkBox(n);
    // At least one pixel, so that a box without width cannot cause a division by zero.
    const int room = std::max(1, MulDiv(model.rect.width, dpi, 96));
    worst = std::max(worst, double(CheckBoxWidth(dc, model, dpi)) / room);
  }
  // The font has to leave the DC here, because MakeFonts may delete it right after this call and a
  // selected font cannot be deleted.
  SelectObject(dc, old);
  return worst;
}

}  // namespace

MainWindowWin::MainWindowWin(Form& form, ProgramState& s, ToolkitWin& toolkit)
    : form_(form), s_(s), toolkit_(toolkit) {
  RegisterClassOnce();
  // Created hidden and at the unscaled design size. The DPI is known only once the window exists,
  // so FitToScreen sets the real size before ShowForm first shows it.
  hwnd_ = CreateWindowExW(
      WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kClassName, L"QUILLSED",
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, CW_USEDEFAULT,
      CW_USEDEFAULT, kFormWidth, kFormHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The object pointer goes in before the procedure that reads it. Messages sent during
  // CreateWindowExW went to DefWindowProcW, so Handle does not see WM_CREATE.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  dpi_ = static_cast<int>(GetDpiForWindow(hwnd_));
  if (dpi_ <= 0) dpi_ = 96;
  // Has to precede Create, which hands font_ and fixedFont_ to the controls, and the first Place,
  // which reads the widths and shifts that CaptionRoom works out.
  MakeFonts();
  logo_ =
      static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kLogoResource),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  // The observers copy the window handles and run once as they are connected, so the controls must
  // exist before ObserveModels.
  Create();
  ObserveModels();
  toolkit_.SetOwner(hwnd_);
  toolkit_.preTranslate = [this](MSG& msg) { return PreTranslate(msg); };
  connections_.push_back(form_.countersShown.Connect([this] { ShowProgress(); }));
  connections_.push_back(
      form_.runStateShown.Connect([this](bool running) { KeepFocusOffDuringRun(running); }));
  connections_.push_back(form_.showPreview.Connect([this] { OpenPreview(); }));
  // Comes last because Observe calls ShowForm at once: if the form is already shown, the window
  // appears here with its controls filled and placed.
  Observe(form_.formChanged, [this] { ShowForm(); });
}

MainWindowWin::~MainWindowWin() {
  preview_.reset();
  // The connected lambdas hold this object and its window handles. Dropping them before
  // DestroyWindow keeps a late model change from reaching a control that is gone.
  connections_.clear();
  toolkit_.preTranslate = nullptr;
  toolkit_.SetOwner(nullptr);
  if (hwnd_ != nullptr) {
    // With the pointer cleared, Procedure passes the messages of the destruction to DefWindowProcW
    // instead of an object that is being taken apart.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (toolTips_ != nullptr) DestroyWindow(toolTips_);
  for (HGDIOBJ o :
       {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(fixedFont_), static_cast<HGDIOBJ>(logo_)})
    if (o != nullptr) DeleteObject(o);
}

void MainWindowWin::MakeFonts() {
  // The old handles are kept until the controls have the new fonts: a control draws with the font
  // it was given and does not own it.
  HFONT oldFont = font_, oldFixed = fixedFont_;
  // Points to pixels: 8 points at 96 DPI are 8 * 96 / 72, rounded to 11; at 144 DPI they are 16.
  // The minus sign in CreateFontW asks for the height of the characters rather than of the line
  // cell.
  const int design = MulDiv(kFontPoints, dpi_, 72);
  auto make = [](int height, const wchar_t* face, DWORD pitch) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, pitch, face);
  };
  // The design was made for a narrow 8-point sans serif: the first face
  // whose longest caption fits its place, else the one that comes nearest
  // (the rows it does not fit make room, CaptionRoom).
  HDC dc = GetDC(hwnd_);
  font_ = nullptr;
  double best = 0;
  // Keeps the best face so far and stops at the first that fits. With ratios of 1.2, 1.05 and 0.9,
  // the first is kept, the second replaces it, and the third replaces that and ends the loop. Each
  // font that is passed over or replaced is deleted, so one handle at most is left.
  for (const wchar_t* face :
       {L"Microsoft Sans Serif", L"Tahoma", L"Arial Narrow", L"Liberation Sans Narrow"}) {
    HFONT font = make(design, face, VARIABLE_PITCH | FF_SWISS);
    // The system's font mapper gives another face for one that is missing.
    const HGDIOBJ old = SelectObject(dc, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    SelectObject(dc, old);
    // Zero marks a face that is not installed. A real ratio is above zero, since the box and its
    // gap alone take some width.
    const double fit = _wcsicmp(got, face) == 0 ? WorstFit(dc, font, form_, dpi_) : 0;
    if (fit > 0 && (font_ == nullptr || fit < best)) {
      if (font_ != nullptr) DeleteObject(font_);
      font_ = font;
      fontFace_ = face;
      best = fit;
      if (fit <= 1.0) break;
    } else {
      DeleteObject(font);
    }
  }
  // Reached when none of the faces above is installed. The fit is not measured here; CaptionRoom
  // makes up for captions that turn out too long.
  if (font_ == nullptr) {
    font_ = make(design, L"MS Shell Dlg 2", VARIABLE_PITCH | FF_SWISS);
    fontFace_ = L"MS Shell Dlg 2";
  }
  // Needs the final font_, and the DC while it is still held. It only fills the tables: the caller
  // has to place the controls again for them to show.
  CaptionRoom(dc);
  ReleaseDC(hwnd_, dc);
  // The help lines are laid out in columns of characters.
  fixedFont_ = nullptr;
  for (const wchar_t* face : {L"Consolas", L"Courier New", L"Liberation Mono"}) {
    HFONT font = make(design, face, FIXED_PITCH | FF_MODERN);
    HDC probe = GetDC(hwnd_);
    const HGDIOBJ old = SelectObject(probe, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(probe, LF_FACESIZE, got);
    SelectObject(probe, old);
    ReleaseDC(hwnd_, probe);
    if (_wcsicmp(got, face) == 0) {
      fixedFont_ = font;
      break;
    }
    DeleteObject(font);
  }
  // Without a face name GDI chooses by the other attributes, so the help still gets a font of
  // fixed pitch where one is available.
  if (fixedFont_ == nullptr) fixedFont_ = make(design, nullptr, FIXED_PITCH | FF_MODERN);
  // Controls made already take the new fonts.
  if (oldFont != nullptr) {
    // Walks the direct children. The help memo is told apart because its columns line up only in
    // the fixed font. The old fonts may be deleted once this loop is through.
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(child == memo_ ? fixedFont_ : font_),
                   TRUE);
    DeleteObject(oldFont);
  }
  if (oldFixed != nullptr) DeleteObject(oldFixed);
}

void MainWindowWin::CaptionRoom(HDC dc) {
  // A caption longer than its place widens its box, and what stands after it
  // in its row (the count, a parameter box) moves right by as much, so that
  // no caption is cut.
  widen_.clear();
  shift_.clear();
  const HGDIOBJ old = SelectObject(dc, font_);
  for (const OptionRow& row : kOptionRows) {
    const RowControls& numbers = RowControlsOf(row);
    const CheckBox& box = form_.checkBox(numbers.box);
    const int extra = CheckBoxWidth(dc, box, dpi_) - Scaled(box.rect.width);
    // A caption that fits leaves no entry in either table, and Place then uses the design width as
    // it stands.
    if (extra <= 0) continue;
    widen_[&box] = extra;
    // What follows in the row moves only if the wider box would reach it.
    const int end = box.rect.left + box.rect.width;
    std::vector<const Control*> after;
    for (int n : {numbers.counterLabel, numbers.changedLabel})
      if (n != 0) after.push_back(&form_.label(n));
    for (int n : numbers.paramBoxes)
      if (n != 0) after.push_back(&form_.edit(n));
    // A control that starts left of the box's designed end does not follow it in the row, so
    // pushing it right would make no sense.
    std::erase_if(after, [end](const Control* c) { return c->rect.left < end; });
    int nearest = INT_MAX;
    for (const Control* c : after) nearest = std::min(nearest, Scaled(c->rect.left));
    // Example in pixels: a box at 10, 100 wide, that needs 20 more ends at 130; with the nearest
    // follower at 118 the overlap is 12, and all followers move by 12, which keeps the gaps
    // between them. With no followers, nearest is INT_MAX, the result is far below zero and
    // nothing moves.
    const int overlap = Scaled(box.rect.left) + Scaled(box.rect.width) + extra - nearest;
    if (overlap > 0)
      for (const Control* c : after) shift_[c] = overlap;
  }
  SelectObject(dc, old);
}

// Runs the callback once to show the present state, then again on each signal. The connection is
// kept in connections_, so the callback lives until the destructor clears that list.
void MainWindowWin::Observe(Signal<>& changed, std::function<void()> show) {
  show();
  connections_.push_back(changed.Connect(std::move(show)));
}

// Puts one control where its model says and sets whether it is shown and enabled. With a scaled
// left of 150, a shift of 12 and a scrollX_ of 30 the control lands at 132. Since the offsets are
// applied here, anything that changes dpi_, the caption tables or the scroll offsets has to be
// followed by PlaceAll.
void MainWindowWin::Place(HWND w, const Control& c) {
  const auto widen = widen_.find(&c);
  const auto shift = shift_.find(&c);
  // For a combo box the window height includes the opened list: three items give five times the
  // model's height, room for the field, the items and one spare row.
  const auto* choice = dynamic_cast<const Choice*>(&c);
  SetWindowPos(w, nullptr,
               Scaled(c.rect.left) + (shift != shift_.end() ? shift->second : 0) - scrollX_,
               Scaled(c.rect.top) - scrollY_,
               Scaled(c.rect.width) + (widen != widen_.end() ? widen->second : 0),
               // A drop-down list's height is that of its open list.
               Scaled(c.rect.height) * (choice != nullptr ? int(choice->items.size()) + 2 : 1),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The help covers the first option rows; what it covers is out of reach.
  bool visible = c.visible();
  // The memo is left out of its own test, as it would otherwise overlap itself and be hidden. Both
  // rectangles are in design units, so scrolling and DPI do not change the answer.
  if (form_.helpMemo.visible() && &c != &form_.helpMemo && Overlap(c.rect, form_.helpMemo.rect))
    visible = false;
  // SW_SHOWNA shows the control without activating it, so a model change does not disturb the
  // focus.
  ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(w, c.enabled());
}

void MainWindowWin::PlaceAll() {
  // The form's controls are numbered from 1, so index n matches in the handle array and in the
  // model.
  for (int n = 1; n <= Form::kLabels; ++n) Place(labels_[n], form_.label(n));
  for (int n = 1; n <= Form::kCheckBoxes; ++n) Place(checkBoxes_[n], form_.checkBox(n));
  for (int n = 1; n <= Form::kEdits; ++n) Place(edits_[n], form_.edit(n));
  for (int n = 1; n <= Form::kButtons; ++n) Place(buttons_[n], form_.button(n));
  Place(image_, form_.logo);
  Place(memo_, form_.helpMemo);
  Place(encodingChoice_, form_.EncodingChoice);
  Place(encodingLabel_, form_.EncodingLabel);
  Place(recentButton_, form_.recentButton);
  // The handles in batchControls_ are paired with the models by index, so CreateBatchControls has
  // to fill them in the order that Controls() returns.
  std::vector<Control*> batch = form_.batch.Controls();
  for (size_t i = 0; i < batch.size(); ++i) Place(batchControls_[i], *batch[i]);
  ShowFileList();
  // The progress bar has no model of its own, so it skips Place and has to apply scale and scroll
  // offsets itself.
  const Rect& bar = Form::kProgressPlace;
  SetWindowPos(progress_, nullptr, Scaled(bar.left) - scrollX_, Scaled(bar.top) - scrollY_,
               Scaled(bar.width), Scaled(bar.height), SWP_NOZORDER | SWP_NOACTIVATE);
}

// May be called again for the same control: the first call adds the tip, later ones replace its
// text. The observers of file name labels depend on this, as they call it whenever the name
// changes.
void MainWindowWin::AddToolTip(HWND w, const std::string& text) {
  if (toolTips_ == nullptr) {
    toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    // Long help lines wrap.
    SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(480));
  }
  std::wstring wide = WideFromText(text);
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  // TTF_IDISHWND says that uId is the control's handle, and TTF_SUBCLASS lets the tooltip watch
  // that control's mouse messages itself, so the message loop need not relay them.
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = hwnd_;
  info.uId = reinterpret_cast<UINT_PTR>(w);
  info.lpszText = wide.data();
  // A query without a text buffer, made just to learn whether the tool is known. The pair of hwnd
  // and uId identifies it.
  TOOLINFOW known{};
  known.cbSize = sizeof known;
  known.hwnd = hwnd_;
  known.uId = info.uId;
  const bool added = SendMessageW(toolTips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known));
  SendMessageW(toolTips_, added ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0,
               reinterpret_cast<LPARAM>(&info));
}

void MainWindowWin::Create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Controls start hidden and without size; the first Place from ObserveModels gives them both.
  // The id is the base of its kind plus the control's number, which is how Command finds the model
  // again.
  auto make = [this, instance](const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                               DWORD exStyle = 0) {
    HWND w = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0,
                             0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             instance, nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return w;
  };

  // The Tab order is the order the controls are made in.
  using Kind = Form::StopKind;
  for (const Form::TabStop& stop : form_.TabOrder()) {
    switch (stop.kind) {
      case Kind::kCheckBox: {
        CheckBox& model = form_.checkBox(stop.n);
        HWND w = make(WC_BUTTONW, NoMnemonic(WideFromText(model.caption)),
                      WS_TABSTOP | BS_AUTOCHECKBOX, kFirstCheckBoxId + stop.n);
        checkBoxes_[stop.n] = w;
        if (!model.toolTip.empty()) AddToolTip(w, model.toolTip);
        break;
      }
      case Kind::kEdit: {
        Edit& model = form_.edit(stop.n);
        HWND w = make(WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, kFirstEditId + stop.n,
                      WS_EX_CLIENTEDGE);
        SendMessageW(w, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        // Without a positive maxLength the control keeps its default limit.
        if (model.maxLength > 0) SendMessageW(w, EM_SETLIMITTEXT, model.maxLength, 0);
        edits_[stop.n] = w;
        if (!model.toolTip.empty()) AddToolTip(w, model.toolTip);
        break;
      }
      case Kind::kButton: {
        Button& model = form_.button(stop.n);
        // Each shown caption's first letter is its Alt key: Cancel, Do work,
        // Quit, Input filename:, Output filename:, Preview.
        const DWORD style = stop.n == Form::kDoWorkButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        // The leading "&" is the live Alt key mark, while any "&" within the caption is doubled
        // first so that it stays text.
        buttons_[stop.n] = make(WC_BUTTONW, L"&" + NoMnemonic(WideFromText(model.caption)),
                                WS_TABSTOP | style, kFirstButtonId + stop.n);
        // The set's row stands in the output's, and Tab goes there next.
        if (stop.n == Form::kOutputButton) CreateBatchControls();
        break;
      }
      case Kind::kLogo:
        // A button that draws the picture: Tab reaches it, Space clicks it.
        image_ = make(WC_BUTTONW, L"QUILLSED", WS_TABSTOP | BS_OWNERDRAW, kImageId);
        AddToolTip(image_, "Open the manual (F1); about the program: Shift+F1");
        break;
      case Kind::kHelpMemo:
        memo_ = make(WC_EDITW, L"",
                     WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                         ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                     kMemoId, WS_EX_CLIENTEDGE);
        // The helper gave the memo font_, so the fixed font is set over it.
        SendMessageW(memo_, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont_), FALSE);
        break;
      case Kind::kEncodingChoice:
        encodingChoice_ =
            make(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kEncodingChoiceId);
        for (const std::string& item : form_.EncodingChoice.items)
          SendMessageW(encodingChoice_, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
        AddToolTip(encodingChoice_, form_.EncodingChoice.toolTip);
        break;
    }
  }
  // Shows what the program found; the keyboard cannot reach it.
  checkBoxes_[Form::kIniReadBox] =
      make(WC_BUTTONW, NoMnemonic(WideFromText(form_.checkBox(Form::kIniReadBox).caption)),
           BS_AUTOCHECKBOX, kFirstCheckBoxId + Form::kIniReadBox);
  buttons_[Form::kManualButton] =
      make(WC_BUTTONW, L"", BS_PUSHBUTTON, kFirstButtonId + Form::kManualButton);
  for (int n = 1; n <= Form::kLabels; ++n) {
    const bool fileName = Form::IsFileNameLabel(n);
    // Both ends of a long name tell most: the folder and the file.
    labels_[n] = make(WC_STATICW, L"",
                      SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE |
                          (fileName ? SS_PATHELLIPSIS | SS_NOTIFY : 0),
                      kFirstLabelId + n);
  }
  encodingLabel_ =
      make(WC_STATICW, L"", SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, kEncodingLabelId);
  progress_ = make(PROGRESS_CLASSW, L"", PBS_SMOOTH | WS_VISIBLE, kProgressId);
  // The scale is in thousandths and has to agree with the factor in ShowProgress.
  SendMessageW(progress_, PBM_SETRANGE32, 0, 1000);
  // No Tab stop: the keyboard opens the same menu as the input button's
  // context menu (the menu key, Shift+F10).
  recentButton_ =
      make(WC_BUTTONW, WideFromText(form_.recentButton.caption), BS_OWNERDRAW, kRecentButtonId);
  AddToolTip(recentButton_, form_.recentButton.toolTip);
}

void MainWindowWin::CreateBatchControls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  auto make = [this, instance](const wchar_t* cls, DWORD style, int id, DWORD exStyle = 0) {
    HWND w =
        CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return w;
  };
  // The index of each control is fixed in three places: here, in the order of Batch::Controls(),
  // and in BatchCommand, which tests for 1, 3 and 4. Change them together.
  Batch& b = form_.batch;
  batchControls_[0] = make(WC_STATICW, SS_NOPREFIX | SS_CENTERIMAGE, kFirstBatchId);
  batchControls_[1] =
      make(WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kFirstBatchId + 1);
  for (const std::string& item : b.writeToChoice.items)
    SendMessageW(batchControls_[1], CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(WideFromUtf8(item).c_str()));
  AddToolTip(batchControls_[1], b.writeToChoice.toolTip);
  batchControls_[2] = make(WC_STATICW, SS_NOPREFIX | SS_CENTERIMAGE, kFirstBatchId + 2);
  batchControls_[3] =
      make(WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, kFirstBatchId + 3, WS_EX_CLIENTEDGE);
  SendMessageW(batchControls_[3], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  AddToolTip(batchControls_[3], b.suffixEdit.toolTip);
  batchControls_[4] = make(WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, kFirstBatchId + 4);
  SetWindowTextW(batchControls_[4],
                 (L"&" + NoMnemonic(WideFromText(b.folderButton.caption))).c_str());
  batchControls_[5] = make(WC_STATICW, SS_NOPREFIX | SS_CENTERIMAGE | SS_PATHELLIPSIS | SS_NOTIFY,
                           kFirstBatchId + 5);
  fileList_ = make(WC_LISTVIEWW,
                   WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
                   kFileListId, WS_EX_CLIENTEDGE);
  SendMessageW(fileList_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  for (int column = 0; column < Batch::kColumns; ++column) {
    const std::wstring title = WideFromUtf8(Batch::ColumnTitle(column));
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM;
    c.fmt = column == Batch::kInColumn || column == Batch::kOutColumn ? LVCFMT_RIGHT : LVCFMT_LEFT;
    // The structure also serves for reading and so has a non-const pointer; inserting a column
    // does not write through it.
    c.pszText = const_cast<wchar_t*>(title.c_str());
    c.iSubItem = column;
    SendMessageW(fileList_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
  }
}

// Refills the list from the batch and places it. PlaceAll calls it too, so it also runs on
// scrolling and resizing. Rebuilding the rows drops the selection.
void MainWindowWin::ShowFileList() {
  const std::vector<Batch::Row> rows = form_.batch.Rows();
  // Drawing is off while the rows are rebuilt, which avoids flicker. It must be switched on again
  // below, followed by a repaint.
  SendMessageW(fileList_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(fileList_, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int column = 0; column < Batch::kColumns; ++column) {
      const std::wstring text = WideFromUtf8(rows[i].cells[column]);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(i);
      item.iSubItem = column;
      item.pszText = const_cast<wchar_t*>(text.c_str());
      // Column 0 creates the row and the others fill cells of a row that exists, so column 0 has
      // to come first.
      SendMessageW(fileList_, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  // The file's name takes what the counts and the state leave.
  const Rect& place = Batch::kListPlace;
  // With Scaled leaving values as they are, a place 500 wide and a scroll bar of 17, the name gets
  // 500 - 112 - 96 - 17 - 4 = 271. Room for the scroll bar is kept whether or not it shows. A very
  // narrow place still leaves the name 48.
  const int counts = Scaled(56), state = Scaled(96);
  SendMessageW(fileList_, LVM_SETCOLUMNWIDTH, Batch::kInColumn, counts);
  SendMessageW(fileList_, LVM_SETCOLUMNWIDTH, Batch::kOutColumn, counts);
  SendMessageW(fileList_, LVM_SETCOLUMNWIDTH, Batch::kStateColumn, state);
  SendMessageW(fileList_, LVM_SETCOLUMNWIDTH, Batch::kFileColumn,
               std::max(Scaled(48), Scaled(place.width) - 2 * counts - state -
                                        GetSystemMetrics(SM_CXVSCROLL) - Scaled(4)));
  SendMessageW(fileList_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(fileList_, nullptr, TRUE);
  // A temporary label carries the rectangle and the visibility, so that Place treats the list like
  // any other control, including scrolling and hiding under the help.
  Label listPlace("FileList");
  listPlace.rect = place;
  listPlace.SetVisible(form_.batch.many());
  Place(fileList_, listPlace);
}

void MainWindowWin::BatchCommand(int index, int code, HWND from) {
  Batch& b = form_.batch;
  if (index == 1 && code == CBN_SELCHANGE) {
    const LRESULT chosen = SendMessageW(from, CB_GETCURSEL, 0, 0);
    if (chosen != CB_ERR) b.writeToChoice.SetIndex(static_cast<int>(chosen));
    // Writes back the index the model holds, so a choice it did not accept does not stay on the
    // screen.
    SendMessageW(from, CB_SETCURSEL, b.writeToChoice.index(), 0);
  } else if (index == 3 && code == EN_CHANGE && !settingText_) {
    b.suffixEdit.SetText(Utf8FromWide(WindowText(from)));
  } else if (index == 4 && code == BN_CLICKED) {
    b.folderButton.Click();
  }
}

void MainWindowWin::ObserveModels() {
  // Each lambda keeps a handle by value and its model by reference, so both have to outlive the
  // connection. Each one ends in Place, because viewChanged also stands for changes of visibility,
  // enabled state or position.
  for (int n = 1; n <= Form::kLabels; ++n) {
    Label& model = form_.label(n);
    HWND w = labels_[n];
    const bool fileName = Form::IsFileNameLabel(n);
    Observe(model.viewChanged, [this, w, &model, fileName] {
      const std::wstring text = WideFromText(model.text());
      // Comparing first spares a repaint when something other than the text has changed.
      if (WindowText(w) != text) SetWindowTextW(w, text.c_str());
      if (fileName) AddToolTip(w, model.text());
      Place(w, model);
    });
  }
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    CheckBox& model = form_.checkBox(n);
    HWND w = checkBoxes_[n];
    Observe(model.viewChanged, [this, w, &model] {
      // BM_SETCHECK does not raise BN_CLICKED, so no guard is needed against a loop, unlike with
      // edit boxes.
      SendMessageW(w, BM_SETCHECK, model.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      Place(w, model);
    });
  }
  for (int n = 1; n <= Form::kEdits; ++n) {
    Edit& model = form_.edit(n);
    HWND w = edits_[n];
    const bool codeBox = Form::IsCodeBox(n);
    Observe(model.viewChanged, [this, w, &model, codeBox] {
      const std::wstring shown = ToView(model.text(), codeBox);
      // Only a replacement by the parameter's rule moves the cursor.
      if (WindowText(w) != shown) {
        settingText_ = true;
        SetWindowTextW(w, shown.c_str());
        settingText_ = false;
        SendMessageW(w, EM_SETSEL, shown.size(), shown.size());
      }
      Place(w, model);
    });
  }
  for (int n = 1; n <= Form::kButtons; ++n) {
    Button& model = form_.button(n);
    HWND w = buttons_[n];
    Observe(model.viewChanged, [this, w, &model] { Place(w, model); });
  }
  Observe(form_.logo.viewChanged, [this] { Place(image_, form_.logo); });
  std::vector<Control*> batch = form_.batch.Controls();
  for (size_t i = 0; i < batch.size(); ++i) {
    Control* model = batch[i];
    HWND w = batchControls_[i];
    Observe(model->viewChanged, [this, w, model] {
      // The type of the model decides what to show. A model that is none of the three, such as the
      // folder button, is just placed.
      if (auto* label = dynamic_cast<Label*>(model)) {
        const std::wstring text = WideFromText(label->text());
        if (WindowText(w) != text) SetWindowTextW(w, text.c_str());
        if (label == &form_.batch.folderLabel) AddToolTip(w, label->text());
      } else if (auto* choice = dynamic_cast<Choice*>(model)) {
        SendMessageW(w, CB_SETCURSEL, choice->index(), 0);
      } else if (auto* edit = dynamic_cast<Edit*>(model)) {
        const std::wstring text = WideFromText(edit->text());
        if (WindowText(w) != text) {
          settingText_ = true;
          SetWindowTextW(w, text.c_str());
          settingText_ = false;
        }
      }
      Place(w, *model);
    });
  }
  Observe(form_.batch.listChanged, [this] { ShowFileList(); });
  Observe(form_.recentButton.viewChanged, [this] { Place(recentButton_, form_.recentButton); });
  Observe(form_.helpMemo.viewChanged, [this] { ShowMemo(); });
  Observe(form_.EncodingChoice.viewChanged, [this] {
    SendMessageW(encodingChoice_, CB_SETCURSEL, form_.EncodingChoice.index(), 0);
    Place(encodingChoice_, form_.EncodingChoice);
  });
  Observe(form_.EncodingLabel.viewChanged, [this] {
    SetWindowTextW(encodingLabel_, WideFromUtf8(form_.EncodingLabel.text()).c_str());
    Place(encodingLabel_, form_.EncodingLabel);
  });
}

HWND MainWindowWin::ControlOf(const Form::TabStop& stop) const {
  return ControlOfStop<HWND>(stop, checkBoxes_, edits_, buttons_, image_, memo_, encodingChoice_);
}

void MainWindowWin::ShowMemo() {
  // A multiline edit box breaks lines at CR LF, so the pair goes between lines and not after the
  // last one.
  std::wstring text;
  for (const std::string& line : form_.helpMemo.lines()) {
    if (!text.empty()) text += L"\r\n";
    text += WideFromText(line);
  }
  // Setting the text would scroll the memo back to its top, so this is skipped when nothing has
  // changed.
  if (WindowText(memo_) != text) SetWindowTextW(memo_, text.c_str());
  // What the help covers is hidden or shown again with it.
  PlaceAll();
  // Hiding a control does not move the focus off it. Without this step keys would go on to the
  // hidden memo after the help is closed.
  if (!form_.helpMemo.visible() && GetFocus() == memo_) SetFocus(checkBoxes_[Form::kHelpBox]);
}

void MainWindowWin::ShowForm() {
  SetWindowTextW(hwnd_, WideFromText(form_.title()).c_str());
  // Runs on each change of the form. Once the window is visible, or while the form is not yet
  // shown, only the title is updated.
  if (!form_.shown() || IsWindowVisible(hwnd_)) return;
  if (!placed_) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &info);
    FitToScreen(info.rcWork);
  }
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  // A control that already has the focus keeps it; otherwise the keyboard starts on the Do work
  // button.
  if (GetFocus() == nullptr || !IsChild(hwnd_, GetFocus())) SetFocus(buttons_[Form::kDoWorkButton]);
}

void MainWindowWin::FitToScreen(const RECT& available) {
  // Set before SetWindowPos, which sends WM_SIZE at once: Handle ignores that message until
  // placed_ is true.
  placed_ = true;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  // Starts as the wanted client area; AdjustWindowRectExForDpi then adds the borders and the title
  // bar, so left and top become negative and the size is taken from the differences.
  RECT frame{0, 0, Scaled(kFormWidth), Scaled(kFormHeight)};
  AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi_));
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int roomX = available.right - available.left, roomY = available.bottom - available.top;
  if (width <= roomX && height <= roomY) {
    // Centred in the work area: in a room of 1920 a window 800 wide starts 560 from its left edge.
    SetWindowPos(hwnd_, nullptr, available.left + (roomX - width) / 2,
                 available.top + (roomY - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Scaled up on a small screen: the title bar and every control must
    // stay within reach.
    const Form::WindowSize size = Form::FittedSize(
        width, height, roomX, roomY, GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_)));
    SetWindowPos(hwnd_, nullptr, available.left, available.top, size.width, size.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateScrollBars();
}

void MainWindowWin::UpdateScrollBars() {
  // Showing or hiding a bar resizes the client area, which calls us again.
  if (layingOut_) return;
  layingOut_ = true;
  // A bar shows only where the design does not fit; one bar takes room from
  // the other direction.
  ShowScrollBar(hwnd_, SB_BOTH, FALSE);
  RECT client;
  GetClientRect(hwnd_, &client);
  const int designX = Scaled(kFormWidth), designY = Scaled(kFormHeight);
  int roomX = client.right, roomY = client.bottom;
  // Example: a design of 600 by 400 in a client area of 700 by 390 needs the vertical bar. With a
  // bar of 17 the width left is 683, still enough, so no horizontal bar is added.
  bool barX = designX > roomX, barY = designY > roomY;
  if (barY) roomX -= GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_));
  if (barX) roomY -= GetSystemMetricsForDpi(SM_CYHSCROLL, static_cast<UINT>(dpi_));
  barX = designX > roomX;
  barY = designY > roomY;
  // A window that has grown may no longer allow the old offset. With a design of 600 and room for
  // 500 the offset is held to 0 through 100; without a bar it returns to 0.
  scrollX_ = barX ? std::clamp(scrollX_, 0, designX - roomX) : 0;
  scrollY_ = barY ? std::clamp(scrollY_, 0, designY - roomY) : 0;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The last position a bar reaches is nMax - nPage + 1. For a design of 600 and a room of 500
  // that is 599 - 500 + 1 = 100, the same limit as in the clamp above.
  info.nMax = designX - 1;
  info.nPage = static_cast<UINT>(roomX);
  info.nPos = scrollX_;
  if (barX) SetScrollInfo(hwnd_, SB_HORZ, &info, FALSE);
  info.nMax = designY - 1;
  info.nPage = static_cast<UINT>(roomY);
  info.nPos = scrollY_;
  if (barY) SetScrollInfo(hwnd_, SB_VERT, &info, FALSE);
  ShowScrollBar(hwnd_, SB_HORZ, barX);
  ShowScrollBar(hwnd_, SB_VERT, barY);
  PlaceAll();
  InvalidateRect(hwnd_, nullptr, TRUE);
  layingOut_ = false;
}

// Serves both directions, since Windows gives the left and right requests the same values as up
// and down. Each request becomes a new position, which is limited to the range before the controls
// move.
void MainWindowWin::Scroll(int bar, int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, bar, &info);
  int pos = info.nPos;
  const int line = Scaled(16);
  switch (request) {
    case SB_LINEUP:
      pos -= line;
      break;
    case SB_LINEDOWN:
      pos += line;
      break;
    case SB_PAGEUP:
      pos -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      pos += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The position comes from the scroll info, which has 32 bits, because the message itself
      // carries just 16.
      pos = info.nTrackPos;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      // Deliberately past the end; the clamp below brings it back to the last position that still
      // fills the page.
      pos = info.nMax;
      break;
    default:
      // Other requests, such as the end of a scroll, leave the position alone, so there is nothing
      // to place again.
      return;
  }
  pos = std::clamp(pos, 0, std::max(0, info.nMax + 1 - static_cast<int>(info.nPage)));
  (bar == SB_HORZ ? scrollX_ : scrollY_) = pos;
  SetScrollPos(hwnd_, bar, pos, TRUE);
  PlaceAll();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MainWindowWin::ShowFocused() {
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(hwnd_, focus)) return;
  RECT place;
  GetWindowRect(focus, &place);
  // Two points are the two corners of the rectangle, turned from screen into client coordinates.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
  RECT client;
  GetClientRect(hwnd_, &client);
  // Adding the offset turns the place in the client area into one in the whole design: a control
  // at -40 with a scrollX_ of 100 stands at 60. ScrollToShow is given such design positions.
  const int x = Form::ScrollToShow(scrollX_, client.right, Scaled(kFormWidth),
                                   place.left + scrollX_, place.right - place.left);
  const int y = Form::ScrollToShow(scrollY_, client.bottom, Scaled(kFormHeight),
                                   place.top + scrollY_, place.bottom - place.top);
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  SetScrollPos(hwnd_, SB_HORZ, x, TRUE);
  SetScrollPos(hwnd_, SB_VERT, y, TRUE);
  PlaceAll();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MainWindowWin::KeepFocusOffDuringRun(bool running) {
  HWND cancel = buttons_[Form::kCancelButton];
  HWND focus = GetFocus();
  if (running) {
    // Noted before the focus moves, or Cancel itself would be remembered as the place to return
    // to.
    focusBeforeRun_ = focus;
    // Handle answers this message by setting the focus and scrolling the control into view.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, (WPARAM)cancel, TRUE);
    return;
  }
  HWND before = focusBeforeRun_;
  // The control may have been disabled or hidden since the run began, and then it cannot take the
  // focus.
  const bool usable = before != nullptr && IsWindowEnabled(before) && IsWindowVisible(before) &&
                      IsChild(hwnd_, before);
  HWND back =
      FocusTargetWhenRunEnds(before, focus != nullptr && focus != cancel && IsChild(hwnd_, focus),
                             usable, buttons_[Form::kDoWorkButton]);
  if (back == nullptr) return;
  SendMessageW(hwnd_, WM_NEXTDLGCTL, (WPARAM)back, TRUE);
}

// Called when the window is activated or is given the focus itself. The noted control is checked
// again, since it can have been hidden or disabled while another window was active.
void MainWindowWin::FocusAControl() {
  HWND last = focusWhenLeft_;
  const bool usable =
      last != nullptr && IsChild(hwnd_, last) && IsWindowEnabled(last) && IsWindowVisible(last);
  SetFocus(FocusTargetOnActivation(last, usable, s_.Running, buttons_[Form::kCancelButton],
                                   buttons_[Form::kDoWorkButton]));
  ShowFocused();
}

void MainWindowWin::ShowProgress() {
  // Adding 0.5 before the cut to a whole number rounds to the nearest thousandth: 0.3337 gives
  // 334.2 and so 334.
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(form_.InputProgress() * 1000.0 + 0.5), 0);
}

void MainWindowWin::EditChanged(int n) {
  Edit& model = form_.edit(n);
  const bool codeBox = Form::IsCodeBox(n);
  std::string bytes;
  if (!ToModel(WindowText(edits_[n]), codeBox, &bytes)) {
    // A character the code page cannot hold: the box keeps what it had.
    MessageBeep(MB_ICONWARNING);
    // Putting the old text back raises EN_CHANGE again; without the flag this method would be
    // entered a second time.
    settingText_ = true;
    const std::wstring shown = ToView(model.text(), codeBox);
    SetWindowTextW(edits_[n], shown.c_str());
    settingText_ = false;
    SendMessageW(edits_[n], EM_SETSEL, shown.size(), shown.size());
    return;
  }
  // The model may signal in turn, and the observer then rewrites the box if the stored text
  // differs from what was typed.
  model.SetText(bytes);
}

void MainWindowWin::Command(int id, int code, HWND from) {
  // The dialog manager's Escape and Enter; an edit box's Enter reaches the
  // default button without either.
  if (id == IDCANCEL) {
    form_.PressKey(Form::Key::kEscape, false);
    return;
  }
  if (id == IDOK) {
    form_.PressKey(Form::Key::kEnter, false);
    return;
  }
  // The lower bound is left out because the numbers start at 1: the id kFirstCheckBoxId + 3 is
  // check box 3.
  if (id > kFirstCheckBoxId && id <= kFirstCheckBoxId + Form::kCheckBoxes && code == BN_CLICKED) {
    const int n = id - kFirstCheckBoxId;
    CheckBox& model = form_.checkBox(n);
    // An automatic check box has already changed its mark when BN_CLICKED arrives, so the control
    // is read and the model follows.
    model.SetChecked(SendMessageW(from, BM_GETCHECK, 0, 0) == BST_CHECKED);
    // A box without a handler may not follow; keep the control honest.
    SendMessageW(from, BM_SETCHECK, model.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    return;
  }
  if (id > kFirstEditId && id <= kFirstEditId + Form::kEdits && code == EN_CHANGE) {
    if (!settingText_) EditChanged(id - kFirstEditId);
    return;
  }
  if (id > kFirstButtonId && id <= kFirstButtonId + Form::kButtons && code == BN_CLICKED) {
    form_.button(id - kFirstButtonId).Click();
    return;
  }
  if (id == kImageId && code == BN_CLICKED) form_.logo.Click();
  // Unlike the ranges above, this one includes its first id, as the set's controls are counted
  // from 0.
  if (id >= kFirstBatchId && id < kFirstBatchId + int(batchControls_.size()))
    BatchCommand(id - kFirstBatchId, code, from);
  if (id == kRecentButtonId && code == BN_CLICKED) {
    RECT r;
    GetWindowRect(recentButton_, &r);
    // GetWindowRect gives screen coordinates, which is what TrackPopupMenu expects. The menu opens
    // at the button's lower left corner.
    PopUpRecentMenu({r.left, r.bottom});
  }
  if (id == kEncodingChoiceId && code == CBN_SELCHANGE) {
    const LRESULT index = SendMessageW(from, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR) form_.EncodingChoice.SetIndex(static_cast<int>(index));
    // A choice the form did not take shows what it holds.
    SendMessageW(from, CB_SETCURSEL, form_.EncodingChoice.index(), 0);
  }
}

void MainWindowWin::DrawImage(const DRAWITEMSTRUCT& item) {
  const RECT& r = item.rcItem;
  if (logo_ != nullptr) {
    HDC memory = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(memory, logo_);
    BITMAP bitmap{};
    GetObjectW(logo_, sizeof bitmap, &bitmap);
    SetStretchBltMode(item.hDC, HALFTONE);
    StretchBlt(item.hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0,
               bitmap.bmWidth, bitmap.bmHeight, SRCCOPY);
    // A bitmap can be selected into one DC at a time, so it is taken out before the DC goes, ready
    // for the next paint.
    SelectObject(memory, old);
    DeleteDC(memory);
  } else {
    // Stands in for the picture when the bitmap could not be loaded.
    FillRect(item.hDC, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(item.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkMode(item.hDC, TRANSPARENT);
    RECT text = r;
    DrawTextW(item.hDC, L"QUILLSED", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Windows draws nothing for an owner-drawn button, so the focus mark has to be added here, after
  // the picture that would cover it.
  if ((item.itemState & ODS_FOCUS) != 0) {
    RECT focus = r;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(item.hDC, &focus);
  }
}

void MainWindowWin::DrawRecentButton(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  UINT state = DFCS_SCROLLCOMBOBOX;
  if ((item.itemState & ODS_SELECTED) != 0) state |= DFCS_PUSHED;
  if ((item.itemState & ODS_DISABLED) != 0) state |= DFCS_INACTIVE;
  DrawFrameControl(item.hDC, &r, DFC_SCROLL, state);
}

HMENU MainWindowWin::MakeRecentMenu() {
  // The caller owns the menu and has to destroy it.
  HMENU menu = CreatePopupMenu();
  const std::vector<Form::RecentMenuItem> items = form_.RecentMenu();
  for (size_t i = 0; i < items.size(); ++i) {
    const Form::RecentMenuItem& item = items[i];
    if (item.kind == Form::RecentMenuItem::kSeparator) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // The id carries the position in the whole list, separators included: a file at position 2
    // gets kFirstRecentItemId + 2, and RecentMenuChosen passes 2 to the form. An item that is
    // neither a file nor the clear entry gets 0, which counts as no choice.
    const UINT_PTR id = item.kind == Form::RecentMenuItem::kFile    ? kFirstRecentItemId + i
                        : item.kind == Form::RecentMenuItem::kClear ? kClearRecentId
                                                                    : 0;
    AppendMenuW(menu, MF_STRING | (item.enabled ? 0 : MF_GRAYED), id,
                WideFromUtf8(item.text).c_str());
  }
  return menu;
}

void MainWindowWin::RecentMenuChosen(UINT id) {
  if (id == kClearRecentId) {
    form_.ClearRecentFiles();
  } else if (id >= kFirstRecentItemId) {
    form_.OpenRecentFile(id - kFirstRecentItemId);
  }
}

void MainWindowWin::PopUpRecentMenu(POINT at) {
  // The button and the context menu both come through here, so the test holds for either way in.
  if (!form_.recentButton.enabled()) return;
  HMENU menu = MakeRecentMenu();
  // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 if the menu is dismissed.
  // With TPM_NONOTIFY no WM_COMMAND is sent, so these ids do not pass through Command.
  const UINT id = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y,
                     0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (id != 0) RecentMenuChosen(id);
}

// Sees a message before it is dispatched; true means it has been dealt with and must go no
// further.
bool MainWindowWin::PreTranslate(MSG& msg) {
  HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Messages for other top-level windows are left to their own handling.
  if (root != hwnd_) return false;
  // The input button's context menu from the keyboard, as the system gives
  // it (the menu key on its release, Shift+F10) where it does not itself.
  const bool menuKey =
      (msg.message == WM_KEYUP && msg.wParam == VK_APPS) ||
      (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0);
  if (menuKey && msg.hwnd == buttons_[Form::kInputButton]) {
    // Windows marks a context menu asked for by keyboard with the position -1, -1, which Handle
    // turns into a place under the button.
    SendMessageW(hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), MAKELPARAM(-1, -1));
    return true;
  }
  // A key that moves the focus (Tab, an Alt key) may move it out of sight.
  if ((msg.message == WM_KEYDOWN && msg.wParam != VK_F1) || msg.message == WM_SYSCHAR) {
    HWND before = GetFocus();
    // IsDialogMessageW dispatches what it handles, so returning true here keeps the message from
    // being delivered twice.
    if (!IsDialogMessageW(hwnd_, &msg)) return false;
    if (GetFocus() != before) ShowFocused();
    return true;
  }
  if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1) return false;
  // F1 anywhere in the window, as the logo; Shift+F1 the About box.
  if (GetKeyState(VK_SHIFT) < 0) {
    form_.ShowAbout();
  } else {
    form_.logo.Click();
  }
  return true;
}

void MainWindowWin::OpenPreview() {
  // Made at the first request and kept, so later requests open the same window object.
  if (preview_ == nullptr) preview_ = std::make_unique<PreviewWindowWin>(hwnd_, form_, s_);
  preview_->Open();
}

LRESULT CALLBACK MainWindowWin::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null before the constructor has stored the pointer and after the destructor has cleared it;
  // the default procedure takes over in both cases.
  auto* self = reinterpret_cast<MainWindowWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

// A case that returns has settled the message; one that breaks hands it to DefWindowProcW at the
// end.
LRESULT MainWindowWin::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DM_GETDEFID:
      // IsDialogMessageW asks for this when Enter is pressed, to find the button to click.
      return MAKELRESULT(kFirstButtonId + Form::kDoWorkButton, DC_HASDEFID);
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == kImageId) {
        DrawImage(*item);
        return TRUE;
      }
      if (item->CtlID == kRecentButtonId) {
        DrawRecentButton(*item);
        return TRUE;
      }
      break;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == image_) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32649) /* IDC_HAND */));
        return TRUE;
      }
      break;
    case WM_HSCROLL:
      // Zero means the window's own scroll bar; a scroll bar control would pass its handle here.
      if (lParam == 0) Scroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      if (lParam == 0) Scroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
      // The direction counts, not the amount: a delta of 120 or of 240 moves by one line.
      Scroll(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    }
    case WM_SIZE:
      // A minimised window has no useful client area, and fitting the bars to it would lose
      // nothing but sense; before placed_ is set the size is not final.
      if (wParam != SIZE_MINIMIZED && placed_) UpdateScrollBars();
      break;
    case WM_DPICHANGED: {
      // Comes before MakeFonts, which works out its pixel heights and caption room from dpi_.
      dpi_ = HIWORD(wParam);
      MakeFonts();
      if (toolTips_ != nullptr) SendMessageW(toolTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(480));
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Called outright, because WM_SIZE does not come if the suggested size equals the present
      // one, and the controls need the new scale in any case.
      UpdateScrollBars();
      return 0;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      std::vector<std::string> names;
      const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // Called without a buffer, DragQueryFileW returns the length without the closing zero. The
        // next call is told one more, and the zero lands on the string's own terminator.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
        if (!name.empty()) names.push_back(Utf8FromWide(name));
      }
      // Frees the memory of the drop, and so runs even when the files are then ignored.
      DragFinish(drop);
      // Files or a folder's files; not during a run.
      if (!names.empty() && !s_.Running) form_.DropInputFiles(names);
      return 0;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == buttons_[Form::kInputButton]) {
        // These macros keep the sign. Screens left of or above the main one have negative
        // coordinates, and the keyboard's -1 would otherwise read as 65535.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // From the keyboard: under the button.
        if (at.x == -1 && at.y == -1) {
          RECT r;
          GetWindowRect(buttons_[Form::kInputButton], &r);
          at = {r.left, r.bottom};
        }
        PopUpRecentMenu(at);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus is noted on leaving and handed back to a
      // control on return, never left on the window itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        focusWhenLeft_ = focus != nullptr && IsChild(hwnd_, focus) ? focus : nullptr;
      } else if (!HIWORD(wParam)) {
        FocusAControl();
      }
      return 0;
    case WM_SETFOCUS:
      FocusAControl();
      return 0;
    case WM_NEXTDLGCTL:
      // Only a dialog's own procedure moves the focus on this message; the
      // window is no dialog, but its keys work as in one.
      if (LOWORD(lParam)) {
        SetFocus(reinterpret_cast<HWND>(wParam));
        ShowFocused();
      }
      return 0;
    case WM_CLOSE:
      // The program ends through the form: during a run the run stops before
      // its next line, closes its files and ends it.
      if (!toolkit_.terminated()) form_.Close();
      // Returning without DefWindowProcW matters: the default answer to WM_CLOSE destroys the
      // window at once.
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace quill
