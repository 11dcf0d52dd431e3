#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/fake_files.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using Kind = Error::Kind;
constexpr Kind kNone = Kind::kNone;

using testing::FakeFile;
using testing::FakeSink;
using testing::FakeSource;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

struct Read {
  std::vector<std::string> lines;
  std::vector<bool> longer;
  LineEnd style = LineEnd::kWindows;
};

// A file; memory; or a pipe: the bytes in small pieces, with no peeking.
enum class Source { kFile, kMemory, kPipe };
// Lines copied out by ReadLine, or seen where they stand by ViewLine.
enum class Way { kCopy, kView };

Read ReadAll(const std::string& bytes, size_t cap = 10240, Source source = Source::kFile,
             Way way = Way::kCopy) {
  TempDir dir;
  TextReader file;
  FakeFile pipe{bytes};
  pipe.piece = 1000;
  if (source == Source::kFile) {
    WriteFile(dir.Path("in"), bytes);
    EXPECT_EQ(Error(), file.Open(dir.Path("in")));
  } else if (source == Source::kMemory) {
    file.OpenMemory(bytes);
  } else {
    EXPECT_EQ(Error(), file.Open(std::make_unique<FakeSource>(&pipe)));
  }
  Read r;
  r.style = file.style();
  std::string buf(std::max<size_t>(cap, 64), '\0');
  while (!file.AtEnd()) {
    size_t n = 0;
    bool longer = false;
    const char* text = buf.data();
    if (way == Way::kView) {
      EXPECT_TRUE(file.ViewLine(buf.data(), cap, &text, &n, &longer));
      // The view outlasts the loop's next test for the end.
      file.AtEnd();
    } else {
      EXPECT_TRUE(file.ReadLine(buf.data(), cap, &n, &longer));
    }
    r.lines.emplace_back(text, n);
    r.longer.push_back(longer);
  }
  EXPECT_EQ(Error(), file.error());
  return r;
}

// The bytes that writing `lines` gives in a file and in memory.
struct Written {
  std::string file, memory;
};
Written WriteToFileAndMemory(const std::vector<std::string>& lines, LineEnd style) {
  TempDir dir;
  TextWriter toFile;
  EXPECT_EQ(Error(), toFile.Create(dir.Path("out")));
  Written written;
  TextWriter toMemory;
  toMemory.CreateMemory(&written.memory);
  for (TextWriter* out : {&toFile, &toMemory}) {
    out->SetLineEnd(style);
    for (const std::string& line : lines) out->WriteLine(line.data(), line.size());
    EXPECT_EQ(Error(), out->Close());
  }
  written.file = ReadFile(dir.Path("out"));
  return written;
}

using Lines = std::vector<std::string>;
constexpr LineEnd W = LineEnd::kWindows;
constexpr LineEnd U = LineEnd::kUnix;

TEST(TextFileRead, LineEndsByStyle) {
  struct Case {
    std::string bytes;
    Lines lines;
    LineEnd style;
  } cases[] = {
      {"", {}, W},
      {"\r\n", {""}, W},
      {"a\r\nb\r\n", {"a", "b"}, W},
      {"a\rb", {"a", "b"}, W},
      {"a\r\nb", {"a", "b"}, W},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}, W},
      // A lone LF in a Windows file is an ordinary byte.
      {"a\r\nb\nc\r\n", {"a", "b\nc"}, W},
      {"a\nb\r\nc", {"a", "b", "c"}, U},
      {"a\nb\rc\n", {"a", "b", "c"}, U},
      // LF then CR: two line ends in a Unix file.
      {"a\n\rb\n", {"a", "", "b"}, U},
      {"a\n\n", {"a", ""}, U},
      // Ctrl-Z ends the input wherever it stands.
      {"ab\x1a"
       "cd\r\nef\r\n",
       {"ab"},
       W},
      {"a\r\n\x1a"
       "b\r\n",
       {"a"},
       W},
      {"\x1a"
       "a\nb\n",
       {},
       W},
      // Only what stands before a Ctrl-Z decides the style.
      {"a\x1a\nb\n", {"a"}, W},
      {"no line end", {"no line end"}, W},
      // A zero byte cuts the line.
      {std::string("a\0b\r\n", 5), {"a"}, W},
  };
  for (Source source : {Source::kFile, Source::kPipe}) {
    for (const Case& c : cases) {
      Read r = ReadAll(c.bytes, 10240, source);
      const std::string where = ::testing::PrintToString(c.bytes) +
                                (source == Source::kPipe ? " from a pipe" : " from a file");
      EXPECT_EQ(c.lines, r.lines) << where;
      EXPECT_EQ(c.style, r.style) << where;
    }
  }
}

