// Faults met by the built program in console mode: full devices, missing
// permissions, outputs that would overwrite the input, directories where files
// belong, binary input. Each case checks the message, the exit status and that
// nothing was lost: the input is never modified, and what was written before
// the fault is intact.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/small_disk.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::FileArgs;
using testing::ReadFile;
using testing::Result;
using testing::RunProgram;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteFile;

// A file's bytes and modification time, to show it was not touched.
struct Snapshot {
  std::string bytes;
  timespec mtime{};
  bool operator==(const Snapshot& o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Snapshot Take(const std::string& path) {
  Snapshot s;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return s;
  s.mtime = st.st_mtim;
  // In one read: the 50 MB input would take seconds byte by byte.
  s.bytes.resize(static_cast<size_t>(st.st_size));
  std::ifstream(path, std::ios::binary).read(s.bytes.data(), st.st_size);
  return s;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Numbered CR LF lines, `bytes` long or a little more.
std::string Lines(size_t bytes) {
  std::string text;
  for (int n = 1; text.size() < bytes; ++n) text += "line " + std::to_string(n) + "\r\n";
  return text;
}

class CliFaults : public testing::ProgramFixture {
 protected:
  std::vector<std::string> Unprivileged(std::string* skip) { return testing::Unprivileged(skip); }
};

TEST_F(CliFaults, SecondOutputOnAFullDevice) {
  // More than one write block goes to the main output before the separator.
  const std::string before = Lines(600 * 1024);
  const std::string input = before + "--\r\nafter\r\n";
  WriteFile(Path("in.txt"), input);
  const Snapshot in = Take(Path("in.txt"));
  ASSERT_EQ(0, symlink("/dev/full", Path("OUT2.TXT").c_str()));
  Result r = Run({"in.txt", "OUT.TXT", "/DF:--", "/S"});
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(Contains(r.err, "quillsed: Cannot write OUT2.TXT: No space left on device\n"))
      << r.err;
  EXPECT_FALSE(Contains(r.out, "Program ended")) << r.out;
  EXPECT_EQ(before, ReadFile(Path("OUT.TXT")));
  EXPECT_TRUE(in == Take(Path("in.txt")));
}

// A device that fills up in the middle of the run: the output holds exactly
// the first part of what it should, and the run says so.
TEST_F(CliFaults, DiskFillsDuringTheRun) {
  SmallDisk small;
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << small.why();

  const std::string input = Lines(3 * 1024 * 1024);
  WriteFile(Path("in.txt"), input);
  const Snapshot in = Take(Path("in.txt"));
  const std::string out = small.Path("out.txt");
  Result r = Run({"in.txt", out, "/S"});
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(Contains(r.err, "quillsed: Cannot write " + out + ": No space left on device\n"))
      << r.err;
  EXPECT_FALSE(Contains(r.out, "Program ended")) << r.out;
  const std::string written = ReadFile(out);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), input.size());
  EXPECT_EQ(input.substr(0, written.size()), written);
  // The report counts the lines that reached the file whole, not those the
  // thread writing behind still held, nor the one the device cut.
  size_t whole = 0;
  for (size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2))
    ++whole;
  EXPECT_TRUE(Contains(r.out, "\nOutput lines: " + std::to_string(whole) + "\n")) << r.out;
  // Whole lines only: the piece of a line the device took is taken back,
  // and the message says the other counts include lines that did not get
  // there.
  EXPECT_EQ("\r\n", written.substr(written.size() - 2));
  EXPECT_TRUE(Contains(r.err, "quillsed: " + out + " holds the first " + std::to_string(whole) +
                                  " lines, whole; the other counts include lines that did not "
                                  "reach it\n"))
      << r.err;
  EXPECT_TRUE(in == Take(Path("in.txt")));
}

