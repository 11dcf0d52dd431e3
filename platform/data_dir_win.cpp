#include <windows.h>

#include <string>

#include "platform/data_dir.h"
#include "platform/unicode_win.h"

namespace quill {

std::string ProgramPath() {
  // A path longer than the buffer is cut to its size.
  return Utf8FromWide(GrownUntilItFits(
      [](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }));
}

}  // namespace quill
