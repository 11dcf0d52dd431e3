/*
 * Runs the scanners and the in-place line edits on short tables of lines, then on lines at the
 * buffer limit. The tables pair a line with its expected result and with what the edit's counter
 * should show, so a line left alone must also stay uncounted. The limit tests load a line of a
 * chosen length, set the option and the Unicode flag, apply one edit and check the text, the cut
 * mark, the counter and the terminator. Order matters there: loading replaces the whole state, so
 * options and flags have to be set after it.
 */
#include "engine/line_edits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/line_fixture.h"

namespace quill {
namespace {

using testing::Apply;
using testing::Edited;
using testing::ExpectEdits;
using testing::LineCase;
using testing::StateWithLine;

// A case for an edit that takes a text option: param is that text, and count is 1 if the edit
// applies to the line and 0 if it leaves it alone.
struct TextCase {
  const char* param;
  const char* before;
  const char* after;
  int64_t count;
};

// Starting at the line's end is allowed: the scanners then read the terminator, which is no space,
// digit or tab, and report no move. AcceptTab takes a single tab, so "a\t\tb" from 1 ends at 2,
// while the other two take the whole run.
TEST(ScannersTest, AdvanceOverTheirRun) {
  enum Scanner { kSpaces, kDigits, kTab };
  const struct {
    Scanner scanner;
    const char* line;
    int32_t from;
    bool moved;
    // Position after the call; it equals from when the scanner did not move.
    int32_t to;
  } kCases[] = {
      {kSpaces, "a   b", 1, true, 4}, {kSpaces, "a   b", 0, false, 0},
      {kSpaces, "a   ", 1, true, 4},  {kSpaces, "ab", 2, false, 2},
      {kSpaces, "\t ", 0, false, 0},  {kSpaces, "", 0, false, 0},
      {kDigits, "x123y", 1, true, 4}, {kDigits, "x123", 1, true, 4},
      {kDigits, "x123", 4, false, 4}, {kDigits, "x.5", 1, false, 1},
      {kDigits, "0", 0, true, 1},     {kDigits, "9 9", 0, true, 1},
      {kTab, "a\t\tb", 1, true, 2},   {kTab, "a\t\tb", 0, false, 0},
      {kTab, "a\t", 2, false, 2},     {kTab, " ", 0, false, 0},
  };
  for (const auto& c : kCases) {
    auto s = StateWithLine(c.line);
    int32_t p = c.from;
    bool moved = false;
    switch (c.scanner) {
      case kSpaces:
        moved = SkipSpaces(s->line, p);
        break;
      case kDigits:
        moved = SkipDigits(s->line, p);
        break;
      case kTab:
        moved = AcceptTab(s->line, p);
        break;
    }
    EXPECT_EQ(c.moved, moved) << c.scanner << " '" << c.line << "' from " << c.from;
    EXPECT_EQ(c.to, p) << c.scanner << " '" << c.line << "' from " << c.from;
  }
}

// An empty option text leaves the line alone and is not counted, while an empty line still
// receives the text.
TEST(AddCharsTest, Lines) {
  const TextCase kCases[] = {
      {";", "abc", "abc;", 1}, {";;", "x", "x;;", 1},   {";", "", ";", 1},
      {"", "abc", "abc", 0},   {" \t", "a", "a \t", 1},
  };
  ExpectEdits(ApplyAddChars, &RunCounters::AddCharsCount, kCases,
              [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kAddText, c.param); });
}

// The text is taken off once, at the end only and with its case respected: "abc;;" keeps one
// semicolon. A text longer than the line must be turned down before the comparison, whose start
// would otherwise lie before the buffer.
TEST(RemoveCharsTest, Lines) {
  const TextCase kCases[] = {
      {";", "abc;", "abc", 1},  {";", "abc;;", "abc;", 1}, {";", "ab;c", "ab;c", 0},
      {";", ";", "", 1},        {"abc", "bc", "bc", 0},    {"abc", "abcabc", "abc", 1},
      {"abc", "xbc", "xbc", 0}, {"abc", "abx", "abx", 0},  {";", "", "", 0},
      {"", "abc", "abc", 0},    {"C", "abc", "abc", 0},
  };
  ExpectEdits(
      ApplyRemoveChars, &RunCounters::RemoveCharsCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kRemoveText, c.param); });
}