TEST_F(CliFaults, OutputDirectoryWithoutWritePermission) {
  std::string skip;
  const std::vector<std::string> asNobody = Unprivileged(&skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  WriteFile(Path("in.txt"), "a\r\n");
  WriteFile(Path("old.txt"), "kept\r\n");
  ASSERT_EQ(0, chmod(Path("in.txt").c_str(), 0644));
  ASSERT_EQ(0, chmod(Path("old.txt").c_str(), 0644));
  // Readable and searchable by everyone, writable only by its owner.
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
  const Snapshot in = Take(Path("in.txt"));
  for (std::string name : {"out.txt", "old.txt"}) {
    Result r = Run({"in.txt", name}, asNobody);
    EXPECT_EQ(1, r.status) << name;
    EXPECT_TRUE(Contains(r.err, "quillsed: Cannot create " + name + ": Permission denied\n"))
        << r.err;
    EXPECT_EQ("", r.out) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
  EXPECT_EQ("kept\r\n", ReadFile(Path("old.txt")));
  EXPECT_TRUE(in == Take(Path("in.txt")));
}

TEST_F(CliFaults, UnreadableInput) {
  std::string skip;
  const std::vector<std::string> asNobody = Unprivileged(&skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  WriteFile(Path("in.txt"), "secret\r\n");
  ASSERT_EQ(0, chmod(Path("in.txt").c_str(), 0200));
  ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));
  Result r = Run({"in.txt", "out.txt"}, asNobody);
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(Contains(r.err, "quillsed: Cannot open in.txt: Permission denied\n")) << r.err;
  EXPECT_EQ("", r.out);
  EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
  EXPECT_EQ("secret\r\n", ReadFile(Path("in.txt")));
}

// The second output's name is made from the output's; it must not reach the
// input however the names are spelled.
TEST_F(CliFaults, SecondOutputNameLandsOnTheInput) {
  enum Link { kNone, kSymbolic, kHard };
  const struct {
    const char* input;
    const char* output;
    const char* second;  // as the program names it
    bool absolute;       // both names with the folder in front
    Link link;           // OUT2.TXT -> input
  } kCases[] = {
      {"OUT2.TXT", "OUT.TXT", "OUT2.TXT", false, kNone},
      {"OUT2.TXT", "./OUT.TXT", "./OUT2.TXT", false, kNone},
      {"OUT2.TXT", "OUT.TXT", "OUT2.TXT", true, kNone},
      {"in.txt", "OUT.TXT", "OUT2.TXT", false, kSymbolic},
      {"in.txt", "OUT.TXT", "OUT2.TXT", false, kHard},
  };
  for (const auto& c : kCases) {
    TempDir d;
    const std::string output = c.absolute ? d.Path(c.output) : c.output;
    const std::string second = c.absolute ? d.Path(c.second) : c.second;
    WriteFile(d.Path(c.input), "precious\r\n--\r\nlines\r\n");
    if (c.link == kSymbolic) {
      ASSERT_EQ(0, symlink(c.input, d.Path("OUT2.TXT").c_str()));
    } else if (c.link == kHard) {
      ASSERT_EQ(0, link(d.Path(c.input).c_str(), d.Path("OUT2.TXT").c_str()));
    }
    const Snapshot in = Take(d.Path(c.input));
    Result r = RunProgram({c.input, output, "/DF:--"}, d.path().string());
    EXPECT_EQ(1, r.status) << output;
    EXPECT_TRUE(Contains(r.err, "quillsed: Cannot create " + second + ": it is the input file\n"))
        << r.err;
    EXPECT_EQ("", r.out) << output;
    EXPECT_TRUE(in == Take(d.Path(c.input))) << output;
  }
}

TEST_F(CliFaults, OutputPathThatIsADirectory) {
  const struct {
    std::vector<std::string> args;
    const char* directory;
  } kCases[] = {
      {{"in.txt", "out.txt"}, "out.txt"},
      {{"in.txt", "out.txt", "/DF:x"}, "out2.txt"},
  };
  WriteFile(Path("in.txt"), "a\r\nx\r\n");
  const Snapshot in = Take(Path("in.txt"));
  for (const auto& c : kCases) {
    ASSERT_EQ(0, mkdir(Path(c.directory).c_str(), 0755));
    WriteFile(Path(std::string(c.directory) + "/inside.txt"), "kept");
    Result r = Run(c.args);
    EXPECT_EQ(1, r.status) << c.directory;
    EXPECT_TRUE(Contains(
        r.err, std::string("quillsed: Cannot create ") + c.directory + ": Is a directory\n"))
        << r.err;
    EXPECT_EQ("", r.out) << c.directory;
    EXPECT_EQ("kept", ReadFile(Path(std::string(c.directory) + "/inside.txt")));
    EXPECT_TRUE(in == Take(Path("in.txt")));
    std::filesystem::remove_all(Path(c.directory));
  }
}

// Nothing of binary input disappears unsaid: what a zero byte cut off, and
// what stood after a Ctrl-Z that ended the input, are reported.
TEST_F(CliFaults, BinaryInput) {
  const std::string ff(5000, '\xff');
  const std::string a0(5000, '\xa0');
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> options;
    std::string output;
    std::string error;   // what is reported on standard error, if anything
    std::string report;  // a line of the counter report
  } kCases[] = {
      {"zero bytes cut their line",
       std::string("ab\0cd\r\n\0\r\nxy", 12),
       {},
       "ab\r\n\r\nxy\r\n",
       "quillsed: Lines cut at a zero byte: 2\n",
       "Input lines: 3\nOutput lines: 3\nLines cut at a zero byte: 2\n"},
      {"zero bytes longer than a line",
       std::string(20000, '\0') + "\r\nz",
       {},
       "\r\nz\r\n",
       "quillsed: Lines cut to 10240 characters: 1\nquillsed: Lines cut at a zero byte: 1\n",
       "Lines cut: 1\nLines cut at a zero byte: 1\n"},
      {"runs of 0xFF pass unchanged",
       ff + "\r\n" + ff + "\r\n\xff",
       {},
       ff + "\r\n" + ff + "\r\n\xff\r\n",
       "",
       "Output lines: 3\n"},
      {"runs of 0xFF through the edits",
       ff + "\r\n" + ff + "\r\n",
       {"/CA", "/RC", "/RA", "/N", "/L", "/I", "/CT", "/CE", "/CI", "/RF1", "/DI"},
       a0 + "\r\n",
       "",
       "/D: 1\n"},
      {"binary bytes in a Unix file",
       std::string("\xff\0\xfe\n\x01\x02\n", 7),
       {},
       "\xff\n\x01\x02\n",
       "quillsed: Lines cut at a zero byte: 1\n",
       "Input lines: 2\n"},
      {"Ctrl-Z ends the input before its end",
       "a\r\nb\x1a c\r\nd\r\n",
       {},
       "a\r\nb\r\n",
       "quillsed: Input ended at a Ctrl-Z (byte 26) before the end of the file, at offset 4\n",
       "Input lines: 2\n"},
      {"Ctrl-Z as the last byte marks the end",
       "a\r\nb\r\n\x1a",
       {},
       "a\r\nb\r\n",
       "",
       "Input lines: 2\nOutput lines: 2\n"},
  };
  for (const auto& c : kCases) {
    WriteFile(Path("in.txt"), c.input);
    const Snapshot in = Take(Path("in.txt"));
    Result r = Run(FileArgs("in.txt", "out.txt", c.options));
    EXPECT_EQ(c.error.empty() ? 0 : 1, r.status) << c.what << "\n" << r.err;
    EXPECT_EQ(c.error, r.err) << c.what;
    EXPECT_EQ(c.output, ReadFile(Path("out.txt"))) << c.what;
    EXPECT_TRUE(Contains(r.out, c.report)) << c.what << "\n" << r.out;
    EXPECT_TRUE(in == Take(Path("in.txt"))) << c.what;
  }
}

