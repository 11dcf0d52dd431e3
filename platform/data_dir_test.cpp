#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// One row: the directories (and a plain file, if any) that exist under the
// scratch root, where the executable is, and which directory is chosen.
struct DataDirCase {
  const char* name;
  std::vector<std::string> existing;
  const char* file;
  const char* exe;
  const char* expected;
};

TEST(DataDirTest, FollowsTheExecutable) {
  const DataDirCase cases[] = {
      {"installed", {"usr/share/quillsed"}, nullptr, "usr/bin/quillsed", "usr/share/quillsed"},
      {"relocated", {"q/share/quillsed"}, nullptr, "q/bin/quillsed", "q/share/quillsed"},
      {"build tree", {"b/share/quillsed"}, nullptr, "b/quillsed", "b/share/quillsed"},
      {"installed first",
       {"p/share/quillsed", "p/bin/share/quillsed"},
       nullptr,
       "p/bin/quillsed",
       "p/share/quillsed"},
      {"unpacked zip: the data beside the programs", {"z/docs"}, nullptr, "z/quillsed.exe", "z"},
      {"neither: the installed place", {}, nullptr, "n/bin/quillsed", "n/share/quillsed"},
      {"a file is no directory",
       {"x/bin/share"},
       "x/bin/share/quillsed",
       "x/bin/quillsed",
       "x/share/quillsed"},
  };
  for (const DataDirCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir root;
    for (const std::string& d : c.existing) fs::create_directories(root.path() / d);
    if (c.file != nullptr) testing::WriteFile(root.Path(c.file), "not a directory");
    // As paths: Windows writes "\\" where the cases write "/".
    EXPECT_EQ(fs::path(root.Path(c.expected)).lexically_normal(),
              fs::path(DataDirFor(root.Path(c.exe))).lexically_normal());
  }
}

// The build copies the logo and the manual beside the test program, where the
// window finds them without a path of the source tree.
TEST(DataDirTest, TheBuildTreeHoldsTheData) {
  const std::string dir = DataDir();
  EXPECT_TRUE(fs::is_regular_file(dir + "/logo.jpg")) << dir;
  EXPECT_TRUE(fs::is_regular_file(dir + "/docs/manual.html")) << dir;
}

// A name the user reads ("Cannot open the manual NAME") holds one kind of
// separator: on Windows a backslash throughout, as the program's own path.
TEST(DataDirTest, DataFilesUseOneKindOfSeparator) {
  const std::string manual = DataFile("docs/manual.html");
  const char other = fs::path::preferred_separator == '/' ? '\\' : '/';
  EXPECT_EQ(std::string::npos, manual.find(other)) << manual;
  EXPECT_NE(std::string::npos, manual.find("manual.html")) << manual;
}

}  // namespace
}  // namespace quill
