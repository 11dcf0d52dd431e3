// The text reader and writer on Unicode files: what decides the encoding,
// lines given in UTF-8 whatever the file's encoding, offsets in the file's
// bytes, and outputs written back in the input's encoding.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "platform/transcode.h"
#include "tests/fake_files.h"
#include "tests/utf16_units.h"

namespace quill {
namespace {

using std::string_literals::operator""s;
using testing::FakeFile;
using testing::FakeSink;
using testing::FakeSource;
using Lines = std::vector<std::string>;

using testing::Be;
using testing::Le;

struct Read {
  Lines lines;
  TextEncoding encoding;
  LineEnd style = LineEnd::kWindows;
  uint64_t cutAtZero = 0;
  uint64_t oddBytes = 0;
  bool endedAtCtrlZ = false;
  unsigned long long ctrlZAt = 0;
};

// Reads `bytes` from memory (piece 0) or as a pipe giving pieces of `piece`
// bytes.
Read ReadAll(const std::string& bytes, size_t piece, EncodingRequest request, size_t cap = 10240) {
  TextReader file;
  file.SetEncodingRequest(request);
  FakeFile pipe{bytes};
  pipe.piece = piece;
  if (piece == 0) {
    file.OpenMemory(bytes);
  } else {
    EXPECT_EQ(Error(), file.Open(std::make_unique<FakeSource>(&pipe)));
  }
  Read r;
  r.encoding = file.encoding();
  r.style = file.style();
  std::string buf(cap + 64, '\0');
  while (!file.AtEnd()) {
    size_t n;
    bool longer;
    EXPECT_TRUE(file.ReadLine(buf.data(), cap, &n, &longer));
    r.lines.emplace_back(buf.data(), n);
  }
  r.cutAtZero = file.linesCutAtZero();
  r.endedAtCtrlZ = file.EndedAtCtrlZ(&r.ctrlZAt);
  r.oddBytes = file.oddBytesDropped();
  return r;
}

TEST(TextFileUnicode, LinesInUtf8WhateverTheEncoding) {
  const auto kAuto = EncodingRequest::kAuto;
  const TextEncoding kAnsi{}, kUtf8{Encoding::kUtf8, false}, kUtf8Bom{Encoding::kUtf8, true},
      kLeBom{Encoding::kUtf16Le, true}, kBeBom{Encoding::kUtf16Be, true},
      kLe{Encoding::kUtf16Le, false}, kBe{Encoding::kUtf16Be, false};
  struct Case {
    std::string bytes;
    EncodingRequest request;
    TextEncoding encoding;
    Lines lines;
    LineEnd style = LineEnd::kWindows;
    uint64_t cutAtZero = 0;
    uint64_t oddBytes = 0;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", kAuto, kAnsi, {"a", "b"}},
      {"caf\xE9\n", kAuto, kAnsi, {"caf\xE9"}, LineEnd::kUnix},
      {"caf\xC3\xA9\n", kAuto, kUtf8, {"caf\xC3\xA9"}, LineEnd::kUnix},
      // The mark is not part of the first line.
      {"\xEF\xBB\xBF"
       "a\r\na\r\n",
       kAuto,
       kUtf8Bom,
       {"a", "a"}},
      {"\xEF\xBB\xBF", kAuto, kUtf8Bom, {}},
      {"\xEF\xBB\xBF"
       "a\r\n",
       EncodingRequest::kAnsi,
       kAnsi,
       {"\xEF\xBB\xBF"
        "a"}},
      {Le(u"\uFEFFa\r\nb\r\n"), kAuto, kLeBom, {"a", "b"}},
      {Be(u"\uFEFFcaf\u00e9\n\U0001F600\n"),
       kAuto,
       kBeBom,
       {"caf\xC3\xA9", "\xF0\x9F\x98\x80"},
       LineEnd::kUnix},
      {Le(u"\uFEFF"), kAuto, kLeBom, {}},
      // Ctrl-Z and the zero code point as characters: U+011A holds byte 26.
      {Le(u"\uFEFF\u011a\r\nx\x1Ay\r\n"), kAuto, kLeBom, {"\xC4\x9A", "x"}},
      {Le(u"\uFEFFa\0b\r\n"s), kAuto, kLeBom, {"a"}, LineEnd::kWindows, 1},
      // A lone LF in a Windows file is an ordinary character.
      {Le(u"\uFEFFa\rb\nc\r"), kAuto, kLeBom, {"a", "b\nc"}},
      // Without a mark, only when asked.
      {Le(u"ab\r\n"), EncodingRequest::kUtf16Le, kLe, {"ab"}},
      {Be(u"ab\r\n"), EncodingRequest::kUtf16Be, kBe, {"ab"}},
      {Le(u"ab\r\n"), kAuto, kAnsi, {"a", ""}, LineEnd::kWindows, 2},
      {Le(u"\uFEFFa\r\n") + "z", kAuto, kLeBom, {"a"}, LineEnd::kWindows, 0, 1},
  };
  for (const Case& c : cases) {
    for (size_t piece : {size_t{0}, size_t{1}, size_t{3}, SIZE_MAX}) {
      // UTF-8 without a mark is told by the first block, which a pipe may
      // give in pieces too short to show it.
      if (c.encoding == kUtf8 && c.request == kAuto && piece != 0 && piece != SIZE_MAX) continue;
      SCOPED_TRACE(::testing::PrintToString(c.bytes) + " piece " + std::to_string(piece));
      const Read r = ReadAll(c.bytes, piece, c.request);
      EXPECT_EQ(c.encoding, r.encoding);
      EXPECT_EQ(c.lines, r.lines);
      EXPECT_EQ(c.style, r.style);
      EXPECT_EQ(c.cutAtZero, r.cutAtZero);
      EXPECT_EQ(c.oddBytes, r.oddBytes);
    }
  }
}

TEST(TextFileUnicode, OffsetsCountTheFilesBytes) {
  // Position after each line: where the next begins in the file.
  const std::string file = Le(u"\uFEFFcaf\u00e9\r\n\U0001F600\r\nx\r\n");
  TextReader reader;
  reader.OpenMemory(file);
  EXPECT_EQ(file.size(), reader.size());
  char buf[64];
  size_t n;
  bool longer;
  for (unsigned long long at : {14ull, 22ull, 28ull}) {
    ASSERT_TRUE(reader.ReadLine(buf, sizeof buf, &n, &longer));
    EXPECT_EQ(at, reader.position());
  }
  EXPECT_TRUE(reader.AtEnd());

  // A first line longer than the block: the style is looked for past it,
  // and offsets still count from the file's start.
  const std::string longFirst =
      Le(u"\uFEFF" + std::u16string(TextReader::kBlockSize + 99, u'\u00e9') + u"\nz\n");
  const Read r = ReadAll(longFirst, 0, EncodingRequest::kAuto);
  EXPECT_EQ(LineEnd::kUnix, r.style);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ("z", r.lines[1]);
  TextReader whole;
  whole.OpenMemory(longFirst);
  while (!whole.AtEnd()) ASSERT_TRUE(whole.ReadLine(buf, sizeof buf, &n, &longer));
  EXPECT_EQ(longFirst.size(), whole.position());

  // A Ctrl-Z's offset is its own in the file; one as the last character is
  // the old end-of-file mark.
  const struct {
    std::string bytes;
    bool early;
    unsigned long long at;
  } ctrlZ[] = {
      {Le(u"\uFEFF\u00e9\n\x1Ax"), true, 6},
      {Be(u"\uFEFF\U0001F600\n\x1Ax"), true, 8},
      {Le(u"\uFEFFa\n\x1A"), false, 6},
  };
  for (const auto& c : ctrlZ) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const Read r = ReadAll(c.bytes, 0, EncodingRequest::kAuto);
    EXPECT_EQ(c.early, r.endedAtCtrlZ);
    if (c.early) {
      EXPECT_EQ(c.at, r.ctrlZAt);
    }
  }
}

TEST(TextFileUnicode, LongLinesAreCutBetweenCharacters) {
  std::u16string units;
  for (int k = 0; k < 40; ++k) units += u"\u00e9\u20ac\U0001F600";  // 2, 3 and 4 bytes
  std::string utf8;
  for (int k = 0; k < 40; ++k) utf8 += "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (size_t cap = 64; cap < 74; ++cap) {
    SCOPED_TRACE(cap);
    for (const std::string& bytes : {Le(u"\uFEFF" + units + u"\r\nz\r\n"), utf8 + "\r\nz\r\n"}) {
      const Read r = ReadAll(bytes, 0, EncodingRequest::kAuto, cap);
      ASSERT_EQ(2u, r.lines.size());
      const std::string& line = r.lines[0];
      EXPECT_GT(line.size(), cap - 4);
      EXPECT_EQ(utf8.substr(0, line.size()), line);
      EXPECT_EQ(line.size(), Utf8CharBoundary(line.data(), line.size()));
      bool multiByte;
      EXPECT_TRUE(IsValidUtf8(line.data(), line.size(), true, &multiByte));
      EXPECT_EQ("z", r.lines[1]);
    }
    // 8-bit text is cut at the byte, as ever.
    EXPECT_EQ(cap, ReadAll(utf8 + "\r\n", 0, EncodingRequest::kAnsi, cap).lines[0].size());
  }
}

