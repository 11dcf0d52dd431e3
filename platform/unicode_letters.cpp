#include "platform/unicode_letters.h"

#include <algorithm>
#include <iterator>

namespace quill {

namespace {

struct CodeRange {
  char32_t first, last;
};

// The letters above U+007F, in order, generated at build time from the
// Unicode Character Database (cmake/make_unicode_letters.cmake).
constexpr CodeRange kLetterRanges[] = {
#include "platform/unicode_letters.inc"
};

static_assert(std::size(kLetterRanges) > 100);

// The sequence length a lead byte announces, and the range its second byte
// must lie in so that the sequence is neither overlong nor past U+10FFFF;
// length 0 for a byte that leads no sequence.
struct Lead {
  int length;
  unsigned char low, high;
};

constexpr Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

int DecodeUtf8(const char* p, const char* end, char32_t& code) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  const Lead lead = LeadOf(b0);
  if (lead.length == 0 || end - p < lead.length) {
    code = kNotACodePoint;
    return 1;
  }
  char32_t value = b0 & (0x7F >> lead.length);
  unsigned char low = lead.low;
  unsigned char high = lead.high;
  for (int i = 1; i < lead.length; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < low || b > high) {
      code = kNotACodePoint;
      return 1;
    }
    value = (value << 6) | (b & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  code = value;
  return lead.length;
}

int EncodeUtf8(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

size_t Utf8CutPoint(const char* text, size_t cut, unsigned char next) {
  if (!IsContinuation(next)) return cut;
  for (size_t k = 1; k <= 3 && k <= cut; ++k) {
    const auto b = static_cast<unsigned char>(text[cut - k]);
    if (IsContinuation(b)) continue;
    const Lead lead = LeadOf(b);
    // A sequence that ended before the cut, or none at all: `next` is a
    // stray byte, a character of its own.
    if (static_cast<size_t>(lead.length) <= k) return cut;
    const auto second = k >= 2 ? static_cast<unsigned char>(text[cut - k + 1]) : next;
    if (second < lead.low || second > lead.high) return cut;
    return cut - k;
  }
  return cut;
}

bool IsUnicodeLetter(char32_t code) {
  if (code < 0x80) return (code | 0x20) >= 'a' && (code | 0x20) <= 'z';
  // The first range that does not end below `code`.
  const CodeRange* range =
      std::lower_bound(std::begin(kLetterRanges), std::end(kLetterRanges), code,
                       [](const CodeRange& r, char32_t c) { return r.last < c; });
  return range != std::end(kLetterRanges) && range->first <= code;
}

}  // namespace quill
