// The main window as plain control models: every check box, parameter box,
// label, button, the help memo and the logo, each with its number, design
// text and place, the handlers that tie them to the program state, and the
// rules of the window both views follow. A view (Qt's on Linux, the Windows
// API's on Windows, or none at all in tests) shows the models and feeds the
// user's actions into them.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/option_table.h"
#include "options/run_state.h"
#include "options/state_display.h"
#include "platform/toolkit.h"
#include "ui/batch.h"
#include "ui/controls.h"
#include "ui/recent_files.h"
#include "ui/signal.h"

namespace quill {

// How many rows have a control in `part`.
consteval int CountControls(GridControl OptionRow::*part) {
  int n = 0;
  for (const OptionRow& row : kOptionRows) n += bool(row.*part);
  return n;
}
consteval int CountParamBoxes() {
  int n = 0;
  for (const OptionRow& row : kOptionRows)
    for (const ParamBox& box : row.paramBoxes) n += bool(box.control);
  return n;
}

// An option row's control numbers (0 for a control it does not have).
struct RowControls {
  int box = 0;
  int counterLabel = 0, changedLabel = 0;
  int paramBoxes[2] = {};
};

// The window's control numbers. The form's own controls keep the numbers
// they were designed with; the option rows take the free ones, in the
// table's order, so a new row needs none written down.
namespace form_numbers {

inline constexpr int kIniReadBox = 4, kHelpBox = 27;
inline constexpr int kOwnBoxes[] = {kIniReadBox, kHelpBox};
inline constexpr int kInputNameLabel = 1, kOutputNameLabel = 2, kOutputCountLabel = 3,
                     kCommandLineLabel = 4, kInputCountLabel = 5, kInputLinesCaption = 7,
                     kOutputLinesCaption = 8, kCommandLineCaption = 9, kSecondOutputLabel = 19;
inline constexpr int kOwnLabels[] = {kInputNameLabel,     kOutputNameLabel,    kOutputCountLabel,
                                     kCommandLineLabel,   kInputCountLabel,    kInputLinesCaption,
                                     kOutputLinesCaption, kCommandLineCaption, kSecondOutputLabel};

// The `k`th number (from 0) of 1, 2, 3... that `taken` leaves free.
consteval int FreeNumber(std::span<const int> taken, int k) {
  for (int n = 1;; ++n) {
    bool free = true;
    for (int t : taken) free = free && t != n;
    if (free && k-- == 0) return n;
  }
}

consteval std::array<RowControls, std::size(option_rows::kRows)> NumberRows() {
  std::array<RowControls, std::size(option_rows::kRows)> numbers{};
  int boxes = 0, labels = 0, edits = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const OptionRow& row = kOptionRows[i];
    RowControls& c = numbers[i];
    c.box = FreeNumber(kOwnBoxes, boxes++);
    if (row.counterLabel) c.counterLabel = FreeNumber(kOwnLabels, labels++);
    if (row.changedLabel) c.changedLabel = FreeNumber(kOwnLabels, labels++);
    for (int k = 0; k < 2; ++k)
      if (row.paramBoxes[k].control) c.paramBoxes[k] = ++edits;
  }
  return numbers;
}

inline constexpr std::array<RowControls, std::size(option_rows::kRows)> kRows = NumberRows();
inline constexpr RowControls kNoControls;

}  // namespace form_numbers

// The control numbers of `row`, a row of kOptionRows.
constexpr const RowControls& RowControlsOf(const OptionRow& row) {
  return form_numbers::kRows[static_cast<size_t>(&row - kOptionRows.data())];
}

// The control numbers of the option whose flag is `flag`.
constexpr const RowControls& OptionControls(bool OptionSet::*flag) {
  for (const OptionRow& row : kOptionRows)
    if (row.flag == flag) return RowControlsOf(row);
  return form_numbers::kNoControls;
}

// Window size as designed.
inline constexpr int kFormWidth = 863;
inline constexpr int kFormHeight = 585;

// The program's own steps that the window's buttons start: the window knows
// when, the program knows how.
struct ProgramSteps {
  void (*formCreate)(ProgramState&);
  bool (*chooseInputFile)(ProgramState&);
  bool (*chooseOutputFile)(ProgramState&);
  void (*quitProgram)(ProgramState&);
  int (*exitStatus)(const Toolkit&, bool cancelled);
};

