#include "options/param_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

constexpr Param kTextParams[] = {Param::kAddText,     Param::kRemoveText, Param::kSeparatorText,
                                 Param::kRemoveWords, Param::kStartText,  Param::kPartialText};

const char* SwitchOf(Param p) {
  switch (p) {
    case Param::kAddText:
      return "/A:c";
    case Param::kRemoveText:
      return "/R:c";
    case Param::kSeparatorText:
      return "/DF:s";
    case Param::kRemoveWords:
      return "/RW:c";
    case Param::kStartText:
      return "/RT:c";
    default:
      return "/RP:c";
  }
}

// Each text parameter, typed as a window types it (UTF-8), and the 8-bit
// text it becomes: Windows-1252, which is also the ANSI code page the
// Windows tests run with.
TEST(ParamsFor8BitText, TypedTextBecomesWindows1252InEveryTextParameter) {
  struct Case {
    const char* typed;
    std::string bytes;
  } cases[] = {
      {"", ""},
      {"; a=b", "; a=b"},
      {"caf\xC3\xA9", "caf\xE9"},                  // é
      {"\xC3\x9F\xC3\xBF", "\xDF\xFF"},            // ßÿ
      {"\xE2\x82\xAC \xE2\x80\x9C", "\x80 \x93"},  // € “: the 0x80-0x9F row
      {"\xC2\xA0\xC2\xAB", "\xA0\xAB"},            // no-break space, «
      {"\xE9t\xE9", "\xE9t\xE9"},                  // not UTF-8: 8-bit already
  };
  for (Param p : kTextParams) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SwitchOf(p)) + " " + c.typed);
      OptionSet o;
      o.SetParameterText(p, c.typed);
      o.paramsAreUnicode = true;
      std::string error = "untouched";
      ASSERT_TRUE(ParamsFor8BitText(o, &error));
      EXPECT_EQ("untouched", error);
      EXPECT_EQ(c.bytes, o.params[int(p)].text);
      EXPECT_EQ(c.bytes, o.ParameterText(p));
      EXPECT_FALSE(o.paramsAreUnicode);
    }
  }
}

TEST(ParamsFor8BitText, CharacterOutside8BitTextIsRefusedNamingSwitchAndCharacter) {
  struct Case {
    const char* typed;
    const char* lost;
  } cases[] = {
      {"\xE6\x97\xA5", "\xE6\x97\xA5"},          // 日
      {"caf\xC3\xA9 \xCE\xA9", "\xCE\xA9"},      // Ω after an é that fits
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // outside the BMP
      {"\xC4\x9B\xE6\x97\xA5", "\xC4\x9B"},      // ě first: the first that fails
  };
  for (Param p : kTextParams) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(SwitchOf(p)) + " " + c.typed);
      OptionSet o;
      o.SetParameterText(Param::kAddText, "caf\xC3\xA9");
      o.SetParameterText(p, c.typed);
      o.paramsAreUnicode = true;
      const OptionSet before = o;
      std::string error;
      EXPECT_FALSE(ParamsFor8BitText(o, &error));
      EXPECT_NE(std::string::npos, error.find(SwitchOf(p))) << error;
      EXPECT_NE(std::string::npos, error.find(std::string("\"") + c.lost + "\"")) << error;
      // Nothing converted, not even the texts that would fit.
      for (Param q : kTextParams) {
        EXPECT_EQ(before.params[int(q)].text, o.params[int(q)].text) << SwitchOf(q);
        EXPECT_EQ(before.ParameterText(q), o.ParameterText(q)) << SwitchOf(q);
      }
      EXPECT_TRUE(o.paramsAreUnicode);
    }
  }
}

TEST(ParamsFor8BitText, TextsThatAreTheInputsBytesStayAsGiven) {
  OptionSet o;
  o.SetParameterText(Param::kAddText, "caf\xC3\xA9 \xE6\x97\xA5");
  o.SetParameterText(Param::kCode1, "233");
  ASSERT_FALSE(o.paramsAreUnicode);
  std::string error;
  EXPECT_TRUE(ParamsFor8BitText(o, &error));
  EXPECT_EQ("caf\xC3\xA9 \xE6\x97\xA5", o.AddText());
  EXPECT_EQ(233, o.Code1());
  EXPECT_EQ("", error);
}

TEST(ParamsFor8BitText, ResetToStartForgetsUnicodeTexts) {
  OptionSet o;
  o.paramsAreUnicode = true;
  o.ResetToStart();
  EXPECT_FALSE(o.paramsAreUnicode);
}

}  // namespace
}  // namespace quill