// The number must start with 1 to 9 and run up to a space. That space becomes the tab and the rest
// of its run is dropped, but a tab behind the run stays, so "1  \tx" ends up with two. A line such
// as "12" that ends within the number is left alone.
TEST(NumbersTabTest, Lines) {
  const LineCase kCases[] = {
      {"1.2 text", "1.2\ttext", 1},
      {"1.2   text", "1.2\ttext", 1},
      {"1:3  text", "1:3\ttext", 1},
      {"9.9.9:1 x", "9.9.9:1\tx", 1},
      {"1.   ", "1.\t", 1},
      {"1 ", "1\t", 1},
      {"10 a  b", "10\ta  b", 1},
      {"1  \tx", "1\t\tx", 1},
      {"0 text", "0 text", 0},
      {" 1 x", " 1 x", 0},
      {"1a text", "1a text", 0},
      {"1/2 x", "1/2 x", 0},
      {"1\ttext", "1\ttext", 0},
      {"12", "12", 0},
      {"", "", 0},
      {"a1 x", "a1 x", 0},
  };
  ExpectEdits(ApplyNumbersTab, &RunCounters::NumbersTabCount, kCases);
}

// The line is written to only after all four scanners have succeeded, so "A\t12 " keeps its tab
// although the first three matched. On success everything behind the second number goes: "A\t1
// 2x3" is cut at the x. The byte C4 is outside A to Z whether char is signed or not.
TEST(LetterModeTest, Lines) {
  const LineCase kCases[] = {
      {"A\t12 34 text", "A 12 34", 1},
      {"A\t12   34", "A 12   34", 1},
      {"Z\t0 0\tx", "Z 0 0", 1},
      {"A\t1 2x3", "A 1 2", 1},
      {"a\t1 2", "a\t1 2", 0},
      {"AB\t1 2", "AB\t1 2", 0},
      {"A 1 2", "A 1 2", 0},
      {"A\t 1 2", "A\t 1 2", 0},
      {"A\t12 ", "A\t12 ", 0},
      {"A\t12", "A\t12", 0},
      {"\xC4\t1 2", "\xC4\t1 2", 0},
      {"A\t1\t2", "A\t1\t2", 0},
      {"A", "A", 0},
      {"", "", 0},
  };
  ExpectEdits(ApplyLetterMode, &RunCounters::LetterModeCount, kCases);
}

// The last space in the leading run of spaces and digits becomes the tab: in "  12text" that is
// position 1, giving " \t12text". A line with nothing but spaces and digits is left alone. In
// "12x" the remembered position is still 0 and holds a digit, which the edit must notice.
TEST(InsertTabTest, Lines) {
  const LineCase kCases[] = {
      {"  12text", " \t12text", 1},
      {"12 34 text", "12 34\ttext", 1},
      {"12 text", "12\ttext", 1},
      {"  text", " \ttext", 1},
      {"text", "text", 0},
      {"12x", "12x", 0},
      {"  12  ", "  12  ", 0},
      {"1\t 2x", "1\t 2x", 0},
      {" \tx", "\t\tx", 1},
      {" x", "\tx", 1},
      {"", "", 0},
      {"x 1 y", "x 1 y", 0},
  };
  ExpectEdits(ApplyInsertTab, &RunCounters::InsertTabCount, kCases);
}

