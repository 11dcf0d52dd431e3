// The Qt toolkit's hand-over to the system's opener (xdg-open), with stand-in
// openers first in PATH.
#include "ui/toolkit_qt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/temp_dir.h"

namespace quill {
namespace {

TEST(ToolkitQtTest, OpenAddressSaysWhenTheOpenerFailedAtOnce) {
  testing::TempDir dir;
  const std::string manual = dir.Path("manual.html");
  testing::WriteFile(manual, "<html></html>");
  std::filesystem::create_directory(dir.Path("bin"));
  const std::string opener = dir.Path("bin/xdg-open");
  // Copied into `path` before setenv, which may invalidate the pointer that getenv gave.
  const char* oldPath = std::getenv("PATH");
  const std::string path = oldPath != nullptr ? oldPath : "";
  ::setenv("PATH", (dir.Path("bin") + ":" + path).c_str(), 1);
  struct Case {
    const char* what;
    const char* script;
    bool opened;
  };
  // The scripts end at once, well within kOpenerWaitMs, so OpenAddress judges them by exit status:
  // 0 is true, 1 and 3 are false.
  for (const Case& c : {
           Case{"a browser that opened it", "exit 0", true},
           Case{"a browser that refuses root",
                "echo 'Running as root without --no-sandbox is not supported' >&2; exit 1", false},
           Case{"no browser", "exit 3", false},
       }) {
    testing::WriteFile(opener, std::string("#!/bin/sh\n") + c.script + "\n");
    // Without the execute permission findExecutable would pass over the script, and the test would
    // reach some other opener or Qt's own fallback.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ToolkitQt toolkit;
    EXPECT_EQ(c.opened, toolkit.OpenAddress(manual)) << c.what;
  }
  ToolkitQt toolkit;
  // A missing local file is refused before any opener is looked up.
  EXPECT_FALSE(toolkit.OpenAddress(dir.Path("no-manual.html")));
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace quill
