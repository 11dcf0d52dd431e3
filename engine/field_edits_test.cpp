/*
 * Checks the three field edits in two ways: tables of lines with the expected text and count, and
 * every short line over a small alphabet against a plain model of the edit. Both compare the line
 * after the edit together with the rise of its counter, which means something different for each
 * edit: lines changed for the partial text, spaces removed for the trim, pairs removed for the
 * quotes. Further tests aim at the 64-byte steps of the trim and at lines of the full length.
 */
#include "engine/field_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "tests/line_fixture.h"

namespace quill {
namespace {

using testing::Edited;
using testing::ExpectEdits;
using testing::LineCase;

// The shared edit with PartialText set to `partial`.
Edited Edit(testing::Apply edit, int64_t RunCounters::*counter, std::string_view line,
            const char* partial = "") {
  // The trim and the quote edit do not read PartialText, so their callers leave it empty.
  return testing::Edit(edit, counter, line,
                       [&](OptionSet& o) { o.SetParameterValue(Param::kPartialText, partial); });
}

// The count is 1 for a changed line, however many occurrences went. Text that moves up to a field
// start is removed in turn: with "a\t", the line "b\ta\ta\ta" becomes "b\ta\ta" and then "b\ta",
// where the last "a" has no tab after it and stays.
TEST(RemovePartialTest, Lines) {
  const struct {
    const char* partial;
    const char* before;
    const char* after;
    int64_t count;
  } kCases[] = {
      {"a - ", "a - text", "text", 1},
      {"a - ", "a - a - text", "text", 1},
      {"a - ", "x\ta - y\ta - z", "x\ty\tz", 1},
      {"a - ", "xa - y", "xa - y", 0},
      {"ab", "ab", "", 1},
      {"ab", "abab", "", 1},
      {"ab", "x\tab\tab", "x\t\t", 1},
      {"ab", "x\taab", "x\taab", 0},
      {"ab", "aabb", "aabb", 0},
      {"ab", "\tab", "\t", 1},
      {"ab", "ab\t", "\t", 1},
      {"x", "x x", " x", 1},
      {"a\t", "a\ta\tb", "b", 1},
      {"abc", "ab", "ab", 0},
      {"", "abc", "abc", 0},
      {"ab", "", "", 0},
      {"a\t", "b\ta\ta\ta", "b\ta", 1},
      {"\t", "a\t\t\tb", "a\tb", 1},
      // Only at a field start, wherever that field stands.
      {"ab", "x\tab", "x\t", 1},
      {"ab", "xab\tab", "xab\t", 1},
      {"ab", "x\ta\tab\tab", "x\ta\t\t", 1},
      {"ab", "ab\tab", "\t", 1},
      {"a\t", "x\ta\tb", "x\tb", 1},
      {"b\tc", "ab\tc", "ab\tc", 0},
  };
  ExpectEdits(
      ApplyRemovePartial, &RunCounters::RemovePartialCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kPartialText, c.partial); });
}

// The count is of spaces, not of fields: "a  \tbcd   \te" loses 2 + 3 = 5. Spaces that begin or
// divide a field with other text stay, and a field of spaces alone keeps its tab.
TEST(TrimColumnsTest, Lines) {
  const LineCase kCases[] = {
      {"ab  \tcd", "ab\tcd", 2},
      {"a \tb \tc", "a\tb\tc", 2},
      {"a  \tbcd   \te", "a\tbcd\te", 5},
      {"a  \tb  \tc  ", "a\tb\tc", 6},
      {"abc   ", "abc", 3},
      {"abc \t", "abc\t", 1},
      {"   ", "", 3},
      {" \t ", "\t", 2},
      {"a\t   \tb", "a\t\tb", 3},
      {"  \tb", "\tb", 2},
      {"a b\t c d", "a b\t c d", 0},
      {"\ta ", "\ta", 1},
      {"\t", "\t", 0},
      {"", "", 0},
      {" ", "", 1},
      {"a", "a", 0},
      {"a \t\t ", "a\t\t", 2},
      {"a\tb\tc \td", "a\tb\tc\td", 1},
  };
  ExpectEdits(ApplyTrimColumns, &RunCounters::TrimColumnsCount, kCases);
}