TEST(TextFileRead, PipeDecidesTheStyleByReadingOn) {
  // The first line end arrives in a later piece, or after a first line
  // longer than the block, of which a reader keeps what it stores.
  const std::string longFirst(3 * TextReader::kBlockSize + 5, 'y');
  struct Case {
    std::string bytes;
    Lines lines;
    LineEnd style;
  } cases[] = {
      {std::string(2500, 'a') + "\nb\n", {std::string(2500, 'a'), "b"}, U},
      {longFirst + "\nz\r\n", {longFirst.substr(0, 10240), "z"}, U},
      {longFirst + "\r\nz\nw\r\n", {longFirst.substr(0, 10240), "z\nw"}, W},
      {longFirst + "\x1a\nz\n", {longFirst.substr(0, 10240)}, W},
      {longFirst, {longFirst.substr(0, 10240)}, W},
  };
  for (const Case& c : cases) {
    const std::string where = "first line " + std::to_string(c.bytes.find_first_of("\r\n\x1a"));
    Read r = ReadAll(c.bytes, 10240, Source::kPipe);
    EXPECT_EQ(c.style, r.style) << where;
    ASSERT_EQ(c.lines.size(), r.lines.size()) << where;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(c.lines[i] == r.lines[i]) << where;
    EXPECT_EQ(c.lines[0].size() == 10240, r.longer[0]) << where;
  }
}

TEST(TextFileRead, ZeroBytesCutTheLineWhereverTheyStand) {
  // Lines with and without zero bytes in both styles; a zero right at a
  // line's last byte and as the first byte after a line end.
  std::string bytes = std::string("ab\0\r\n\0c\r\nplain\r\n", 16) + "x\r\n" + std::string(1, '\0');
  Read r = ReadAll(bytes);
  EXPECT_EQ((Lines{"ab", "", "plain", "x", ""}), r.lines);
  r = ReadAll(std::string("a\0\nb\n\0\n", 7));
  EXPECT_EQ((Lines{"a", "b", ""}), r.lines);
  // Past the first 64 bytes, where the fast scan hands over to the slow one.
  r = ReadAll(std::string(100, 'y') + std::string("\0z\r\nw\r\n", 7));
  EXPECT_EQ((Lines{std::string(100, 'y'), "w"}), r.lines);
}

TEST(TextFileRead, LongLinesAreCutAndFlagged) {
  // A line longer than the limit counts as cut even when a zero byte
  // before the limit cuts it shorter; bytes past the limit do not cut it.
  Read r = ReadAll(std::string("abcd\r\nabcde\r\nabcdefgh\r\nab\0defgh\r\nabcde\0g\r\nxy", 44), 5);
  EXPECT_EQ((Lines{"abcd", "abcde", "abcde", "ab", "abcde", "xy"}), r.lines);
  EXPECT_EQ((std::vector<bool>{false, false, true, true, true, false}), r.longer);
}

TEST(TextFileRead, LinesAcrossBlockBoundaries) {
  const size_t block = TextReader::kBlockSize;
  // A CR as the last byte of a block and its LF in the next block.
  std::string first(block - 1, 'x');
  Read r = ReadAll(first + "\r\nnext\r\n", block);
  ASSERT_EQ(2u, r.lines.size());
  EXPECT_EQ(first, r.lines[0]);
  EXPECT_EQ("next", r.lines[1]);

  // A first line longer than a block still decides the style by its end.
  std::string longFirst(block + 100, 'y');
  r = ReadAll(longFirst + "\nz\n", 2 * block);
  EXPECT_EQ(U, r.style);
  EXPECT_EQ((Lines{longFirst, "z"}), r.lines);
}

