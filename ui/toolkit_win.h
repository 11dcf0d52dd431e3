// The toolkit on the Windows API: the event pump throttled by a clock, the
// system's message boxes, open and save dialogs and its opener.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace quill {

class ToolkitWin : public Toolkit {
 public:
  ToolkitWin() { PumpByClock(); }
  // Message boxes and dialogs are owned by `owner` once it is set.
  void SetOwner(HWND owner) { owner_ = owner; }

  // Pumps the thread's messages at most every kPumpInterval unless `force`;
  // calls beforeEvents first.
  void HandlePendingEvents(bool force = false) override;
  void ShowMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool ConfirmDefaultNo(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override;
  // The open dialog with several files to choose (Ctrl or Shift and click).
  std::vector<std::string> ChooseFiles(const FileDialogSetup& setup) override;
  // The system's folder dialog (the file dialog that picks folders).
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override;
  bool OpenAddress(const std::string& address) override;
  // A UTF-8 text file, a name a line: recent.txt in the settings folder,
  // written whole beside it and then put in its place, so that it is never
  // half written. A list that cannot be stored is left as it was: it is
  // not worth a message.
  std::vector<std::string> LoadRecentFiles() override;
  void StoreRecentFiles(const std::vector<std::string>& names) override;
  // The folder of the user's settings: "quillsed" in the roaming
  // application-data folder unless set (tests set a scratch folder).
  void SetSettingsFolder(const std::wstring& folder) { settingsFolder_ = folder; }
  std::wstring SettingsFolder();
  // Also wakes the message loop, which ends as soon as it sees it.
  void Terminate() override;

  // Runs the message loop until Terminate.
  void RunMessageLoop();

  // Seen first by every message of the thread, before the dialog keys (Tab,
  // Alt keys, Enter, Escape) of its window; true when it took the message.
  std::function<bool(MSG&)> preTranslate;

  // The filter text of a file dialog: the design's filter first, as the
  // default, then every file (exports such as .csv).
  static std::wstring FilterOf(const FileDialogSetup& setup);
  // The names an open dialog that allows several gives in its buffer: one
  // whole name, or the folder and then each file name, each ended by a
  // zero, the list by a second one.
  static std::vector<std::wstring> NamesOfMultiSelect(const wchar_t* buffer);

 private:
  void Dispatch(MSG& msg);
  // Runs the open or save dialog; false when cancelled.
  bool RunFileDialog(const FileDialogSetup& setup, DWORD flags, std::vector<wchar_t>* name);
  int Box(const std::string& text, UINT style);

  HWND owner_ = nullptr;
  std::wstring settingsFolder_;
  std::map<std::string, std::wstring> lastChosen_;  // by dialog title
};

}  // namespace quill