// tabNumber picks the field that ends at that tab. Spaces in earlier fields do not count: with 2,
// "a b\tc d\te" changes only the space after c. A field without a space gets a second tab behind
// it, and a line with too few tabs stays as it is, even if it has spaces.
TEST(FirstSpaceToTabTest, Lines) {
  const struct {
    int32_t tabNumber;
    const char* before;
    const char* after;
    int64_t count;
  } kCases[] = {
      {1, "ab cd\tef", "ab\tcd\tef", 1},
      {1, "a b c\tx y", "a\tb c\tx y", 1},
      {1, " ab\tc", "\tab\tc", 1},
      {1, "ab \tc", "ab\t\tc", 1},
      {1, "abcd\tef", "abcd\t\tef", 1},
      {1, "\tx", "\t\tx", 1},
      {1, "a b\t", "a\tb\t", 1},
      {1, "ab\t", "ab\t\t", 1},
      {1, "abc", "abc", 0},
      {1, "a b c", "a b c", 0},
      {1, "", "", 0},
      {2, "a b\tc d\te", "a b\tc\td\te", 1},
      {2, "abcd\tef\tgh", "abcd\tef\t\tgh", 1},
      {2, "ab cd\tef", "ab cd\tef", 0},
      {2, "a\t\t", "a\t\t\t", 1},
      {3, "a b\tc d\te f", "a b\tc d\te f", 0},
  };
  ExpectEdits(
      ApplyFirstSpaceToTab, &RunCounters::FirstSpaceToTabCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kTabNumber, c.tabNumber); });
}

// A line emptied by "/R:c" reaches the later edits of the series as empty.
TEST(LineEditsTest, LineEmptiedByRemoveCharsIsLeftAloneLater) {
  // Both ApplyInsertTab and ApplyNumbersTab would change this text if it were still there. After
  // the removal "2 x" remains in the buffer behind the terminator, so the later edits must go by
  // the length or stop at the zero in text[0].
  auto s = StateWithLine("12 x");
  s->options.SetParameterValue(Param::kRemoveText, "12 x");
  ApplyRemoveChars(*s);
  ApplyInsertTab(*s);
  ApplyFirstSpaceToTab(*s);
  ApplyNumbersTab(*s);
  ApplyLetterMode(*s);
  EXPECT_EQ(0, s->line.length);
  EXPECT_EQ('\0', s->line.text[0]);
  EXPECT_EQ(1, s->counters.RemoveCharsCount);
  EXPECT_EQ(0, s->counters.InsertTabCount);
  EXPECT_EQ(0, s->counters.FirstSpaceToTabCount);
  EXPECT_EQ(0, s->counters.NumbersTabCount);
  EXPECT_EQ(0, s->counters.LetterModeCount);
}

// Edits that shorten the line must not let old bytes behind the new end show.
TEST(LineEditsTest, ShorteningLeavesTerminatorAtLength) {
  // Of the five spaces one becomes the tab and four go, so the length drops from 7 to 3. The
  // terminator has to move along with the x, or the string comparison would run on into the old
  // bytes.
  auto s = StateWithLine("1     x");
  ApplyNumbersTab(*s);
  EXPECT_EQ(3, s->line.length);
  EXPECT_STREQ("1\tx", s->line.text);

  s = StateWithLine("B\t7 8 and more");
  ApplyLetterMode(*s);
  EXPECT_EQ(5, s->line.length);
  EXPECT_STREQ("B 7 8", s->line.text);
}

// Lines at the buffer limit: what fits is kept and the line is marked cut.
class LongLineTest : public ::testing::Test {
 protected:
  // Makes a new state, which also brings fresh counters and a fresh cut mark for each loaded line.
  void Load(const std::string& line) { s_ = StateWithLine(line); }
  std::string Line() const { return std::string(s_->line.text, s_->line.length); }
  void ExpectTerminated() const {
    // Equality shows two things at once: there is a zero at text[length], and none before it.
    EXPECT_EQ(std::strlen(s_->line.text), static_cast<size_t>(s_->line.length));
    EXPECT_LE(s_->line.length, kMaxLine);
  }
  std::unique_ptr<LineState> s_;
};

// Three bytes are free and three are added: a line of exactly kMaxLine characters is full but not
// cut.
TEST_F(LongLineTest, AddCharsThatJustFitIsNotCut) {
  Load(std::string(kMaxLine - 3, 'x'));
  s_->options.SetParameterValue(Param::kAddText, "abc");
  ApplyAddChars(*s_);
  EXPECT_EQ(std::string(kMaxLine - 3, 'x') + "abc", Line());
  EXPECT_FALSE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.AddCharsCount);
  ExpectTerminated();
}

