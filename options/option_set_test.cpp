#include "options/option_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace quill {
namespace {

// Start-up sets every text form from its value, the code texts first.
void SetStartTexts(OptionSet& o) {
  o.SetParameterValue(Param::kCode1, 0);
  o.SetParameterValue(Param::kCode2, 0);
  for (Param p : {Param::kAddText, Param::kRemoveText, Param::kSeparatorText, Param::kRemoveWords,
                  Param::kStartText, Param::kPartialText}) {
    o.SetParameterValue(p, std::string(o.params[int(p)].text));
  }
  o.SetParameterValue(Param::kTabNumber, o.TabNumber());
  o.SetParameterValue(Param::kFirstWordLimit, o.FirstWordLimit());
}

class OptionSetTest : public testing::Test {
 protected:
  OptionSetTest() { SetStartTexts(o_); }
  OptionSet o_;
};

TEST_F(OptionSetTest, StartValues) {
  EXPECT_EQ("1", o_.ParameterText(Param::kTabNumber));
  EXPECT_EQ(1, o_.TabNumber());
  EXPECT_EQ("2", o_.ParameterText(Param::kFirstWordLimit));
  EXPECT_EQ(2, o_.FirstWordLimit());
  EXPECT_EQ("0", o_.ParameterText(Param::kCode1));
  EXPECT_EQ("0", o_.ParameterText(Param::kCode2));
  EXPECT_EQ(48, o_.Code1());
  EXPECT_EQ(48, o_.Code2());
  for (Param p : {Param::kAddText, Param::kRemoveText, Param::kSeparatorText, Param::kRemoveWords,
                  Param::kStartText, Param::kPartialText}) {
    EXPECT_EQ("", o_.ParameterText(p)) << int(p);
    EXPECT_EQ("", o_.params[int(p)].text) << int(p);
  }
  EXPECT_FALSE(o_.AddChars || o_.ConvertCode || o_.NumbersTab || o_.QuitAtEnd);
}

// Text typed into a box (or set as a text): the rule gives the value and may
// replace the text.
struct TextCase {
  Param param;
  std::string typed;
  std::string textForm;  // after the rule
  int32_t number;
};

TEST(OptionSetRuleTest, NumberAndCodeRulesOnTypedText) {
  const Param kTab = Param::kTabNumber;
  const Param kLimit = Param::kFirstWordLimit;
  const Param kCode = Param::kCode1;
  const TextCase kCases[] = {
      {kTab, "7", "7", 7},
      {kTab, "  3", "  3", 3},
      {kTab, "$10", "$10", 16},
      {kTab, "0x10", "0x10", 16},
      {kTab, "+4", "+4", 4},
      {kTab, "2147483647", "2147483647", 2147483647},
      {kTab, "", "1", 1},
      {kTab, "0", "1", 1},
      {kTab, "-1", "1", 1},
      {kTab, "abc", "1", 1},
      {kTab, "3 ", "1", 1},
      {kTab, "2147483648", "1", 1},
      {kLimit, "12", "12", 12},
      {kLimit, "0", "1", 1},
      {kLimit, "", "1", 1},
      // A code of one character is that character, digits included.
      {kCode, "5", "5", 53},
      {kCode, "0", "0", 48},
      {kCode, "A", "A", 65},
      {kCode, " ", " ", 32},
      {kCode, "\xC4", "\xC4", 196},
      // Longer codes are numbers from 0 to 255.
      {kCode, "65", "65", 65},
      {kCode, "$41", "$41", 65},
      {kCode, "x41", "x41", 65},
      {kCode, "00", "00", 0},
      {kCode, "255", "255", 255},
      {kCode, " 7", " 7", 7},
      {kCode, "256", "206", 206},
      {kCode, "300", "206", 206},
      {kCode, "-1", "206", 206},
      {kCode, "", "206", 206},
      {kCode, "AB", "206", 206},
      {kCode, "65 ", "206", 206},
      {Param::kCode2, "300", "206", 206},
      {Param::kCode2, "9", "9", 57},
      // Code 2 is written into lines: a zero byte is refused as bad input.
      {Param::kCode2, "00", "206", 206},
      {Param::kCode2, "$0", "206", 206},
      {Param::kCode2, "0", "0", 48},
      {Param::kCode2, "48", "48", 48},
  };
  for (const TextCase& c : kCases) {
    SCOPED_TRACE("parameter " + std::to_string(int(c.param)) + " typed \"" + c.typed + "\"");
    OptionSet o;
    SetStartTexts(o);
    o.SetParameterText(c.param, c.typed);
    EXPECT_EQ(c.textForm, o.ParameterText(c.param));
    EXPECT_EQ(c.number, o.params[int(c.param)].number);
  }
}

// A value set by the program: it stays unless setting its text changes the
// text form, in which case the rule has the last word.
struct ValueCase {
  Param param;
  int32_t value;
  std::string textForm;
  int32_t number;
};

TEST(OptionSetRuleTest, SetParameterValueTwoSteps) {
  const Param kTab = Param::kTabNumber;
  const ValueCase kCases[] = {
      {Param::kCode1, 5, "5", 53},  // the digit character, as from "/CC5"
      {Param::kCode2, 7, "7", 55},
      {Param::kCode1, 0, "0", 0},  // the box already shows "0": the value stays
      {Param::kCode1, 65, "65", 65},
      {Param::kCode1, 255, "255", 255},
      {Param::kCode1, 256, "206", 206},
      {Param::kCode1, 300, "206", 206},
      {Param::kCode1, -1, "206", 206},
      {kTab, 1, "1", 1},
      {kTab, 3, "3", 3},
      {kTab, 0, "1", 1},
      {kTab, -5, "1", 1},
      {kTab, 2147483647, "2147483647", 2147483647},
      {Param::kFirstWordLimit, 2, "2", 2},
      {Param::kFirstWordLimit, 0, "1", 1},
  };
  for (const ValueCase& c : kCases) {
    SCOPED_TRACE("parameter " + std::to_string(int(c.param)) + " value " + std::to_string(c.value));
    OptionSet o;
    SetStartTexts(o);
    o.SetParameterValue(c.param, c.value);
    EXPECT_EQ(c.textForm, o.ParameterText(c.param));
    EXPECT_EQ(c.number, o.params[int(c.param)].number);
  }
}

TEST(OptionSetStartTest, FreshCodesBecomeTheDigitZero) {
  OptionSet o;
  o.SetParameterValue(Param::kCode1, 0);
  o.SetParameterValue(Param::kCode2, 0);
  EXPECT_EQ(48, o.Code1());
  EXPECT_EQ(48, o.Code2());
  EXPECT_EQ("0", o.ParameterText(Param::kCode1));
  EXPECT_EQ("0", o.ParameterText(Param::kCode2));
}

TEST_F(OptionSetTest, CodeRuleRunsOnlyWhenTextChanges) {
  o_.SetParameterValue(Param::kCode1, 0);
  EXPECT_EQ(0, o_.Code1());
  o_.SetParameterText(Param::kCode1, "0");  // same text: nothing runs
  EXPECT_EQ(0, o_.Code1());
  o_.SetParameterText(Param::kCode1, "1");
  o_.SetParameterText(Param::kCode1, "0");  // typed anew: the character "0"
  EXPECT_EQ(48, o_.Code1());
}

TEST_F(OptionSetTest, CommandLineCodes) {
  // "/CC5:7" and then "/CC0:7" in a second program start.
  o_.SetParameterValue(Param::kCode1, 5);
  o_.SetParameterValue(Param::kCode2, 7);
  EXPECT_EQ(53, o_.Code1());
  EXPECT_EQ(55, o_.Code2());

  OptionSet second;
  SetStartTexts(second);
  second.SetParameterValue(Param::kCode1, 0);
  second.SetParameterValue(Param::kCode2, 7);
  EXPECT_EQ(0, second.Code1());
  EXPECT_EQ(55, second.Code2());
}

TEST(OptionSetRuleTest, TextRule) {
  const std::pair<std::string, std::string> kCases[] = {
      {"ab", "ab"},
      {" a b ", " a b "},
      {"", ""},
      {"\t;", "\t;"},
      {std::string("ab\0cd", 5), "ab"},
      {std::string("\0x", 2), ""},
      {"\xFF\x01", "\xFF\x01"},
  };
  for (const auto& [given, expected] : kCases) {
    OptionSet o;
    SetStartTexts(o);
    o.SetParameterText(Param::kRemoveWords, given);
    EXPECT_EQ(expected, o.RemoveWords());
    EXPECT_EQ(expected, o.ParameterText(Param::kRemoveWords));
    o.SetParameterValue(Param::kAddText, std::string_view(given));
    EXPECT_EQ(expected, o.AddText());
    EXPECT_EQ(expected, o.ParameterText(Param::kAddText));
  }
}

TEST_F(OptionSetTest, TextValueReplacesEarlierOne) {
  o_.SetParameterValue(Param::kSeparatorText, std::string_view("first"));
  o_.SetParameterValue(Param::kSeparatorText, std::string_view("second"));
  EXPECT_EQ("second", o_.SeparatorText());
  o_.SetParameterValue(Param::kSeparatorText, std::string_view(""));
  EXPECT_EQ("", o_.SeparatorText());
  EXPECT_EQ("", o_.ParameterText(Param::kSeparatorText));
}

// SetParameterText says when the text form changed, so that a box showing it
// shows it again; a rule's replacement is what it then shows.
TEST_F(OptionSetTest, TextFormChangeIsReported) {
  EXPECT_TRUE(o_.SetParameterText(Param::kAddText, "x"));
  EXPECT_EQ("x", o_.ParameterText(Param::kAddText));
  EXPECT_FALSE(o_.SetParameterText(Param::kAddText, "x"));
  EXPECT_FALSE(o_.SetParameterText(Param::kCode1, "0"));  // start-up set "0"
  EXPECT_FALSE(o_.SetParameterText(Param::kTabNumber, "1"));
  // Only the text before a zero byte counts.
  EXPECT_FALSE(o_.SetParameterText(Param::kAddText, std::string_view("x\0y", 3)));

  EXPECT_TRUE(o_.SetParameterText(Param::kTabNumber, "0"));
  EXPECT_EQ("1", o_.ParameterText(Param::kTabNumber));
  EXPECT_EQ(1, o_.TabNumber());

  EXPECT_TRUE(o_.SetParameterText(Param::kCode2, "300"));
  EXPECT_EQ("206", o_.ParameterText(Param::kCode2));
  EXPECT_EQ(206, o_.Code2());
}

TEST(OptionSetKindTest, Kinds) {
  EXPECT_EQ(ParamKind::kText, KindOf(Param::kAddText));
  EXPECT_EQ(ParamKind::kText, KindOf(Param::kPartialText));
  EXPECT_EQ(ParamKind::kNumber, KindOf(Param::kTabNumber));
  EXPECT_EQ(ParamKind::kNumber, KindOf(Param::kFirstWordLimit));
  EXPECT_EQ(ParamKind::kCode, KindOf(Param::kCode1));
  EXPECT_EQ(ParamKind::kCode, KindOf(Param::kCode2));
}

}  // namespace
}  // namespace quill
