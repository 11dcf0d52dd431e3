#include "platform/toolkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

std::string Contents(std::FILE* f) {
  std::string text(static_cast<size_t>(std::ftell(f)), '\0');
  std::rewind(f);
  text.resize(std::fread(text.data(), 1, text.size(), f));
  return text;
}

// Where each kind of message goes, and which of them make the run a failure.
TEST(ConsoleToolkitTest, MessagesByKind) {
  struct Case {
    MessageKind kind;
    std::string out, err;
    bool error;
  };
  const Case cases[] = {
      {MessageKind::kError, "", "quillsed: m\n", true},
      {MessageKind::kInformation, "m\n", "", false},
      {MessageKind::kWarning, "", "quillsed: m\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, err);
    ConsoleToolkit t(out, err);
    t.ShowMessage(c.kind, "m");
    EXPECT_EQ(c.out, Contents(out));
    EXPECT_EQ(c.err, Contents(err));
    EXPECT_EQ(c.error, t.errorShown());
    std::fclose(out);
    std::fclose(err);
  }
}

// What the console prints says each thing once and only what happened: the
// help before the first syntax message only, and no "no file name" after a
// name that failed, which is why the chooser asked again.
TEST(ConsoleToolkitTest, SaysEachThingOnce) {
  const std::string kNoName =
      "quillsed: Output filename (.TXT): no file name, and no window to ask "
      "for one\n";
  const struct {
    const char* what;
    bool errorFirst;
    int syntaxMessages;
    std::string err;
  } kCases[] = {
      {"a name never given", false, 0, kNoName},
      {"after a name that failed", true, 0, "quillsed: Cannot create x: it is the input file\n"},
      {"two syntax messages", false, 2, "help\nquillsed: s\nquillsed: s\n" + kNoName},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(nullptr, out);
    ASSERT_NE(nullptr, err);
    {
      ConsoleToolkit t(out, err);
      t.helpLines = {"help"};
      for (int k = 0; k < c.syntaxMessages; ++k) t.ShowMessage(MessageKind::kSyntax, "s");
      if (c.errorFirst) t.ShowMessage(MessageKind::kError, "Cannot create x: it is the input file");
      EXPECT_FALSE(t.ChooseFile({"Output filename (.TXT)", ".TXT", "*.TXT", true}).has_value());
      EXPECT_TRUE(t.errorShown());
    }
    EXPECT_EQ(c.err, Contents(err));
    std::fclose(out);
    std::fclose(err);
  }
}

// Nothing opens the manual in a console: the caller is told so.
TEST(ConsoleToolkitTest, OpeningAnAddressFails) {
  ConsoleToolkit t(stdout, stderr);
  EXPECT_FALSE(t.OpenAddress("/usr/share/doc/quillsed/manual.html"));
}

}  // namespace
}  // namespace quill
