// The toolkit as the program sees it: the event pump, message boxes,
// questions, file dialogs and the system's opener, with a console backend
// here and a window's on each system (ui/toolkit_qt, ui/toolkit_win). The
// window's controls are models of the window (ui/controls.h).
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace quill {

struct FileDialogSetup {
  std::string title;
  std::string defaultExtension;  // ".TXT"
  std::string filter;            // "*.TXT"
  // A save dialog: the name may be new, and the program itself asks before
  // replacing an existing file (ConfirmDefaultNo).
  bool save = false;
};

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

  // Lets the window handle its pending events. Called once per line of a run,
  // so it must cost almost nothing when nothing is due. `force` handles them
  // now whatever the time since the last call. Whenever events are really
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

  // The backend's wake flag, or null when its events are pumped every line.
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
  // Opens a web address or file with the system's handler, without a shell.
  // False when it could not be handed over: a local file that is not there,
  // no handler, a handler that failed at once (a browser that refuses to run
  // as root), or no desktop at all.
  virtual bool OpenAddress(const std::string& address) = 0;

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
  // Set by a backend whose only events are raised by a signal handler (the
  // console's Ctrl-C) to the handler's flag, which is 0 while none is due.
  const volatile std::sig_atomic_t* wakeFlag_ = nullptr;

  void NoteEventsHandled() { ++eventRound_; }
  // For a window's HandlePendingEvents, which is called once per line: true
  // when its events are due, at most every kPumpInterval unless `force`,
  // with the round noted and beforeEvents run. Reading the clock costs more
  // than a simple line (tens of nanoseconds on a virtual machine), so it is
  // read only every kCallsPerClockRead calls.
  bool PumpDue(bool force) {
    if (!force && ++callsSinceClockRead_ < kCallsPerClockRead) return false;
    callsSinceClockRead_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastPump_ < kPumpInterval) return false;
    lastPump_ = now;
    NoteEventsHandled();
    if (beforeEvents) beforeEvents();
    return true;
  }
  static constexpr std::chrono::milliseconds kPumpInterval{15};
  static constexpr int kCallsPerClockRead = 64;
  void NoteMessage(MessageKind kind) {
    if (kind == MessageKind::kError) errorShown_ = true;
    if (kind == MessageKind::kSyntax) syntaxShown_ = true;
  }

 private:
  unsigned long long eventRound_ = 0;
  std::chrono::steady_clock::time_point lastPump_{};
  int callsSinceClockRead_ = 0;
  bool terminated_ = false;
  bool errorShown_ = false;
  bool syntaxShown_ = false;
};

}  // namespace quill
