#include "engine/run.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/counter_report.h"
#include "gtest/gtest.h"
#include "tests/run_fixture.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::RunFixture;
using testing::WriteFile;

TEST(Run, CopiesAndCounts) {
  RunFixture f;
  EXPECT_EQ("a\r\n\r\nb\r\n", f.Run("a\r\n\r\nb"));
  EXPECT_EQ(3, f.s.lines.counters.InputLineCount);
  EXPECT_EQ(3, f.s.lines.counters.OutputLineCount);
  EXPECT_FALSE(f.s.InputFile.IsOpen);
  EXPECT_FALSE(f.s.OutputFile.IsOpen);
  EXPECT_TRUE(f.toolkit.messages.empty());
  EXPECT_EQ((std::vector<bool>{true, false}), f.display.runStates);
}

TEST(Run, UnixInputGivesUnixOutput) {
  RunFixture f;
  EXPECT_EQ("a\nb\n\nc\n", f.Run("a\nb\r\n\rc"));
}

TEST(Run, WhatTheInputLosesIsReported) {
  const struct {
    std::string input;
    std::string output;
    int64_t zeroCut;
    std::vector<std::string> errors;
  } kCases[] = {
      {std::string("ab\0xy\r\ncd", 9), "ab\r\ncd\r\n", 1, {"Lines cut at a zero byte: 1"}},
      {std::string("\0\n\0\0\nz\0", 8), "\n\nz\n", 3, {"Lines cut at a zero byte: 3"}},
      {"a\r\nb\x1a\r\nc",
       "a\r\nb\r\n",
       0,
       {"Input ended at a Ctrl-Z (byte 26) before the end of the file, at offset 4"}},
      {"a\r\nb\r\n\x1a", "a\r\nb\r\n", 0, {}},
      {"\x1a\x1a",
       "",
       0,
       {"Input ended at a Ctrl-Z (byte 26) before the end of the file, at offset 0"}},
  };
  for (const auto& c : kCases) {
    RunFixture f;
    EXPECT_EQ(c.output, f.Run(c.input)) << ::testing::PrintToString(c.input);
    EXPECT_EQ(0, f.s.lines.counters.LinesCutCount);
    EXPECT_EQ(c.zeroCut, f.s.lines.counters.ZeroByteCutCount);
    EXPECT_EQ(c.errors, f.toolkit.Texts(MessageKind::kError)) << ::testing::PrintToString(c.input);
  }
}

TEST(Run, LongLinesAreCutAndReported) {
  RunFixture f;
  const std::string fits(kMaxLine, 'a');
  const std::string tooLong(kMaxLine + 5, 'b');
  // A zero byte early in an overlong line shortens it, yet the line was cut.
  std::string zeroThenLong = "z" + std::string(1, '\0') + std::string(kMaxLine, 'c');
  std::string out = f.Run(fits + "\r\n" + tooLong + "\r\n" + zeroThenLong + "\r\nend");
  EXPECT_EQ(fits + "\r\n" + std::string(kMaxLine, 'b') + "\r\nz\r\nend\r\n", out);
  EXPECT_EQ(2, f.s.lines.counters.LinesCutCount);
  EXPECT_EQ(
      (std::vector<std::string>{"Lines cut to 10240 characters: 2", "Lines cut at a zero byte: 1"}),
      f.toolkit.Texts(MessageKind::kError));
}

