#include "platform/toolkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/toolkit_console.h"

namespace quill {
namespace {

using namespace std::string_literals;

// The window logic leans on these rules: a handler that sets its own box
// again must not run twice, and start-up may set every box and edit to what
// the options hold without each one firing.

struct CheckCase {
  bool before;
  bool set;
  int clicks;
};

TEST(ToolkitTest, CheckBoxClickFiresOnlyWhenTheStateChanges) {
  const CheckCase cases[] = {
      {false, false, 0},
      {false, true, 1},
      {true, true, 0},
      {true, false, 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.set);
    CheckBox box("CheckBox1");
    box.SetChecked(c.before);
    int clicks = 0;
    bool seen = c.before;
    box.onClick = [&] {
      ++clicks;
      seen = box.checked();
    };
    box.SetChecked(c.set);
    EXPECT_EQ(c.clicks, clicks);
    EXPECT_EQ(c.set, box.checked());
    // The handler sees the new state.
    if (c.clicks > 0) {
      EXPECT_EQ(c.set, seen);
    }
  }
}

struct EditCase {
  std::string before;
  std::string set;
  std::string text;  // held afterwards
  int changes;
};

TEST(ToolkitTest, EditChangeFiresOnlyWhenTheTextChanges) {
  const EditCase cases[] = {
      {"abc", "abc", "abc", 0},
      {"", "", "", 0},
      {"abc", "abd", "abd", 1},
      {"abc", "", "", 1},
      {"", "x", "x", 1},
      {"abc", "ABC", "ABC", 1},
      // A zero byte cuts the text; the event looks at the cut text.
      {"", "ab\0cd"s, "ab", 1},
      {"ab", "ab\0cd"s, "ab", 0},
      {"abc", "abc\0"s, "abc", 0},
      {"ab", "\0ab"s, "", 1},
      {"", "\0ab"s, "", 0},
      {"ab", "abc\0d"s, "abc", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " -> " + testing::PrintToString(c.set));
    Edit edit("Edit1");
    edit.SetText(c.before);
    int changes = 0;
    std::string seen;
    edit.onChange = [&] {
      ++changes;
      seen = edit.text();
    };
    edit.SetText(c.set);
    EXPECT_EQ(c.changes, changes);
    EXPECT_EQ(c.text, edit.text());
    // The handler sees the new, cut text.
    if (c.changes > 0) {
      EXPECT_EQ(c.text, seen);
    }
  }
}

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
