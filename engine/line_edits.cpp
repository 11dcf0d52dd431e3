// Edits that rewrite the current line in place, and the scanners that test
// the line at a position. Every edit keeps text[length] == 0 with no zero byte
// before it, and never writes past text[kMaxLine].
#include "engine/line_edits.h"

#include <cstring>

#include "platform/unicode_letters.h"

namespace quill {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, "." and ":" make up the leading number of "/N".
inline bool IsNumberChar(char c) { return IsDigit(c) || c == '.' || c == ':'; }

}  // namespace

// The first test reads text[p] even at p == length: the terminator stops it.
bool SkipSpaces(const LineBuffer& line, int32_t& p) {
  if (line.text[p] != ' ') return false;
  while (p < line.length && line.text[p] == ' ') ++p;
  return true;
}

bool SkipDigits(const LineBuffer& line, int32_t& p) {
  if (!IsDigit(line.text[p])) return false;
  while (p < line.length && IsDigit(line.text[p])) ++p;
  return true;
}

bool AcceptTab(const LineBuffer& line, int32_t& p) {
  if (line.text[p] != '\t') return false;
  ++p;
  return true;
}

namespace {

// "/A:c" past the limit: what fits of `add`, on Unicode text up to the last
// whole character. Out of line, as it is rare.
[[gnu::noinline]] void AddWhatFits(LineState& s, const std::string& add, size_t room) {
  LineBuffer& line = s.line;
  std::memcpy(line.text + line.length, add.data(), room);
  line.length = kMaxLine;
  if (s.unicode) {
    line.length = static_cast<int32_t>(
        Utf8CutPoint(line.text, kMaxLine, static_cast<unsigned char>(add[room])));
  }
  line.text[line.length] = '\0';
  line.cut = true;
  ++s.counters.AddCharsCount;
}

}  // namespace

void ApplyAddChars(LineState& s) {
  const std::string& add = s.options.AddText();
  if (add.empty()) return;
  LineBuffer& line = s.line;
  const size_t n = add.size();
  const size_t room = static_cast<size_t>(kMaxLine - line.length);
  if (n > room) {
    AddWhatFits(s, add, room);
    return;
  }
  std::memcpy(line.text + line.length, add.data(), n);
  line.length += static_cast<int32_t>(n);
  line.text[line.length] = '\0';
  ++s.counters.AddCharsCount;
}

void ApplyRemoveChars(LineState& s) {
  const std::string& remove = s.options.RemoveText();
  LineBuffer& line = s.line;
  const size_t n = remove.size();
  if (n == 0 || n > static_cast<size_t>(line.length)) return;
  const int32_t start = line.length - static_cast<int32_t>(n);
  if (std::memcmp(line.text + start, remove.data(), n) != 0) return;
  line.text[start] = '\0';
  line.length = start;
  ++s.counters.RemoveCharsCount;
}

void ApplyNumbersTab(LineState& s) {
  LineBuffer& line = s.line;
  char* b = line.text;
  if (b[0] < '1' || b[0] > '9') return;
  int32_t p = 1;
  while (p < line.length && IsNumberChar(b[p])) ++p;
  if (p == line.length || b[p] != ' ') return;
  b[p] = '\t';
  ++s.counters.NumbersTabCount;
  // The rest of the run of spaces goes, in one move.
  int32_t q = p + 1;
  while (q < line.length && b[q] == ' ') ++q;
  if (q > p + 1) {
    std::memmove(b + p + 1, b + q, static_cast<size_t>(line.length - q + 1));
    line.length -= q - (p + 1);
  }
}

void ApplyLetterMode(LineState& s) {
  LineBuffer& line = s.line;
  if (line.text[0] < 'A' || line.text[0] > 'Z') return;
  int32_t p = 1;
  const int32_t tab = p;
  if (!AcceptTab(line, p) || !SkipDigits(line, p) || !SkipSpaces(line, p) || !SkipDigits(line, p)) {
    return;
  }
  line.text[tab] = ' ';
  line.text[p] = '\0';
  line.length = p;
  ++s.counters.LetterModeCount;
}

void ApplyInsertTab(LineState& s) {
  LineBuffer& line = s.line;
  char* b = line.text;
  int32_t lastSpace = 0;
  int32_t i = 0;
  for (; i < line.length && (b[i] == ' ' || IsDigit(b[i])); ++i) {
    if (b[i] == ' ') lastSpace = i;
  }
  if (i == line.length || b[lastSpace] != ' ') return;
  b[lastSpace] = '\t';
  ++s.counters.InsertTabCount;
}

void ApplyFirstSpaceToTab(LineState& s) {
  LineBuffer& line = s.line;
  char* b = line.text;
  const int32_t wanted = s.options.TabNumber();
  int32_t tabNumber = 1;
  int32_t firstSpace = -1;  // in the field that ends at the next tab
  for (int32_t i = 0; i < line.length; ++i) {
    if (b[i] == ' ') {
      if (firstSpace < 0) firstSpace = i;
    } else if (b[i] == '\t') {
      if (tabNumber < wanted) {
        ++tabNumber;
        firstSpace = -1;
        continue;
      }
      if (firstSpace >= 0) {
        b[firstSpace] = '\t';
      } else {
        // No space in the field: a new empty field follows it. On a full
        // buffer the last character falls off.
        int32_t newLength = line.length + 1;
        const unsigned char last = static_cast<unsigned char>(b[line.length - 1]);
        if (newLength > kMaxLine) {
          newLength = kMaxLine;
          line.cut = true;
        }
        std::memmove(b + i + 1, b + i, static_cast<size_t>(newLength - i - 1));
        // On Unicode text a character the last byte belonged to goes whole.
        if (line.cut && s.unicode) {
          newLength = static_cast<int32_t>(Utf8CutPoint(b, static_cast<size_t>(newLength), last));
        }
        b[newLength] = '\0';
        line.length = newLength;
      }
      ++s.counters.FirstSpaceToTabCount;
      return;
    }
  }
}

}  // namespace quill
