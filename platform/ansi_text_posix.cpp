#include "platform/ansi_text.h"

namespace quill {

// Linux has no code page of its own for 8-bit text: the program's 8-bit
// files are Windows text, and the preview shows them as Windows-1252.
bool SystemTextFromUtf8(std::string_view text, std::string* out, std::string* lost) {
  if (!IsValidUtf8(text)) {
    out->assign(text);
    return true;
  }
  std::string bytes;
  bytes.reserve(text.size());
  while (!text.empty()) {
    char32_t c;
    const size_t n = NextUtf8(text, &c);
    unsigned char byte;
    if (!ToWindows1252(c, &byte)) {
      lost->assign(text.substr(0, n));
      return false;
    }
    bytes += static_cast<char>(byte);
    text.remove_prefix(n);
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace quill
