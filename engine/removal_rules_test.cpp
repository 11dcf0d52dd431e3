#include "engine/removal_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/line_fixture.h"

namespace quill {
namespace {

using testing::ExpectVerdicts;
using testing::kDropped;
using testing::kKept;
using testing::StateWithLine;
using testing::Verdict;

TEST(NormaliseForCompare, SpaceRuns) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},      {"abc", "abc"},      {"a  b", "a b"},        {"a b", "a b"},
      {"  a", " a"}, {"a   \tb", "a\tb"}, {"a \t \tb", "a\t\tb"}, {"a   ", "a"},
      {"    ", ""},  {"\t  x", "\t x"},   {"A  B ", "A B"},
  };
  char out[kMaxLine + 1];
  for (const Case& c : cases) {
    NormaliseForCompare(c.in, out);
    EXPECT_STREQ(c.out, out) << '"' << c.in << '"';
  }
}

TEST(MakeSecondOutputName, InsertsBeforeTheFileNamesExtension) {
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"C:\\WORK\\OUT.TXT", "C:\\WORK\\OUT2.TXT"},
      {"OUT.A.TXT", "OUT.A2.TXT"},
      {"OUT", "OUT2"},
      {"dir.d/out", "dir.d/out2"},
      {"a.d/out.txt", "a.d/out2.txt"},
      {"./part", "./part2"},
      {"../up/v1.2/list.tab.txt", "../up/v1.2/list.tab2.txt"},
      {".notes", ".notes2"},
      {"d/.notes.txt", "d/.notes2.txt"},
      {"/", "/2"},
      {"", "2"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    MakeSecondOutputName(name, "2");
    EXPECT_EQ(c.expected, name);
  }
}

TEST(LetterFoldTableTest, MapsBytes) {
  const LetterTable& table = kLetterFoldTable;
  const struct {
    unsigned char in, out;
  } kCases[] = {
      {0, 0},      {'\t', '\t'}, {'0', '0'},  {'_', '_'},  {'a', 'A'},  {'z', 'Z'},  {'A', 'A'},
      {'Z', 'Z'},  {'{', '{'},   {127, 127},  {0x80, '_'}, {0xC0, 'A'}, {0xC4, 'A'}, {0xC5, '_'},
      {0xC6, '_'}, {0xC7, 'C'},  {0xC8, 'E'}, {0xCB, 'E'}, {0xCC, '_'}, {0xD0, '_'}, {0xD1, 'N'},
      {0xD2, 'O'}, {0xD6, 'O'},  {0xD7, '_'}, {0xD8, '_'}, {0xD9, 'U'}, {0xDC, 'U'}, {0xDD, '_'},
      {0xDF, 'S'}, {0xE0, '_'},  {0xE9, '_'}, {0xFF, '_'}, {0x8A, '_'}, {0x9F, '_'},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.out, table[c.in]) << "byte " << int(c.in);
  }
}

TEST(LetterFoldTableTest, LettersAreAsciiPlusTwentyOneAccented) {
  std::vector<int> high;
  int ascii = 0;
  for (int c = 0; c < 256; ++c) {
    if (!IsFoldedLetter(static_cast<unsigned char>(c))) continue;
    if (c < 128) {
      ++ascii;
    } else {
      high.push_back(c);
    }
  }
  EXPECT_EQ(52, ascii);
  const std::vector<int> expected = {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC7, 0xC8,
                                     0xC9, 0xCA, 0xCB, 0xD1, 0xD2, 0xD3, 0xD4,
                                     0xD5, 0xD6, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF};
  EXPECT_EQ(expected, high);
}

TEST(LetterFoldTableTest, IsAllLetters) {
  const struct {
    const char* text;
    bool all;
  } kCases[] = {
      {"", false},     {"CAT", true},          {"cAt", true},  {"\xC4Z", true},
      {"C-3", false},  {"word1 word2", false}, {"AB ", false}, {"\xE9", false},
      {"A\tB", false}, {"_", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.all, IsAllLetters(c.text)) << c.text;
  }
}