class Form : public StateDisplay {
 public:
  // Builds the controls and wires their handlers to `s`; sets s.display to
  // this form. The boxes show what the program changes in s.lines.options when it
  // calls ShowOptions. `s` must outlive the form.
  Form(ProgramState& s, const ProgramSteps& steps);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Controls, numbered as designed (index 0 unused).
  CheckBox& checkBox(int n) { return *checkBoxes_.at(n); }
  Edit& edit(int n) { return *edits_.at(n); }
  Label& label(int n) { return *labels_.at(n); }
  Button& button(int n) { return *buttons_.at(n); }
  // An option's check box, through its row.
  CheckBox& optionBox(const OptionRow& row) { return checkBox(RowControlsOf(row).box); }
  // Each option's controls come from its row of the option table; the rest
  // are the form's own.
  static constexpr int kCheckBoxes =
      CountControls(&OptionRow::box) + int(std::size(form_numbers::kOwnBoxes));
  static constexpr int kLabels = CountControls(&OptionRow::counterLabel) +
                                 CountControls(&OptionRow::changedLabel) +
                                 int(std::size(form_numbers::kOwnLabels)) + 1;
  static constexpr int kEdits = CountParamBoxes();
  static constexpr int kButtons = 7;

  // The form's own controls keep the numbers they were designed with; the
  // option rows take the free ones, in the table's order (RowControlsOf), so
  // a new row needs none written down. The run-status label comes after them
  // all.
  static constexpr int kIniReadBox = form_numbers::kIniReadBox, kHelpBox = form_numbers::kHelpBox;
  static constexpr int kInputNameLabel = form_numbers::kInputNameLabel,
                       kOutputNameLabel = form_numbers::kOutputNameLabel,
                       kOutputCountLabel = form_numbers::kOutputCountLabel,
                       kCommandLineLabel = form_numbers::kCommandLineLabel,
                       kInputCountLabel = form_numbers::kInputCountLabel,
                       kInputLinesCaption = form_numbers::kInputLinesCaption,
                       kOutputLinesCaption = form_numbers::kOutputLinesCaption,
                       kCommandLineCaption = form_numbers::kCommandLineCaption,
                       kSecondOutputLabel = form_numbers::kSecondOutputLabel,
                       kRunStatusLabel = kLabels;
  // Option boxes with a rule of their own in the form.
  static constexpr int kDoubleBox = OptionControls(&OptionSet::RemoveDouble).box,
                       kIgnoreSpacesBox = OptionControls(&OptionSet::IgnoreSpaces).box,
                       kDivideBox = OptionControls(&OptionSet::DivideFile).box;
  static constexpr int kCancelButton = 1, kDoWorkButton = 2, kQuitButton = 3, kInputButton = 4,
                       kOutputButton = 5, kManualButton = 6, kPreviewButton = 7;

  // Below the buttons, across the window, where no control stands: the
  // share of the input read (InputProgress).
  static constexpr Rect kProgressPlace{16, 556, 825, 16};
  // The conversions' column; everything left of it is the left column.
  static constexpr int kRightColumnLeft = 528;

  // A control Tab stops at: its kind and, for the numbered ones, its number.
  enum class StopKind { kCheckBox, kEdit, kButton, kLogo, kHelpMemo, kEncodingChoice };
  struct TabStop {
    StopKind kind;
    int n = 0;
    friend bool operator==(const TabStop&, const TabStop&) = default;
  };
  // The order Tab goes round the window in: the layout's reading order, the
  // left column top to bottom (a check box before the parameter boxes of its
  // row), then the right column, then the row of buttons. A view skips
  // what is hidden or disabled, as Tab does.
  std::vector<TabStop> TabOrder();

  // Where the keyboard focus goes when a run ends, given whether a control
  // had it when the run started, whether the user has moved it off "Cancel"
  // meanwhile, and whether that control can take it back (still enabled and
  // shown).
  enum class FocusAfterRun { kStay, kBack, kDoWork };
  static FocusAfterRun FocusWhenRunEnds(bool hadFocus, bool movedOffCancel, bool backUsable);

  // Where the keyboard focus goes when the window is activated or given the
  // focus itself: back to the control that had it when the window was left,
  // if it can take it; else "Cancel" during a run (a run started with the
  // program may begin before the system lets the window have the focus) and
  // "Do work" otherwise. Left on the window itself, Escape and Tab would
  // reach no control.
  enum class FocusOnActivation { kBack, kCancel, kDoWork };
  static FocusOnActivation FocusWhenActivated(bool lastUsable, bool running);

  // The window's Enter and Escape, wherever the focus is in it.
  enum class Key { kEnter, kEscape };
  // Enter is "Do work", except in a parameter box, which takes it as the end
  // of its typing. Escape asks the question of "Cancel" during a run and
  // otherwise does nothing; above all it does not quit.
  void PressKey(Key key, bool inParamBox);

  // Along one direction: the scroll position that brings the span of a
  // control (from `start`, `length` long) into a view `view` long over
  // content `content` long, now scrolled to `pos`. A span in sight leaves
  // it; else the least move that shows it all, or its start when it is
  // longer than the view.
  static int ScrollToShow(int pos, int view, int content, int start, int length);

