// Rules that decide whether the current line reaches the main output. The four
// dropping rules only read the line; the division rule writes routed lines to
// the second output file itself. None of them changes the line.
#include "engine/removal_rules.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/line_scans.h"
#include "platform/paths.h"
#include "platform/text_file.h"
#include "platform/unicode_letters.h"

namespace quill {

namespace {

// Clears KeepLine and counts: what every rule does when it fires.
inline void Drop(LineState& s, int64_t RunCounters::*counter) {
  s.KeepLine = false;
  ++(s.counters.*counter);
}

// True when the line starts with `text`; an empty text never does.
inline bool LineStartsWith(const LineBuffer& line, const std::string& text) {
  const size_t n = text.size();
  return n > 0 && n <= static_cast<size_t>(line.length) &&
         std::memcmp(line.text, text.data(), n) == 0;
}

// The word-end test of "/RW:c": whether the character at `at` (below `end`)
// is a letter, by the 8-bit table or, on a Unicode line, as a UTF-8 sequence.
template <bool kUnicode>
inline bool LetterAt(const char* at, const char* end) {
  if constexpr (!kUnicode) {
    return IsFoldedLetter(static_cast<unsigned char>(*at));
  } else {
    char32_t code;
    DecodeUtf8(at, end, code);
    return IsUnicodeLetter(code);
  }
}

template <bool kUnicode>
inline bool AllLetters(std::string_view word) {
  return kUnicode ? IsAllUnicodeLetters(word) : IsAllLetters(word);
}

// Tries the candidates of step i and of the steps after it until a match
// counts: it ends the line, no letter follows it, or the word is not all
// letters. Out of line and reached by a tail call, so that the scan of the
// many lines without a candidate holds nothing across a call; one for each
// kind of text, so that the 8-bit one tests nothing more.
template <bool kUnicode>
[[gnu::noinline]] void CheckCandidates(LineState& s, size_t i, uint64_t candidates) {
  const std::string& word = s.options.RemoveWords();
  const size_t n = static_cast<size_t>(s.line.length);
  const size_t m = word.size();
  const char* text = s.line.text;
  do {
    for (; candidates != 0; candidates &= candidates - 1) {
      const size_t p = i + FirstBit(candidates);
      // The first, second and last bytes match already.
      if (m > 3 && std::memcmp(text + p + 2, word.data() + 2, m - 3) != 0) continue;
      if (p + m == n || !LetterAt<kUnicode>(text + p + m, text + n) ||
          !AllLetters<kUnicode>(word)) {
        Drop(s, &RunCounters::RemoveWordCount);
        return;
      }
    }
    i += 64;
    if (i >= n - m + 1) return;
    candidates = NextCandidates(text, word.data(), m, n - m + 1, i);
  } while (candidates != 0);
}

}  // namespace

extern constexpr LetterTable kLetterFoldTable = [] {
  LetterTable table{};
  for (int c = 0; c < 256; ++c) table[c] = c < 128 ? static_cast<unsigned char>(c) : '_';
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // Upper-case Windows-1252 letters folded to their base letter; every other
  // byte above 127 stays "_" and is no letter.
  constexpr struct {
    unsigned char first, last, base;
  } kAccented[] = {
      {0xC0, 0xC4, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xD1, 0xD1, 'N'},
      {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDF, 0xDF, 'S'},
  };
  for (const auto& range : kAccented) {
    for (int c = range.first; c <= range.last; ++c) table[c] = range.base;
  }
  return table;
}();

bool IsFoldedLetter(unsigned char c) {
  return kLetterFoldTable[c] >= 'A' && kLetterFoldTable[c] <= 'Z';
}

bool IsAllLetters(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsFoldedLetter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool IsAllUnicodeLetters(std::string_view s) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  for (const char* p = s.data(); p < end;) {
    char32_t code;
    p += DecodeUtf8(p, end, code);
    if (!IsUnicodeLetter(code)) return false;
  }
  return true;
}

bool RepeatTest::Repeats(const LineBuffer& line, bool ignoreSpaces) {
  if (line.length == previousLength_ &&
      std::memcmp(line.text, previous_, static_cast<size_t>(line.length)) == 0)
    return true;
  if (ignoreSpaces) {
    NormaliseForCompare(line.text, compareA_);
    NormaliseForCompare(previous_, compareB_);
    if (std::strcmp(compareA_, compareB_) == 0) return true;
  }
  // A short line goes as a fixed 64 bytes, which both buffers hold, instead
  // of a memcpy call; it brings its terminator along.
  if (line.length < 64) {
    std::memcpy(previous_, line.text, 64);
  } else {
    std::memcpy(previous_, line.text, static_cast<size_t>(line.length) + 1);
  }
  previousLength_ = line.length;
  return false;
}

void NormaliseForCompare(const char* src, char* dst) {
  while (*src != 0) {
    if (*src != ' ') {
      *dst++ = *src++;
      continue;
    }
    const char* end = src;
    while (*end == ' ') ++end;
    // A run before a tab or at the end goes; any other run becomes one space.
    if (*end != '\t' && *end != 0) *dst++ = ' ';
    src = end;
  }
  *dst = 0;
}

void MakeSecondOutputName(std::string& name, std::string_view insert) {
  // Only the file name's extension counts: a "." of a folder ("a.d/out") or
  // the one that starts a hidden file's name (".notes") is none.
  const size_t slash = name.find_last_of(kPathSeparators);
  const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= fileStart) {
    name.append(insert);
  } else {
    name.insert(dot, insert);
  }
}

