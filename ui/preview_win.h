// The preview window on Windows: a modeless top-level window owned by the
// main window that shows what the ticked options make of the start of the
// input file, from the same model as the Qt preview (ui/preview.h). It
// follows the form's boxes, parameters, file names and runs live, reads the
// program state only, and leaves every option, counter and label as it is.
#pragma once

#include <windows.h>
// After windows.h.
#include <commctrl.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "options/run_state.h"
#include "ui/preview.h"
#include "ui/signal.h"

namespace quill {

class Form;

class PreviewWindowWin {
 public:
  // Within this time of a tick, an untick or an edit the preview is shown
  // anew; changes that come quicker are taken together.
  static constexpr UINT kUpdateDelayMs = kPreviewUpdateDelayMs;

  // Creates the window, hidden. `owner` (the main window), `form` and `s`
  // must outlive it.
  PreviewWindowWin(HWND owner, Form& form, ProgramState& s);
  ~PreviewWindowWin();
  PreviewWindowWin(const PreviewWindowWin&) = delete;
  PreviewWindowWin& operator=(const PreviewWindowWin&) = delete;

  // Shows the window and brings it up to date. The first time it is placed
  // in the work area of the main window's monitor (PlaceOnScreen).
  void Open();
  // Places the window in `work`, a monitor's work area in screen pixels:
  // beside the main window where the area has room for both (the main
  // window moves aside as far as needed, staying inside), otherwise over it;
  // never outside the area.
  void PlaceOnScreen(const RECT& work);
  // Brings it up to date within kUpdateDelayMs, or once the run has ended.
  void ScheduleUpdate();
  // Brings it up to date now; during a run it waits for the run's end.
  void UpdateNow();

  HWND hwnd() const { return hwnd_; }
  const Preview& preview() const { return preview_; }
  HWND header() const { return header_; }
  // "Previous file" and "Next file", shown with many inputs.
  HWND previousButton() const { return previous_; }
  HWND nextButton() const { return next_; }
  HWND tabs() const { return tabs_; }
  // The lines: a list view with the columns Input, Output and Taken by.
  HWND list() const { return list_; }
  // The current line whole, with its story.
  HWND detail() const { return detail_; }
  HWND report() const { return report_; }
  HWND secondOutput() const { return second_; }
  HWND htmlSource() const { return html_; }
  // Whether `page` has its tab: the second output's and the HTML page's
  // have one only while their option is on.
  bool HasTab(HWND page) const;
  // Dots per inch the window is laid out for (96 is 100 %).
  UINT dpi() const { return dpi_; }

  // The system's colours while its high-contrast theme is on, else none.
  static std::optional<SystemColors> SystemHighContrast();
  // How the window asks it, when made and again at every change of the
  // system's colours or settings (tests answer for the system).
  std::function<std::optional<SystemColors>()> readHighContrast = &SystemHighContrast;
  // The rows are drawn in the theme's colours (PreviewCellColors).
  bool highContrast() const { return highContrast_.has_value(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  // The children's keys: F1, Escape, and the main window's Alt keys.
  static LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                    DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  LRESULT OnNotify(const NMHDR& header);
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void FollowSystemColors();
  void ShowStepping();
  void Build();
  void Follow();
  void MakeFonts();
  void Layout();
  void FitColumns();
  int Scale(int pixels) const;
  // A visible line's text as the window's fixed font can draw it.
  std::wstring Shown(const std::string& utf8) const;
  void ShowPreview();
  void ShowDetail();
  void ShowTabs();
  void ShowCurrentPage();
  HWND CurrentPage() const;

  HWND owner_;
  Form& form_;
  ProgramState& s_;
  Preview preview_;
  bool placed_ = false;
  bool pagesStale_ = true;  // the second output's and the HTML page's text
  UINT dpi_ = 96;
  std::optional<SystemColors> highContrast_;
  int reportLines_ = 0;
  HWND hwnd_ = nullptr;
  HWND previous_ = nullptr, next_ = nullptr;
  HWND header_ = nullptr, tabs_ = nullptr, list_ = nullptr, detail_ = nullptr;
  HWND report_ = nullptr, second_ = nullptr, html_ = nullptr;
  HFONT uiFont_ = nullptr, fixedFont_ = nullptr;
  wchar_t tabMark_ = L'\u21E5';
  // The pages whose tabs are there, in tab order.
  std::vector<HWND> pages_;
  // Each row's cells as the list view shows them.
  std::vector<std::array<std::wstring, 3>> cells_;
  std::vector<Connection> connections_;
};

}  // namespace quill