// A stop is seen between blocks, not only between lines: a line that does
// not end in sight (a device of zeros gives one without end) cannot hold it
// off, and the piece read of it is not given as a line.
TEST(TextFileRead, AStopEndsALineWithoutEnd) {
  const size_t block = TextReader::kBlockSize;
  const std::string bytes = "first\n" + std::string(3 * block, 'x') + "\nlast\n";
  for (bool pipe : {false, true}) {
    FakeFile file;
    file.bytes = bytes;
    if (pipe) file.piece = 4096;
    volatile std::sig_atomic_t stop = 0;
    TextReader in;
    in.SetWaitHooks({}, &stop);
    ASSERT_EQ(Error(),
              pipe ? in.Open(std::make_unique<FakeSource>(&file)) : in.Open(MemorySource(bytes)));
    char line[10240];
    size_t length = 0;
    bool longer = false;
    ASSERT_TRUE(in.ReadLine(line, sizeof line, &length, &longer)) << pipe;
    EXPECT_EQ("first", std::string(line, length)) << pipe;
    stop = 1;
    EXPECT_FALSE(in.ReadLine(line, sizeof line, &length, &longer)) << pipe;
    EXPECT_TRUE(in.stopped()) << pipe;
    EXPECT_EQ(Error(), in.error()) << pipe;
    EXPECT_TRUE(in.AtEnd()) << pipe;
    EXPECT_LT(in.position(), 2 * block) << pipe;
  }
  // Opening looks ahead for the first line end, which /dev/zero never
  // gives: the stop ends that too.
  volatile std::sig_atomic_t stop = 0;
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = 1;
  });
  TextReader in;
  in.SetWaitHooks({}, &stop);
  EXPECT_EQ(Error(), in.Open("/dev/zero"));
  stopper.join();
  char line[64];
  size_t length = 0;
  bool longer = false;
  EXPECT_FALSE(in.ReadLine(line, sizeof line, &length, &longer));
  EXPECT_TRUE(in.stopped());
}

TEST(TextFileRead, EachLineEndMeetsTheBlockEnd) {
  // Short lines (one with a zero byte) after a first line whose length moves
  // the block end over every byte of them, in each line-end style.
  const Lines shortLines = {"", "a", "bc", std::string("d\0e", 3), "", "fghijklmnopqrstuvwxyz"};
  Lines expected = shortLines;
  expected[3] = "d";
  for (const char* end : {"\r\n", "\r", "\n"}) {
    for (size_t shift = 0; shift < 40; ++shift) {
      const std::string first(TextReader::kBlockSize - 40 + shift, 'x');
      std::string bytes = first + end;
      for (const std::string& line : shortLines) bytes += line + end;
      Read r = ReadAll(bytes, TextReader::kBlockSize);
      EXPECT_EQ(end == std::string("\n") ? U : W, r.style);
      const std::string where = ::testing::PrintToString(end) + " shift " + std::to_string(shift);
      ASSERT_EQ(shortLines.size() + 1, r.lines.size()) << where;
      EXPECT_TRUE(r.lines[0] == first) << where;
      EXPECT_EQ(expected, Lines(r.lines.begin() + 1, r.lines.end())) << where;
    }
  }
}

TEST(TextFileWrite, LineEndFollowsStyle) {
  TempDir dir;
  for (auto [style, expected] :
       {std::pair{W, std::string("a\r\n\r\nbc\r\n")}, std::pair{U, std::string("a\n\nbc\n")}}) {
    TextWriter out;
    ASSERT_EQ(Error(), out.Create(dir.Path("out")));
    out.SetLineEnd(style);
    out.WriteLine("a", 1);
    out.WriteLine("", 0);
    out.WriteLine("bc", 2);
    EXPECT_EQ(Error(), out.Close());
    EXPECT_EQ(expected, ReadFile(dir.Path("out")));
  }
}

TEST(TextFileWrite, LinesLargerThanTheBuffer) {
  TempDir dir;
  TextWriter out;
  ASSERT_EQ(Error(), out.Create(dir.Path("out")));
  std::string big(TextReader::kBlockSize + 10, 'q');
  out.WriteLine("a", 1);
  out.WriteLine(big.data(), big.size());
  out.WriteLine("b", 1);
  EXPECT_EQ(Error(), out.Close());
  EXPECT_EQ("a\r\n" + big + "\r\nb\r\n", ReadFile(dir.Path("out")));
}