void ApplyRemoveDouble(LineState& s) {
  if (s.repeat->Repeats(s.line, s.options.IgnoreSpaces)) Drop(s, &RunCounters::RemoveDoubleCount);
}

void ApplyRemoveEmpty(LineState& s) {
  if (s.line.length == 0) Drop(s, &RunCounters::RemoveEmptyCount);
}

void ApplyRemoveBlank(LineState& s) {
  const char* text = s.line.text;
  for (int32_t i = 0; i < s.line.length; ++i) {
    if (text[i] != ' ' && text[i] != '\t') return;
  }
  Drop(s, &RunCounters::RemoveBlankCount);
}

template <bool kAvx2>
[[gnu::always_inline]] inline void RemoveWord(LineState& s) {
  const std::string& word = s.options.RemoveWords();
  const size_t n = static_cast<size_t>(s.line.length);
  const size_t m = word.size();
  if (m == 0 || m > n) return;
  size_t i = 0;
  const uint64_t candidates = NextCandidatesOf<kAvx2>(s.line.text, word.data(), m, n - m + 1, i);
  if (candidates == 0) return;
  if (s.unicode) {
    CheckCandidates<true>(s, i, candidates);
  } else {
    CheckCandidates<false>(s, i, candidates);
  }
}

void ApplyRemoveWord(LineState& s) { RemoveWord<false>(s); }
void ApplyRemoveWordAvx2(LineState& s) { RemoveWord<true>(s); }

void ApplyRemoveTextStart(LineState& s) {
  if (LineStartsWith(s.line, s.options.StartText())) Drop(s, &RunCounters::RemoveTextStartCount);
}

namespace {

// Whether the first field of a Unicode line holds at most `limit`
// characters; a byte that starts no UTF-8 sequence is one. Out of line, so
// that the 8-bit test around it stays as lean as it was.
[[gnu::noinline]] bool FirstFieldFitsUnicode(const LineBuffer& line, int64_t limit) {
  const char* p = line.text;
  const char* end = line.text + line.length;
  for (int64_t count = 0; p < end && *p != '\t'; ++count) {
    if (count == limit) return false;
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
    } else {
      char32_t code;
      p += DecodeUtf8(p, end, code);
    }
  }
  return true;
}

}  // namespace

void ApplyRemoveShortFirst(LineState& s) {
  const int64_t limit = s.options.FirstWordLimit();
  if (limit < 0) return;
  // Looking one byte past the limit is enough to know the field is too long.
  const int64_t span = limit + 1 < s.line.length ? limit + 1 : s.line.length;
  const void* tab = std::memchr(s.line.text, '\t', static_cast<size_t>(span));
  const int64_t first = tab ? static_cast<const char*>(tab) - s.line.text : span;
  // A field of at most `limit` bytes holds at most `limit` characters; a
  // longer one may still on Unicode text.
  if (first <= limit || (s.unicode && FirstFieldFitsUnicode(s.line, limit))) {
    Drop(s, &RunCounters::RemoveShortFirstCount);
  }
}

void ApplyDivideFile(LineState& s) {
  // The count doubles as the division state: once begun, every line goes.
  if (s.counters.DivideFileCount == 0 && !LineStartsWith(s.line, s.options.SeparatorText())) {
    return;
  }
  Drop(s, &RunCounters::DivideFileCount);
  s.sink.second->WriteLine(s.line.text, static_cast<size_t>(s.line.length));
}

}  // namespace quill
