/*
 * Checks the character conversions by round trips: each byte goes to its character and back, and
 * each well-formed UTF-8 sequence is decoded and encoded again. Ill-formed sequences need only
 * report length 0. The expected values are written out here, so a table error that both directions
 * share can still show.
 */
#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quill {
namespace {

TEST(Windows1252, EveryDefinedByteComesBackFromItsCharacter) {
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char32_t c = FromWindows1252(static_cast<unsigned char>(b));
    if (c == kReplacementCharacter) {
      // An undefined byte has no way back, since U+FFFD has no byte of its own; it is counted
      // instead.
      ++undefined;
      continue;
    }
    unsigned char back = 0;
    ASSERT_TRUE(ToWindows1252(c, &back));
    EXPECT_EQ(b, back);
  }
  EXPECT_EQ(5, undefined);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
  EXPECT_EQ(U'\u20AC', FromWindows1252(0x80));
  EXPECT_EQ(U'\u0178', FromWindows1252(0x9F));
  unsigned char byte;
  // U+0080 is refused although byte 0x80 exists, because that byte means the euro sign.
  for (char32_t c : {U'\u0080', U'\u0081', U'\u0100', U'\u65E5', kReplacementCharacter})
    EXPECT_FALSE(ToWindows1252(c, &byte)) << uint32_t(c);
}

TEST(Utf8, SequencesAreReadWhereWellFormedAndWrittenBack) {
  struct Case {
    std::string bytes;
    size_t length;  // 0: no well-formed sequence at the start
    char32_t c;
  } cases[] = {
      {"a", 1, U'a'},
      {"\xC3\xA9x", 2, U'\u00E9'},
      {"\xE6\x97\xA5", 3, U'\u65E5'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
      {"", 0, 0},
      {"\xE9", 0, 0},              // a Windows-1252 é
      {"\xC3", 0, 0},              // cut short
      {"\xE6\x97", 0, 0},          // cut short
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\x80", 0, 0},              // a continuation byte alone
      {"\xC3\x28", 0, 0},          // a lead byte before ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    char32_t got = 0;
    EXPECT_EQ(c.length, NextUtf8(c.bytes, &got));
    // After a failure there is no character to compare or write back.
    if (c.length == 0) continue;
    EXPECT_EQ(c.c, got);
    std::string back;
    AppendUtf8(back, got);
    // Only the decoded part is compared: for "\xC3\xA9x" that is two bytes, without the x.
    EXPECT_EQ(c.bytes.substr(0, c.length), back);
  }
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE6\x97\xA5"));
  EXPECT_FALSE(IsValidUtf8("caf\xC3\xA9 \xE9"));
}

}  // namespace
}  // namespace quill
