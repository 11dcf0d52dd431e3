/*
 * Exercises file identity and in-place replacement against real files, links and devices in a
 * temporary folder. The identity tests compare what paths and an open reader denote, and show that
 * LandsOn is stricter than equality. The replacement tests follow the order the code needs:
 * BeginReplacement creates the temporary file, a TextWriter takes over its sink and closes it,
 * then CompleteReplacement renames it over the target.
 */
#include "platform/files.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "gtest/gtest.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(FileIdentity, ComparesTheFileNotItsSpelling) {
  TempDir dir;
  const std::string in = dir.Path("in.txt");
  WriteFile(in, "x");
  // Same content as in.txt, so a match by content instead of by file would show up below.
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
  ASSERT_EQ(Error(), reader.Open(in));
  // Taken from the open reader, so it must agree with the identity looked up by path.
  const FileIdentity open = reader.identity();
  for (const auto& c : kCases) {
    const FileIdentity id = FileIdentity::OfPath(c.path);
    EXPECT_EQ(c.same, id == input) << c.path;
    EXPECT_EQ(c.same, id == open) << c.path << " against the file open";
    // For a regular input LandsOn and equality agree; the /dev/null test below is where they part.
    EXPECT_EQ(c.same, LandsOn(id, input)) << c.path;
  }
  EXPECT_TRUE(input.regular());
  EXPECT_FALSE(FileIdentity::OfPath(dir.path().string()).regular());
}

TEST(FileIdentity, NothingMatchesNothing) {
  const FileIdentity none;
  EXPECT_FALSE(none.exists());
  // An absent identity is unequal even to itself, so two missing files never count as one.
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

// The temporary file of an in-place edit is written through what its
// exclusive creation opened: a link put in its place afterwards (a folder
// others may write to) leads no byte elsewhere, and is not renamed over the
// file edited.
TEST(ReplaceFile, TheTemporaryFileIsUsedAsCreated) {
  for (bool planted : {false, true}) {
    TempDir dir;
    const std::string target = dir.Path("a.txt");
    const std::string victim = dir.Path("victim.txt");
    WriteFile(target, "old\n");
    WriteFile(victim, "victim\n");
    Replacement r;
    ASSERT_EQ(Error(), BeginReplacement(target, &r));
    ASSERT_NE(nullptr, r.sink);
    if (planted) {
      // Only the name goes: the sink still holds the created file open, so "new" lands in a file
      // without a name, not in victim.txt.
      ASSERT_EQ(0, unlink(r.temp.c_str()));
      ASSERT_EQ(0, symlink(victim.c_str(), r.temp.c_str()));
    }
    TextWriter out;
    // Open takes the sink out of r; Close must come before CompleteReplacement, which expects all
    // text written.
    ASSERT_EQ(Error(), out.Open(std::move(r.sink)));
    out.SetLineEnd(LineEnd::kUnix);
    out.WriteLine("new", 3);
    ASSERT_EQ(Error(), out.Close());
    EXPECT_EQ(planted ? Error::Kind::kTempFileReplaced : Error::Kind::kNone,
              CompleteReplacement(r, ".orig").kind())
        << planted;
    EXPECT_EQ("victim\n", ReadFile(victim)) << planted;
    EXPECT_EQ(planted ? "old\n" : "new\n", ReadFile(target)) << planted;
    // The backup is made only after the name check passes, so the planted run ends without
    // a.txt.orig.
    EXPECT_EQ(!planted, std::filesystem::exists(target + ".orig")) << planted;
  }
}

// What cannot be replaced is refused before anything is created beside it.
TEST(ReplaceFile, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  const struct {
    std::string name;
    Error::Kind kind;
  } kCases[] = {
      {dir.path().string(), Error::Kind::kNotARegularFile},
      {"/dev/null", Error::Kind::kNotARegularFile},
      {dir.Path("missing.txt"), Error::Kind::kNotFound},
  };
  for (const auto& c : kCases) {
    Replacement r;
    EXPECT_EQ(c.kind, BeginReplacement(c.name, &r).kind()) << c.name;
    EXPECT_EQ(nullptr, r.sink) << c.name;
    EXPECT_TRUE(r.temp.empty()) << c.name;
  }
  // A temporary file for missing.txt would have been created in this folder, so an empty folder
  // shows the refusal came first.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace quill
