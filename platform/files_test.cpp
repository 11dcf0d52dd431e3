#include "platform/files.h"

#include <errno.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/text_file.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(FileIdentity, ComparesTheFileNotItsSpelling) {
  TempDir dir;
  const std::string in = dir.Path("in.txt");
  WriteFile(in, "x");
  WriteFile(dir.Path("other.txt"), "x");
  ASSERT_EQ(0, symlink(in.c_str(), dir.Path("sym.txt").c_str()));
  ASSERT_EQ(0, link(in.c_str(), dir.Path("hard.txt").c_str()));
  const struct {
    std::string path;
    bool same;
  } kCases[] = {
      {in, true},
      {dir.Path("./in.txt"), true},
      {dir.Path("sym.txt"), true},
      {dir.Path("hard.txt"), true},
      {dir.Path("other.txt"), false},
      {dir.Path("missing.txt"), false},
      {dir.path().string(), false},
  };
  const FileIdentity input = FileIdentity::OfPath(in);
  TextReader reader;
  ASSERT_EQ(0, reader.Open(in));
  const FileIdentity open = reader.identity();
  for (const auto& c : kCases) {
    const FileIdentity id = FileIdentity::OfPath(c.path);
    EXPECT_EQ(c.same, id == input) << c.path;
    EXPECT_EQ(c.same, id == open) << c.path << " against the file open";
    EXPECT_EQ(c.same, LandsOn(id, input)) << c.path;
  }
  EXPECT_TRUE(input.regular());
  EXPECT_FALSE(FileIdentity::OfPath(dir.path().string()).regular());
}

TEST(FileIdentity, NothingMatchesNothing) {
  const FileIdentity none;
  EXPECT_FALSE(none.exists());
  EXPECT_FALSE(none == none);
  EXPECT_FALSE(FileIdentity::OfPath("/no/such/file") == none);
  EXPECT_FALSE(TextReader().identity().exists());
  EXPECT_FALSE(LandsOn(none, none));
}

// A device may be both ends of a filter; a file on disk may not.
TEST(FileIdentity, OnlyAFileOnDiskCannotBeBothEnds) {
  const FileIdentity null = FileIdentity::OfPath("/dev/null");
  EXPECT_TRUE(null == FileIdentity::OfPath("/dev/./null"));
  EXPECT_FALSE(null.regular());
  EXPECT_FALSE(LandsOn(null, FileIdentity::OfPath("/dev/./null")));
}

TEST(ErrorText, GivesTheSystemsWords) {
  EXPECT_EQ("No space left on device", ErrorText(ENOSPC));
  EXPECT_EQ("No such file or directory", ErrorText(ENOENT));
}

}  // namespace
}  // namespace quill
