// Editing files in place: every file named after "--" gets the switches
// before it; a file is replaced only by a complete new text of it, and one
// that fails is left exactly as it was while the others go on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/small_disk.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::Files;
using testing::Listing;
using testing::ReadFile;
using testing::Result;
using testing::RunProgram;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteFile;

mode_t Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct Case {
  const char* what;
  Files start;
  std::vector<std::string> args;
  int status;
  Files changed;  // files added or changed against `start`
  std::string out;
  std::vector<std::string> errHas;
};

TEST(CliInPlace, FilesAfterTheSwitches) {
  const Files abc = {{"a.txt", "a\r\n\r\n \r\n"}, {"b.txt", "b\n\n"}, {"c.txt", "c"}};
  const Case kCases[] = {
      {"many files",
       abc,
       {"--in-place", "/E", "/RS", "--", "a.txt", "b.txt", "c.txt"},
       0,
       {{"a.txt", "a\r\n"}, {"b.txt", "b\n"}, {"c.txt", "c\r\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 1\n/E: 0\n/RS: 2\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 0\n/RS: 1\n"
       "c.txt:\nInput lines: 1\nOutput lines: 1\n/E: 0\n/RS: 0\n",
       {}},
      {"no switch: line ends mended only",
       {{"a.txt", "x"}},
       {"--in-place", "--", "a.txt"},
       0,
       {{"a.txt", "x\r\n"}},
       "a.txt:\nInput lines: 1\nOutput lines: 1\n",
       {}},
      {"a suffix keeps the originals",
       abc,
       {"--in-place=.orig", "/E", "--", "a.txt", "b.txt"},
       0,
       {{"a.txt", "a\r\n \r\n"},
        {"a.txt.orig", "a\r\n\r\n \r\n"},
        {"b.txt", "b\n"},
        {"b.txt.orig", "b\n\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 2\n/E: 1\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 1\n",
       {}},
      {"quiet", abc, {"--quiet", "--in-place", "/E", "--", "b.txt"}, 0, {{"b.txt", "b\n"}}, "", {}},
      {"the second output named after each file",
       {{"a.txt", "1\n--\n2\n"}, {"b.txt", "3\n--\n"}},
       {"--in-place", "/DF:--", "--", "a.txt", "b.txt"},
       0,
       {{"a.txt", "1\n"}, {"a2.txt", "--\n2\n"}, {"b.txt", "3\n"}, {"b2.txt", "--\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 1\n/DF:s: 2\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/DF:s: 1\n",
       {}},
      {"a second output that is one of the files",
       {{"a.txt", "1\n--\n2\n"}, {"a2.txt", "keep\n"}},
       {"--in-place", "/DF:--", "--", "a.txt", "a2.txt"},
       1,
       {{"a22.txt", ""}},
       "a2.txt:\nInput lines: 1\nOutput lines: 1\n/DF:s: 0\n",
       {"quillsed: Cannot create a2.txt: it is one of the files edited\n"}},
      {"a missing file and a folder among good ones",
       {{"a.txt", "\n"}, {"d/x.txt", "x\n"}},
       {"--in-place", "/E", "--", "nope.txt", "d", "a.txt"},
       1,
       {{"a.txt", ""}},
       "a.txt:\nInput lines: 1\nOutput lines: 0\n/E: 1\n",
       {"quillsed: Cannot edit nope.txt: No such file or directory\n",
        "quillsed: Cannot edit d: it is not a regular file\n"}},
      {"a line that would be cut leaves its file as it was",
       {{"long.txt", std::string(10241, 'x') + "\n"}, {"b.txt", "b\n\n"}},
       {"--in-place", "/E", "--", "long.txt", "b.txt"},
       1,
       {{"b.txt", "b\n"}},
       "long.txt:\nInput lines: 1\nOutput lines: 1\n/E: 0\nLines cut: 1\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 1\n",
       {"quillsed: Lines cut to 10240 characters: 1\n", "quillsed: Left as it was: long.txt\n"}},
      {"switches not understood touch nothing",
       abc,
       {"--in-place", "/E", "/X", "--", "a.txt"},
       2,
       {},
       "",
       {"Help: please verify the correct syntax on the command line!"}},
      {"a file among the switches",
       abc,
       {"--in-place", "/E", "b.txt", "--", "a.txt"},
       2,
       {},
       "",
       {"\"b.txt\" is a file, not an option."}},
      {"no \"--\" before the files",
       abc,
       {"--in-place", "/E", "a.txt"},
       2,
       {},
       "",
       {"quillsed: --in-place: give the switches, then --, then the files\n"}},
      {"standard input",
       abc,
       {"--in-place", "--", "-"},
       2,
       {},
       "",
       {"standard input cannot be edited in place"}},
  };
  for (const Case& c : kCases) {
    TempDir d;
    for (const auto& [name, bytes] : c.start) {
      std::filesystem::create_directories(std::filesystem::path(d.Path(name)).parent_path());
      WriteFile(d.Path(name), bytes);
    }
    Result r = RunProgram(c.args, d.path().string());
    Files expected = c.start;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    EXPECT_EQ(c.status, r.status) << c.what << "\n" << r.err;
    EXPECT_EQ(expected, Listing(d.path())) << c.what;
    EXPECT_EQ(c.out, r.out) << c.what;
    for (const std::string& part : c.errHas)
      EXPECT_NE(std::string::npos, r.err.find(part)) << c.what << ": " << part << "\n" << r.err;
    if (c.errHas.empty()) {
      EXPECT_EQ("", r.err) << c.what;
    }
  }
}

TEST(CliInPlace, ModeAndLinkKept) {
  TempDir d;
  ASSERT_TRUE(std::filesystem::create_directory(d.Path("real")));
  WriteFile(d.Path("real/t.txt"), "t\n\n");
  WriteFile(d.Path("m.txt"), "m\n\n");
  ASSERT_EQ(0, chmod(d.Path("m.txt").c_str(), 0751));
  ASSERT_EQ(0, chmod(d.Path("real/t.txt").c_str(), 0604));
  ASSERT_EQ(0, symlink("real/t.txt", d.Path("link.txt").c_str()));
  Result r = RunProgram({"--in-place=~", "/E", "--", "m.txt", "link.txt"}, d.path().string());
  EXPECT_EQ(0, r.status) << r.err;
  const Files expected = {{"m.txt", "m\n"},
                          {"m.txt~", "m\n\n"},
                          {"real/t.txt", "t\n"},
                          {"real/t.txt~", "t\n\n"},
                          {"link.txt", "-> real/t.txt"}};
  EXPECT_EQ(expected, Listing(d.path()));
  EXPECT_EQ(0751u, Mode(d.Path("m.txt")));
  EXPECT_EQ(0604u, Mode(d.Path("real/t.txt")));
}

TEST(CliInPlace, ReadOnlyFolderLeavesItsFileWhileOthersAreDone) {
  std::string skip;
  const std::vector<std::string> asNobody = testing::Unprivileged(&skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  TempDir d;
  ASSERT_TRUE(std::filesystem::create_directory(d.Path("ro")));
  WriteFile(d.Path("ro/x.txt"), "x\n\n");
  WriteFile(d.Path("y.txt"), "y\n\n");
  for (const char* f : {"ro/x.txt", "y.txt"}) ASSERT_EQ(0, chmod(d.Path(f).c_str(), 0666));
  ASSERT_EQ(0, chmod(d.Path("ro").c_str(), 0555));
  ASSERT_EQ(0, chmod(d.path().c_str(), 0777));
  Result r =
      RunProgram({"--in-place", "/E", "--", "ro/x.txt", "y.txt"}, d.path().string(), {}, asNobody);
  EXPECT_EQ(1, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("quillsed: Cannot edit ro/x.txt: Permission denied\n"))
      << r.err;
  EXPECT_EQ("x\n\n", ReadFile(d.Path("ro/x.txt")));
  EXPECT_EQ("y\n", ReadFile(d.Path("y.txt")));
  EXPECT_EQ((Files{{"ro/x.txt", "x\n\n"}, {"y.txt", "y\n"}}), Listing(d.path()));
}

// The new text does not fit beside the old one: that file stays as it was,
// no temporary file is left, and a smaller one on the same disk is done.
TEST(CliInPlace, FullDiskLeavesItsFileWhileOthersAreDone) {
  SmallDisk small;
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << small.why();
  std::string big;
  while (big.size() < 700 * 1024) big += "a line of text\n";
  WriteFile(small.Path("big.txt"), big);
  WriteFile(small.Path("small.txt"), "s\n\n");
  Result r = RunProgram({"--in-place", "/E", "--", "big.txt", "small.txt"}, small.path().string());
  EXPECT_EQ(1, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Cannot write big.txt: No space left on device\n"))
      << r.err;
  Files after = Listing(small.path());
  // Compared without printing: a failure would print and diff 700 KB.
  EXPECT_TRUE(after["big.txt"] == big);
  after.erase("big.txt");
  EXPECT_EQ((Files{{"small.txt", "s\n"}}), after);
}

}  // namespace
}  // namespace quill
