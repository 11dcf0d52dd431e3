// Names between the program and Windows: the program keeps file names in
// UTF-8 strings, Windows takes and gives them as UTF-16. Only the *_win.cpp
// files include this (it includes <windows.h>).
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace quill {

inline std::wstring WideFromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

inline std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                      nullptr, nullptr);
  return text;
}

// A text that a system call writes into a buffer of the caller's: `fill`
// takes the buffer and its size and returns the length written (0 for an
// error), or the size or more when the buffer was too small. "" on error.
template <typename Fill>
std::wstring GrownUntilItFits(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = fill(text.data(), static_cast<DWORD>(text.size()));
    if (n == 0) return {};
    if (n < text.size()) {
      text.resize(n);
      return text;
    }
    text.resize(std::max<size_t>(n, text.size() * 2));
  }
}

}  // namespace quill