TEST_F(LongLineTest, AddCharsKeepsWhatFits) {
  Load(std::string(kMaxLine - 2, 'x'));
  s_->options.SetParameterValue(Param::kAddText, "abc");
  ApplyAddChars(*s_);
  EXPECT_EQ(std::string(kMaxLine - 2, 'x') + "ab", Line());
  EXPECT_TRUE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.AddCharsCount);
  ExpectTerminated();
}

// With no room left nothing is copied, yet the edit marks the line as cut and counts itself.
TEST_F(LongLineTest, AddCharsOnFullLineCutsAndStillCounts) {
  Load(std::string(kMaxLine, 'x'));
  s_->options.SetParameterValue(Param::kAddText, ";");
  ApplyAddChars(*s_);
  EXPECT_EQ(std::string(kMaxLine, 'x'), Line());
  EXPECT_TRUE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.AddCharsCount);
  ExpectTerminated();
}

// The line is 2 + (kMaxLine - 3) + 1 characters, exactly full. No tab number is set in these
// tests, so they depend on a default that picks the first tab.
TEST_F(LongLineTest, InsertedTabOnFullLinePushesLastCharacterOut) {
  Load("a\t" + std::string(kMaxLine - 3, 'x') + "z");
  ApplyFirstSpaceToTab(*s_);
  EXPECT_EQ("a\t\t" + std::string(kMaxLine - 3, 'x'), Line());
  EXPECT_TRUE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.FirstSpaceToTabCount);
  ExpectTerminated();
}

// The new tab would belong at position kMaxLine, past the last usable character. The text stays
// the same, but the lost tab still shows in the cut mark and the count.
TEST_F(LongLineTest, InsertedTabAtEndOfFullLineDoesNotFit) {
  Load(std::string(kMaxLine - 1, 'x') + "\t");
  ApplyFirstSpaceToTab(*s_);
  EXPECT_EQ(std::string(kMaxLine - 1, 'x') + "\t", Line());
  EXPECT_TRUE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.FirstSpaceToTabCount);
  ExpectTerminated();
}

TEST_F(LongLineTest, InsertIntoLineOneShortOfFullFits) {
  Load("a\t" + std::string(kMaxLine - 3, 'x'));
  ApplyFirstSpaceToTab(*s_);
  EXPECT_EQ("a\t\t" + std::string(kMaxLine - 3, 'x'), Line());
  EXPECT_FALSE(s_->line.cut);
  ExpectTerminated();
}

// A space is overwritten by the tab, so the line does not grow and a full buffer loses nothing.
TEST_F(LongLineTest, SpaceBranchOnFullLineIsNotCut) {
  Load("a b\t" + std::string(kMaxLine - 4, 'x'));
  ApplyFirstSpaceToTab(*s_);
  EXPECT_EQ("a\tb\t" + std::string(kMaxLine - 4, 'x'), Line());
  EXPECT_FALSE(s_->line.cut);
  EXPECT_EQ(1, s_->counters.FirstSpaceToTabCount);
}

