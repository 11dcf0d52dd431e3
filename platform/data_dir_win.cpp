#include <windows.h>

#include <string>

#include "platform/data_dir.h"
#include "platform/unicode_win.h"

namespace quill {

std::string ProgramPath() {
  // A path longer than MAX_PATH is cut and flagged by
  // ERROR_INSUFFICIENT_BUFFER; grow until it fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return Utf8FromWide(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace quill