  // A window's outer size on a work area `roomX` by `roomY`, for a design
  // whose window is `width` by `height`: the design's size when it fits;
  // else as much as fits. When only the height does not fit, the window is
  // widened by the vertical scroll bar (`barWidth`) while the area has room,
  // rather than shown with a horizontal bar too.
  struct WindowSize {
    int width, height;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
  };
  static WindowSize FittedSize(int width, int height, int roomX, int roomY, int barWidth);

  // The labels that show a file's name, which a view may shorten in the
  // middle and explain with the whole name.
  static bool IsFileNameLabel(int n);
  // A parameter box that holds a character code (CodeBoxByte).
  static bool IsCodeBox(int n);

  Memo helpMemo{"Memo1"};
  Image logo{"Image1"};
  // Beside the input's name: how the input is to be read (its items in the
  // order of EncodingRequest), and what the reader found in it.
  Choice EncodingChoice{"EncodingChoice"};
  Label EncodingLabel{"EncodingLabel"};
  // Many inputs: their "Write to" row, the per-file list and the preview's
  // file. With more than one input "Do work" writes them all (RunSet) and
  // the output's button and name are hidden.
  Batch batch;

  // The window itself: its title and whether it has been shown. `formChanged`
  // fires when either changes.
  const std::string& title() const { return title_; }
  bool shown() const { return shown_; }
  Signal<> formChanged;
  // Fires after every ShowCounters, so a view can refresh what follows the
  // counts (the progress of the input).
  Signal<> countersShown;
  // Asks for the preview of the ticked options; only a window has one.
  Signal<> showPreview;

  // Fires when a run starts, before its buttons are disabled, and when it
  // has ended, after they are enabled again. While a run goes on the
  // keyboard focus belongs on "Cancel" (kCancelButton), which asks before it
  // does anything: on a disabled button the keyboard would go dead, and on
  // an option box a Space or a letter would change the options mid-file. A
  // view moves it there when the run starts, wherever it was, and back
  // afterwards unless the user moved it meanwhile.
  Signal<bool> runStateShown;

  // Share of the input read by the current or last run, 0 to 1, as of the
  // last ShowCounters; after an error, where the run stopped.
  double InputProgress() const { return progress_; }

  // A file dropped on the window: chosen as input just as "Input filename:"
  // would with that name, with the same checks; ignored during a run. A
  // dialog cancelled keeps the input chosen before.
  void DropInputFile(const std::string& name);
  // Files dropped on the window or chosen in the input dialog: a folder
  // stands for its files (DroppedInputs). One file is chosen as
  // DropInputFile chooses it; more become the set. Ignored during a run.
  void DropInputFiles(const std::vector<std::string>& names);
  // "Do work" with many inputs: asks once before replacing files in the
  // folder, then runs the window's options over each file (RunFileSet),
  // listing each one's result in `batch` and showing the totals.
  void RunSet();
  // The preview's "Previous file" (-1) and "Next file" (1).
  void StepPreview(int by);

  // The inputs opened last, newest first (each input shown is added), for
  // the menu of the arrow beside the input button (and of the button's
  // context menu): a name chosen there goes to DropInputFile. The arrow is
  // no Tab stop; the keyboard reaches the menu as the button's context menu.
  RecentFiles recentFiles;
  Button recentButton{"RecentButton"};
  // Reads them again from the user's settings, before the menu is shown.
  void RefreshRecentFiles();
  void ClearRecentFiles();
  // The menu both views show, read again first: the names ("&1 name"...), or
  // a greyed "(no recent files)"; a separator; "Clear recent files", greyed
  // when there is nothing to clear.
  struct RecentMenuItem {
    enum Kind { kFile, kNone, kSeparator, kClear } kind;
    std::string text;
    bool enabled = true;
  };
  std::vector<RecentMenuItem> RecentMenu();
  // Opens the `index`th recent file (the menu's kFile items come first).
  void OpenRecentFile(size_t index);

  // Connects `changed` to everything a preview of the options shows: the
  // boxes, the parameters, the input and output names, and the end of a run
  // (which may have changed them). The models fire before their handlers
  // update the options, so `changed` should schedule, not read at once.
  std::vector<Connection> FollowForPreview(const std::function<void()>& changed);

  // The window's close box: like "Quit" (during a run the run stops before
  // its next line and ends the program).
  void Close();

  // The About box's text (Shift+F1): the version, the licence, where the
  // manual is and how the current input is read.
  std::string AboutText() const;
  // Shows it in a message box.
  void ShowAbout();

  // The web address opened by the logo: QUILLSED_MANUAL_URL when set, else
  // the user manual in the data directory (platform/data_dir.h).
  static std::string ManualAddress();