TEST(TextFileUnicode, UTF32IsRefused) {
  for (const std::string& bytes : {"\xFF\xFE\0\0a\0\0\0"s, "\0\0\xFE\xFF\0\0\0a"s}) {
    TextReader reader;
    FakeFile pipe{bytes};
    pipe.piece = 1;
    const Error error = reader.Open(std::make_unique<FakeSource>(&pipe));
    EXPECT_EQ(Error::Kind::kUtf32Text, error.kind());
    EXPECT_EQ("UTF-32 text is not supported", error.Text());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(1, pipe.closes);
  }
}

// Lines read from a UTF file and written with its encoding give the file
// back byte for byte: random lines across many blocks and pieces, with lone
// surrogates, pairs and, in UTF-8, invalid bytes.
TEST(TextFileUnicode, EveryFileMakesTheRoundTrip) {
  std::mt19937 random(7);
  const auto line16 = [&] {
    std::u16string u;
    for (int n = static_cast<int>(random() % 120); n > 0; --n) {
      switch (random() % 8) {
        case 0:
          u += static_cast<char16_t>(0xD800 + random() % 0x800);
          break;
        case 1:
          u += u"\U0001F600";
          break;
        case 2:
          u += static_cast<char16_t>(0x100 + random() % 0xD000);
          break;
        default:
          u += static_cast<char16_t>(' ' + random() % 95);
      }
    }
    return u;
  };
  const auto line8 = [&] {
    std::string s;
    for (int n = static_cast<int>(random() % 120); n > 0; --n) {
      switch (random() % 8) {
        case 0:
          s += static_cast<char>(0x80 + random() % 0x80);  // invalid alone
          break;
        case 1:
          s += "\xC3\xA9";
          break;
        default:
          s += static_cast<char>(' ' + random() % 95);
      }
    }
    return s;
  };
  for (int variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(variant);
    std::string bytes;
    if (variant < 4) {
      const std::u16string end = variant % 2 == 0 ? u"\r\n" : u"\n";
      std::u16string units = u"\uFEFF";
      while (units.size() < 3 * TextReader::kBlockSize / 4) units += line16() + end;
      bytes = variant < 2 ? Le(units) : Be(units);
    } else {
      bytes = "\xC3\xA9\n";
      while (bytes.size() < 3 * TextReader::kBlockSize / 2) bytes += line8() + "\n";
    }
    FakeFile in{bytes}, out;
    in.piece = 4093;
    TextReader reader;
    // Invalid bytes make 8-bit text of a file unless told.
    if (variant == 4) reader.SetEncodingRequest(EncodingRequest::kUtf8);
    ASSERT_EQ(Error(), reader.Open(std::make_unique<FakeSource>(&in)));
    ASSERT_TRUE(reader.encoding().unicode());
    TextWriter writer;
    writer.Open(std::make_unique<FakeSink>(&out));
    writer.SetLineEnd(reader.style());
    writer.SetEncoding(reader.encoding());
    std::string buf(10240 + 64, '\0');
    while (!reader.AtEnd()) {
      size_t n;
      bool longer;
      ASSERT_TRUE(reader.ReadLine(buf.data(), 10240, &n, &longer));
      ASSERT_FALSE(longer);
      writer.WriteLine(buf.data(), n);
    }
    EXPECT_EQ(Error(), writer.Close());
    EXPECT_EQ(0u, reader.linesCutAtZero());
    // Offsets in the file's bytes, over many blocks.
    EXPECT_EQ(bytes.size(), reader.position());
    ASSERT_EQ(bytes.size(), out.bytes.size());
    EXPECT_TRUE(bytes == out.bytes);
  }
}

