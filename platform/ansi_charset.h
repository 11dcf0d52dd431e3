// The character set that 8-bit text is taken to be in, by the name an HTML
// page declares it with.
#pragma once

namespace quill {

// "windows-1252" on Linux; on Windows the system's ANSI code page
// ("windows-1250", "Shift_JIS"...).
const char* AnsiCharsetName();

}  // namespace quill
