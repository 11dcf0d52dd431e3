#include "engine/character_conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/line_fixture.h"

namespace quill {
namespace {

using testing::Apply;
using testing::ExpectEdits;
using testing::LineCase;

// Code page 437 bytes 0x80-0xFF, one row per high hex digit.
const char* const kDosGrid[8] = {
    "C7 FC E9 E2 E4 E0 E5 E7 EA EB E8 EF EE EC C4 C5",
    "C9 E6 C6 F4 F6 F2 FB F9 FF D6 DC A2 A3 A5 50 66",
    "E1 ED F3 FA F1 D1 61 B0 BF AD AC BD BC A1 AB BB",
    "5F 5F 5F 7C 7C 7C 7C 2B 2B 7C 7C 2B 2B 2B 2B 2B",
    "2B 97 97 7C 97 2B 7C 7C 2B 2B 97 97 7C 97 2B 97",
    "97 97 97 2B 2B 2B 2B 2B 2B 2B 2B 5F 5F 5F 5F 5F",
    "61 DF 47 70 53 73 B5 74 46 54 4F 64 69 66 45 5F",
    "3D B1 3E 3C 7C 7C F7 7E B0 BA B7 5F 6E B2 A4 A0",
};

// The expected table: identity below 0x80, the grid above.
std::vector<unsigned char> ExpectedDosTable() {
  std::vector<unsigned char> expected(256);
  for (int i = 0; i < 128; ++i) expected[i] = static_cast<unsigned char>(i);
  for (int row = 0; row < 8; ++row) {
    const char* cells = kDosGrid[row];
    for (int col = 0; col < 16; ++col) {
      unsigned value = 0;
      EXPECT_EQ(1, std::sscanf(cells + col * 3, "%2x", &value));
      expected[0x80 + row * 16 + col] = static_cast<unsigned char>(value);
    }
  }
  return expected;
}

class ConversionsTest : public ::testing::Test {
 protected:
  void SetLine(const std::string& text) {
    ASSERT_LE(text.size(), size_t(kMaxLine));
    testing::LoadLine(s->line, text);
    s->line.cut = false;
  }

  // The line as it stands; checks the terminator sits at its length.
  std::string Line() const {
    EXPECT_GE(s->line.length, 0);
    EXPECT_LE(s->line.length, kMaxLine);
    EXPECT_EQ('\0', s->line.text[s->line.length]);
    return std::string(s->line.text, s->line.length);
  }

  // Runs `op` on `before`; returns the line after and how much `counter` rose.
  testing::Edited Run(Apply op, int64_t RunCounters::*counter, const std::string& before) {
    SetLine(before);
    const int64_t start = s->counters.*counter;
    op(*s);
    return {Line(), s->counters.*counter - start};
  }

