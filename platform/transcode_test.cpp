#include "platform/transcode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/fake_files.h"
#include "tests/utf16_units.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

TEST(Detect, MarksAndContentsDecide) {
  struct Case {
    std::string bytes;
    bool atEnd;
    EncodingRequest request;
    Encoding encoding;
    bool bom;
    size_t bomLength;
    bool utf32 = false;
    bool needMore = false;
  };
  const auto kAuto = EncodingRequest::kAuto;
  const Case cases[] = {
      {"plain ascii\r\n", true, kAuto, Encoding::kAnsi, false, 0},
      {"caf\xC3\xA9\n", true, kAuto, Encoding::kUtf8, false, 0},
      {"\xEF\xBB\xBF"
       "a\n",
       true, kAuto, Encoding::kUtf8, true, 3},
      {"\xEF\xBB\xBF", true, kAuto, Encoding::kUtf8, true, 3},
      {"\xFF\xFE"
       "a\0"s,
       true, kAuto, Encoding::kUtf16Le, true, 2},
      {"\xFE\xFF\0a"s, true, kAuto, Encoding::kUtf16Be, true, 2},
      {"\xFF\xFE\0\0a\0\0\0"s, true, kAuto, Encoding::kAnsi, false, 0, true},
      {"\0\0\xFE\xFF\0\0\0a"s, true, kAuto, Encoding::kAnsi, false, 0, true},
      // 8-bit text: an invalid sequence, a lone lead byte, a surrogate's
      // form, an overlong form; ASCII alone stays 8-bit.
      {"caf\xE9\n", true, kAuto, Encoding::kAnsi, false, 0},
      {"\xC3\xA9 \xC3", true, kAuto, Encoding::kAnsi, false, 0},
      {"\xED\xA0\x80", true, kAuto, Encoding::kAnsi, false, 0},
      {"\xC0\xAF", true, kAuto, Encoding::kAnsi, false, 0},
      {"\xF4\x90\x80\x80", true, kAuto, Encoding::kAnsi, false, 0},
      // A sequence the first block's end cuts is not held against it.
      {"\xC3\xA9 \xE2\x82", false, kAuto, Encoding::kUtf8, false, 0},
      // The start of a mark, more to come: read on before deciding.
      {"\xEF\xBB", false, kAuto, Encoding::kAnsi, false, 0, false, true},
      {"\xFF\xFE", false, kAuto, Encoding::kAnsi, false, 0, false, true},
      {"\xFF\xFE"
       "a",
       false, kAuto, Encoding::kAnsi, false, 0, false, true},
      {"\0"s, false, kAuto, Encoding::kAnsi, false, 0, false, true},
      {"\xEF\xBB", true, kAuto, Encoding::kAnsi, false, 0},
      // Forced: a mark of that encoding is a mark; nothing else decides.
      {"\xEF\xBB\xBF"
       "a",
       true, EncodingRequest::kAnsi, Encoding::kAnsi, false, 0},
      {"caf\xE9", true, EncodingRequest::kUtf8, Encoding::kUtf8, false, 0},
      {"\xEF\xBB\xBF"
       "a",
       true, EncodingRequest::kUtf8, Encoding::kUtf8, true, 3},
      {"a\0b\0"s, true, EncodingRequest::kUtf16Le, Encoding::kUtf16Le, false, 0},
      {"\xFF\xFE\0\0"s, true, EncodingRequest::kUtf16Le, Encoding::kUtf16Le, true, 2},
      {"\xFF\xFE"
       "a\0"s,
       true, EncodingRequest::kUtf16Be, Encoding::kUtf16Be, false, 0},
      {"\0a\0b"s, true, EncodingRequest::kUtf16Be, Encoding::kUtf16Be, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const Detection d = DetectEncoding(c.bytes.data(), c.bytes.size(), c.atEnd, c.request);
    EXPECT_EQ(c.utf32, d.utf32);
    EXPECT_EQ(c.needMore, d.needMore);
    if (c.utf32 || c.needMore) continue;
    EXPECT_EQ(c.encoding, d.encoding.encoding);
    EXPECT_EQ(c.bom, d.encoding.bom);
    EXPECT_EQ(c.bomLength, d.bomLength);
  }
}

using testing::Be;
using testing::Le;

std::string Decoded(const std::string& utf16, bool bigEndian) {
  std::string out(utf16.size() * 3 / 2 + 8, '\0');
  size_t consumed;
  out.resize(DecodeUtf16(utf16.data(), utf16.size(), bigEndian, true, out.data(), &consumed));
  EXPECT_EQ(utf16.size() & ~size_t{1}, consumed);
  return out;
}

std::string Encoded(const std::string& utf8, bool bigEndian) {
  std::string out(utf8.size() * 2 + 16, '\0');
  size_t consumed;
  out.resize(EncodeUtf16(utf8.data(), utf8.size(), bigEndian, true, out.data(), &consumed));
  EXPECT_EQ(utf8.size(), consumed);
  EXPECT_EQ(out.size(), Utf16Length(utf8.data(), utf8.size()));
  return out;
}

TEST(Utf16, CharactersBothWays) {
  struct Case {
    std::u16string units;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"a", "a"},
      // Long enough for the eight-byte steps, with a character after them.
      {u"0123456789abcdef\u00e9", "0123456789abcdef\xC3\xA9"},
      {u"caf\u00e9 \u20ac \U0001F600", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {u"\r\n\x1A\0"s, "\r\n\x1A\0"s},
      {u"\u007f\u0080\u07ff\u0800\uffff", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      // Lone surrogates in their three-byte forms, a low one before a high one.
      {u"a\xD800"
       "b",
       "a\xED\xA0\x80"
       "b"},
      {u"\xDFFF\xD800", "\xED\xBF\xBF\xED\xA0\x80"},
      {u"\xDC00x", "\xED\xB0\x80x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(c.utf8, Decoded(Le(c.units), false));
    EXPECT_EQ(c.utf8, Decoded(Be(c.units), true));
    EXPECT_EQ(Le(c.units), Encoded(c.utf8, false));
    EXPECT_EQ(Be(c.units), Encoded(c.utf8, true));
    EXPECT_EQ(Le(c.units).size(), Utf16LengthOfDecoded(c.utf8.data(), c.utf8.size()));
  }
}

TEST(Utf16, InvalidUtf8EncodesAsReplacement) {
  struct Case {
    std::string utf8;
    std::u16string units;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFD"
       "b"},
      {"\x80", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},  // cut at the end
      {"\xE2\x82"
       "a",
       u"\uFFFD\uFFFD"
       "a"},                          // cut inside
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    EXPECT_EQ(Le(c.units), Encoded(c.utf8, false));
  }
}

TEST(Utf16, CutsWaitForTheirRest) {
  // A high surrogate at the end waits for its low one, unless at the end.
  const std::string pair = Le(u"a\U0001F600");
  std::string out(16, '\0');
  size_t consumed;
  EXPECT_EQ(1u, DecodeUtf16(pair.data(), 4, false, false, out.data(), &consumed));
  EXPECT_EQ(2u, consumed);
  EXPECT_EQ(4u, DecodeUtf16(pair.data(), 4, false, true, out.data(), &consumed));
  EXPECT_EQ("a\xED\xA0\xBD", out.substr(0, 4));
  // An odd byte is never taken.
  EXPECT_EQ(1u, DecodeUtf16(pair.data(), 3, false, true, out.data(), &consumed));
  EXPECT_EQ(2u, consumed);
  // A UTF-8 sequence cut by the end waits unless at the end.
  const std::string text = "ab\xE2\x82";
  EXPECT_EQ(4u, EncodeUtf16(text.data(), text.size(), false, false, out.data(), &consumed));
  EXPECT_EQ(2u, consumed);
}

TEST(Utf8, Boundaries) {
  struct Case {
    std::string text;
    size_t boundary;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"ab\xC3\xA9", 4},
      {"ab\xC3", 2},
      {"a\xE2\x82", 1},
      {"a\xE2\x82\xAC", 4},
      {"\xF0\x9F\x98", 0},
      {"a\xF0\x9F\x98\x80", 5},
      // Invalid text is not searched further than a sequence reaches.
      {"a\x80\x80\x80\x80", 5},
      {"\xFF", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    EXPECT_EQ(c.boundary, Utf8CharBoundary(c.text.data(), c.text.size()));
  }
}

TEST(Utf16, PrefixOfTheEncodedForm) {
  const std::string utf8 = "a\xC3\xA9\xF0\x9F\x98\x80z";  // 2, 2, 4, 2 bytes in UTF-16
  const struct {
    uint64_t encoded;
    size_t prefix;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {7, 3}, {8, 7}, {10, 8}, {99, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(c.prefix, Utf8PrefixOfUtf16(utf8.data(), utf8.size(), c.encoded));
  }
}

// Random UTF-16 with pairs, lone surrogates and ASCII runs, decoded through
// the source in pieces of every size, gives what the whole decodes to, and
// encoded back the same bytes; the piece sizes cut units and pairs.
TEST(Utf16Source, AnyUtf16MakesTheRoundTripInPieces) {
  std::mt19937 random(31);
  for (int round = 0; round < 200; ++round) {
    std::u16string units;
    const int n = static_cast<int>(random() % 80);
    for (int k = 0; k < n; ++k) {
      switch (random() % 6) {
        case 0:
          units += static_cast<char16_t>(0xD800 + random() % 0x800);
          break;
        case 1:
          units += static_cast<char16_t>(0xD800 + random() % 0x400);
          units += static_cast<char16_t>(0xDC00 + random() % 0x400);
          break;
        case 2:
          units += static_cast<char16_t>(0x80 + random() % 0xFF80);
          break;
        default:
          units += static_cast<char16_t>(random() % 0x80);
      }
    }
    const bool bigEndian = round % 2 == 1;
    const std::string raw = bigEndian ? Be(units) : Le(units);
    const std::string whole = Decoded(raw, bigEndian);
    ASSERT_EQ(raw, Encoded(whole, bigEndian));
    testing::FakeFile file{raw};
    file.piece = 1 + random() % 9;
    // The first bytes as a reader would have read them already.
    const size_t first = std::min<size_t>(raw.size(), random() % 5);
    file.given = first;
    Utf16Source source(std::make_unique<testing::FakeSource>(&file), bigEndian, raw.data(), first);
    std::string got;
    char block[64];
    for (;;) {
      const size_t capacity = 6 + random() % 40;
      const BlockRead r = source.Read(block, capacity);
      ASSERT_EQ(Error(), r.error);
      ASSERT_LE(r.length, capacity);
      if (r.length == 0) break;
      got.append(block, r.length);
    }
    ASSERT_EQ(whole, got) << "piece " << file.piece;
    EXPECT_EQ(0u, source.oddBytes());
  }
}

TEST(Utf16Source, OddLastByteAndReadErrors) {
  testing::FakeFile odd{"a\0b\0c"s};
  Utf16Source source(std::make_unique<testing::FakeSource>(&odd), false, "", 0);
  char block[64];
  std::string got;
  for (BlockRead r; (r = source.Read(block, sizeof block)).length > 0;) got.append(block, r.length);
  EXPECT_EQ("ab", got);
  EXPECT_EQ(1u, source.oddBytes());

  // Data before a failed read is given first, then the error.
  testing::FakeFile failing{"a\0b\0c\0"s};
  failing.room = 4;
  Utf16Source broken(std::make_unique<testing::FakeSource>(&failing), false, "", 0);
  BlockRead r = broken.Read(block, sizeof block);
  EXPECT_EQ(Error(), r.error);
  EXPECT_EQ("ab", std::string(block, r.length));
  r = broken.Read(block, sizeof block);
  EXPECT_EQ(0u, r.length);
  EXPECT_EQ(Error::Kind::kOther, r.error.kind());
}

}  // namespace
}  // namespace quill