TEST(TextFileErrors, OpenAndCreateFailures) {
  TempDir dir;
  TextReader in;
  EXPECT_EQ(Error::Kind::kNotFound, in.Open(dir.Path("missing")).kind());
  EXPECT_EQ(Error::Kind::kIsDirectory, in.Open(dir.path().string()).kind());
  EXPECT_FALSE(in.IsOpen());
  TextWriter out;
  EXPECT_EQ(Error::Kind::kIsDirectory, out.Create(dir.path().string()).kind());
  EXPECT_EQ(Error::Kind::kNotFound, out.Create(dir.Path("no/such/dir/out.txt")).kind());
  EXPECT_FALSE(out.IsOpen());
}

TEST(TextFileErrors, WriteErrorIsKeptAndReportedOnce) {
  TextWriter out;
  ASSERT_EQ(Error(), out.Create("/dev/full"));
  out.WriteLine("abc", 3);
  EXPECT_EQ(Error::Kind::kNoSpace, out.Flush().kind());
  EXPECT_EQ(Error::Kind::kNoSpace, out.error().kind());
  out.WriteLine("more", 4);
  EXPECT_EQ(Error::Kind::kNoSpace, out.error().kind());
  // The writer already saw the error; the close has nothing new to say.
  EXPECT_EQ(Error(), out.Close());
}

TEST(TextFileErrors, WritingToAFileNotOpenFails) {
  TextWriter out;
  out.WriteLine("abc", 3);
  EXPECT_EQ(Error::Kind::kNotOpen, out.error().kind());
}

// Faults where blocks come from: a read that fails part way (the lines
// before it are read, none after), at opening, and a close that fails.
TEST(TextFileErrors, ReadFaultsAtTheSeam) {
  const struct {
    const char* what;
    size_t room;  // bytes given before reads fail
    Kind closeError;
    Kind openResult;
    Lines lines;
    Kind error;
  } kCases[] = {
      {"no fault", SIZE_MAX, kNone, kNone, {"a", "b", "c"}, kNone},
      {"read fails after two lines", 6, kNone, kNone, {"a", "b"}, Kind::kOther},
      {"read fails in a line", 7, kNone, kNone, {"a", "b"}, Kind::kOther},
      {"first read fails", 0, kNone, Kind::kOther, {}, Kind::kOther},
      {"close fails", SIZE_MAX, Kind::kNotOpen, kNone, {"a", "b", "c"}, kNone},
  };
  for (const auto& c : kCases) {
    FakeFile file{"a\r\nb\r\nc\r\n"};
    file.piece = 3;
    file.room = c.room;
    file.closeError = c.closeError;
    TextReader in;
    EXPECT_EQ(c.openResult, in.Open(std::make_unique<FakeSource>(&file)).kind()) << c.what;
    Lines lines;
    char buf[64];
    while (!in.AtEnd()) {
      size_t n = 0;
      bool longer = false;
      if (!in.ReadLine(buf, sizeof buf, &n, &longer)) break;
      lines.emplace_back(buf, n);
    }
    EXPECT_EQ(c.lines, lines) << c.what;
    EXPECT_EQ(c.error, in.error().kind()) << c.what;
    EXPECT_EQ(c.closeError, in.Close().kind()) << c.what;
    EXPECT_EQ(1, file.closes) << c.what;
    EXPECT_FALSE(in.IsOpen()) << c.what;
  }
}

