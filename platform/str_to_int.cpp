/*
 * Parses in one pass from left to right: spaces, sign, prefix, then digits to the end, giving up
 * at the first character out of place.
 */
#include "platform/str_to_int.h"

#include <cstdint>

namespace quill {

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> StrToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Catches empty text and a lone sign or prefix, which would otherwise skip the loop and give 0.
  if (i == text.size()) return std::nullopt;

  // Accumulate the magnitude in 64 bits; stop as soon as it cannot fit, so a
  // long digit run never overflows.
  const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
  const int base = hex ? 16 : 10;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], hex);
    if (d < 0) return std::nullopt;
    // value is at most 2^31 here, so times 16 plus 15 stays far inside 64 bits.
    value = value * base + d;
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace quill