  // StateDisplay.
  void ShowCounters() override;
  void ShowWindow(const std::string& title) override;
  void ShowFileName(FileRole role, const std::string& name) override;
  void ShowCommandLine(const std::string& text) override;
  void ShowMemo(const std::vector<std::string>& lines) override;
  void HideMemo() override;
  void ShowOptions() override;
  void ShowIniRead(bool read) override;
  bool TakeInputSet(const std::vector<std::string>& names) override;
  void RunStateChanged(bool running) override;

 private:
  void Build();
  void Wire();
  void ShowParameters();
  // Reads the start of the input as the run would and says in EncodingLabel
  // what it is: "UTF-16 LE with BOM, Windows line ends".
  void ShowInputEncoding();
  // What a run that went to its end did: "Done: 12 lines in, 10 out,
  // written to out.txt".
  std::string DoneText() const;
  // At the end of a run that got past opening its files.
  void RunEnded();
  void OnCancel();
  void Quit();
  // Shows the output's row or, with many inputs, the "Write to" row.
  void ShowInputMode();
  // Clears what the last run showed: its counts, its share read, its end.
  void ClearLastRun();
  void ChooseFolder();

  ProgramState& s_;
  ProgramSteps steps_;
  // Each option's check box and each counter's label, in the table's order.
  std::vector<std::pair<const OptionRow*, CheckBox*>> optionBoxes_;
  std::vector<std::pair<int64_t RunCounters::*, Label*>> counterLabels_;
  std::array<std::unique_ptr<CheckBox>, kCheckBoxes + 1> checkBoxes_;
  std::array<std::unique_ptr<Edit>, kEdits + 1> edits_;
  std::array<std::unique_ptr<Label>, kLabels + 1> labels_;
  std::array<std::unique_ptr<Button>, kButtons + 1> buttons_;
  std::string title_;
  bool shown_ = false;
  bool running_ = false;  // between RunStateChanged(true) and (false)
  // RunSet goes on: the files' runs start and end inside it, and the window
  // stays as in one run until the last has ended.
  bool inSet_ = false;
  // "Quit" or the close box during a set: the program ends once it stops.
  bool quitAfterSet_ = false;
  // "Done: ..." after a run that went to its end, until the next run or input.
  std::string doneText_;
  double progress_ = 0.0;
  Connection listConnection_;
};

// The parameter shown in the parameter box numbered `n` (1 to kEdits).
Param ParamOfEdit(int n);

// A view's control for `stop`, out of its numbered controls (arrays by
// number) and its logo, help memo and encoding choice.
template <class Control, class Boxes, class Edits, class Buttons>
Control ControlOfStop(const Form::TabStop& stop, const Boxes& boxes, const Edits& edits,
                      const Buttons& buttons, Control logo, Control helpMemo, Control choice) {
  switch (stop.kind) {
    case Form::StopKind::kCheckBox:
      return boxes[stop.n];
    case Form::StopKind::kEdit:
      return edits[stop.n];
    case Form::StopKind::kButton:
      return buttons[stop.n];
    case Form::StopKind::kLogo:
      return logo;
    case Form::StopKind::kHelpMemo:
      return helpMemo;
    case Form::StopKind::kEncodingChoice:
      return choice;
  }
  return nullptr;
}

// The control the focus goes to when a run ends (Form::FocusWhenRunEnds),
// given the one that had it when the run started (null for none) and "Do
// work"; null where it stays.
template <class Control>
Control FocusTargetWhenRunEnds(Control before, bool movedOffCancel, bool beforeUsable,
                               Control doWork) {
  switch (Form::FocusWhenRunEnds(before != nullptr, movedOffCancel, beforeUsable)) {
    case Form::FocusAfterRun::kStay:
      return nullptr;
    case Form::FocusAfterRun::kBack:
      return before;
    case Form::FocusAfterRun::kDoWork:
      return doWork;
  }
  return nullptr;
}

// The control the focus goes to when the window is activated
// (Form::FocusWhenActivated), given the one that had it when the window was
// left (null for none).
template <class Control>
Control FocusTargetOnActivation(Control last, bool lastUsable, bool running, Control cancel,
                                Control doWork) {
  switch (Form::FocusWhenActivated(last != nullptr && lastUsable, running)) {
    case Form::FocusOnActivation::kBack:
      return last;
    case Form::FocusOnActivation::kCancel:
      return cancel;
    case Form::FocusOnActivation::kDoWork:
      return doWork;
  }
  return doWork;
}

// A code box holds one byte per typed character: one character up to 255
// stands for that code, whatever the encoding or code page. The byte that
// `typed` (UTF-16) stands for when it is such a character; else the view
// reads it by its own rule.
std::optional<char> CodeBoxByte(std::u16string_view typed);
// The character a code box shows for `bytes` when they are one byte; else
// the view shows them by its own rule.
std::optional<char16_t> CodeBoxChar(std::string_view bytes);

}  // namespace quill
