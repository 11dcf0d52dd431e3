// One line loaded into a state as the run hands it to the per-line
// operations, helpers that run one edit on it and return the line and the
// edit's count, and the expect loops of the edits' and removal rules' tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/option_table.h"

namespace quill::testing {

// Copies `text` into `line` with its terminator; `text` must fit (kMaxLine).
inline void LoadLine(LineBuffer& line, std::string_view text) {
  std::memcpy(line.text, text.data(), text.size());
  line.text[text.size()] = '\0';
  line.length = static_cast<int32_t>(text.size());
}

// A fresh state holding `line`, not yet dropped.
inline std::unique_ptr<LineState> StateWithLine(std::string_view line) {
  auto s = std::make_unique<LineState>();
  LoadLine(s->line, line);
  s->KeepLine = true;
  return s;
}

// One row of an edit's table: the line before and after, and the count.
struct LineCase {
  const char* before;
  const char* after;
  int64_t count;
};

// The line after an edit and the edit's count.
struct Edited {
  std::string line;
  int64_t count;
  bool operator==(const Edited&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Edited& e) {
  return os << "{\"" << e.line << "\", " << e.count << "}";
}

using Apply = LineOp;
using OptionSetup = std::function<void(OptionSet&)>;

// Loads `line` (Unicode text when `unicode`), lets `setup` set the
// parameters and runs `edit`; checks that the terminator sits at the length
// and the line was not dropped.
inline std::unique_ptr<LineState> RunEdit(Apply edit, std::string_view line,
                                          const OptionSetup& setup = {}, bool unicode = false) {
  auto s = StateWithLine(line);
  s->unicode = unicode;
  if (setup) setup(s->options);
  edit(*s);
  EXPECT_EQ(std::strlen(s->line.text), static_cast<size_t>(s->line.length));
  EXPECT_TRUE(s->KeepLine);
  return s;
}

inline Edited EditedOf(const LineState& s, int64_t RunCounters::*counter) {
  return {std::string(s.line.text, s.line.length), s.counters.*counter};
}

// RunEdit, then the line and the value of `counter`.
inline Edited Edit(Apply edit, int64_t RunCounters::*counter, std::string_view line,
                   const OptionSetup& setup = {}) {
  return EditedOf(*RunEdit(edit, line, setup), counter);
}

// Whether a table's case is a Unicode line: its `unicode` column, where the
// table has one.
template <class Case>
bool IsUnicodeCase(const Case& c) {
  if constexpr (requires { c.unicode; }) {
    return c.unicode;
  } else {
    return false;
  }
}

// The expect loop of an edit's table: each case's `before` goes through
// `edit`, after `setup(options, case)` when one is given, and must come out
// as the case's `after` with its `count`, not cut (cases that cut have tests
// of their own). A case with a `unicode` column is a Unicode line when set.
template <class Cases, class Setup = std::nullptr_t>
void ExpectEdits(Apply edit, int64_t RunCounters::*counter, const Cases& cases,
                 Setup setup = nullptr) {
  size_t row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << row++ << ", line '" << c.before << "'");
    OptionSetup options;
    if constexpr (!std::is_null_pointer_v<Setup>) options = [&](OptionSet& o) { setup(o, c); };
    const auto s = RunEdit(edit, c.before, options, IsUnicodeCase(c));
    EXPECT_EQ((Edited{c.after, c.count}), EditedOf(*s, counter));
    EXPECT_FALSE(s->line.cut);
  }
}

// Whether a removal rule dropped the line, and its count.
struct Verdict {
  bool dropped;
  int64_t count;
  bool operator==(const Verdict&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Verdict& v) {
  return os << (v.dropped ? "dropped" : "kept") << ", counted " << v.count;
}

inline constexpr Verdict kDropped{true, 1};
inline constexpr Verdict kKept{false, 0};

// The expect loop of a removal rule's table: each case's `line` goes through
// `rule`, after `setup(options, case)` when one is given; the line must stay
// as it was and the rule give the case's `verdict`. A case with a `unicode`
// column is a Unicode line when set.
template <class Cases, class Setup = std::nullptr_t>
void ExpectVerdicts(Apply rule, int64_t RunCounters::*counter, const Cases& cases,
                    Setup setup = nullptr) {
  size_t row = 0;
  for (const auto& c : cases) {
    const std::string line(c.line);
    // A long line is shown by its end, where such rows differ.
    SCOPED_TRACE(::testing::Message()
                 << "row " << row++ << ", line '"
                 << (line.size() > 60 ? "..." + line.substr(line.size() - 40) : line) << "' ("
                 << line.size() << " bytes)");
    auto s = StateWithLine(line);
    s->unicode = IsUnicodeCase(c);
    if constexpr (!std::is_null_pointer_v<Setup>) setup(s->options, c);
    rule(*s);
    EXPECT_EQ(line, std::string(s->line.text, s->line.length));
    EXPECT_EQ(c.verdict, (Verdict{!s->KeepLine, s->counters.*counter}));
  }
}

// Characters of 1 to 4 UTF-8 bytes, from which random Unicode lines are made.
inline constexpr const char* kUtf8Characters[] = {"a", "\t", "\xC3\xA9", "\xE6\x97\xA5",
                                                  "\xF0\x9F\x98\x80"};

// Random valid UTF-8 of `bytes` bytes or up to three fewer (whole characters
// only; at least "a"), without a tab unless `tabs`.
inline std::string RandomUtf8(std::mt19937& random, size_t bytes, bool tabs = false) {
  std::string text;
  std::uniform_int_distribution<size_t> pick(0, std::size(kUtf8Characters) - 1);
  for (;;) {
    size_t k = pick(random);
    if (!tabs && k == 1) k = 0;
    const std::string_view c = kUtf8Characters[k];
    if (text.size() + c.size() > bytes) return text.empty() ? std::string("a") : text;
    text += c;
  }
}

// What a Unicode line `full` keeps when cut to `limit` bytes: the longest
// prefix that ends between two characters. `full` is valid UTF-8, so a cut
// is between characters unless the byte after it continues a sequence.
inline std::string WholeCharactersPrefix(const std::string& full, size_t limit) {
  if (full.size() <= limit) return full;
  size_t n = limit;
  while (n > 0 && (static_cast<unsigned char>(full[n]) & 0xC0) == 0x80) --n;
  return full.substr(0, n);
}

}  // namespace quill::testing