// Faults where blocks go: a sink that fills up keeps its first error for
// Flush and error(), and Close adds only a new fault of its own.
TEST(TextFileErrors, WriteFaultsAtTheSeam) {
  const struct {
    const char* what;
    size_t room;  // bytes kept before writes fail
    Kind closeError;
    std::string kept;
    Kind flushResult;
    Kind closeResult;
  } kCases[] = {
      {"no fault", SIZE_MAX, kNone, "abc\r\ndef\r\n", kNone, kNone},
      {"full after a line", 5, kNone, "abc\r\n", Kind::kNoSpace, kNone},
      {"full in a line: the torn line is taken back", 7, kNone, "abc\r\n", Kind::kNoSpace, kNone},
      {"close fails", SIZE_MAX, Kind::kOther, "abc\r\ndef\r\n", kNone, Kind::kOther},
      {"full, then close fails", 5, Kind::kOther, "abc\r\n", Kind::kNoSpace, Kind::kOther},
  };
  for (const auto& c : kCases) {
    FakeFile file;
    file.room = c.room;
    file.closeError = c.closeError;
    TextWriter out;
    ASSERT_EQ(Error(), out.Open(std::make_unique<FakeSink>(&file))) << c.what;
    out.WriteLine("abc", 3);
    out.WriteLine("def", 3);
    EXPECT_EQ(c.flushResult, out.Flush().kind()) << c.what;
    out.WriteLine("more", 4);
    EXPECT_EQ(c.flushResult, out.error().kind()) << c.what;
    EXPECT_EQ(c.closeResult, out.Close().kind()) << c.what;
    EXPECT_EQ(c.flushResult == kNone ? c.kept + "more\r\n" : c.kept, file.bytes) << c.what;
    EXPECT_EQ(1, file.closes) << c.what;
  }
}

// A preview reads and writes memory by the same rules as files.
TEST(TextFileMemory, ReadsAndWritesAsAFile) {
  std::string big;
  for (int i = 0; i < 40000; ++i) big += std::string(i % 97, 'x') + (i % 3 ? "\r\n" : "\r");
  const std::string inputs[] = {
      "",
      "a\r\nb",
      "a\nb\r\nc\r",
      "a\rb\nc",
      "x\x1ay\r\n",
      "\x1a",
      "ab\0cd\r\nef",
      std::string(20000, 'q') + "\r\nz",
      "no end",
      "\n\n\n",
      big,
  };
  for (const std::string& in : inputs) {
    const Read file = ReadAll(in);
    const Read memory = ReadAll(in, 10240, Source::kMemory);
    EXPECT_EQ(file.lines, memory.lines) << in.substr(0, 20);
    EXPECT_EQ(file.longer, memory.longer) << in.substr(0, 20);
    EXPECT_EQ(file.style, memory.style) << in.substr(0, 20);
    for (Source source : {Source::kFile, Source::kPipe}) {
      const Read viewed = ReadAll(in, 10240, source, Way::kView);
      EXPECT_EQ(file.lines, viewed.lines) << in.substr(0, 20);
      EXPECT_EQ(file.longer, viewed.longer) << in.substr(0, 20);
    }

    const Written written = WriteToFileAndMemory(file.lines, file.style);
    EXPECT_EQ(written.file, written.memory) << in.substr(0, 20);
  }
}

// Numbered lines of 0 to 80 bytes and more, `end` after each, exactly
// `bytes` long (at least 3).
std::string Filler(size_t bytes, const std::string& end = "\r\n") {
  std::string text;
  for (int n = 0; text.size() + 100 < bytes; ++n) {
    text += std::to_string(n) + std::string(n % 80, n % 7 == 0 ? ' ' : 'x') + end;
  }
  text += std::string(bytes - text.size() - end.size(), 'y') + end;
  return text;
}

TEST(TextFileBlocks, ReadsAsMemoryAcrossBlocks) {
  const size_t block = TextReader::kBlockSize;
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"one full block", Filler(block)},
      {"four blocks and a byte", Filler(4 * block + 1)},
      {"CR LF across the third boundary", Filler(3 * block - 3) + "ab\r\n" + Filler(block)},
      {"a line longer than a block over two boundaries",
       Filler(block + 10) + std::string(2 * block, 'L') + "\r\n" + Filler(1000)},
      {"Ctrl-Z in the fourth block", Filler(3 * block + 5) + "ab\x1a" + Filler(block)},
      {"zero byte first in a block", Filler(2 * block) + std::string("\0zz\r\n", 5) + Filler(99)},
      {"no line end at the last boundary", Filler(2 * block - 5) + "tail!"},
      {"Unix lines", Filler(6 * block + 7, "\n")},
      {"Unix, first line longer than a block",
       std::string(block + 100, 'f') + "\n" + Filler(2 * block, "\n")},
  };
  for (const auto& c : kCases) {
    const Read memory = ReadAll(c.bytes, 10240, Source::kMemory);
    for (Way way : {Way::kCopy, Way::kView}) {
      const Read file = ReadAll(c.bytes, 10240, Source::kFile, way);
      EXPECT_EQ(memory.style, file.style) << c.what;
      EXPECT_EQ(memory.longer, file.longer) << c.what;
      // Whole vectors of megabytes would print for ever on a failure.
      EXPECT_TRUE(memory.lines == file.lines) << c.what;
    }
  }
}

