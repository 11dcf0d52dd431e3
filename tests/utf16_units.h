// UTF-16 code units as the bytes a file holds them in, for tests that write
// UTF-16 input by hand (surrogates, odd units) rather than through the encoder.
#pragma once

#include <string>
#include <string_view>

namespace quill::testing {

inline std::string Le(std::u16string_view units) {
  std::string s;
  for (char16_t u : units) {
    s += static_cast<char>(u & 0xFF);
    s += static_cast<char>(u >> 8);
  }
  return s;
}

inline std::string Be(std::u16string_view units) {
  std::string s;
  for (char16_t u : units) {
    s += static_cast<char>(u >> 8);
    s += static_cast<char>(u & 0xFF);
  }
  return s;
}

}  // namespace quill::testing
