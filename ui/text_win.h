// The crossing between the program's bytes and the window's UTF-16 text on
// Windows. File names, messages and typed texts travel as UTF-8; the code
// boxes and an 8-bit text given on the command line are in the system's ANSI
// code page, as the console program reads 8-bit text.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/unicode_win.h"

namespace quill {

inline std::wstring WideFromCodePage(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), n);
  return wide;
}

// 8-bit texts: the ANSI code page.
inline std::wstring WideFromAnsi(std::string_view bytes) { return WideFromCodePage(CP_ACP, bytes); }

// False when a character has no place in the ANSI code page: a look-alike
// put in its place would change what the option does.
inline bool AnsiFromWide(std::wstring_view wide, std::string* out) {
  out->clear();
  if (wide.empty()) return true;
  BOOL lost = FALSE;
  const int size = static_cast<int>(wide.size());
  // A code page of UTF-8 takes neither flag nor the lost-character answer.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* lostAnswer = utf8 ? nullptr : &lost;
  const int n =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, lostAnswer);
  if (n <= 0 || lost) return false;
  out->resize(static_cast<size_t>(n));
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, out->data(), n, nullptr, nullptr);
  return true;
}

// Labels and messages, which may hold a file name (UTF-8) or a parameter
// (ANSI): UTF-8 when the bytes are UTF-8, else the ANSI code page.
inline std::wstring WideFromText(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0) > 0)
    return WideFromUtf8(bytes);
  return WideFromAnsi(bytes);
}

// The text of a window (a control's caption or contents).
inline std::wstring WindowText(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), n + 1)));
  return text;
}

}  // namespace quill