// The same reports when the input comes through a pipe, which has no size:
// the bytes read after the Ctrl-Z show that it was not the last.
TEST_F(CliFaults, BinaryInputThroughAPipe) {
  const struct {
    std::string input;
    std::string error;
  } kCases[] = {
      {"a\nb\x1a c\n",
       "quillsed: Input ended at a Ctrl-Z (byte 26) before the end of the file, "
       "at offset 3\n"},
      {"a\nb\n\x1a", ""},
      {std::string("a\0b\n", 4), "quillsed: Lines cut at a zero byte: 1\n"},
  };
  for (const auto& c : kCases) {
    WriteFile(Path("stdin"), c.input);
    const std::string script = "cat '" + Path("stdin") + "' | '" + testing::ProgramUnderTest() +
                               "' - '" + Path("out.txt") + "' 2>'" + Path("err") + "' >/dev/null";
    const int raw = std::system(script.c_str());
    EXPECT_EQ(c.error.empty() ? 0 : 1, WEXITSTATUS(raw)) << c.error;
    EXPECT_EQ(c.error, testing::ReadMessages(Path("err")));
  }
}

TEST_F(CliFaults, FiftyMegabytesWithoutALineEnd) {
  std::string input(50 * 1024 * 1024, 'x');
  for (size_t i = 0; i < input.size(); i += 4099) input[i] = '\xff';
  WriteFile(Path("in.txt"), input);
  const Snapshot in = Take(Path("in.txt"));
  Result r = Run({"in.txt", "out.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_TRUE(Contains(r.err, "quillsed: Lines cut to 10240 characters: 1\n")) << r.err;
  EXPECT_EQ("Input lines: 1\nOutput lines: 1\nLines cut: 1\n", r.out);
  EXPECT_EQ(input.substr(0, 10240) + "\r\n", ReadFile(Path("out.txt")));
  EXPECT_TRUE(in == Take(Path("in.txt")));
}

}  // namespace
}  // namespace quill