// A lengthening edit that passes the limit on Unicode text cuts between
// characters: the character the limit falls in goes whole. The same bytes
// as 8-bit text are cut at the limit.
TEST_F(LongLineTest, UnicodeLinesAreCutBetweenCharacters) {
  // Four bytes short of the limit: a case that appends "abc" leaves one byte free, "ab" two and
  // "a" three.
  const std::string xs = std::string(kMaxLine - 4, 'x');
  const struct {
    const char* what;
    Apply edit;
    const char* add;
    std::string before;
    // Never longer than ansiAfter. With one byte free, the two-byte é is dropped whole, while the
    // 8-bit result keeps its first byte C3. A stray 80 belongs to no character before it, so it
    // stays in both.
    std::string unicodeAfter;
    std::string ansiAfter;
  } kCases[] = {
      {"é after one free byte", ApplyAddChars, "\xC3\xA9", xs + "abc", xs + "abc", xs + "abc\xC3"},
      {"日 after two free bytes", ApplyAddChars, "\xE6\x97\xA5", xs + "ab", xs + "ab",
       xs + "ab\xE6\x97"},
      {"an emoji after three", ApplyAddChars, "\xF0\x9F\x98\x80", xs + "a", xs + "a",
       xs + "a\xF0\x9F\x98"},
      {"é fits, 日 does not", ApplyAddChars, "\xC3\xA9\xE6\x97\xA5", xs + "a", xs + "a\xC3\xA9",
       xs + "a\xC3\xA9\xE6"},
      {"a full line", ApplyAddChars, "\xC3\xA9", xs + "abcd", xs + "abcd", xs + "abcd"},
      {"a stray byte is a character", ApplyAddChars, "\x80\x80", xs + "abc", xs + "abc\x80",
       xs + "abc\x80"},
      {"the inserted tab pushes é's end out", ApplyFirstSpaceToTab, "",
       "a\t" + std::string(kMaxLine - 4, 'x') + "\xC3\xA9", "a\t\t" + xs.substr(2) + "xx",
       "a\t\t" + xs.substr(2) + "xx\xC3"},
      {"and 日's", ApplyFirstSpaceToTab, "",
       "a\t" + std::string(kMaxLine - 5, 'x') + "\xE6\x97\xA5",
       "a\t\t" + std::string(kMaxLine - 5, 'x'),
       "a\t\t" + std::string(kMaxLine - 5, 'x') + "\xE6\x97"},
  };
  for (const auto& c : kCases) {
    for (const bool unicode : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.what << (unicode ? ", Unicode" : ", 8-bit"));
      Load(c.before);
      s_->unicode = unicode;
      // The cases for ApplyFirstSpaceToTab pass an empty text here, as that edit does not read it.
      s_->options.SetParameterValue(Param::kAddText, c.add);
      c.edit(*s_);
      EXPECT_EQ(unicode ? c.unicodeAfter : c.ansiAfter, Line());
      EXPECT_TRUE(s_->line.cut);
      // One edit runs per pass and the state is new, so the sum is 1 whichever of the two it was.
      EXPECT_EQ(1, s_->counters.AddCharsCount + s_->counters.FirstSpaceToTabCount);
      ExpectTerminated();
    }
  }
}

// Random Unicode lines near the limit and random texts: "/A:c" and "/RFn"
// keep whole characters, as many as fit.
TEST_F(LongLineTest, RandomUnicodeLinesKeepWholeCharacters) {
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(31);
  for (int round = 0; round < 300; ++round) {
    const bool addText = round % 2 == 0;
    SCOPED_TRACE(::testing::Message() << "round " << round << (addText ? ", /A:c" : ", /RF1"));
    // "/A:c" adds its text to a line; "/RF1" a tab to "a⇥" and the rest.
    const std::string rest = testing::RandomUtf8(random, kMaxLine - round % 12 - (addText ? 0 : 2));
    // The length asked for runs from 1 to 9, so the added text may fit, fit in part or not fit at
    // all.
    const std::string add = testing::RandomUtf8(random, 1 + round % 9);
    // The field "a" has no space and its tab comes first, so the tab is always inserted, whatever
    // the random rest contains.
    Load(addText ? rest : "a\t" + rest);
    s_->unicode = true;
    s_->options.SetParameterValue(Param::kAddText, add);
    const std::string full = addText ? rest + add : "a\t\t" + rest;
    if (addText) {
      ApplyAddChars(*s_);
    } else {
      ApplyFirstSpaceToTab(*s_);
    }
    // The expected line is cut from the full, unlimited result, so it checks both that no
    // character is split and that none is dropped without need.
    EXPECT_EQ(testing::WholeCharactersPrefix(full, kMaxLine), Line());
    EXPECT_EQ(full.size() > size_t(kMaxLine), s_->line.cut);
    ExpectTerminated();
  }
}

// The three bytes of one character fill the three free ones exactly. The cut between characters
// must not be tried here, since nothing was left out.
TEST_F(LongLineTest, UnicodeTextThatFitsIsNotCut) {
  Load(std::string(kMaxLine - 3, 'x'));
  s_->unicode = true;
  s_->options.SetParameterValue(Param::kAddText, "\xE6\x97\xA5");
  ApplyAddChars(*s_);
  EXPECT_EQ(std::string(kMaxLine - 3, 'x') + "\xE6\x97\xA5", Line());
  EXPECT_FALSE(s_->line.cut);
  ExpectTerminated();
}

}  // namespace
}  // namespace quill
