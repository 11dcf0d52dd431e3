#include <windows.h>
// After windows.h, which it needs.
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>

#include "platform/data_dir.h"
#include "platform/program_args.h"
#include "platform/unicode_win.h"

namespace quill {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int k = 0; wide != nullptr && k < count; ++k) args.push_back(Utf8FromWide(wide[k]));
  LocalFree(wide);
  if (args.empty()) args.emplace_back();
  if (std::string path = ProgramPath(); !path.empty()) args[0] = std::move(path);
  return args;
}

bool CommandLineIsUnicode() { return true; }

namespace {

bool HasHandle(std::FILE* stream) {
  // -1: no handle; -2: no stream at all.
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  return handle != -1 && handle != -2;
}

bool IsWindowProgram() {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(dos) + dos->e_lfanew);
  return nt->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI;
}

// What a window program without a console would print, shown as it ends.
std::string boxText;
bool boxHasErrors = false;

void ShowBox() {
  MessageBoxW(nullptr, WideFromUtf8(boxText).c_str(), L"QUILLSED",
              MB_OK | (boxHasErrors ? MB_ICONERROR : MB_ICONINFORMATION));
}

// A window program has no standard streams of its own. Started from a
// console (cmd, start /wait), it prints there, as console tools do; started
// from Explorer or a shortcut, its text goes to a message box as it ends.
// INVALID_HANDLE_VALUE: the stream itself; nullptr: the box; else the
// parent's console.
HANDLE WhereToPrint(std::FILE* stream) {
  if (HasHandle(stream)) return INVALID_HANDLE_VALUE;
  static const HANDLE where = [] {
    if (!IsWindowProgram()) return INVALID_HANDLE_VALUE;
    // Access denied: it has a console already (Wine gives a window
    // program its parent's).
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
      const HANDLE console =
          CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
      if (console != INVALID_HANDLE_VALUE) return console;
    }
    std::atexit(ShowBox);
    return HANDLE{nullptr};
  }();
  return where;
}

}  // namespace

void PrintText(std::FILE* stream, std::string_view text) {
  HANDLE console = WhereToPrint(stream);
  if (console == nullptr) {
    boxText += text;
    if (stream == stderr) boxHasErrors = true;
    return;
  }
  if (console == INVALID_HANDLE_VALUE) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
      std::fwrite(text.data(), 1, text.size(), stream);
      return;
    }
    std::fflush(stream);
    console = handle;
  }
  // The console shows characters, not bytes of a code page.
  const std::wstring wide = WideFromUtf8(text);
  DWORD written;
  WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

Error FlushStream(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return {};
  return ErrorFromErrno(errno != 0 ? errno : EIO);
}

bool HasStandardOutput() { return HasHandle(stdout); }

}  // namespace quill