TEST(TextFileUnicode, WriterEncodesAndMarks) {
  const struct {
    TextEncoding encoding;
    std::string bytes;
  } cases[] = {
      {{Encoding::kAnsi, true}, "caf\xC3\xA9\r\n"},
      {{Encoding::kUtf8, false}, "caf\xC3\xA9\r\n"},
      {{Encoding::kUtf8, true},
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\n"},
      {{Encoding::kUtf16Le, true}, Le(u"\uFEFFcaf\u00e9\r\n")},
      {{Encoding::kUtf16Be, false}, Be(u"caf\u00e9\r\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodingName(c.encoding));
    std::string memory;
    TextWriter writer;
    writer.CreateMemory(&memory);
    writer.SetEncoding(c.encoding);
    // Set again, as a run does for an output left open: one mark.
    writer.SetEncoding(c.encoding);
    writer.WriteLine("caf\xC3\xA9", 5);
    EXPECT_EQ(Error(), writer.Close());
    EXPECT_EQ(c.bytes, memory);
    EXPECT_EQ(1u, writer.linesWritten());
  }
  // An empty output of a marked input is the mark alone.
  std::string memory;
  TextWriter writer;
  writer.CreateMemory(&memory);
  writer.SetEncoding({Encoding::kUtf16Be, true});
  writer.Close();
  EXPECT_EQ("\xFE\xFF", memory);

  // A line larger than the block goes in pieces, which cut characters.
  std::string line;
  while (line.size() < 2 * TextWriter::kBlockSize + 5) line += "ab\xE2\x82\xAC\xF0\x9F\x98\x80";
  for (size_t extra = 0; extra < 4; ++extra) {
    std::string text = std::string(extra, 'x') + line;
    std::string out;
    writer.CreateMemory(&out);
    writer.SetEncoding({Encoding::kUtf16Le, false});
    writer.WriteLine(text.data(), text.size());
    writer.WriteLine("z", 1);
    EXPECT_EQ(Error(), writer.Close());
    std::string expected(2 * text.size() + 16, '\0');
    size_t consumed;
    expected.resize(EncodeUtf16(text.data(), text.size(), false, true, expected.data(), &consumed));
    EXPECT_TRUE(out == expected + Le(u"\r\nz\r\n")) << extra;
  }
}

// A write that fails in the middle of a character or line leaves whole
// lines in the file: the torn one is taken back in the file's bytes.
TEST(TextFileUnicode, AFailedUtf16WriteLeavesWholeLines) {
  const std::string utf8Line = "caf\xC3\xA9 \xF0\x9F\x98\x80";
  const std::string line = Le(u"caf\u00e9 \U0001F600\r\n");  // 20 bytes
  for (size_t room = 0; room < 2 + 3 * line.size(); ++room) {
    SCOPED_TRACE(room);
    FakeFile file;
    file.room = room;
    TextWriter writer;
    writer.Open(std::make_unique<FakeSink>(&file));
    writer.SetEncoding({Encoding::kUtf16Le, true});
    for (int k = 0; k < 3; ++k) writer.WriteLine(utf8Line.data(), utf8Line.size());
    EXPECT_EQ(Error::Kind::kNoSpace, writer.Close().kind());
    const size_t whole = room < 2 ? 0 : (room - 2) / line.size();
    EXPECT_EQ(whole, writer.linesWritten());
    std::string expected = room < 2 ? "" : "\xFF\xFE";
    for (size_t k = 0; k < whole; ++k) expected += line;
    EXPECT_EQ(expected, file.bytes);
  }
}

}  // namespace
}  // namespace quill