  std::unique_ptr<LineState> s = std::make_unique<LineState>();
};

TEST_F(ConversionsTest, DosTableMatchesGrid) {
  const std::vector<unsigned char> expected = ExpectedDosTable();
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(expected[b], kDosToAnsiTable[b]) << "byte 0x" << std::hex << b;
  }
}

TEST_F(ConversionsTest, DosToAnsiConvertsEveryByteValue) {
  // A line holds no zero byte, so the line carries 1..255; 0 is checked above.
  const std::vector<unsigned char> expected = ExpectedDosTable();
  std::string all, converted;
  for (int b = 1; b < 256; ++b) {
    all += char(b);
    converted += char(expected[b]);
  }
  auto [after, count] = Run(ApplyDosToAnsi, &RunCounters::DosToAnsiCount, all);
  EXPECT_EQ(converted, after);
  EXPECT_EQ(1, count);
}

TEST_F(ConversionsTest, DosToAnsi) {
  const LineCase cases[] = {
      {"plain ASCII, unchanged", "plain ASCII, unchanged", 1},
      {"caf\x82", "caf\xE9", 1},
      {"\xDA\xC4\xC4\xBF", "+\x97\x97+", 1},
      {"\xB3", "|", 1},
      {"\xC0\xC4\xD9", "+\x97+", 1},
      {"\xE1\xE6\xFD\xFF", "\xDF\xB5\xB2\xA0", 1},
      {"\x9E\x9F\xA6\xA7\xA9", "Pfa\xB0\xAD", 1},
      {"\xB0\xDB\xDF", "___", 1},
      // Past the first eight bytes, and in a last part shorter than eight.
      {"12345678\x82", "12345678\xE9", 1},
      {"1234567\x82\xB3 ASCII then \xC4", "1234567\xE9| ASCII then \x97", 1},
  };
  ExpectEdits(ApplyDosToAnsi, &RunCounters::DosToAnsiCount, cases);
}

TEST_F(ConversionsTest, DosToAnsiAtTheLastByteOfEveryLength) {
  // One step of 64 bytes and the next.
  for (size_t n = 1; n <= 130; ++n) {
    const std::string a(n - 1, 'a');
    auto [after, count] = Run(ApplyDosToAnsi, &RunCounters::DosToAnsiCount, a + "\x82");
    EXPECT_EQ(a + "\xE9", after) << n;
    EXPECT_EQ(1, count) << n;
  }
}

TEST_F(ConversionsTest, EqualsToTab) {
  const LineCase cases[] = {
      {"a=b=c", "a\tb=c", 1}, {"no equals", "no equals", 0}, {"=", "\t", 1}, {"a\t=b", "a\t\tb", 1},
      {"==", "\t=", 1},
  };
  ExpectEdits(ApplyEqualsToTab, &RunCounters::EqualsToTabCount, cases);
}

TEST_F(ConversionsTest, TermFirst) {
  const LineCase cases[] = {
      {"definition\tTERM", "TERM\tdefinition", 1},
      {"AbC\tXY", "XY\tAbC", 1},
      {"a\tB", "B\ta", 1},
      {"12\tX", "X\t12", 1},
      {"Definition\tNEW YORK", "Definition\tNEW YORK", 0},
      {"DEF\tTERM", "DEF\tTERM", 0},
      {"def\tTerm", "def\tTerm", 0},
      {"def\tTERM\tx", "def\tTERM\tx", 0},
      {"def\tTERM1", "def\tTERM1", 0},
      {"\tTERM", "\tTERM", 0},
      {"def\t", "def\t", 0},
      {"def\t\xC4RGER", "def\t\xC4RGER", 0},
      {"no tab", "no tab", 0},
  };
  ExpectEdits(ApplyTermFirst, &RunCounters::TermFirstCount, cases);
}

TEST_F(ConversionsTest, ConvertCode) {
  struct CodeCase {
    int32_t code1, code2;
    const char* before;
    const char* after;
    int64_t count;
  };
  const CodeCase cases[] = {
      {206, 32,
       "a\xCE"
       "b\xCE\xCE",
       "a b  ", 3},
      {206, 206,
       "\xCE"
       "x\xCE",
       "\xCE"
       "x\xCE",
       2},
      {65, 66, "AxA", "BxB", 2},
      {65, 66, "none", "none", 0},
      {0, 65, "abc", "abc", 0},
      // Only the low 8 bits of Code2 are written; a Code1 outside 0-255 never matches.
      {206, 288, "\xCE", " ", 1},
      {462, 32, "\xCE", "\xCE", 0},
      {-50, 32, "\xCE", "\xCE", 0},
      // A zero byte ends the line; every match of the whole line still counts.
      {206, 0,
       "ab\xCE"
       "cd\xCE"
       "e",
       "ab", 2},
      {65, 0, "Abc", "", 1},
      {99, 0, "abc", "ab", 1},
  };
  // Set as they are, past the rules of the boxes: the run sees any number.
  ExpectEdits(ApplyConvertCode, &RunCounters::ConvertCodeCount, cases,
              [](OptionSet& o, const CodeCase& c) {
                o.params[int(Param::kCode1)].number = c.code1;
                o.params[int(Param::kCode2)].number = c.code2;
              });
}

// On Unicode text codes name the code points U+0001-U+00FF: a character, not
// a byte of one, is replaced, and the line grows or shrinks with its
// sequence. The 8-bit rows show the same bytes as 8-bit text.
TEST_F(ConversionsTest, ConvertCodeOnUnicodeText) {
  struct CodeCase {
    int32_t code1, code2;
    const char* before;
    const char* after;
    int64_t count;
    bool unicode;
  };
  const CodeCase cases[] = {
      {233, 101, "caf\xC3\xA9", "cafe", 1, true},  // é to e: shrinks
      {233, 101, "caf\xC3\xA9", "caf\xC3\xA9", 0, false},
      {233, 101, "caf\xE9", "cafe", 1, false},
      {233, 101, "caf\xE9", "caf\xE9", 0, true},   // a lone byte E9 is no é
      {101, 233, "cafe", "caf\xC3\xA9", 1, true},  // grows
      {101, 233, "eee", "\xC3\xA9\xC3\xA9\xC3\xA9", 3, true},
      {233, 201, "\xC3\xA9t\xC3\xA9", "\xC3\x89t\xC3\x89", 2, true},  // é to É
      {195, 65, "caf\xC3\xA9", "caf\xC3\xA9", 0, true},               // Ã: not the lead byte of é
      {195, 65, "caf\xC3\xA9", "cafA\xA9", 1, false},
      {169, 65, "\xC3\xA9", "\xC3\xA9", 0, true},          // ©: not é's second byte
      {151, 65, "\xE6\x97\xA5", "\xE6\x97\xA5", 0, true},  // U+0097 is not in 日
      {65, 66,
       "A\xC3\xA9"
       "A",
       "B\xC3\xA9"
       "B",
       2, true},
      {65, 233,
       "A\xE6\x97\xA5"
       "A",
       "\xC3\xA9\xE6\x97\xA5\xC3\xA9", 2, true},
      {233, 288, "\xC3\xA9", " ", 1, true},  // the low 8 bits of Code2
      {462, 32, "\xC3\xA9", "\xC3\xA9", 0, true},
      {0, 233, "abc", "abc", 0, true},
      // A zero ends the line; every match of the whole line still counts.
      {233, 0,
       "a\xC3\xA9"
       "b\xC3\xA9",
       "a", 2, true},
      {98, 0,
       "a\xC3\xA9"
       "b\xC3\xA9",
       "a\xC3\xA9", 1, true},
  };
  ExpectEdits(ApplyConvertCode, &RunCounters::ConvertCodeCount, cases,
              [](OptionSet& o, const CodeCase& c) {
                o.params[int(Param::kCode1)].number = c.code1;
                o.params[int(Param::kCode2)].number = c.code2;
              });
}

// A line that grows past the limit keeps what fits, cut between characters,
// and every match still counts.
TEST_F(ConversionsTest, ConvertCodeOnUnicodeTextKeepsWhatFits) {
  const std::string es(kMaxLine, 'e');
  std::string eAcutes;
  for (int i = 0; i < kMaxLine / 2; ++i) eAcutes += "\xC3\xA9";
  const struct {
    const char* what;
    int32_t code1, code2;
    std::string before;
    std::string after;
    int64_t count;
    bool cut;
  } kCases[] = {
      {"exactly full", 101, 233, es.substr(kMaxLine / 2), eAcutes, kMaxLine / 2, false},
      {"one more e", 101, 233, es.substr(kMaxLine / 2 - 1), eAcutes, kMaxLine / 2 + 1, true},
      {"an é would pass the limit by one", 101, 233, "x" + es.substr(1), "x" + eAcutes.substr(2),
       kMaxLine - 1, true},
      {"日 after the last é passes it", 101, 233, std::string(kMaxLine - 4, 'x') + "e\xE6\x97\xA5",
       std::string(kMaxLine - 4, 'x') + "\xC3\xA9", 1, true},
      {"a full line shrinks", 233, 101, eAcutes, es.substr(kMaxLine / 2), kMaxLine / 2, false},
  };
  for (const auto& c : kCases) {
    s->unicode = true;
    s->options.params[int(Param::kCode1)].number = c.code1;
    s->options.params[int(Param::kCode2)].number = c.code2;
    const auto [after, count] = Run(ApplyConvertCode, &RunCounters::ConvertCodeCount, c.before);
    EXPECT_EQ(c.after, after) << c.what;
    EXPECT_EQ(c.count, count) << c.what;
    EXPECT_EQ(c.cut, s->line.cut) << c.what;
  }
}

// Line sequences through one or more conversions in the run's order, with the
// state (LastItem) carried from line to line as in a run.
struct SequenceCase {
  std::vector<Apply> ops;
  std::vector<std::string> before;
  std::vector<std::string> after;
  int64_t insertCount;
  const char* lastItem;
};

TEST_F(ConversionsTest, InsertLastItemSequences) {
  const SequenceCase cases[] = {
      {{ApplyInsertLastItem},
       {"apple\tred fruit", "\tcrisp", "\tsweet", "pear\tgreen"},
       {"apple\tred fruit", "apple\tcrisp", "apple\tsweet", "pear\tgreen"},
       2,
       "pear"},
      {{ApplyInsertLastItem},
       {"\tearly", "item\tdef", "\tlater"},
       {"\tearly", "item\tdef", "item\tlater"},
       1,
       "item"},
      {{ApplyInsertLastItem},
       {"item\tdef", "no tab here", "\tmore"},
       {"item\tdef", "no tab here", "item\tmore"},
       1,
       "item"},
      {{ApplyInsertLastItem}, {"a\tb", "\t", "\t\tc"}, {"a\tb", "a\t", "a\t\tc"}, 2, "a"},
      {{ApplyInsertLastItem}, {"x\ty", "z\t"}, {"x\ty", "z\t"}, 0, "z"},
      {{ApplyEqualsToTab, ApplyTermFirst}, {"definition=TERM"}, {"TERM\tdefinition"}, 0, ""},
      {{ApplyEqualsToTab, ApplyInsertLastItem},
       {"item=def1", "=def2"},
       {"item\tdef1", "item\tdef2"},
       1,
       "item"},
      {{ApplyInsertLastItem, ApplyTermFirst}, {"def\tTERM"}, {"TERM\tdef"}, 0, "def"},
  };
  for (const SequenceCase& c : cases) {
    s = std::make_unique<LineState>();
    ASSERT_EQ(c.before.size(), c.after.size());
    for (size_t i = 0; i < c.before.size(); ++i) {
      SetLine(c.before[i]);
      for (Apply op : c.ops) op(*s);
      EXPECT_EQ(c.after[i], Line()) << "line " << i << " of " << c.before[0];
    }
    EXPECT_EQ(c.insertCount, s->counters.InsertLastItemCount) << c.before[0];
    EXPECT_EQ(c.lastItem, s->LastItem) << c.before[0];
  }
}

TEST_F(ConversionsTest, InsertLastItemKeepsWhatFits) {
  struct LongCase {
    size_t itemLength;
    size_t lineLength;  // a tab, then 'x' up to this length
    size_t resultLength;
    bool cut;
  };
  const LongCase cases[] = {
      {3, 10237, 10240, false},       {3, 10238, 10240, true},    {3, kMaxLine, 10240, true},
      {kMaxLine - 1, 2, 10240, true}, {kMaxLine, 1, 10240, true}, {kMaxLine + 5, 1, 10240, true},
  };
  for (const LongCase& c : cases) {
    std::string item(c.itemLength, 'i');
    std::string line = "\t" + std::string(c.lineLength - 1, 'x');
    std::string expected = (item + line).substr(0, c.resultLength);
    s->LastItem = item;
    auto [after, count] = Run(ApplyInsertLastItem, &RunCounters::InsertLastItemCount, line);
    EXPECT_EQ(expected, after) << c.itemLength << "+" << c.lineLength;
    EXPECT_EQ(1, count) << c.itemLength << "+" << c.lineLength;
    EXPECT_EQ(c.cut, s->line.cut) << c.itemLength << "+" << c.lineLength;
    EXPECT_EQ(item, s->LastItem);
  }
}

// Random Unicode lines near the limit: "/CI" and "/CC" keep whole
// characters, as many as fit.
TEST_F(ConversionsTest, RandomUnicodeLinesKeepWholeCharacters) {
  std::mt19937 random(31);
  for (int round = 0; round < 300; ++round) {
    const bool insert = round % 2 == 0;
    SCOPED_TRACE(::testing::Message() << "round " << round << (insert ? ", /CI" : ", /CC97:233"));
    s = std::make_unique<LineState>();
    s->unicode = true;
    std::string line;
    std::string full;
    if (insert) {
      s->LastItem = testing::RandomUtf8(random, 1 + round % 9);
      line = "\t" + testing::RandomUtf8(random, kMaxLine - 1 - round % 12, true);
      full = s->LastItem + line;
    } else {
      // Every "a" (one byte) becomes "é" (two).
      s->options.params[int(Param::kCode1)].number = 'a';
      s->options.params[int(Param::kCode2)].number = 0xE9;
      line = testing::RandomUtf8(random, kMaxLine - round % 12, true);
      for (const char c : line) full += c == 'a' ? std::string("\xC3\xA9") : std::string(1, c);
    }
    const int64_t before = s->counters.InsertLastItemCount + s->counters.ConvertCodeCount;
    SetLine(line);
    ApplyInsertLastItem(*s);
    if (!insert) ApplyConvertCode(*s);
    EXPECT_EQ(testing::WholeCharactersPrefix(full, kMaxLine), Line());
    EXPECT_EQ(full.size() > size_t(kMaxLine), s->line.cut);
    EXPECT_LT(before, s->counters.InsertLastItemCount + s->counters.ConvertCodeCount);
  }
}

TEST_F(ConversionsTest, InsertLastItemCutsUnicodeTextBetweenCharacters) {
  // "ab" in front of a line of kMaxLine - 1 bytes that ends in 日: the limit
  // falls inside 日, which goes whole on Unicode text.
  const std::string line = "\t" + std::string(kMaxLine - 5, 'x') + "\xE6\x97\xA5";
  for (const bool unicode : {true, false}) {
    s = std::make_unique<LineState>();
    s->unicode = unicode;
    s->LastItem = "ab";
    const auto [after, count] = Run(ApplyInsertLastItem, &RunCounters::InsertLastItemCount, line);
    const std::string kept = "ab\t" + std::string(kMaxLine - 5, 'x');
    EXPECT_EQ(unicode ? kept : kept + "\xE6\x97", after) << unicode;
    EXPECT_EQ(1, count);
    EXPECT_TRUE(s->line.cut);
  }
}

}  // namespace
}  // namespace quill