// A quote opens at a field start and closes before a tab or the line's end, so a pair may span
// tabs. While one is open, no other can open. In ""a"" the first and last quotes go, which leaves
// "a", and the second scan removes that pair too, hence a count of 2.
TEST(RemoveQuotesTest, Lines) {
  const LineCase kCases[] = {
      {"\"text 1\"\t\"text 2\"\ttext3", "text 1\ttext 2\ttext3", 2},
      {"\"abc\"", "abc", 1},
      {"a\t\"b\"", "a\tb", 1},
      {"\"a\"\t", "a\t", 1},
      {"\"\"", "", 1},
      {"\"\t\"", "\t", 1},
      {"\"\"a\"\"", "a", 2},
      {"\"a\"b\"\tc", "a\"b\tc", 1},
      {"\"a\"\"\tb", "a\"\tb", 1},
      {"\"abc\t\"def\"", "abc\t\"def", 1},
      {"\"a\tb\"\t\"c\"", "a\tb\tc", 2},
      {"x\"abc\"", "x\"abc\"", 0},
      {"\"a\" \tb", "\"a\" \tb", 0},
      {"a\t\"b", "a\t\"b", 0},
      {"\"", "\"", 0},
      {"", "", 0},
      {"\"\"\"\"\"\"", "", 3},
      {"x\t\"\"\"a\"\"\"", "x\ta", 3},
  };
  ExpectEdits(ApplyRemoveQuotes, &RunCounters::RemoveQuotesCount, kCases);
}

// The edits go on scanning from where the line changed instead of from its
// start; these literal models restart from position 0 after every removal, and
// every short line over a small alphabet must come out the same.
std::pair<std::string, int64_t> RemovePartialModel(std::string b, const std::string& t) {
  auto find = [&] {
    for (size_t i = 0; i + t.size() <= b.size(); ++i) {
      if ((i == 0 || b[i - 1] == '\t') && b.compare(i, t.size(), t) == 0) return int(i);
    }
    return -1;
  };
  int a = find();
  if (a < 0) return {b, 0};
  // An empty text would match at 0 forever, so callers must pass at least one character.
  for (; a >= 0; a = find()) b.erase(a, t.size());
  return {b, 1};
}

std::pair<std::string, int64_t> RemoveQuotesModel(std::string b) {
  int64_t count = 0;
  int s = -1;
  for (size_t i = 0; i < b.size();) {
    if (b[i] == '"' && s < 0) {
      if (i == 0 || b[i - 1] == '\t') s = int(i);
    } else if (b[i] == '"' && (i + 1 == b.size() || b[i + 1] == '\t')) {
      // The closing quote goes first, as erasing the opening one would shift its position.
      b.erase(i, 1);
      b.erase(s, 1);
      ++count;
      s = -1;
      i = 0;
      // Skips the step below, so that the scan really restarts at position 0.
      continue;
    }
    ++i;
  }
  return {b, count};
}

// Calls `check` with every line of up to `maxLength` characters from `alphabet`.
template <typename Check>
void ForEveryLine(const std::string& alphabet, size_t maxLength, Check check) {
  std::string line;
  std::function<void()> grow = [&] {
    // The check comes before the length test, so the empty line and the longest ones are both
    // included.
    check(line);
    if (line.size() == maxLength) return;
    for (char c : alphabet) {
      line.push_back(c);
      grow();
      line.pop_back();
    }
  };
  grow();
}

TEST(FieldEditsModelTest, RemovePartialMatchesRestartFromLineStart) {
  // Texts with a tab inside can match before the place of a removal. With "a\tb", the line
  // "a\ta\tbb" loses the text at 2 and becomes "a\tb", which now matches at 0. The edit must step
  // back far enough to find it.
  for (const char* partial : {"a", "ab", "a\t", "\ta", "a\tb", "ba\ta", "\t"}) {
    ForEveryLine("ab\t", 8, [&](const std::string& line) {
      const auto [after, count] = RemovePartialModel(line, partial);
      // A failed ASSERT leaves only this lambda, so the remaining lines are still checked.
      ASSERT_EQ((Edited{after, count}),
                Edit(ApplyRemovePartial, &RunCounters::RemovePartialCount, line, partial))
          << "'" << partial << "' in '" << line << "'";
    });
  }
}

