// The toolkit on Qt 6 Widgets: the event pump throttled by a clock, modal
// message boxes, the file-open dialog and the system's URL opener.
#pragma once

#include <chrono>

#include "platform/toolkit.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace quill {

class ToolkitQt : public Toolkit {
 public:
  // Message boxes and dialogs are centred on `parent` once it is set.
  void SetParent(QWidget* parent) { parent_ = parent; }

  // Pumps Qt's events at most every kPumpInterval unless `force`; calls
  // beforeEvents first.
  void HandlePendingEvents(bool force = false) override;
  void ShowMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool ConfirmDefaultNo(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override;
  void OpenAddress(const std::string& address) override;
  // Also ends Qt's event loop if it runs; app.exec() must not be entered
  // when terminated() is already true.
  void Terminate() override;

  // How the boxes above are set up before they are shown (tests look at them
  // without showing them: a modal box blocks for ever offscreen).
  static void SetUpFileDialog(QFileDialog& dialog, const FileDialogSetup& setup);
  static void SetUpQuestion(QMessageBox& box, bool defaultYes);

  static constexpr std::chrono::milliseconds kPumpInterval{15};
  static constexpr int kCallsPerClockRead = 64;

 private:
  QWidget* parent_ = nullptr;
  std::chrono::steady_clock::time_point lastPump_{};
  int callsSinceClockRead_ = 0;
};

}  // namespace quill