TEST(RemoveBlankTest, Lines) {
  const struct {
    const char* line;
    Verdict verdict;
  } kCases[] = {
      {"", kDropped}, {" ", kDropped}, {"\t", kDropped}, {" \t \t ", kDropped},
      {" a", kKept},  {"a", kKept},    {"\t\tx", kKept}, {"  .", kKept},
  };
  ExpectVerdicts(ApplyRemoveBlank, &RunCounters::RemoveBlankCount, kCases);
}

TEST(RemoveWordTest, Lines) {
  const struct {
    const char* word;
    const char* line;
    Verdict verdict;
  } kCases[] = {
      {"", "CAT", kKept},
      {"", "", kKept},
      {"CAT", "CAT", kDropped},
      {"CAT", "CATS", kKept},
      {"CAT", "CAT9", kDropped},
      {"CAT", "CAT-X", kDropped},
      {"CAT", "BOBCAT", kDropped},
      {"CAT", "THE CAT.", kDropped},
      {"CAT", "cat", kKept},
      {"CAT", "CAT\xC4", kKept},
      {"CAT", "CAT\xDF", kKept},
      {"CAT", "CAT\xE9", kDropped},
      {"CAT", "CAT\xC5", kDropped},
      {"CAT", "CATSCAT", kDropped},
      {"CAT", "CATCATS", kKept},
      {"CAT", "CAT CAT CAT", kDropped},
      {"CAT", "", kKept},
      {"CAT", "CA", kKept},
      {"CAT", "CAT\t", kDropped},
      {"AA", "AAA", kDropped},  // rejected at 0, the overlapping match at 1 ends the line
      {"AA", "AAAB", kKept},
      {"word1 word2", "a word1 word2 b", kDropped},
      {"word1 word2", "word1 word2x", kDropped},
      {"word1 word2", "word1  word2", kKept},
      {"word1 word2", "word1", kKept},
      {"C-3", "XC-3PO", kDropped},
      {"-", "a-b", kDropped},
      {"CATS", "CAXS", kKept},  // first, second and last bytes alike
      {"CATS", "CAXS CATS", kDropped},
      {"C-3", "C-", kKept},
      {"\xC4", "\xC4\xC4", kDropped},  // second occurrence ends the line
      {"\xC4", "\xC4z", kKept},
  };
  ExpectVerdicts(
      ApplyRemoveWord, &RunCounters::RemoveWordCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kRemoveWords, c.word); });
}

// On a Unicode line the letter after the match is a Unicode letter, read as
// a UTF-8 sequence, and a word of Unicode letters gets the word-end test; the
// 8-bit column shows the same bytes read as 8-bit text.
TEST(RemoveWordTest, UnicodeLettersEndWords) {
  const struct {
    const char* word;
    const char* line;
    Verdict verdict;
    bool unicode;
  } kCases[] = {
      {"CAT", "CAT\xC3\xA9", kKept, true},     // é is a letter
      {"CAT", "CAT\xC3\xA9", kKept, false},    // 0xC3 (Ã) is a letter in the 8-bit table
      {"CAT", "CAT\xC3\x97", kDropped, true},  // × is none
      {"CAT", "CAT\xC3\x97", kKept, false},
      {"CAT", "CAT\xC2\xB7", kDropped, true},          // middle dot
      {"CAT", "CAT\xCE\xA9", kKept, true},             // Ω
      {"CAT", "CAT\xE6\x97\xA5", kKept, true},         // 日
      {"CAT", "CAT\xD9\xA1", kDropped, true},          // Arabic-Indic digit one
      {"CAT", "CAT\xF0\x9F\x98\x80", kDropped, true},  // an emoji
      {"CAT", "CAT\xC3", kDropped, true},              // a lone lead byte at the end is no letter
      {"CAT", "CAT\xC3x", kDropped, true},             // nor one before an ASCII letter
      {"CAT", "CAT\xC3", kKept, false},
      {"caf\xC3\xA9", "caf\xC3\xA9", kDropped, true},
      {"caf\xC3\xA9", "caf\xC3\xA9s", kKept, true},  // all letters: the word end counts
      {"caf\xC3\xA9", "un caf\xC3\xA9.", kDropped, true},
      {"caf\xC3\xA9", "caf\xC3\xA9s caf\xC3\xA9", kDropped, true},
      {"caf\xC3\xA9", "caf\xC3\xA9s", kDropped, false},  // é's bytes are no letters in 8-bit
      {"caf\xC3\xA9", "CAF\xC3\x89", kKept, true},       // case-sensitive
      {"\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC", kKept, true},     // 日本: 本 is a letter
      {"\xE6\x97\xA5", "\xE6\x97\xA5\xE3\x80\x82", kDropped, true},  // 日。
      {"a\xC2\xB7",
       "a\xC2\xB7"
       "b",
       kDropped, true},                      // a word with a non-letter: no test
      {"\xC3", "\xC3\xA9", kDropped, true},  // a lone lead byte is no letter
  };
  ExpectVerdicts(
      ApplyRemoveWord, &RunCounters::RemoveWordCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kRemoveWords, c.word); });
}

