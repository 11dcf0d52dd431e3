// The toolkit on Qt 6 Widgets: the event pump throttled by a clock, modal
// message boxes, the file-open dialog and the system's URL opener.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace quill {

class ToolkitQt : public Toolkit {
 public:
  ToolkitQt() { PumpByClock(); }
  // Message boxes and dialogs are centred on `parent` once it is set.
  void SetParent(QWidget* parent) { parent_ = parent; }

  // Pumps Qt's events when the clock says they are due, or now with `force`; calls
  // beforeEvents first.
  void HandlePendingEvents(bool force = false) override;
  void ShowMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool ConfirmDefaultNo(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override;
  std::vector<std::string> ChooseFiles(const FileDialogSetup& setup) override;
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  // False too when xdg-open ends at once with a failure.
  bool OpenAddress(const std::string& address) override;
  // In the user's settings (QSettings, organisation and application
  // "quillsed": ~/.config/quillsed/quillsed.conf), under "recentFiles".
  std::vector<std::string> LoadRecentFiles() override;
  void StoreRecentFiles(const std::vector<std::string>& names) override;
  // How long OpenAddress waits for xdg-open's answer.
  static constexpr int kOpenerWaitMs = 3000;
  // Also ends Qt's event loop if it runs; app.exec() must not be entered
  // when terminated() is already true.
  void Terminate() override;

  // How the boxes above are set up before they are shown (tests look at them
  // without showing them: a modal box blocks for ever offscreen). A file
  // dialog starts from `lastName`, the name last chosen in a dialog of the
  // same title (after "No" to replacing a file, the user goes on from what
  // was typed), and fits in `available`, the screen's free area.
  static void SetUpFileDialog(QFileDialog& dialog, const FileDialogSetup& setup,
                              const QString& lastName = {}, const QRect& available = {});
  static void SetUpQuestion(QMessageBox& box, bool defaultYes);

 private:
  // The file dialog for `setup`, which takes one file or `several`; the
  // names chosen, none when cancelled.
  QStringList RunFileDialog(const FileDialogSetup& setup, bool several);

  QWidget* parent_ = nullptr;
  std::map<std::string, QString> lastChosen_;  // by dialog title
};

}  // namespace quill
