#include "platform/ansi_charset.h"

namespace quill {

// 8-bit text is Windows text wherever the program runs.
const char* AnsiCharsetName() { return "windows-1252"; }

}  // namespace quill
