// 8-bit text beside Unicode text: the Windows-1252 table both directions
// read, the UTF-8 steps the window and the parameters share, and the
// system's 8-bit text (Windows-1252 on Linux, the ANSI code page on Windows)
// that the line operations of an 8-bit file work in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character a Windows-1252 byte stands for; kReplacementCharacter for the
// five bytes the code page leaves undefined.
char32_t FromWindows1252(unsigned char byte);
// The Windows-1252 byte of `c`; false when the code page has none.
bool ToWindows1252(char32_t c, unsigned char* byte);

void AppendUtf8(std::string& out, char32_t c);

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (no surrogates, no overlong forms, nothing past U+10FFFF) and its
// character in *c; 0 when there is none (or `bytes` is empty).
size_t NextUtf8(std::string_view bytes, char32_t* c);
bool IsValidUtf8(std::string_view bytes);

// Turns UTF-8 `text` into the system's 8-bit text. False when a character
// has no place in it; then *lost is that character in UTF-8 and *out is
// left as it was. Bytes that are not UTF-8 are taken as 8-bit text already
// and kept.
bool SystemTextFromUtf8(std::string_view text, std::string* out, std::string* lost);

}  // namespace quill
