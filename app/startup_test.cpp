#include "app/startup.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::FakeDisplay;
using testing::FakeToolkit;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Start-up as the window runs it (a toolkit that can ask), in a scratch
// folder: what a command line it did not understand leaves behind.
struct WindowStart {
  explicit WindowStart(std::vector<std::string> params) : s(std::make_unique<ProgramState>()) {
    WriteFile(dir.Path("in.txt"), "a\r\n\r\n");
    WriteFile(dir.Path("old.txt"), "kept\r\n");
    s->args = {"quillsed"};
    for (std::string& p : params) {
      if (p.rfind("@/", 0) == 0) p = dir.Path(p.substr(2));
      s->args.push_back(p);
    }
    s->toolkit = &toolkit;
    s->display = &display;
    FormCreate(*s);
  }
  TempDir dir;
  FakeToolkit toolkit;
  FakeDisplay display;
  std::unique_ptr<ProgramState> s;
};

TEST(StartupInTheWindow, CommandLineNotUnderstoodWritesNothingAndWaits) {
  const struct {
    std::vector<std::string> params;
    std::string outputShown;  // the output named, not created
  } kCases[] = {
      {{"@/in.txt", "@/old.txt", "/E", "/X"}, "@/old.txt"},
      {{"@/in.txt", "@/new", "/E", "stray"}, "@/new.TXT"},
  };
  for (const auto& c : kCases) {
    WindowStart w(c.params);
    const std::string where = ::testing::PrintToString(c.params);
    EXPECT_TRUE(w.toolkit.syntaxShown()) << where;
    EXPECT_FALSE(w.toolkit.terminated()) << where;
    // The options as understood stay for the user to check.
    EXPECT_TRUE(w.s->lines.options.RemoveEmpty) << where;
    EXPECT_TRUE(w.s->InputFile.IsOpen) << where;
    EXPECT_FALSE(w.s->OutputFile.IsOpen) << where;
    EXPECT_EQ(w.dir.Path(c.outputShown.substr(2)), w.display.fileNames[FileRole::kOutput]) << where;
    EXPECT_TRUE(w.display.runStates.empty()) << where << ": the run started by itself";
    EXPECT_EQ("kept\r\n", ReadFile(w.dir.Path("old.txt"))) << where;
    EXPECT_FALSE(std::filesystem::exists(w.dir.Path("new.TXT"))) << where;
  }
}

// An output name that reads as options is refused; the window asks for the
// output instead and still starts nothing by itself.
TEST(StartupInTheWindow, OutputThatReadsAsOptionsIsAskedFor) {
  WindowStart w({"@/in.txt", "/E", "/A:x"});
  EXPECT_TRUE(w.toolkit.syntaxShown());
  ASSERT_FALSE(w.toolkit.Texts(MessageKind::kSyntax).empty());
  const std::string message = w.toolkit.Texts(MessageKind::kSyntax)[0];
  EXPECT_NE(std::string::npos, message.find("\"/E\" stands where the output file belongs"));
  // "./E" would be a new name without "." and become E.TXT: no such advice.
  EXPECT_EQ(std::string::npos, message.find("./E")) << message;
  EXPECT_EQ(std::vector<std::string>{"Output filename (.TXT)"}, w.toolkit.DialogTitles());
  EXPECT_TRUE(w.display.runStates.empty());
  // The dialog was cancelled: the program ends, as it does for any cancelled chooser.
  EXPECT_TRUE(w.toolkit.terminated());
}

TEST(OutputDialog, ProposesANameBesideTheInput) {
  const struct {
    const char* input;
    const char* proposed;
  } kCases[] = {
      {"dir/in.txt", "dir/in.clean.txt"},
      {"in.txt", "in.clean.txt"},
      {"dir/README", "dir/README.clean"},
      {"dir.d/in", "dir.d/in.clean"},
      {"dir/.profile", "dir/.profile.clean"},
      {"dir/a.b.csv", "dir/a.b.clean.csv"},
      {"-", ""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.proposed, OutputNameBeside(c.input)) << c.input;
}

// The dialog offers its proposal in the folder it was last used in.
TEST(OutputDialog, OffersTheProposalInTheFolderLastUsed) {
  const struct {
    const char* last;
    const char* proposed;
    const char* offered;
  } kCases[] = {
      {"", "in/a.clean.txt", "in/a.clean.txt"},
      {"out/old.txt", "in/a.clean.txt", "out/a.clean.txt"},
#ifdef _WIN32
      {"C:\\out\\old.txt", "C:\\in\\a.clean.txt", "C:\\out\\a.clean.txt"},
#else
      // "\\" is a character of a Linux name, not a separator.
      {"out/old\\1.txt", "in/a\\b.clean.txt", "out/a\\b.clean.txt"},
#endif
      {"old.txt", "in/a.clean.txt", "a.clean.txt"},
      {"out/old.txt", "", "out/old.txt"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.offered, OfferedFileName(c.last, c.proposed)) << c.last;
}

// Start-up's output dialog proposes the name beside the input; after No to
// replacing a file, it goes on from the name refused.
TEST(OutputDialog, StartUpProposesAndGoesOnFromTheNameRefused) {
  TempDir dir;
  WriteFile(dir.Path("in.txt"), "a\r\n");
  WriteFile(dir.Path("old.txt"), "kept\r\n");
  FakeToolkit toolkit;
  FakeDisplay display;
  auto s = std::make_unique<ProgramState>();
  s->args = {"quillsed"};
  s->toolkit = &toolkit;
  s->display = &display;
  toolkit.fileAnswers = {dir.Path("in.txt"), dir.Path("old.txt"), dir.Path("new.txt")};
  toolkit.replaceAnswers = {false};
  FormCreate(*s);
  ASSERT_EQ(3u, toolkit.dialogs.size());
  EXPECT_EQ("", toolkit.dialogs[0].proposed);
  EXPECT_EQ(dir.Path("in.clean.txt"), toolkit.dialogs[1].proposed);
  EXPECT_EQ(dir.Path("old.txt"), toolkit.dialogs[2].proposed);
  EXPECT_EQ(dir.Path("new.txt"), s->OutputFile.Name);
  EXPECT_EQ("kept\r\n", ReadFile(dir.Path("old.txt")));
}

}  // namespace
}  // namespace quill
