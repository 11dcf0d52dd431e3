// What the program shows of its state: in the window, or nowhere in a test and
// in the console. It speaks of what is shown, not of where: only the window
// knows its labels and boxes.
#pragma once

#include <string>
#include <vector>

namespace quill {

enum class FileRole { kInput, kOutput, kSecondOutput };

class StateDisplay {
 public:
  virtual ~StateDisplay() = default;
  // Brings the counts up to date from RunCounters; only called at event
  // pumps and at the run's start and end.
  virtual void ShowCounters() = 0;
  // Sets the window title and makes the window visible.
  virtual void ShowWindow(const std::string& title) = 0;
  // The name of the file in `role`, or "" for none.
  virtual void ShowFileName(FileRole role, const std::string& name) = 0;
  // The command line as the program was started, or "".
  virtual void ShowCommandLine(const std::string& text) = 0;
  // The help panel: empty it, fill it with the lines and show it; or hide it.
  virtual void ShowMemo(const std::vector<std::string>& lines) = 0;
  virtual void HideMemo() = 0;
  // Bring every option check box in line with its flag and every parameter
  // box with its parameter's text form.
  virtual void ShowOptions() = 0;
  // Whether the settings file was read.
  virtual void ShowIniRead(bool read) = 0;
  // The run is starting (true) or has ended (false).
  virtual void RunStateChanged(bool running) = 0;
  // Several inputs chosen at start: true when the display takes them as a
  // set, written by its own "Do work"; false where there are no sets.
  virtual bool TakeInputSet(const std::vector<std::string>& names) {
    (void)names;
    return false;
  }
};

// Shows nothing: the console, which has no window.
class NoDisplay : public StateDisplay {
 public:
  void ShowCounters() override {}
  void ShowWindow(const std::string&) override {}
  void ShowFileName(FileRole, const std::string&) override {}
  void ShowCommandLine(const std::string&) override {}
  void ShowMemo(const std::vector<std::string>&) override {}
  void HideMemo() override {}
  void ShowOptions() override {}
  void ShowIniRead(bool) override {}
  void RunStateChanged(bool) override {}
};

}  // namespace quill