TEST(Run, RepeatTest) {
  const std::string x63(63, 'x'), x64(64, 'x'), x70(70, 'x');
  struct Case {
    bool ignoreSpaces;
    bool removeEmpty;
    std::string input;
    std::string output;
    int64_t repeats;
    int64_t empties;
  } cases[] = {
      {false, false, "A\r\nA\r\nB\r\nA\r\n", "A\r\nB\r\nA\r\n", 1, 0},
      // An empty first line repeats the empty previous line.
      {false, false, "\r\nx\r\n", "x\r\n", 1, 0},
      {false, false, "x\r\n\r\n\r\n\r\ny\r\n", "x\r\n\r\ny\r\n", 2, 0},
      // With /E the first empty line goes to /E, the second is a repeat of it.
      {false, true, "x\r\n\r\n\r\ny\r\n", "x\r\ny\r\n", 1, 1},
      {false, false, "a  b\r\na b\r\n", "a  b\r\na b\r\n", 0, 0},
      {true, false, "a  b\r\na b\r\n", "a  b\r\n", 1, 0},
      {true, false, "a b\r\na b   \r\n", "a b\r\n", 1, 0},
      {true, false, "a\tb\r\na  \tb\r\n", "a\tb\r\n", 1, 0},
      {true, false, "a b\r\nA b\r\n", "a b\r\nA b\r\n", 0, 0},
      {true, false, "ab\r\na b\r\n", "ab\r\na b\r\n", 0, 0},
      {true, false, "a b\r\na\tb\r\n", "a b\r\na\tb\r\n", 0, 0},
      {true, false, "a\r\n a\r\n", "a\r\n a\r\n", 0, 0},
      // The line kept as the previous line is the one as read.
      {true, false, "a  b\r\na b\r\na   b\r\n", "a  b\r\n", 2, 0},
      // Short and long lines, each stored whole and ended as the previous line.
      {false, false, x63 + "\r\n" + x63 + "\r\n" + x64 + "\r\n" + x64 + "\r\n",
       x63 + "\r\n" + x64 + "\r\n", 2, 0},
      {true, false, x70 + "\r\nab\r\nab   \r\n", x70 + "\r\nab\r\n", 1, 0},
  };
  for (const Case& c : cases) {
    RunFixture f;
    f.s.lines.options.RemoveDouble = true;
    f.s.lines.options.IgnoreSpaces = c.ignoreSpaces;
    f.s.lines.options.RemoveEmpty = c.removeEmpty;
    EXPECT_EQ(c.output, f.Run(c.input)) << ::testing::PrintToString(c.input);
    EXPECT_EQ(c.repeats, f.s.lines.counters.RemoveDoubleCount) << ::testing::PrintToString(c.input);
    EXPECT_EQ(c.empties, f.s.lines.counters.RemoveEmptyCount) << ::testing::PrintToString(c.input);
  }
}

TEST(Run, EmptyInputWithStopMessage) {
  RunFixture f;
  f.s.lines.options.StopMessage = true;
  EXPECT_EQ("", f.Run(""));
  EXPECT_EQ(std::vector<std::string>{"Program ended. Input lines: 0. Output lines: 0"},
            f.toolkit.Texts(MessageKind::kInformation));
}

TEST(Run, SecondRunStartsAfresh) {
  RunFixture f;
  f.s.lines.options.RemoveEmpty = true;
  EXPECT_EQ("a\r\n", f.Run("a\r\n\r\n"));
  EXPECT_EQ(1, f.s.lines.counters.RemoveEmptyCount);
  EXPECT_EQ("b\r\nc\r\n", f.Run("b\r\nc\r\n"));
  EXPECT_EQ(0, f.s.lines.counters.RemoveEmptyCount);
  EXPECT_EQ(2, f.s.lines.counters.InputLineCount);
}

TEST(Run, MissingInputEndsBeforeResetting) {
  RunFixture f;
  f.s.lines.counters.InputLineCount = 7;
  DoWork(f.s);
  EXPECT_EQ(std::vector<std::string>{"Cannot reset " + f.s.InputFile.Name + ": " +
                                     ErrorFromErrno(ENOENT).Text()},
            f.toolkit.Texts(MessageKind::kError));
  EXPECT_EQ(7, f.s.lines.counters.InputLineCount);
  EXPECT_TRUE(f.display.runStates.empty());
}

TEST(Run, OutputThatIsTheInputIsRefused) {
  RunFixture f;
  f.s.OutputFile.Name = f.dir.Path("./IN.TXT");
  EXPECT_EQ("keep\r\n", f.Run("keep\r\n"));
  EXPECT_EQ(
      std::vector<std::string>{"Cannot create " + f.s.OutputFile.Name + ": it is the input file"},
      f.toolkit.Texts(MessageKind::kError));
}

TEST(Run, WriteErrorStopsTheRun) {
  RunFixture f;
  f.s.OutputFile.Name = "/dev/full";
  f.s.lines.options.StopMessage = true;
  WriteFile(f.s.InputFile.Name, "a\r\nb\r\n");
  DoWork(f.s);
  EXPECT_EQ(std::vector<std::string>{"Cannot write /dev/full: " + ErrorFromErrno(ENOSPC).Text()},
            f.toolkit.Texts(MessageKind::kError));
  EXPECT_TRUE(f.toolkit.Texts(MessageKind::kInformation).empty());
  EXPECT_FALSE(f.s.InputFile.IsOpen);
  EXPECT_FALSE(f.s.OutputFile.IsOpen);
  EXPECT_FALSE(f.s.Running);
}

