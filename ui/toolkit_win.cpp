/*
 * Carries out the toolkit's work with Win32 calls: it pumps messages, shows modal boxes and file
 * dialogs, hands addresses to the shell and keeps the recent files in a text file. Both the
 * throttled pump and the main loop pass their messages through Dispatch, and both stop once
 * terminated() is true. Text arrives as bytes and is widened just before a system call, and chosen
 * names go back as UTF-8. The file dialogs share lastChosen_, keyed by title, so that a dialog
 * opened again offers the name chosen before.
 */
#include "ui/toolkit_win.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <vector>

#include "ui/recent_files.h"
#include "ui/text_win.h"

namespace quill {

namespace {

constexpr wchar_t kTitle[] = L"QUILLSED";

}  // namespace

void ToolkitWin::HandlePendingEvents(bool force) {
  if (!PumpDue(force)) return;
  MSG msg;
  // terminated() is asked before each message, since the one just dispatched may have ended the
  // program; the rest then stay in the queue.
  while (!terminated() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the loop that owns the thread sees it next.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on would fetch the WM_QUIT just posted again and never finish.
      break;
    }
    Dispatch(msg);
  }
}

// Offers a message to preTranslate first, then to the dialog keys, and only then to the window
// itself; whoever takes it ends its way. A thread message has no window, so it skips the dialog
// step.
void ToolkitWin::Dispatch(MSG& msg) {
  if (preTranslate && preTranslate(msg)) return;
  // Tab, the Alt keys, Enter and Escape as in a dialog, in whichever of our
  // windows the message is.
  if (HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
      root != nullptr && IsDialogMessageW(root, &msg))
    return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

// GetMessageW gives 0 for WM_QUIT and -1 for an error, so the test for more than 0 ends the loop
// on both.
void ToolkitWin::RunMessageLoop() {
  MSG msg;
  while (!terminated() && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void ToolkitWin::Terminate() {
  Toolkit::Terminate();
  // The loop may be asleep in GetMessageW and would not see terminated() until something arrives;
  // the empty message wakes it. It goes to the calling thread's queue, so this must run on the
  // thread that owns the loop.
  PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

// Blocks until the box is answered. MessageBoxW returns 0 when it fails, which both Confirm
// methods take as no.
int ToolkitWin::Box(const std::string& text, UINT style) {
  return MessageBoxW(owner_, WideFromText(text).c_str(), kTitle, style | MB_SETFOREGROUND);
}

void ToolkitWin::ShowMessage(MessageKind kind, const std::string& text) {
  NoteMessage(kind);
  const UINT icon = kind == MessageKind::kError     ? MB_ICONERROR
                    : kind == MessageKind::kWarning ? MB_ICONWARNING
                                                    : MB_ICONINFORMATION;
  Box(text, MB_OK | icon);
}

bool ToolkitWin::Confirm(const std::string& text) {
  return Box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool ToolkitWin::ConfirmDefaultNo(const std::string& text) {
  // The second button is No, so Enter pressed without thought declines.
  return Box(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Builds the pairs of label and pattern that the dialog expects, each part ended by a NUL. For
// "*.txt" they are "*.txt", "*.txt", "All files (*.*)", "*.*"; the NUL that c_str() adds after the
// last one closes the list. The NULs are appended as single characters because a literal would be
// cut at its first one.
std::wstring ToolkitWin::FilterOf(const FileDialogSetup& setup) {
  const std::wstring filter = WideFromText(setup.filter);
  std::wstring all = filter;
  all += L'\0';
  all += filter;
  all += L'\0';
  all += L"All files (*.*)";
  all += L'\0';
  all += L"*.*";
  all += L'\0';
  return all;
}

// Leaves the dialog's answer in `name` and returns false when the user cancels or the dialog
// fails. The strings that `ofn` points into are locals, so they outlive the call.
bool ToolkitWin::RunFileDialog(const FileDialogSetup& setup, DWORD flags,
                               std::vector<wchar_t>* name) {
  const std::wstring filter = FilterOf(setup);
  const std::wstring title = WideFromText(setup.title);
  std::wstring extension = WideFromText(setup.defaultExtension);
  // The dialog puts in the dot itself: ".txt" is passed as "txt".
  if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
  // After "No" to replacing a file the user goes on from what was typed.
  const std::wstring& last = lastChosen_[setup.title];
  const std::wstring offered = WideFromUtf8(OfferedFileName(Utf8FromWide(last), setup.proposed));
  // The buffer takes the offered name in and the chosen names out, so it is far larger than one
  // path, with room for a multiple selection. The copy stops one short of the end to keep a
  // closing NUL.
  name->assign(32768, L'\0');
  offered.copy(name->data(), std::min(offered.size(), name->size() - 1));

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = name->data();
  ofn.nMaxFile = static_cast<DWORD>(name->size());
  ofn.lpstrTitle = title.c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // The program asks before replacing a file itself, so that the question is
  // the same in every backend; a name that is not there yet is accepted.
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | flags;
  return setup.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
}

std::optional<std::string> ToolkitWin::ChooseFile(const FileDialogSetup& setup) {
  std::vector<wchar_t> name;
  if (!RunFileDialog(setup, 0, &name)) return std::nullopt;
  lastChosen_[setup.title] = name.data();
  return Utf8FromWide(name.data());
}

// Splits the NUL-separated answer, which an empty part ends. One chosen file comes as a single
// whole path and is returned as it is. Several come as the folder and then bare names: "C:\d",
// "a.txt", "b.txt" gives "C:\d\a.txt" and "C:\d\b.txt". A root such as "C:\" already ends in a
// backslash and gets no second one.
std::vector<std::wstring> ToolkitWin::NamesOfMultiSelect(const wchar_t* buffer) {
  std::vector<std::wstring> parts;
  for (const wchar_t* p = buffer; *p != L'\0'; p += parts.back().size() + 1) parts.emplace_back(p);
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> names;
  for (size_t i = 1; i < parts.size(); ++i) names.push_back(folder + parts[i]);
  return names;
}

std::vector<std::string> ToolkitWin::ChooseFiles(const FileDialogSetup& setup) {
  std::vector<wchar_t> buffer;
  if (!RunFileDialog(setup, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, &buffer)) return {};
  std::vector<std::string> names;
  for (const std::wstring& name : NamesOfMultiSelect(buffer.data()))
    names.push_back(Utf8FromWide(name));
  if (!names.empty()) lastChosen_[setup.title] = WideFromUtf8(names.front());
  return names;
}

std::optional<std::string> ToolkitWin::ChooseFolder(const std::string& title,
                                                    const std::string& start) {
  // Success includes S_FALSE, for a thread already set up, and needs its own CoUninitialize. A
  // thread in another mode gives a failure, which must not be balanced; the dialog is tried all
  // the same.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::string> chosen;
  IFileOpenDialog* dialog = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_PPV_ARGS(&dialog)))) {
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
    dialog->SetTitle(WideFromText(title).c_str());
    IShellItem* folder = nullptr;
    // A start folder that is empty or cannot be found is passed over, and the dialog opens where
    // the system chooses.
    if (!start.empty() && SUCCEEDED(SHCreateItemFromParsingName(WideFromUtf8(start).c_str(),
                                                                nullptr, IID_PPV_ARGS(&folder)))) {
      dialog->SetFolder(folder);
      folder->Release();
    }
    IShellItem* result = nullptr;
    // Show also fails when the user cancels, so `chosen` stays empty.
    if (SUCCEEDED(dialog->Show(owner_)) && SUCCEEDED(dialog->GetResult(&result))) {
      PWSTR path = nullptr;
      if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) chosen = Utf8FromWide(path);
      CoTaskMemFree(path);
      result->Release();
    }
    // Released before CoUninitialize, which may unload the code behind it.
    dialog->Release();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

bool ToolkitWin::OpenAddress(const std::string& address) {
  const std::wstring wide = WideFromText(address);
  // A local file that is not there is not handed over.
  const bool web = address.find("://") != std::string::npos;
  if (!web && GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner_, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW returns a number, not a real handle; values up to 32 are errors.
  return result > 32;
}

// Looked up once and then remembered. After a failure the result is empty, callers do without the
// file, and the next call tries again.
std::wstring ToolkitWin::SettingsFolder() {
  if (!settingsFolder_.empty()) return settingsFolder_;
  PWSTR appData = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData)))
    settingsFolder_ = std::wstring(appData) + L"\\quillsed";
  CoTaskMemFree(appData);
  return settingsFolder_;
}

std::vector<std::string> ToolkitWin::LoadRecentFiles() {
  const std::wstring folder = SettingsFolder();
  if (folder.empty()) return {};
  const std::wstring name = folder + L"\\recent.txt";
  // Others may read or rename the file meanwhile, but not open it for writing. A file that is not
  // there yet reads as an empty list.
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  // Eight names; more than this is no list of ours.
  std::string text(64 * 1024, '\0');
  DWORD got = 0;
  const BOOL read = ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(file);
  if (!read) return {};
  text.resize(got);
  // Saved again by Notepad, it may begin with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return RecentFilesFromText(text);
}

// Writes a second file and then renames it over the old one, so that a failure halfway leaves the
// previous list in place. Failures are silent: the list is simply not kept.
void ToolkitWin::StoreRecentFiles(const std::vector<std::string>& names) {
  const std::wstring folder = SettingsFolder();
  if (folder.empty()) return;
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring name = folder + L"\\recent.txt";
  const std::wstring temp = name + L".new";
  // Shared with nobody: if another window is writing at this moment, the open fails and this store
  // is skipped.
  HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = RecentFilesText(names);
  DWORD written = 0;
  // The data must be complete and flushed to disk before the rename, or a short file could replace
  // a good one. An empty list passes too, with 0 bytes written.
  const bool whole =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size() && FlushFileBuffers(file);
  CloseHandle(file);
  if (!whole ||
      !MoveFileExW(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    DeleteFileW(temp.c_str());
}

}  // namespace quill