TEST(LetterFoldTableTest, IsAllUnicodeLetters) {
  const struct {
    const char* text;
    bool all;
  } kCases[] = {
      {"", false},
      {"CAT", true},
      {"caf\xC3\xA9", true},
      {"Stra\xC3\x9F"
       "e",
       true},                          // ß
      {"\xCE\xA9\xE6\x97\xA5", true},  // Ω日
      {"a\xC2\xB7"
       "b",
       false},                      // middle dot
      {"\xD9\xA1", false},          // Arabic-Indic digit
      {"\xF0\x9F\x98\x80", false},  // emoji
      {"caf\xC3", false},           // cut sequence
      {"\xC4Z", false},             // 8-bit Ä is no UTF-8
      {"a b", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.all, IsAllUnicodeLetters(c.text)) << ::testing::PrintToString(std::string(c.text));
  }
}

TEST(RemoveWordTest, MatchesAnywhereInLongLines) {
  const std::string x20(20, 'x');
  const std::string nearlyFull(kMaxLine - 20, 'x');
  const std::string full(kMaxLine - 3, 'x');
  const struct {
    std::string line;
    Verdict verdict;
  } kCases[] = {
      {std::string(14, 'x') + "CAT", kDropped},  // the last start of the first step
      {std::string(15, 'x') + "CAT!", kDropped},
      {std::string(15, 'x') + "CAT", kDropped},
      {std::string(16, 'x') + "CAT", kDropped},
      {std::string(31, 'x') + "CAT", kDropped},
      {std::string(61, 'x') + "CAT", kDropped},           // the last start of the first 64
      {std::string(61, 'x') + "CATS" + "CAT", kDropped},  // rejected in one step, found in the next
      {std::string(64, 'x') + "CAT", kDropped},
      {std::string(kMaxLine - 70, 'x') + "CAT", kDropped},
      {"CATS " + x20 + "CAT", kDropped},  // rejected, then found further on
      {"CAX CBT CAXT" + x20 + "xCAT", kDropped},
      {"CAX CBT CAXT" + x20, kKept},
      {x20 + "CA", kKept},  // no room for the word at the end
      {nearlyFull + "CAT", kDropped},
      {nearlyFull + "CATS", kKept},
      {full + "CAT", kDropped},
      {full + "CAS", kKept},
  };
  ExpectVerdicts(
      ApplyRemoveWord, &RunCounters::RemoveWordCount, kCases,
      [](OptionSet& o, const auto&) { o.SetParameterValue(Param::kRemoveWords, "CAT"); });

  // What a longer line left in the buffer past the end is no part of this
  // one: a word wholly past it, or begun in the line and ended past it.
  const struct {
    std::string buffer;
    int32_t length;
  } kLeftOver[] = {
      {x20 + "!CAT", 20},
      {std::string(14, 'x') + "C?T", 15},
      {std::string(62, 'x') + "C?T", 63},
      {std::string(70, 'x') + "C?T", 71},
  };
  for (const auto& c : kLeftOver) {
    auto s = StateWithLine(c.buffer);
    s->line.length = c.length;
    s->line.text[c.length] = '\0';
    s->options.SetParameterValue(Param::kRemoveWords, "CAT");
    ApplyRemoveWord(*s);
    EXPECT_TRUE(s->KeepLine) << c.buffer << " cut at " << c.length;
  }
}