TEST(Run, CancelEndsTheProgramBeforeTheNextLine) {
  RunFixture f;
  int pumps = 0;
  // "Cancel" confirmed while the second line is about to be read.
  f.toolkit.onPump = [&] {
    if (++pumps == 3) f.s.CancelRequested = true;
  };
  std::string out = f.Run("1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ("1\r\n2\r\n", out);
  EXPECT_EQ(2, f.s.lines.counters.InputLineCount);
  EXPECT_TRUE(f.toolkit.terminated());
  EXPECT_FALSE(f.s.InputFile.IsOpen);
  EXPECT_FALSE(f.s.OutputFile.IsOpen);
}

// However a cancel meets a run, no output is emptied without its first line
// following, and no cancel lies in wait for a later run.
TEST(Run, CancelNeverEmptiesAnOutputForNothing) {
  struct Case {
    const char* what;
    int cancelAtPump;  // 0: registered before the run
    std::string output;
    int64_t linesRead;
  };
  const Case cases[] = {
      {"before the run", 0, "old\r\n", 0},
      {"with the events waiting when the run starts", 1, "old\r\n", 0},
      {"before the first line", 2, "1\r\n", 1},
      // The input ran out before the run saw it: the work is whole, and the
      // program ends as it was asked to.
      {"before the last line", 3, "1\r\n2\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    WriteFile(f.s.OutputFile.Name, "old\r\n");
    f.s.CancelRequested = c.cancelAtPump == 0;
    int pumps = 0;
    f.toolkit.onPump = [&] {
      if (++pumps == c.cancelAtPump) f.s.CancelRequested = true;
    };
    EXPECT_EQ(c.output, f.Run("1\r\n2\r\n"));
    EXPECT_EQ(c.linesRead, f.s.lines.counters.InputLineCount);
    EXPECT_TRUE(f.toolkit.terminated());
    EXPECT_FALSE(f.s.InputFile.IsOpen || f.s.OutputFile.IsOpen || f.s.Running);
    EXPECT_TRUE(f.toolkit.messages.empty());
  }
}

// Every output is checked against the input and the other output before
// any is created: a refusal leaves every file as it was.
TEST(Run, OutputsAreCheckedBeforeAnyIsCreated) {
  struct Case {
    const char* what;
    const char* file;  // given a second name, a hard link
    const char* link;
    const char* why;
  };
  const Case cases[] = {
      {"the second output is the input", "IN.TXT", "OUT2.TXT", "it is the input file"},
      {"the second output is the output", "OUT.TXT", "OUT2.TXT", "it is the output file"},
      {"the output is the input", "IN.TXT", "OUT.TXT", "it is the input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    f.s.lines.options.DivideFile = true;
    WriteFile(f.dir.Path("IN.TXT"), "in\r\n");
    WriteFile(f.dir.Path("OUT.TXT"), "out\r\n");
    std::filesystem::remove(f.dir.Path(c.link));
    std::filesystem::create_hard_link(f.dir.Path(c.file), f.dir.Path(c.link));
    const std::string linked = ReadFile(f.dir.Path(c.file));
    DoWork(f.s);
    EXPECT_EQ(std::vector<std::string>{"Cannot create " + f.dir.Path(c.link) + ": " + c.why},
              f.toolkit.Texts(MessageKind::kError));
    EXPECT_EQ("in\r\n", ReadFile(f.dir.Path("IN.TXT")));
    EXPECT_EQ(linked, ReadFile(f.dir.Path(c.link)));
    if (std::string(c.link) != "OUT.TXT") {
      EXPECT_EQ("out\r\n", ReadFile(f.dir.Path("OUT.TXT")));
    }
    EXPECT_FALSE(f.s.OutputFile.IsOpen || f.s.SecondOutputFile.IsOpen || f.s.Running);
    EXPECT_TRUE(f.display.runStates.empty());
  }
}

// "/DF:s" ticked while the run handles the events that were waiting, before
// it creates its files: its second output is checked as well.
TEST(Run, DivisionTickedBeforeTheFirstLineIsChecked) {
  RunFixture f;
  WriteFile(f.dir.Path("OUT.TXT"), "out\r\n");
  WriteFile(f.dir.Path("OUT2.TXT"), "in\r\n");
  f.s.InputFile.Name = f.dir.Path("OUT2.TXT");
  f.toolkit.onPump = [&] { f.s.lines.options.DivideFile = true; };
  DoWork(f.s);
  EXPECT_EQ(std::vector<std::string>{"Cannot create " + f.dir.Path("OUT2.TXT") +
                                     ": it is the input file"},
            f.toolkit.Texts(MessageKind::kError));
  EXPECT_EQ("out\r\n", ReadFile(f.dir.Path("OUT.TXT")));
  EXPECT_EQ("in\r\n", ReadFile(f.dir.Path("OUT2.TXT")));
  EXPECT_FALSE(f.s.Running || f.s.OutputFile.IsOpen);
  EXPECT_EQ((std::vector<bool>{true, false}), f.display.runStates);
}

// An option changed during the run applies from the next line, and the run
// says from which: the output is not of one kind.
TEST(Run, OptionChangedDuringTheRunIsReported) {
  struct Case {
    const char* what;
    std::function<void(OptionSet&)> change;
    int atPump;
    std::string output;
    int64_t changedAt;
  };
  const Case cases[] = {
      {"a flag before the third line", [](OptionSet& o) { o.RemoveEmpty = true; }, 4,
       "a\r\n\r\nb\r\n", 3},
      {"a parameter before the second line",
       [](OptionSet& o) { o.SetParameterText(Param::kAddText, "+"); }, 3, "a\r\n\r\n\r\nb+\r\n", 2},
      {"before the first line, so for every line", [](OptionSet& o) { o.RemoveEmpty = true; }, 1,
       "a\r\nb\r\n", 0},
      {"the end message only", [](OptionSet& o) { o.StopMessage = true; }, 3, "a\r\n\r\n\r\nb\r\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFixture f;
    f.s.lines.options.AddChars = true;
    int pumps = 0;
    f.toolkit.onPump = [&] {
      if (++pumps == c.atPump) c.change(f.s.lines.options);
    };
    EXPECT_EQ(c.output, f.Run("a\r\n\r\n\r\nb\r\n"));
    EXPECT_EQ(c.changedAt, f.s.lines.counters.OptionsChangedAtLine);
    const std::string report = CounterReport(f.s.lines.counters, f.s.lines.options);
    const std::string line = "Options changed from line: " + std::to_string(c.changedAt) + "\n";
    EXPECT_EQ(c.changedAt != 0, report.find(line) != std::string::npos) << report;
    EXPECT_EQ(c.changedAt != 0, report.find("Options changed") != std::string::npos) << report;
  }
}

TEST(Run, SecondOutputIsNamedAndCreatedAtEachRun) {
  RunFixture f;
  f.s.lines.options.DivideFile = true;
  f.Run("a\r\n");
  EXPECT_EQ(f.dir.Path("OUT2.TXT"), f.display.fileNames[FileRole::kSecondOutput]);
  EXPECT_TRUE(std::filesystem::exists(f.dir.Path("OUT2.TXT")));
}

// Found by fuzzing: "/DF:s" ticked in the window during a run sent its lines
// to a second output that was never created, and they were lost unreported.
TEST(Run, DivisionTickedDuringTheRunCreatesItsFile) {
  RunFixture f;
  f.s.lines.options.SetParameterValue(Param::kSeparatorText, "--");
  int pumps = 0;
  f.toolkit.onPump = [&] {
    if (++pumps == 3) f.s.lines.options.DivideFile = true;  // before the second line
  };
  EXPECT_EQ("a\r\nb\r\n", f.Run("a\r\nb\r\n--\r\nc\r\n"));
  EXPECT_EQ("--\r\nc\r\n", f.SecondOutput());
  EXPECT_EQ(2, f.s.lines.counters.DivideFileCount);
  EXPECT_EQ(f.dir.Path("OUT2.TXT"), f.display.fileNames[FileRole::kSecondOutput]);
  EXPECT_TRUE(f.toolkit.Texts(MessageKind::kError).empty());
  EXPECT_FALSE(f.s.SecondOutputFile.IsOpen);
}

// An input of many blocks: the copy, the line buffer at every event round,
// a full device and a cancel.
// The console's and a window's toolkits have a wake flag, and the run takes
// the lines between two event rounds in runs: with the flag down all of them
// at once, with it up one at a time. Either way each line meets the stages
// as with a toolkit pumped at every line, and a failed write ends the run at
// the same line.
class FlagToolkit : public testing::FakeToolkit {
 public:
  explicit FlagToolkit(std::sig_atomic_t up) : flag_(up) { wakeFlag_ = &flag_; }

 private:
  volatile std::sig_atomic_t flag_;
};

TEST(Run, LinesBetweenEventRoundsMeetTheStagesAlike) {
  std::string input;
  for (int n = 0; input.size() < 3 * TextReader::kBlockSize; ++n) {
    if (n % 11 != 0) {
      input += n % 7 == 0 ? "  \t x  " : "line " + std::to_string(n);
      input += n % 3 == 0 ? "\t\"q\"" : "   ";
    }
    input += "\r\n";
  }
  const struct {
    const char* what;
    std::function<void(OptionSet&)> set;
  } kPlans[] = {
      {"no stage", [](OptionSet&) {}},
      {"/RC /RA /E",
       [](OptionSet& o) {
         o.TrimColumns = true;
         o.RemoveQuotes = true;
         o.RemoveEmpty = true;
       }},
  };
  for (const auto& plan : kPlans) {
    for (const char* output : {"OUT.TXT", "/dev/full"}) {
      SCOPED_TRACE(std::string(plan.what) + " to " + output);
      std::string want, wantReport;
      std::vector<std::string> wantErrors;
      for (int flag : {-1, 0, 1}) {
        RunFixture f;
        FlagToolkit flagged(flag == 1);
        if (flag >= 0) f.s.toolkit = &flagged;
        auto& toolkit = flag >= 0 ? flagged : f.toolkit;
        if (output[0] == '/') f.s.OutputFile.Name = output;
        plan.set(f.s.lines.options);
        WriteFile(f.s.InputFile.Name, input);
        DoWork(f.s);
        const std::string out = output[0] == '/' ? "" : ReadFile(f.s.OutputFile.Name);
        const std::string report = CounterReport(f.s.lines.counters, f.s.lines.options);
        if (flag < 0) {
          want = out;
          wantReport = report;
          wantErrors = toolkit.Texts(MessageKind::kError);
          continue;
        }
        EXPECT_TRUE(want == out) << "flag " << flag;
        EXPECT_EQ(wantReport, report) << "flag " << flag;
        EXPECT_EQ(wantErrors, toolkit.Texts(MessageKind::kError)) << "flag " << flag;
      }
      EXPECT_EQ(output[0] == '/', !wantErrors.empty());
    }
  }
}

TEST(Run, ManyBlocks) {
  std::string input;
  std::vector<size_t> lineEnds;  // after each line's CR LF
  for (int n = 1; input.size() < 10 * TextReader::kBlockSize; ++n) {
    std::string line = "line " + std::to_string(n);
    // The last line of each block ends with it, as lines do by chance.
    const size_t room = TextReader::kBlockSize - input.size() % TextReader::kBlockSize;
    if (room < line.size() + 2 + 16 && room >= line.size() + 2) line.resize(room - 2, '-');
    input += line + "\r\n";
    lineEnds.push_back(input.size());
  }
  {
    RunFixture f;
    // At every event round after the first line, and at the end, the line
    // buffer holds the last line read, also where it ended a block. Events
    // are pumped before the run's first line and before each line.
    int pumps = 0;
    std::string firstWrong;
    f.toolkit.onPump = [&] {
      if (++pumps <= 2 || !firstWrong.empty()) return;
      const size_t n = static_cast<size_t>(pumps - 2);
      const LineBuffer& line = f.s.lines.line;
      const size_t start = n > 1 ? lineEnds[n - 2] : 0;
      const std::string expected = input.substr(start, lineEnds[n - 1] - 2 - start);
      if (std::string(line.text, line.length) != expected || line.text[line.length] != 0)
        firstWrong =
            "at pump " + std::to_string(pumps) + ": " + std::string(line.text, line.length);
    };
    EXPECT_TRUE(input == f.Run(input));
    EXPECT_EQ(static_cast<int64_t>(lineEnds.size()), f.s.lines.counters.OutputLineCount);
    EXPECT_TRUE(f.toolkit.messages.empty());
    EXPECT_EQ("", firstWrong);
    EXPECT_EQ(static_cast<int>(lineEnds.size()) + 2, pumps);
  }
  {
    RunFixture f;
    f.s.OutputFile.Name = "/dev/full";
    f.s.lines.options.StopMessage = true;
    WriteFile(f.s.InputFile.Name, input);
    DoWork(f.s);
    EXPECT_EQ(std::vector<std::string>{"Cannot write /dev/full: " + ErrorFromErrno(ENOSPC).Text()},
              f.toolkit.Texts(MessageKind::kError));
    EXPECT_TRUE(f.toolkit.Texts(MessageKind::kInformation).empty());
    EXPECT_FALSE(f.s.InputFile.IsOpen || f.s.OutputFile.IsOpen || f.s.Running);
  }
  {
    RunFixture f;
    int pumps = 0;
    // Cancelled in the third block: the lines handled are written.
    f.toolkit.onPump = [&] {
      if (++pumps == 100001) f.s.CancelRequested = true;
    };
    const std::string out = f.Run(input);
    EXPECT_EQ(100000, f.s.lines.counters.InputLineCount);
    EXPECT_TRUE(input.substr(0, lineEnds[99999]) == out);
    EXPECT_TRUE(f.toolkit.terminated());
    EXPECT_FALSE(f.s.InputFile.IsOpen || f.s.OutputFile.IsOpen);
  }
}

}  // namespace
}  // namespace quill
