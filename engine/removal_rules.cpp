// Rules that decide whether the current line reaches the main output. The four
// dropping rules only read the line; the division rule writes routed lines to
// the second output file itself. None of them changes the line.
#include "engine/removal_rules.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/byte_mask.h"

namespace quill {

namespace {

// Clears KeepLine and counts: what every rule does when it fires.
inline void Drop(ProgramState& s, int64_t RunCounters::*counter) {
  s.KeepLine = false;
  ++(s.counters.*counter);
}

// True when the line starts with `text`; an empty text never does.
inline bool LineStartsWith(const LineBuffer& line, const std::string& text) {
  const size_t n = text.size();
  return n > 0 && n <= static_cast<size_t>(line.length) &&
         std::memcmp(line.text, text.data(), n) == 0;
}

// First position at or after `from` where `word` (not empty) stands in the
// line, or npos. 64 start positions a step, so that a common line takes one
// step and no branch on its length; only the starts whose first and last
// bytes both match are compared in full. The loads read up to 63 bytes past
// the line, within the line buffer's slack.
[[gnu::always_inline]] inline size_t FindText(const LineBuffer& line, const std::string& word,
                                              size_t from) {
  const size_t n = static_cast<size_t>(line.length);
  const size_t m = word.size();
  const char* text = line.text;
  for (size_t i = from; i + m <= n; i += 64) {
    const Bytes64 first = Bytes64::Load(text + i) == word.front();
    const Bytes64 last = Bytes64::Load(text + i + m - 1) == word.back();
    // Only the starts that leave room for the word.
    uint64_t starts = (first & last).ToBitmask() & LowBits(n - m - i + 1);
    for (; starts != 0; starts &= starts - 1) {
      const size_t p = i + FirstBit(starts);
      if (std::memcmp(text + p, word.data(), m) == 0) return p;
    }
  }
  return std::string_view::npos;
}

}  // namespace

void BuildLetterFoldTable(unsigned char table[256]) {
  for (int c = 0; c < 256; ++c) table[c] = c < 128 ? static_cast<unsigned char>(c) : '_';
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // Upper-case Windows-1252 letters folded to their base letter; every other
  // byte above 127 stays "_" and is no letter.
  static const struct {
    unsigned char first, last, base;
  } kAccented[] = {
      {0xC0, 0xC4, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xD1, 0xD1, 'N'},
      {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDF, 0xDF, 'S'},
  };
  for (const auto& range : kAccented) {
    for (int c = range.first; c <= range.last; ++c) table[c] = range.base;
  }
}

bool IsFoldedLetter(const unsigned char table[256], unsigned char c) {
  return table[c] >= 'A' && table[c] <= 'Z';
}

bool IsAllLetters(const unsigned char table[256], std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsFoldedLetter(table, static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void ApplyRemoveBlank(ProgramState& s) {
  const char* text = s.line.text;
  for (int32_t i = 0; i < s.line.length; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return;
  }
  Drop(s, &RunCounters::RemoveBlankCount);
}

void ApplyRemoveWord(ProgramState& s) {
  const std::string& word = s.options.RemoveWords();
  if (word.empty()) return;
  size_t p = FindText(s.line, word, 0);
  if (p == std::string_view::npos) return;
  // Only an all-letter text needs a word end after it. Most lines hold no
  // match, so this is asked only once one is found.
  const bool needsWordEnd = IsAllLetters(s.LetterFoldTable, word);
  for (; p != std::string_view::npos; p = FindText(s.line, word, p + 1)) {
    const size_t end = p + word.size();
    if (!needsWordEnd || end == static_cast<size_t>(s.line.length) ||
        !IsFoldedLetter(s.LetterFoldTable, static_cast<unsigned char>(s.line.text[end]))) {
      Drop(s, &RunCounters::RemoveWordCount);
      return;
    }
  }
}

void ApplyRemoveTextStart(ProgramState& s) {
  if (LineStartsWith(s.line, s.options.StartText())) Drop(s, &RunCounters::RemoveTextStartCount);
}

void ApplyRemoveShortFirst(ProgramState& s) {
  const int64_t limit = s.options.FirstWordLimit();
  if (limit < 0) return;
  // Looking one byte past the limit is enough to know the field is too long.
  const int64_t span = limit + 1 < s.line.length ? limit + 1 : s.line.length;
  const void* tab = std::memchr(s.line.text, '\t', static_cast<size_t>(span));
  const int64_t first = tab ? static_cast<const char*>(tab) - s.line.text : span;
  if (first <= limit) Drop(s, &RunCounters::RemoveShortFirstCount);
}

void ApplyDivideFile(ProgramState& s) {
  // The count doubles as the division state: once begun, every line goes.
  if (s.counters.DivideFileCount == 0 && !LineStartsWith(s.line, s.options.SeparatorText())) {
    return;
  }
  Drop(s, &RunCounters::DivideFileCount);
  s.SecondOutputFile.file.WriteLine(s.line.text, static_cast<size_t>(s.line.length));
}

}  // namespace quill
