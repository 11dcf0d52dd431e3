/*
 * Converts single characters between code points, Windows-1252 bytes and UTF-8. Both Windows-1252
 * directions read one table for 0x80-0x9F and treat other bytes as equal to their code points.
 * NextUtf8 is the strict decoder, and IsValidUtf8 steps through a text with it.
 */
#include "platform/ansi_text.h"

#include "platform/unicode_letters.h"

namespace quill {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 where the code page defines none.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

char32_t FromWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    const char16_t c = kHighControls[byte - 0x80];
    return c != 0 ? c : kReplacementCharacter;
  }
  return byte;
}

bool ToWindows1252(char32_t c, unsigned char* byte) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    *byte = static_cast<unsigned char>(c);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] != 0 && kHighControls[i] == c) {
      *byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

void AppendUtf8(std::string& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(EncodeUtf8(c, bytes)));
}

size_t NextUtf8(std::string_view bytes, char32_t* c) {
  if (bytes.empty()) return 0;
  const auto at = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) {
    *c = lead;
    return 1;
  }
  size_t length;
  char32_t value, least;
  // 0xC0 and 0xC1 could only start overlong forms, and leads from 0xF5 up would pass U+10FFFF, so
  // they fall through to 0 like a lone continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (at(i) & 0x3F);
  }
  // The lead byte alone does not rule out E0 80 AF, which decodes to 0x2F, below the 0x800 a
  // three-byte form needs.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return length;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    char32_t c;
    const size_t n = NextUtf8(bytes, &c);
    // A zero length would remove nothing and loop forever.
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

}  // namespace quill
