// Edits on the tab-separated fields of the current line, in place. None of them
// makes the line longer; each keeps text[length] == 0 with no zero byte before.
#include "engine/field_edits.h"

#include <cstdint>
#include <cstring>

#include "engine/line_scans.h"

namespace quill {

namespace {

// First field start at or after `from` where `text` stands, or -1.
int32_t FindAtFieldStartFrom(const LineBuffer& line, const std::string& text, int32_t from) {
  const int32_t n = static_cast<int32_t>(text.size());
  const char* b = line.text;
  int32_t i = from;
  if (i > 0 && b[i - 1] != '\t') {
    const void* tab = std::memchr(b + i, '\t', static_cast<size_t>(line.length - i));
    if (!tab) return -1;
    i = static_cast<int32_t>(static_cast<const char*>(tab) - b) + 1;
  }
  while (i + n <= line.length) {
    if (std::memcmp(b + i, text.data(), static_cast<size_t>(n)) == 0) return i;
    const void* tab = std::memchr(b + i, '\t', static_cast<size_t>(line.length - i));
    if (!tab) return -1;
    i = static_cast<int32_t>(static_cast<const char*>(tab) - b) + 1;
  }
  return -1;
}

}  // namespace

void ApplyRemovePartial(LineState& s) {
  const std::string& text = s.options.PartialText();
  if (text.empty()) return;
  LineBuffer& line = s.line;
  const int32_t n = static_cast<int32_t>(text.size());
  int32_t at = FindAtFieldStartFrom(line, text, 0);
  if (at < 0) return;
  ++s.counters.RemovePartialCount;
  while (at >= 0) {
    std::memmove(line.text + at, line.text + at + n, static_cast<size_t>(line.length - at - n + 1));
    line.length -= n;
    // Nothing before `at` changed, so an occurrence found from the start
    // again must reach into the shifted part: it begins after at - n.
    const int32_t from = at - n + 1 > 0 ? at - n + 1 : 0;
    at = FindAtFieldStartFrom(line, text, from);
  }
}

void ApplyTrimColumns(LineState& s) { TrimColumnsWith<Bytes64>(s); }

void ApplyRemoveQuotes(LineState& s) {
  LineBuffer& line = s.line;
  char* b = line.text;
  // Most lines hold no quote.
  if (!HasByteIn<Bytes64>(b, static_cast<size_t>(line.length), '"')) return;
  int32_t open = -1;
  int32_t i = 0;
  // Only quotes matter: the scan jumps from one to the next.
  while (i < line.length) {
    const void* quote = std::memchr(b + i, '"', static_cast<size_t>(line.length - i));
    if (quote == nullptr) break;
    i = static_cast<int32_t>(static_cast<const char*>(quote) - b);
    if (open < 0) {
      if (i == 0 || b[i - 1] == '\t') open = i;
    } else if (i + 1 == line.length || b[i + 1] == '\t') {
      std::memmove(b + open, b + open + 1, static_cast<size_t>(i - open - 1));
      std::memmove(b + i - 1, b + i + 1, static_cast<size_t>(line.length - i));
      line.length -= 2;
      ++s.counters.RemoveQuotesCount;
      // The line before `open` is unchanged and no quote was pending there,
      // so scanning again from `open` is the same as from the start.
      i = open;
      open = -1;
      continue;
    }
    ++i;
  }
}

}  // namespace quill
