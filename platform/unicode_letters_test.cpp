/*
 * Table-driven checks of the letter lookup and the UTF-8 decoder, encoder and cut point. The
 * inputs sit on both sides of the limits at which the functions change their answer: the ends of
 * letter ranges, the second bytes a lead byte allows, the first and last code point of each
 * encoded length. The tests share no state, so they can run in any order. A wrong table entry does
 * not end its loop, so one run shows all the failing entries.
 */
#include "platform/unicode_letters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quill {
namespace {

// The ASCII neighbours guard the case folding by `code | 0x20`: '@' (0x40) becomes 0x60, one below
// 'a', and '[' (0x5B) becomes 0x7B, one above 'z'. From 0x80 on the range search decides: for 0xD7
// it passes the range ending at 0xD6 and finds one that starts above 0xD7, so the answer is no.
TEST(UnicodeLettersTest, LettersAndNonLetters) {
  const struct {
    char32_t code;
    bool letter;
    const char* what;
  } kCases[] = {
      {U'a', true, "a"},
      {U'Z', true, "Z"},
      {U'@', false, "@ (before A)"},
      {U'[', false, "[ (after Z)"},
      {U'`', false, "` (before a)"},
      {U'{', false, "{ (after z)"},
      {U'5', false, "digit 5"},
      {U' ', false, "space"},
      {0xAA, true, "feminine ordinal, the first letter above ASCII"},
      {0xB7, false, "middle dot"},
      {0xC0, true, "A grave, a range's first"},
      {0xD6, true, "O diaeresis, that range's last"},
      {0xD7, false, "multiplication sign between two ranges"},
      {0xDF, true, "sharp s"},
      {0xE9, true, "e acute"},
      {0xF7, false, "division sign"},
      {0x3A9, true, "Greek capital omega"},
      {0x2126, true, "ohm sign (Lu)"},
      {0x661, false, "Arabic-Indic digit one"},
      {0x2019, false, "right single quotation mark"},
      {0x3000, false, "ideographic space"},
      {0x65E5, true, "CJK ideograph (inside a First/Last block)"},
      {0x4DBF, true, "last of CJK extension A"},
      {0x4DC0, false, "hexagram symbol right after it"},
      {0xAC00, true, "first Hangul syllable"},
      {0xD7A3, true, "last Hangul syllable"},
      {0xD800, false, "surrogate"},
      {0xE000, false, "private use"},
      {0x1F600, false, "emoji"},
      {0x20000, true, "CJK extension B, above the BMP"},
      {0x10FFFF, false, "last code point"},
      {kNotACodePoint, false, "no code point"},
  };
  for (const auto& c : kCases) {
    // The cast makes the stream print a number in hexadecimal; C++20 has no insertion of a
    // char32_t into a char stream.
    EXPECT_EQ(c.letter, IsUnicodeLetter(c.code)) << c.what << " U+" << std::hex << uint32_t(c.code);
  }
}

// A rejected sequence has length 1 whatever its lead announced, so a caller goes on at the very
// next byte: after the C3 of "\xC3x" the x is still read as itself. A good one, E6 97 A5: E6 gives
// 6, 97 makes it 0x197, A5 makes it 0x65E5.
TEST(UnicodeLettersTest, DecodesSequencesAndTakesOtherBytesOneByOne) {
  const struct {
    // A hex escape swallows every hex digit after it, so a plain letter that follows one must not
    // be a to f; hence the x.
    std::string_view bytes;
    int length;
    char32_t code;
  } kCases[] = {
      {"a", 1, U'a'},
      {"\xC3\xA9x", 2, 0xE9},
      {"\xE6\x97\xA5", 3, 0x65E5},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xED\xA0\x80", 3, 0xD800},  // a surrogate is one character
      {"\x80", 1, kNotACodePoint},  // stray continuation byte
      {"\xC3", 1, kNotACodePoint},  // cut short by the end
      {"\xC3x", 1, kNotACodePoint},
      {"\xC0\x80", 1, kNotACodePoint},      // overlong
      {"\xE0\x9F\xBF", 1, kNotACodePoint},  // overlong
      {"\xF0\x8F\xBF\xBF", 1, kNotACodePoint},
      {"\xF4\x90\x80\x80", 1, kNotACodePoint},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 1, kNotACodePoint},
      {"\xE6\x97", 1, kNotACodePoint},
      {"\xFF", 1, kNotACodePoint},
  };
  for (const auto& c : kCases) {
    // No entry expects 0, so a decoder that left `code` unset would be noticed.
    char32_t code = 0;
    EXPECT_EQ(c.length, DecodeUtf8(c.bytes.data(), c.bytes.data() + c.bytes.size(), code))
        << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(uint32_t(c.code), uint32_t(code)) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(UnicodeLettersTest, EncodingThenDecodingGivesTheCodePointBack) {
  // Both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and 0x10000.
  for (char32_t code : {0x1u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    char bytes[4];
    const int n = EncodeUtf8(code, bytes);
    char32_t back = 0;
    EXPECT_EQ(n, DecodeUtf8(bytes, bytes + n, back)) << std::hex << uint32_t(code);
    EXPECT_EQ(code, back) << std::hex << uint32_t(code);
  }
  // A round trip alone would also pass if both directions shared a mistake, so one result is
  // pinned to its bytes: 0xE9 >> 6 is 3, giving C3, and 0xE9 & 0x3F is 0x29, giving A9.
  char e[4];
  ASSERT_EQ(2, EncodeUtf8(0xE9, e));
  EXPECT_EQ("\xC3\xA9", std::string(e, 2));
}

// For the emoji cut at 4, the look-back passes 98 and 9F and finds F0 at k = 3; its length 4
// exceeds 3 and 9F is an allowed second byte, so the cut moves to 4 - 3 = 1.
TEST(UnicodeLettersTest, CutPointNeverSplitsASequence) {
  // The text is cut after `cut` bytes; `full` holds the byte cut off too.
  const struct {
    std::string_view full;
    // Must be below the size of `full`, since full[cut] is read as the byte cut off.
    size_t cut;
    size_t expected;
  } kCases[] = {
      {"ab", 1, 1},
      {"a\xC3\xA9", 1, 1},             // before é
      {"a\xC3\xA9", 2, 1},             // inside é
      {"\xE6\x97\xA5", 1, 0},          // inside 日, after its first byte
      {"\xE6\x97\xA5", 2, 0},          // and after its second
      {"x\xF0\x9F\x98\x80", 4, 1},     // inside an emoji, three bytes in
      {"\xC3\xA9\x80", 2, 2},          // a stray byte after é: é stays
      {"a\x80\x80", 2, 2},             // stray bytes are characters
      {"\xC3\xC3\xA9", 2, 1},          // the first C3 stands alone
      {"\xE0\x80\x80", 1, 1},          // overlong: no sequence to keep whole
      {"\x80\x80\x80\x80\x80", 4, 4},  // no lead within three bytes
      {"\xF0\x9F\x98\x80", 0, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected,
              Utf8CutPoint(c.full.data(), c.cut, static_cast<unsigned char>(c.full[c.cut])))
        << ::testing::PrintToString(std::string(c.full)) << " cut at " << c.cut;
  }
}

}  // namespace
}  // namespace quill