TEST(FieldEditsModelTest, RemoveQuotesMatchesRestartFromLineStart) {
  // Three characters and up to nine places give 29524 lines.
  ForEveryLine("\"a\t", 9, [&](const std::string& line) {
    const auto [after, count] = RemoveQuotesModel(line);
    ASSERT_EQ((Edited{after, count}),
              Edit(ApplyRemoveQuotes, &RunCounters::RemoveQuotesCount, line))
        << "'" << line << "'";
  });
}

// Every field loses the spaces that end it, whatever stands around it.
TEST(FieldEditsModelTest, TrimColumnsTrimsEachField) {
  ForEveryLine(" a\t", 7, [&](const std::string& line) {
    std::string after;
    int64_t removed = 0;
    for (size_t start = 0;;) {
      // After the last tab find returns npos, which min turns into the line's length, the mark
      // that ends the loop.
      const size_t tab = std::min(line.find('\t', start), line.size());
      std::string field = line.substr(start, tab - start);
      while (!field.empty() && field.back() == ' ') {
        field.pop_back();
        ++removed;
      }
      after += field;
      // Leaves before a tab is added, since the last field has none.
      if (tab == line.size()) break;
      after += '\t';
      start = tab + 1;
    }
    ASSERT_EQ((Edited{after, removed}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, line))
        << "'" << line << "'";
  });
}

TEST(TrimColumnsTest, SpaceBeforeTheLastByteAtEveryLength) {
  // One step of 64 bytes and the next (a space at the end of one and a tab
  // at the start of the next).
  for (size_t n = 2; n <= 130; ++n) {
    // Two more characters follow, which makes the line n bytes long. At n = 65 the space is the
    // last byte of the first step and the tab the first byte of the second.
    const std::string a(n - 2, 'a');
    EXPECT_EQ((Edited{a + "\t", 1}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, a + " \t"))
        << n;
    EXPECT_EQ((Edited{a + "b", 1}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, a + "b "))
        << n;
    // Without a space nothing may go, even where two tabs meet across the steps.
    EXPECT_EQ((Edited{a + "\t\t", 0}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, a + "\t\t"))
        << n;
    // Spaces at the end across the steps, and a line of spaces only.
    const std::string spaces(n, ' ');
    // The three bytes in front shift the run of spaces, so it starts inside a step and ends at n +
    // 3.
    EXPECT_EQ((Edited{"a\tb", static_cast<int64_t>(n)}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, "a\tb" + spaces))
        << n;
    EXPECT_EQ((Edited{"", static_cast<int64_t>(n)}),
              Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, spaces))
        << n;
  }
}

TEST(FieldEditsTest, FullLengthLinesStayTerminated) {
  std::string line(kMaxLine, ' ');
  line[kMaxLine / 2] = '\t';
  // Both fields are all spaces, so only the tab is left.
  EXPECT_EQ((Edited{"\t", kMaxLine - 1}),
            Edit(ApplyTrimColumns, &RunCounters::TrimColumnsCount, line));

  line.assign(kMaxLine, '"');
  // Each removal takes the outermost pair, and the even length leaves no quote over.
  EXPECT_EQ((Edited{"", kMaxLine / 2}),
            Edit(ApplyRemoveQuotes, &RunCounters::RemoveQuotesCount, line));

  line.clear();
  while (line.size() + 3 <= kMaxLine) line += "ab\t";
  line += "a";  // 10240 characters, every field "ab" but the last
  // The 3413 fields before the last are emptied but keep their tabs. The closing "a" is shorter
  // than the text, so the search must stop at the line's end.
  EXPECT_EQ((Edited{std::string((kMaxLine - 1) / 3, '\t') + "a", 1}),
            Edit(ApplyRemovePartial, &RunCounters::RemovePartialCount, line, "ab"));
}

}  // namespace
}  // namespace quill