// Lines copied in runs (CopyLines, and ViewLine where a run stops) come out
// as lines read and written one by one, across the blocks of both sides; a
// run tells where its last line stands and starts no line while the wake
// flag is up.
TEST(TextFileBlocks, LinesCopiedInRunsAsOneByOne) {
  const size_t block = TextReader::kBlockSize;
  std::string mixed;
  for (size_t n = 0; mixed.size() < 3 * block; ++n) {
    const size_t length = n % 11 == 0 ? 60 + n % 300 : n % 13 == 0 ? 10240 + n % 90 : n % 70;
    mixed += std::string(length, 'a' + n % 26);
    if (n % 1001 == 0) mixed += '\0';
    mixed += n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "\r" : "\n";
  }
  struct Case {
    std::string what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"short lines over four blocks", Filler(4 * block + 1)},
      {"Unix lines", Filler(3 * block + 7, "\n")},
      {"every line end, long, cut and zero-byte lines", mixed},
      {"the same as a Unix file", "\n" + mixed},
      {"Ctrl-Z in the second block", Filler(block + 5) + "ab\x1a" + Filler(block)},
      {"no line end at the end", Filler(2 * block - 5) + "tail!"},
      {"lines of 64 and 65 bytes",
       Filler(1000) + std::string(64, 'p') + "\r\n" + std::string(65, 'q') + "\r\n" + Filler(900)},
  };
  // A line end on each of the block's last bytes.
  for (const char* end : {"\r\n", "\n"}) {
    for (size_t shift = 0; shift < 4; ++shift)
      cases.push_back({"block end " + std::to_string(shift) + " " + ::testing::PrintToString(end),
                       Filler(block - shift, end) + Filler(block + 500, end)});
  }
  // With each step the machine has: the runs are compiled for each.
  struct InUse {
    ByteStep was = ByteStepInUse();
    ~InUse() { UseByteStep(was); }
  } restore;
  for (const ByteStep step : {ByteStep::kPlain, ByteStep::kSse2, ByteStep::kAvx2}) {
    if (!CanUseByteStep(step)) continue;
    UseByteStep(step);
    SCOPED_TRACE(ByteStepName(step));
    for (const auto& c : cases) {
      const Read lines = ReadAll(c.bytes, 10240, Source::kMemory);
      const std::string oneByOne = WriteToFileAndMemory(lines.lines, lines.style).memory;
      std::string inRuns;
      TextReader in;
      in.OpenMemory(c.bytes);
      TextWriter out;
      out.CreateMemory(&inRuns);
      out.SetLineEnd(in.style());
      std::string buf(10240, '\0');
      size_t read = 0, copied = 0;
      volatile std::sig_atomic_t wake = 0;
      while (!in.AtEnd()) {
        const char* last = nullptr;
        size_t lastLength = 0;
        wake = 1;
        const unsigned long long at = in.position();
        ASSERT_EQ(0u, in.CopyLines(out, 10240, wake, &last, &lastLength)) << c.what;
        ASSERT_EQ(at, in.position()) << c.what;
        wake = 0;
        if (const size_t n = in.CopyLines(out, 10240, wake, &last, &lastLength)) {
          read += n;
          copied += n;
          ASSERT_LE(read, lines.lines.size()) << c.what;
          // The last line outlasts the loop's next test for the end.
          in.AtEnd();
          ASSERT_TRUE(lines.lines[read - 1] == std::string(last, lastLength)) << c.what << read;
          continue;
        }
        const char* text = nullptr;
        size_t n = 0;
        bool longer = false;
        ASSERT_TRUE(in.ViewLine(buf.data(), 10240, &text, &n, &longer));
        out.WriteLineWithSlack(text, n);
        ++read;
      }
      EXPECT_EQ(lines.lines.size(), read) << c.what;
      EXPECT_EQ(read, out.linesWritten()) << c.what;
      EXPECT_GT(copied, read / 2) << c.what;
      ASSERT_EQ(Error(), out.Close());
      EXPECT_TRUE(oneByOne == inRuns) << c.what;
    }
  }
}

