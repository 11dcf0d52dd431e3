#include <windows.h>
// After windows.h, which it needs.
#include <io.h>
#include <shellapi.h>

#include <cerrno>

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

void PrintText(std::FILE* stream, std::string_view text) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  // The console shows characters, not bytes of a code page.
  std::fflush(stream);
  const std::wstring wide = WideFromUtf8(text);
  DWORD written;
  WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

Error FlushStream(std::FILE* stream) {
  errno = 0;
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return {};
  return ErrorFromErrno(errno != 0 ? errno : EIO);
}

bool HasStandardOutput() {
  // -1: no handle; -2: no stream at all.
  const intptr_t handle = _get_osfhandle(_fileno(stdout));
  return handle != -1 && handle != -2;
}

}  // namespace quill
