// Character and field conversions on the current line. All of them work in
// place on s.line; only "/CI" can make the line longer.
#include "engine/character_conversions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/line_scans.h"
#include "platform/unicode_letters.h"

namespace quill {

namespace {

constexpr char kTab = '\t';

// Code page 437 bytes 0x80-0xFF as Windows-1252 bytes: letters and signs the
// two pages share map to the same character, the rest to look-alikes; box
// drawing becomes "|", em dash or "+", shades and blocks "_".
constexpr unsigned char kDosHighHalf[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x50, 0x66,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0x61, 0xB0, 0xBF, 0xAD, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x5F, 0x5F, 0x5F, 0x7C, 0x7C, 0x7C, 0x7C, 0x2B, 0x2B, 0x7C, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B,
    0x2B, 0x97, 0x97, 0x7C, 0x97, 0x2B, 0x7C, 0x7C, 0x2B, 0x2B, 0x97, 0x97, 0x7C, 0x97, 0x2B, 0x97,
    0x97, 0x97, 0x97, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F,
    0x61, 0xDF, 0x47, 0x70, 0x53, 0x73, 0xB5, 0x74, 0x46, 0x54, 0x4F, 0x64, 0x69, 0x66, 0x45, 0x5F,
    0x3D, 0xB1, 0x3E, 0x3C, 0x7C, 0x7C, 0xF7, 0x7E, 0xB0, 0xBA, 0xB7, 0x5F, 0x6E, 0xB2, 0xA4, 0xA0,
};

// "/CC" on a Unicode line where either code is above 127: the character
// U+from becomes U+to, whose UTF-8 forms may differ in length. The line is
// built anew; what passes kMaxLine is cut between characters. Every match in
// the line counts, as on 8-bit text, also one past a cut or a zero that
// ends the line. Out of line: its buffer would cost every call a stack probe.
[[gnu::noinline]] void ConvertCodePoint(LineState& s, char32_t from, char32_t to) {
  char fromBytes[4];
  char toBytes[4];
  const std::string_view find(fromBytes, size_t(EncodeUtf8(from, fromBytes)));
  const std::string_view replace(toBytes, to == 0 ? 0 : size_t(EncodeUtf8(to, toBytes)));
  LineBuffer& line = s.line;
  const std::string_view text(line.text, size_t(line.length));
  size_t at = text.find(find);
  if (at == std::string_view::npos) return;

  char out[kMaxLine + 1];
  size_t w = 0;
  bool full = false;   // the line was cut: nothing more is written
  bool ended = false;  // a zero replaced a match: the line ends there
  size_t i = 0;
  for (;;) {
    const size_t end = at == std::string_view::npos ? text.size() : at;
    if (!full && !ended) {
      const size_t room = size_t(kMaxLine) - w;
      if (end - i <= room) {
        std::memcpy(out + w, text.data() + i, end - i);
        w += end - i;
      } else {
        std::memcpy(out + w, text.data() + i, room);
        w = Utf8CutPoint(out, size_t(kMaxLine), static_cast<unsigned char>(text[i + room]));
        full = true;
      }
    }
    if (at == std::string_view::npos) break;
    ++s.counters.ConvertCodeCount;
    if (to == 0) {
      ended = true;
    } else if (!full && !ended) {
      if (w + replace.size() <= size_t(kMaxLine)) {
        std::memcpy(out + w, replace.data(), replace.size());
        w += replace.size();
      } else {
        full = true;
      }
    }
    i = at + find.size();
    at = text.find(find, i);
  }
  std::memcpy(line.text, out, w);
  line.text[w] = '\0';
  line.length = int32_t(w);
  if (full) line.cut = true;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool AllUpper(const char* begin, const char* end) { return std::all_of(begin, end, IsUpper); }

// Position of the first tab in the line, or -1.
int32_t FirstTab(const LineBuffer& line) {
  const void* tab = std::memchr(line.text, kTab, line.length);
  return tab == nullptr ? -1 : int32_t(static_cast<const char*>(tab) - line.text);
}

}  // namespace

extern constexpr ByteTable kDosToAnsiTable = [] {
  ByteTable table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < 128; ++i) table[0x80 + i] = kDosHighHalf[i];
  return table;
}();

extern constexpr const unsigned char* kDosToAnsiBytes = kDosToAnsiTable.data();

void ApplyDosToAnsi(LineState& s) {
  TranslateHighIn<Bytes64>(s.line.text, static_cast<size_t>(s.line.length), kDosToAnsiBytes);
  ++s.counters.DosToAnsiCount;
}

void ApplyEqualsToTab(LineState& s) {
  void* equals = std::memchr(s.line.text, '=', s.line.length);
  if (equals == nullptr) return;
  *static_cast<char*>(equals) = kTab;
  ++s.counters.EqualsToTabCount;
}

void ApplyInsertLastItem(LineState& s) {
  LineBuffer& line = s.line;
  const int32_t tab = FirstTab(line);
  if (tab < 0) return;
  std::string& item = s.LastItem;
  if (tab > 0) {
    item.assign(line.text, tab);  // reuses the string's capacity
    return;
  }
  if (item.empty()) return;

  // The item goes in front; whatever would pass kMaxLine is dropped.
  const int64_t wanted = int64_t(line.length) + int64_t(item.size());
  const int32_t itemKept = int32_t(std::min<size_t>(item.size(), kMaxLine));
  const int32_t lineKept = std::min(line.length, kMaxLine - itemKept);
  const auto firstDropped = static_cast<unsigned char>(line.text[lineKept]);
  std::memmove(line.text + itemKept, line.text, lineKept);
  std::memcpy(line.text, item.data(), itemKept);
  line.length = itemKept + lineKept;
  // Unicode text is cut between characters, never inside one.
  if (wanted > kMaxLine && s.unicode) {
    line.length = int32_t(Utf8CutPoint(line.text, size_t(line.length), firstDropped));
  }
  line.text[line.length] = '\0';
  if (wanted > kMaxLine) line.cut = true;
  ++s.counters.InsertLastItemCount;
}

void ApplyTermFirst(LineState& s) {
  LineBuffer& line = s.line;
  const int32_t tab = FirstTab(line);
  if (tab <= 0) return;
  char* text = line.text;
  const int32_t n = line.length;
  if (AllUpper(text, text + tab)) return;
  if (tab + 1 >= n || !AllUpper(text + tab + 1, text + n)) return;

  // field⇥TERM -> TERM field⇥ -> TERM⇥field, without a second buffer.
  std::rotate(text, text + tab + 1, text + n);
  const int32_t termLength = n - tab - 1;
  std::rotate(text + termLength, text + n - 1, text + n);
  ++s.counters.TermFirstCount;
}

void ApplyConvertCode(LineState& s) {
  const int32_t from = s.options.Code1();
  if (from < 0 || from > 255) return;
  // On Unicode text codes 1-255 name U+0001-U+00FF; an ASCII character is
  // one byte, so only codes above 127 need the sequences.
  if (s.unicode && from != 0 && (from > 127 || (s.options.Code2() & 0xFF) > 127)) {
    ConvertCodePoint(s, char32_t(from), char32_t(s.options.Code2() & 0xFF));
    return;
  }
  const char to = static_cast<char>(s.options.Code2() & 0xFF);
  char* text = s.line.text;
  const int32_t n = s.line.length;
  int32_t firstZero = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(text[i]) != from) continue;
    text[i] = to;
    if (to == '\0' && firstZero < 0) firstZero = i;
    ++s.counters.ConvertCodeCount;
  }
  // A zero byte ends the line: what follows it is not written.
  if (firstZero >= 0) s.line.length = firstZero;
}

}  // namespace quill