TEST(TextFileBlocks, WritesAsMemoryAcrossBlocks) {
  const size_t block = TextReader::kBlockSize;
  std::vector<std::string> lines;
  for (size_t n = 0, bytes = 0; bytes < 5 * block; ++n) {
    lines.push_back(std::string(n % 97, 'a' + n % 26));
    bytes += lines.back().size() + 2;
    // Lines larger than a block go through it in pieces, after what it holds.
    if (n == 5000 || n == 5001) lines.push_back(std::string(block + n % 2, 'B'));
  }
  const Written written = WriteToFileAndMemory(lines, LineEnd::kWindows);
  EXPECT_TRUE(written.file == written.memory);
}

// The descriptor reading `path` in this process.
int DescriptorOf(const std::string& path) {
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(e.path(), ignored) == path)
      return std::stoi(e.path().filename().string());
  }
  return -1;
}

// A read that fails in the middle of the file: every line before the failed
// block is read, none after, and the error is kept.
TEST(TextFileBlocks, ReadErrorInTheMiddle) {
  const std::string bytes = Filler(12 * TextReader::kBlockSize);
  std::vector<std::string> expected;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find("\r\n", at);
    expected.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  TempDir dir;
  WriteFile(dir.Path("in"), bytes);
  {
    TextReader in;
    ASSERT_EQ(Error(), in.Open(dir.Path("in")));
    // From the next read on, the descriptor is one that cannot be read.
    const int fd = DescriptorOf(dir.Path("in"));
    ASSERT_GE(fd, 0);
    const int writeOnly = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(fd, dup2(writeOnly, fd));
    close(writeOnly);
    std::vector<std::string> lines;
    char buf[10240];
    while (!in.AtEnd()) {
      size_t n = 0;
      bool longer = false;
      if (!in.ReadLine(buf, sizeof buf, &n, &longer)) break;
      lines.emplace_back(buf, n);
    }
    EXPECT_EQ(Error::Kind::kNotOpen, in.error().kind());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), expected.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), expected.begin()));
    EXPECT_EQ(Error(), in.Close());
  }
}

// Writing to a full device: the error is kept, nothing more is written,
// and closing says nothing new.
TEST(TextFileBlocks, WriteErrorOnAFullDevice) {
  const std::string line(1000, 'w');
  for (bool flush : {true, false}) {
    TextWriter out;
    ASSERT_EQ(Error(), out.Create("/dev/full"));
    for (size_t n = 0; n * line.size() < 6 * TextReader::kBlockSize; ++n)
      out.WriteLine(line.data(), line.size());
    EXPECT_EQ(Error::Kind::kNoSpace, out.error().kind()) << flush;
    if (flush) {
      EXPECT_EQ(Error::Kind::kNoSpace, out.Flush().kind());
    }
    EXPECT_EQ(Error(), out.Close()) << flush;
    EXPECT_EQ(Error::Kind::kNoSpace, out.error().kind()) << flush;
    EXPECT_EQ(0u, out.linesWritten()) << flush;
  }
}