// Words longer than a step of the scan, and near misses that share the
// word's first and last bytes, at starts on both sides of a step's end.
TEST(RemoveWordTest, LongWordsAndNearMisses) {
  const std::string word = "ABCDEFGHIJKLMNOPQRST";
  const std::string x44(44, 'x');
  const std::string x63(63, 'x');
  const struct {
    std::string line;
    Verdict verdict;
  } kCases[] = {
      {word, kDropped},
      {x44 + word, kDropped},
      {x63 + word + ".", kDropped},  // the last start of the first step
      {x63 + "x" + word, kDropped},  // the first start of the second
      {x63 + "x" + word + "U", kKept},
      {x63 + "x" + word + "U" + word, kDropped},
      {x44 + word.substr(0, 19), kKept},  // cut by the line end
      {"A" + word, kDropped},
      {x63 + "AXCDEFGHIJKLMNOPQRST", kKept},  // the second byte differs
      {x63 + "ABCDEFGHIJKLMNOPQRXT", kKept},  // the last but one differs
      {"ABCDEFGHIJ-LMNOPQRST " + x44 + word, kDropped},
  };
  ExpectVerdicts(
      ApplyRemoveWord, &RunCounters::RemoveWordCount, kCases,
      [&word](OptionSet& o, const auto&) { o.SetParameterValue(Param::kRemoveWords, word); });
}

TEST(RemoveTextStartTest, Lines) {
  const struct {
    const char* start;
    const char* line;
    Verdict verdict;
  } kCases[] = {
      {"AB", "AB", kDropped},  {"AB", "ABC", kDropped}, {"AB", "A", kKept},
      {"AB", " AB", kKept},    {"AB", "ab", kKept},     {"AB", "", kKept},
      {"", "AB", kKept},       {"", "", kKept},         {"A B", "A B\tx", kDropped},
      {"\t", "\tx", kDropped}, {"ABC", "AB", kKept},
  };
  ExpectVerdicts(
      ApplyRemoveTextStart, &RunCounters::RemoveTextStartCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kStartText, c.start); });
}

TEST(RemoveShortFirstTest, Lines) {
  const struct {
    int32_t limit;
    const char* line;
    Verdict verdict;
  } kCases[] = {
      {2, "ab\tx", kDropped},
      {2, "ab", kDropped},
      {2, "abc\tx", kKept},
      {2, "a b\tx", kKept},
      {2, "\tabc", kDropped},
      {2, "", kDropped},
      {2, "abc", kKept},
      {2, "  \t", kDropped},
      {1, "a", kDropped},
      {1, "ab", kKept},
      {3, "abc", kDropped},
      {3, "abcd", kKept},
      {3, "abc\tdef\tghi", kDropped},
      {5, "ab\tcdefghij", kDropped},
      {2147483647, "a long first field without a tab", kDropped},
  };
  ExpectVerdicts(
      ApplyRemoveShortFirst, &RunCounters::RemoveShortFirstCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kFirstWordLimit, c.limit); });
}

// On a Unicode line the first field is counted in characters: a UTF-8
// sequence is one, and so is a byte that starts none.
TEST(RemoveShortFirstTest, UnicodeLinesCountCharacters) {
  const struct {
    int32_t limit;
    const char* line;
    Verdict verdict;
    bool unicode;
  } kCases[] = {
      {2, "\xC3\xA9t\tx", kDropped, true},  // "ét": 2 characters
      {2, "\xC3\xA9t\tx", kKept, false},    // 3 bytes
      {1, "\xC3\xA9", kDropped, true},
      {1, "\xC3\xA9", kKept, false},
      {2, "\xE6\x97\xA5\xE6\x9C\xAC", kDropped, true},  // 日本
      {1, "\xE6\x97\xA5\xE6\x9C\xAC", kKept, true},
      {1, "\xF0\x9F\x98\x80\tx", kDropped, true},  // an emoji
      {2, "a\x80\x80", kKept, true},               // stray bytes count one each
      {3, "a\x80\x80", kDropped, true},
      {1, "\xC3", kDropped, true},  // a lone lead byte
      {1,
       "\xC3"
       "a",
       kKept, true},
      {2,
       "\xC3"
       "a",
       kDropped, true},
      {3, "\xC3\xA9 \xC3\xA8", kDropped, true},
      {2, "\xC3\xA9 \xC3\xA8", kKept, true},
      {2, "", kDropped, true},
      {2, "\tabc", kDropped, true},
      {2, "abc", kKept, true},
      {2147483647, "\xC3\xA9 a long first field", kDropped, true},
  };
  ExpectVerdicts(
      ApplyRemoveShortFirst, &RunCounters::RemoveShortFirstCount, kCases,
      [](OptionSet& o, const auto& c) { o.SetParameterValue(Param::kFirstWordLimit, c.limit); });
}

