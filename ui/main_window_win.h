// The main window on the Windows API: one standard control per control
// model of the Form, at the model's place scaled to the window's DPI. The
// controls only show the models and hand the user's clicks and typing to
// them; every rule lives in the Form.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/form.h"
#include "ui/signal.h"

namespace quill {

class PreviewWindowWin;
class ToolkitWin;

class MainWindowWin {
 public:
  // `form`, `s` and `toolkit` must outlive the window. The window is made
  // hidden; it shows when the form is shown.
  MainWindowWin(Form& form, ProgramState& s, ToolkitWin& toolkit);
  ~MainWindowWin();
  MainWindowWin(const MainWindowWin&) = delete;
  MainWindowWin& operator=(const MainWindowWin&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND checkBox(int n) const { return checkBoxes_.at(n); }
  HWND edit(int n) const { return edits_.at(n); }
  HWND label(int n) const { return labels_.at(n); }
  HWND button(int n) const { return buttons_.at(n); }
  HWND memo() const { return memo_; }
  HWND image() const { return image_; }
  HWND progress() const { return progress_; }
  HWND encodingChoice() const { return encodingChoice_; }
  HWND encodingLabel() const { return encodingLabel_; }
  // Many inputs: the "Write to" row (Batch::Controls' order) and the
  // per-file list (a list view, a row per input, Batch::Rows).
  HWND writeToCaption() const { return batchControls_[0]; }
  HWND writeToChoice() const { return batchControls_[1]; }
  HWND suffixCaption() const { return batchControls_[2]; }
  HWND suffixEdit() const { return batchControls_[3]; }
  HWND folderButton() const { return batchControls_[4]; }
  HWND folderLabel() const { return batchControls_[5]; }
  HWND fileList() const { return fileList_; }
  // The arrow beside "Input filename:", which opens the recent files' menu.
  HWND recentButton() const { return recentButton_; }
  // The recent files' menu, read again from the settings: the names, a
  // separator and "Clear recent files", with the ids below. The caller
  // destroys it. It pops up under the arrow and as the input button's
  // context menu; RecentMenuChosen does what the item chosen says.
  HMENU MakeRecentMenu();
  void RecentMenuChosen(UINT id);
  Form& form() const { return form_; }
  // The control Tab stops at for `stop`.
  HWND ControlOf(const Form::TabStop& stop) const;

  // Dots per inch the window is laid out for (96 is the design's scale).
  int dpi() const { return dpi_; }
  // A length of the design in the window's pixels.
  int Scaled(int length) const { return MulDiv(length, dpi_, 96); }
  // The face of the window's font: the first of a few whose longest caption
  // fits its place, else the one that comes nearest.
  const std::wstring& fontFace() const { return fontFace_; }

  // Sizes and places the window in `available`, a work area in screen
  // pixels: the scaled design size, centred, when it fits; otherwise as much
  // as fits, at the area's top left, the controls scrolling inside.
  void FitToScreen(const RECT& available);

  // Opens the preview of the ticked options (the "Preview" button), made
  // the first time.
  void OpenPreview();
  // The preview, once opened.
  PreviewWindowWin* preview() const { return preview_.get(); }

  static constexpr int kFirstCheckBoxId = 1000, kFirstEditId = 2000, kFirstLabelId = 3000,
                       kFirstButtonId = 4000, kImageId = 5001, kMemoId = 5002, kProgressId = 5003,
                       kEncodingChoiceId = 5004, kEncodingLabelId = 5005, kRecentButtonId = 5006,
                       kFirstRecentItemId = 5100, kClearRecentId = 5199, kFirstBatchId = 5200,
                       kFileListId = 5300;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes a control for every control model, in Tab order.
  void Create();
  // Shows every model in its control, now and whenever it changes.
  void ObserveModels();
  void MakeFonts();
  void CaptionRoom(HDC dc);
  // Shows the model's state now and again whenever `changed` fires, for as
  // long as the window lives.
  void Observe(Signal<>& changed, std::function<void()> show);
  void Place(HWND w, const Control& c);
  void PlaceAll();
  void AddToolTip(HWND w, const std::string& text);
  void ShowForm();
  void ShowMemo();
  void ShowProgress();
  void KeepFocusOffDuringRun(bool running);
  // Gives the focus to a control when the window is activated or focused
  // itself (Form::FocusWhenActivated).
  void FocusAControl();
  void Command(int id, int code, HWND from);
  void EditChanged(int n);
  void UpdateScrollBars();
  void Scroll(int bar, int request);
  // Scrolls the focused control into sight (Form::ScrollToShow).
  void ShowFocused();
  void DrawImage(const DRAWITEMSTRUCT& item);
  void DrawRecentButton(const DRAWITEMSTRUCT& item);
  // Makes the "Write to" row and the per-file list; ShowFileList fills it.
  void CreateBatchControls();
  void ShowFileList();
  void BatchCommand(int index, int code, HWND from);
  // Pops the recent files' menu up at `at` (screen pixels).
  void PopUpRecentMenu(POINT at);
  bool PreTranslate(MSG& msg);

  Form& form_;
  ProgramState& s_;
  ToolkitWin& toolkit_;
  HWND hwnd_ = nullptr;
  HWND toolTips_ = nullptr;
  std::array<HWND, Form::kCheckBoxes + 1> checkBoxes_{};
  std::array<HWND, Form::kEdits + 1> edits_{};
  std::array<HWND, Form::kLabels + 1> labels_{};
  std::array<HWND, Form::kButtons + 1> buttons_{};
  HWND memo_ = nullptr;
  HWND image_ = nullptr;
  HWND progress_ = nullptr;
  HWND encodingChoice_ = nullptr;
  HWND encodingLabel_ = nullptr;
  HWND recentButton_ = nullptr;
  std::array<HWND, 6> batchControls_{};
  HWND fileList_ = nullptr;
  HFONT font_ = nullptr;
  HFONT fixedFont_ = nullptr;
  HBITMAP logo_ = nullptr;
  std::wstring fontFace_;
  // Pixels a control is widened or moved right by, so that every caption
  // fits in the chosen font.
  std::map<const Control*, int> widen_, shift_;
  int dpi_ = 96;
  int scrollX_ = 0, scrollY_ = 0;
  bool placed_ = false;
  bool layingOut_ = false;    // in UpdateScrollBars
  bool settingText_ = false;  // an edit box is being set from its model
  HWND focusBeforeRun_ = nullptr;
  HWND focusWhenLeft_ = nullptr;  // the control that had the focus as the window was left
  std::vector<Connection> connections_;
  std::unique_ptr<PreviewWindowWin> preview_;
};

}  // namespace quill