// After a failed write the writer counts the lines that reached the file
// whole, wherever the device filled up.
TEST(TextFileBlocks, LinesWrittenAfterAFailureAreTheWholeLinesKept) {
  const size_t block = TextReader::kBlockSize;
  std::vector<std::string> lines;
  std::vector<size_t> ends;  // bytes after each line, with CR LF
  for (size_t n = 0, bytes = 0; bytes < 5 * block; ++n) {
    lines.push_back(std::string(n % 61, 'a' + n % 26));
    bytes += lines.back().size() + 2;
    ends.push_back(bytes);
  }
  // Where a block ended: the writer hands over blocks with whole lines.
  const size_t firstBlockEnd = *(std::upper_bound(ends.begin(), ends.end(), block - 2) - 1);
  const struct {
    const char* what;
    size_t room;
  } kCases[] = {
      {"nothing kept", 0},
      {"in the first line", 3},
      {"between CR and LF", ends[9] - 1},
      {"right after a line", ends[10]},
      {"at the end of the first block", firstBlockEnd},
      {"just after the first block", firstBlockEnd + 1},
      {"in the fourth block", 3 * block + 777},
      {"no fault", SIZE_MAX},
  };
  for (const auto& c : kCases) {
    FakeFile file;
    file.room = c.room;
    TextWriter out;
    ASSERT_EQ(Error(), out.Open(std::make_unique<FakeSink>(&file))) << c.what;
    for (const std::string& line : lines) out.WriteLine(line.data(), line.size());
    out.Close();
    size_t whole = 0;
    for (size_t at = file.bytes.find("\r\n"); at != std::string::npos;
         at = file.bytes.find("\r\n", at + 2))
      ++whole;
    // Whole lines only: what the device took of a torn line is taken back.
    if (c.room != SIZE_MAX) {
      const auto kept = std::upper_bound(ends.begin(), ends.end(), c.room);
      EXPECT_EQ(kept == ends.begin() ? 0 : *(kept - 1), file.bytes.size()) << c.what;
    }
    EXPECT_EQ(c.room == SIZE_MAX ? lines.size() : whole, out.linesWritten()) << c.what;
  }
}

// A write that fails inside a line leaves the file at the end of its last
// whole line, even when the torn line began blocks before; where the sink
// cannot take bytes back, the writer says why and the piece stays.
TEST(TextFileBlocks, AFailedWriteLeavesWholeLinesOnly) {
  const size_t block = TextReader::kBlockSize;
  const std::string huge(block + block / 2, 'h');
  const struct {
    const char* what;
    std::vector<std::string> lines;
    size_t room;
    Kind cutBackError;
    std::string kept;
    Kind reported;  // cutBackError()
  } kCases[] = {
      {"torn in its first bytes", {"abc", "def"}, 7, kNone, "abc\r\n", kNone},
      {"between CR and LF", {"abc", "def"}, 9, kNone, "abc\r\n", kNone},
      {"nothing torn", {"abc", "def"}, 5, kNone, "abc\r\n", kNone},
      {"a line larger than a block, torn in its second block",
       {"a", huge, "z"},
       3 + block + 100,
       kNone,
       "a\r\n",
       kNone},
      {"the torn line cannot be taken back",
       {"abc", "def"},
       7,
       Kind::kNotSeekable,
       "abc\r\nde",
       Kind::kNotSeekable},
  };
  for (const auto& c : kCases) {
    FakeFile file;
    file.room = c.room;
    file.cutBackError = c.cutBackError;
    TextWriter out;
    ASSERT_EQ(Error(), out.Open(std::make_unique<FakeSink>(&file))) << c.what;
    for (const std::string& line : c.lines) out.WriteLine(line.data(), line.size());
    out.Close();
    EXPECT_EQ(Error::Kind::kNoSpace, out.error().kind()) << c.what;
    EXPECT_EQ(c.kept, file.bytes) << c.what;
    EXPECT_EQ(c.reported, out.cutBackError().kind()) << c.what;
    EXPECT_EQ(1u, out.linesWritten()) << c.what;
  }
}

// Unix line ends: a line cut after its last byte, before its LF, is not whole.
TEST(TextFileErrors, LinesWrittenWithUnixLineEnds) {
  for (size_t room : {size_t{0}, size_t{2}, size_t{3}, size_t{4}, size_t{7}}) {
    FakeFile file;
    file.room = room;
    TextWriter out;
    ASSERT_EQ(Error(), out.Open(std::make_unique<FakeSink>(&file)));
    out.SetLineEnd(LineEnd::kUnix);
    for (const char* line : {"ab", "c", "", "d"}) out.WriteLine(line, std::strlen(line));
    EXPECT_EQ(Error::Kind::kNoSpace, out.Flush().kind()) << room;
    EXPECT_EQ(static_cast<uint64_t>(std::count(file.bytes.begin(), file.bytes.end(), '\n')),
              out.linesWritten())
        << room;
  }
}

}  // namespace
}  // namespace quill