// The division rule writes to a real file; each test gets its own.
class DivideFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "quill_divide_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    s_ = std::make_unique<LineState>();
    s_->sink.second = &second_;
    ASSERT_EQ(Error(), second_.Create(path_));
  }
  void TearDown() override {
    second_.Close();
    std::remove(path_.c_str());
  }

  // Feeds one line to the rule; true when it stays in the main output.
  bool Feed(std::string_view line) {
    testing::LoadLine(s_->line, line);
    s_->KeepLine = true;
    ApplyDivideFile(*s_);
    EXPECT_EQ(std::string(line), std::string(s_->line.text, s_->line.length));
    return s_->KeepLine;
  }

  std::string SecondFileBytes() {
    EXPECT_EQ(Error(), second_.Close());
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string path_;
  TextWriter second_;
  std::unique_ptr<LineState> s_;
};

TEST_F(DivideFileTest, SeparatorLineAndEverythingAfterGoToSecondFile) {
  s_->options.SetParameterValue(Param::kSeparatorText, "---");
  const struct {
    const char* line;
    bool kept;
  } kLines[] = {
      {"a", true},  {"--", true}, {"x---", true}, {"---x", false},
      {"b", false}, {"c", false}, {"---", false},
  };
  for (const auto& l : kLines) EXPECT_EQ(l.kept, Feed(l.line)) << l.line;
  EXPECT_EQ(4, s_->counters.DivideFileCount);
  EXPECT_EQ("---x\r\nb\r\nc\r\n---\r\n", SecondFileBytes());
}

TEST_F(DivideFileTest, LineEmptiedBeforeTheRuleIsWrittenOnceDivided) {
  s_->options.SetParameterValue(Param::kSeparatorText, "---");
  EXPECT_TRUE(Feed(""));  // an empty line never begins the division
  EXPECT_FALSE(Feed("---"));
  EXPECT_FALSE(Feed(""));
  EXPECT_FALSE(Feed("z"));
  EXPECT_EQ(3, s_->counters.DivideFileCount);
  EXPECT_EQ("---\r\n\r\nz\r\n", SecondFileBytes());
}

TEST_F(DivideFileTest, EmptySeparatorNeverBegins) {
  s_->options.SetParameterValue(Param::kSeparatorText, "");
  EXPECT_TRUE(Feed("a"));
  EXPECT_TRUE(Feed("---"));
  EXPECT_TRUE(Feed(" "));
  EXPECT_EQ(0, s_->counters.DivideFileCount);
  EXPECT_EQ("", SecondFileBytes());
}

TEST_F(DivideFileTest, CountZeroMeansUndivided) {
  s_->options.SetParameterValue(Param::kSeparatorText, "#");
  EXPECT_FALSE(Feed("#1"));
  EXPECT_FALSE(Feed("x"));
  // A new run resets the count, and with it the division.
  s_->counters.DivideFileCount = 0;
  EXPECT_TRUE(Feed("y"));
  EXPECT_FALSE(Feed("#2"));
  EXPECT_EQ("#1\r\nx\r\n#2\r\n", SecondFileBytes());
}

TEST_F(DivideFileTest, SeparatorIsCaseSensitiveAndLongerThanLineNeverMatches) {
  s_->options.SetParameterValue(Param::kSeparatorText, "END");
  EXPECT_TRUE(Feed("end"));
  EXPECT_TRUE(Feed("EN"));
  EXPECT_FALSE(Feed("END"));
  EXPECT_EQ("END\r\n", SecondFileBytes());
}

TEST_F(DivideFileTest, WritesFullLongLine) {
  s_->options.SetParameterValue(Param::kSeparatorText, "x");
  const std::string longLine(kMaxLine, 'x');
  EXPECT_FALSE(Feed(longLine));
  EXPECT_EQ(longLine + "\r\n", SecondFileBytes());
}

}  // namespace
}  // namespace quill
