// The toolkit as the program sees it: the event pump, message boxes,
// questions, file dialogs and the system's opener, with a console backend
// here and a window's on each system (ui/toolkit_qt, ui/toolkit_win). The
// window's controls are models of the window (ui/controls.h).
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/pump_ticker.h"

namespace quill {

struct FileDialogSetup {
  std::string title;
  std::string defaultExtension;  // ".TXT"
  std::string filter;            // "*.TXT"
  // A save dialog: the name may be new, and the program itself asks before
  // replacing an existing file (ConfirmDefaultNo).
  bool save = false;
  // The name the dialog offers (empty: none), in the folder it opens in; once
  // the dialog has been used, the same file name in the folder last used
  // there (OfferedFileName).
  std::string proposed = "";
};

// The input file dialog, wherever it opens.
inline FileDialogSetup InputFileDialog() { return {"Input filename (.TXT)", ".TXT", "*.TXT"}; }

// The name a file dialog offers: `proposed` in the folder of `last`, the name
// it last returned (either may be empty).
inline std::string OfferedFileName(const std::string& last, const std::string& proposed) {
  if (last.empty() || proposed.empty()) return proposed.empty() ? last : proposed;
  const size_t lastSlash = last.find_last_of(kPathSeparators);
  const size_t slash = proposed.find_last_of(kPathSeparators);
  const std::string folder = lastSlash == std::string::npos ? "" : last.substr(0, lastSlash + 1);
  return folder + (slash == std::string::npos ? proposed : proposed.substr(slash + 1));
}

enum class MessageKind {
  kError,        // error icon, OK
  kInformation,  // information icon, OK
  kSyntax,       // the command-line syntax message: information icon, OK
  kWarning,      // warning icon, OK: something of the window failed, not the run
};

// What the program asks of the platform beyond the controls.
class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // Lets the window handle its pending events: at most every kPumpInterval
  // (PumpByClock), or now with `force`. Whenever events are really
  // handled, `beforeEvents` runs first (the window brings its labels up to date).
  virtual void HandlePendingEvents(bool force = false) = 0;
  std::function<void()> beforeEvents;
  // The run's call once per line: HandlePendingEvents, or no call at all
  // while the backend's wake flag says nothing can be due. False then.
  bool PollEvents() {
    if (wakeFlag_ != nullptr && *wakeFlag_ == 0) return false;
    HandlePendingEvents();
    return true;
  }

  // The backend's wake flag, or null when HandlePendingEvents is called every
  // line.
  const volatile std::sig_atomic_t* wakeFlag() const { return wakeFlag_; }

  // Modal message boxes; they return when the user has closed them.
  virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
  // Yes/No question; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // The same, with No as the answer to Enter and Escape: for a step that
  // destroys something. A backend without such a box asks Confirm.
  virtual bool ConfirmDefaultNo(const std::string& text) { return Confirm(text); }
  // File dialog; the chosen file's full name, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(const FileDialogSetup& setup) = 0;
  // An open dialog where several files can be chosen at once; their full
  // names in the order the dialog gives them, none when cancelled. A backend
  // without one asks for one file.
  virtual std::vector<std::string> ChooseFiles(const FileDialogSetup& setup) {
    std::optional<std::string> one = ChooseFile(setup);
    return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
  }
  // The system's folder dialog titled `title`, opened at `start` (empty:
  // wherever it likes); the folder chosen, or nothing when cancelled or
  // where there is no such dialog.
  virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                  const std::string& start) {
    (void)title;
    (void)start;
    return std::nullopt;
  }
  // Opens a web address or file with the system's handler, without a shell.
  // False when it could not be handed over: a local file that is not there,
  // no handler, a handler that failed at once (a browser that refuses to run
  // as root), or no desktop at all.
  virtual bool OpenAddress(const std::string& address) = 0;

  // The inputs opened last, newest first, as the user's settings keep them
  // (ui/recent_files.h), and storing them there. A backend without settings
  // keeps none.
  virtual std::vector<std::string> LoadRecentFiles() { return {}; }
  virtual void StoreRecentFiles(const std::vector<std::string>& /*names*/) {}

  // Tells the application to end: the event loop ends as soon as it runs.
  virtual void Terminate() { terminated_ = true; }
  bool terminated() const { return terminated_; }

  // Grows each time events were really handled: options and parameters can
  // only change then, so the run re-reads them only when it has grown.
  unsigned long long eventRound() const { return eventRound_; }

  // Whether a message of this kind was shown (for the exit status).
  bool errorShown() const { return errorShown_; }
  bool syntaxShown() const { return syntaxShown_; }

 protected:
  // Set by a backend to a flag that is 0 while no event can be due: the
  // console's signal handler's (Ctrl-C), or a window's clock (PumpByClock).
  const volatile std::sig_atomic_t* wakeFlag_ = nullptr;
  // A window's events pumped every kPumpInterval by a clock of its own,
  // so that a run costs a window no more a line than the console.
  void PumpByClock() {
    ticker_ = std::make_unique<PumpTicker>(kPumpInterval);
    wakeFlag_ = ticker_->flag();
  }

  void NoteEventsHandled() { ++eventRound_; }
  // For a window's HandlePendingEvents: true when its events are due (the
  // clock's flag is raised) or `force`, with the round noted, the flag
  // lowered and beforeEvents run. Needs PumpByClock.
  bool PumpDue(bool force) {
    if (!force && *wakeFlag_ == 0) return false;
    ticker_->Lower();
    NoteEventsHandled();
    if (beforeEvents) beforeEvents();
    return true;
  }
  static constexpr std::chrono::milliseconds kPumpInterval{15};
  void NoteMessage(MessageKind kind) {
    if (kind == MessageKind::kError) errorShown_ = true;
    if (kind == MessageKind::kSyntax) syntaxShown_ = true;
  }

 private:
  unsigned long long eventRound_ = 0;
  std::unique_ptr<PumpTicker> ticker_;
  bool terminated_ = false;
  bool errorShown_ = false;
  bool syntaxShown_ = false;
};

}  // namespace quill
