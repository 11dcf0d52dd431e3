// The window toolkit as the program sees it. The controls are plain models
// that hold their state and fire their events by the toolkit's rules: a check
// box's click event fires when its state changes (by the user or the program)
// and not when it stays; an edit box's change event fires when its text
// changes and not when the same text is set. A backend (Qt, or the console
// with no window) shows the models and feeds the user's actions into them, so
// the window logic behaves the same in a headless test as in a real window.
#pragma once

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill {

// Geometry as designed, in pixels.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  virtual ~Control() = default;
  const std::string& name() const { return name_; }

  bool visible() const { return visible_; }
  void SetVisible(bool v);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);

  Rect rect;
  // Called by the model whenever something the view shows changed.
  std::function<void()> viewChanged;

 protected:
  void Changed() {
    if (viewChanged) viewChanged();
  }

 private:
  std::string name_;
  bool visible_ = true;
  bool enabled_ = true;
};

class Label : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);

 private:
  std::string text_;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  std::string caption;
  bool checked() const { return checked_; }
  // Fires onClick when the state changes.
  void SetChecked(bool c);
  std::function<void()> onClick;

 private:
  bool checked_ = false;
};

class Edit : public Control {
 public:
  using Control::Control;
  // 0: no limit on typed characters.
  int maxLength = 0;
  const std::string& text() const { return text_; }
  // Fires onChange when the text changes.
  void SetText(const std::string& t);
  std::function<void()> onChange;

 private:
  std::string text_;
};

class Button : public Control {
 public:
  using Control::Control;
  std::string caption;
  void Click() {
    if (onClick && enabled()) onClick();
  }
  std::function<void()> onClick;
};

class Memo : public Control {
 public:
  using Control::Control;
  const std::vector<std::string>& lines() const { return lines_; }
  void Clear();
  void AddLine(const std::string& line);

 private:
  std::vector<std::string> lines_;
};

class Image : public Control {
 public:
  using Control::Control;
  std::string file;  // JPEG shown
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;
};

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
  // The outcome is not examined.
  virtual void OpenAddress(const std::string& address) = 0;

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
  void NoteMessage(MessageKind kind) {
    if (kind == MessageKind::kError) errorShown_ = true;
    if (kind == MessageKind::kSyntax) syntaxShown_ = true;
  }

 private:
  unsigned long long eventRound_ = 0;
  bool terminated_ = false;
  bool errorShown_ = false;
  bool syntaxShown_ = false;
};

}  // namespace quill
