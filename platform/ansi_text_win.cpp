#include <windows.h>

#include "platform/ansi_text.h"
#include "platform/unicode_win.h"

namespace quill {

namespace {

// The ANSI bytes of `wide`; false when a character has no place in the code
// page: a look-alike put in its place would change what the option does.
bool AnsiFromWide(std::wstring_view wide, std::string* out) {
  out->clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL substituted = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                    nullptr, &substituted);
  if (n <= 0 || substituted) return false;
  out->resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out->data(), n, nullptr,
                      &substituted);
  return !substituted;
}

}  // namespace

bool SystemTextFromUtf8(std::string_view text, std::string* out, std::string* lost) {
  // A system whose ANSI code page is UTF-8 takes the text as it is.
  if (GetACP() == CP_UTF8 || !IsValidUtf8(text)) {
    out->assign(text);
    return true;
  }
  std::string bytes;
  if (AnsiFromWide(WideFromUtf8(text), &bytes)) {
    *out = std::move(bytes);
    return true;
  }
  // Name the first character that does not fit.
  for (std::string_view rest = text; !rest.empty();) {
    char32_t c;
    const size_t n = NextUtf8(rest, &c);
    std::string one;
    if (!AnsiFromWide(WideFromUtf8(rest.substr(0, n)), &one)) {
      lost->assign(rest.substr(0, n));
      return false;
    }
    rest.remove_prefix(n);
  }
  lost->clear();
  return false;
}

}  // namespace quill
