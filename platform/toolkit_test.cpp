#include "platform/toolkit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/toolkit_console.h"

namespace quill {
namespace {

// Without a window there is no one to ask: a save dialog is cancelled like
// any other, and no file is replaced on a question nobody answered.
TEST(ConsoleToolkitTest, DialogsCountAsCancelledAndReplacingIsRefused) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_NE(nullptr, out);
  ASSERT_NE(nullptr, err);
  {
    ConsoleToolkit t(out, err);
    for (bool save : {false, true}) {
      EXPECT_FALSE(t.ChooseFile({"Output filename (.TXT)", ".TXT", "*.TXT", save}).has_value());
    }
    EXPECT_TRUE(t.errorShown());
    EXPECT_FALSE(t.ConfirmDefaultNo("report.txt already exists. Replace it?"));
  }
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
}  // namespace quill
