// The built program in console mode, run on files in a scratch directory:
// output bytes, what it prints and its exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::Result;
using testing::TempDir;
using testing::WriteFile;

// Drives the program as a child process and compares whole byte strings, so a changed line ending
// fails a test. A test usually stores its input with In(), passes the returned name to Run() and
// then checks the Result and Out(). Names are relative because the child works in the scratch
// directory. Tests that need a special standard stream or a live process use testing::Start and
// keep its logs in a second TempDir. The expected status is 0 for success, 1 for a failed or
// refused run and 2 for a command line that is not understood.
class Cli : public testing::ProgramFixture {
 protected:
  std::string In(const std::string& bytes) {
    WriteFile(dir.Path("in.txt"), bytes);
    return "in.txt";
  }
  // Reads one fixed name, so it only reflects runs that were given "out.txt" as their output.
  std::string Out() { return ReadFile(dir.Path("out.txt")); }
};

TEST_F(Cli, PlainCopy) {
  Result r = Run({In("one\r\ntwo\r\n\r\nthree"), "out.txt"});
  EXPECT_EQ(0, r.status) << r.err;
  // The last input line has no line ending, yet the copy ends it with CR LF like the others.
  EXPECT_EQ("one\r\ntwo\r\n\r\nthree\r\n", Out());
  EXPECT_EQ("Input lines: 4\nOutput lines: 4\n", r.out);
  EXPECT_EQ("", r.err);
}

TEST_F(Cli, BatchCallEndToEnd) {
  Result r = Run({In("a\r\n\r\nb\r\n"), "out.txt", "/E", "/A:;"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("a;\r\nb;\r\n", Out());
  // /A:c counts 2, not 3: the empty line is dropped by /E and gets no ";". The report puts /A:c
  // first although /E came first on the command line.
  EXPECT_EQ("Input lines: 3\nOutput lines: 2\n/A:c: 2\n/E: 1\n", r.out);
}

TEST_F(Cli, ReportListsCountingOptionsInTableOrder) {
  Result r = Run({In("x\r\nx\r\n"), "out.txt", "/S", "/DI", "/N", "/Q"});
  EXPECT_EQ(0, r.status) << r.err;
  // /DI is reported under /D, and /N is listed even with a count of 0. /S adds the "Program ended"
  // line; neither it nor /Q has a count line.
  EXPECT_EQ(
      "Program ended. Input lines: 2. Output lines: 1\n"
      "Input lines: 2\nOutput lines: 1\n/N: 0\n/D: 1\n",
      r.out);
}

TEST_F(Cli, UnixFileStaysUnix) {
  Result r = Run({In("a\nb\n"), "out.txt"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("a\nb\n", Out());
}

TEST_F(Cli, NameWithoutDotGetsTxt) {
  // The extension is upper case on purpose: on a case-sensitive file system "data.txt" would be a
  // different file.
  WriteFile(dir.Path("data.TXT"), "x\r\n");
  Result r = Run({"data", "result"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("x\r\n", ReadFile(dir.Path("result.TXT")));
}

TEST_F(Cli, NamesKeepTheirCase) {
  WriteFile(dir.Path("Mixed.txt"), "x\r\n");
  Result r = Run({"Mixed.txt", "Out.txt"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("x\r\n", ReadFile(dir.Path("Out.txt")));
}

TEST_F(Cli, MissingInput) {
  Result r = Run({"missing.txt", "out.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Cannot open missing.txt: No such file or directory\n"))
      << r.err;
  // A failed open of the input must not leave an empty output behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out.txt")));
  EXPECT_EQ("", r.out);
}

TEST_F(Cli, OutputInMissingDirectory) {
  Result r = Run({In("a\r\n"), "nodir/out.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Cannot create nodir/out.txt: No such file or directory\n"))
      << r.err;
}

TEST_F(Cli, OutputThatIsTheInputIsRefused) {
  In("precious\r\n");
  // A symbolic link's target is resolved from the link's own directory, so the bare name reaches
  // the scratch file.
  ASSERT_EQ(0, symlink("in.txt", dir.Path("link.txt").c_str()));
  // A hard link is a second name for the same file with no path leading back to the first, so
  // comparing names or resolving links cannot detect it.
  ASSERT_EQ(0, link(dir.Path("in.txt").c_str(), dir.Path("hard.txt").c_str()));
  for (std::string out :
       std::vector<std::string>{"in.txt", "./in.txt", "link.txt", "hard.txt", dir.Path("in.txt")}) {
    Result r = Run({"in.txt", out});
    EXPECT_EQ(1, r.status) << out;
    EXPECT_NE(std::string::npos,
              r.err.find("quillsed: Cannot create " + out + ": it is the input file\n"))
        << r.err;
    EXPECT_EQ("", r.out) << out;
    // Creating the output would truncate the shared file, so intact bytes show that the refusal
    // came first.
    EXPECT_EQ("precious\r\n", ReadFile(dir.Path("in.txt"))) << out;
  }
}

TEST_F(Cli, WriteErrorIsNotReportedAsSuccess) {
  // A name without "." would get ".TXT"; a link reaches the full device.
  ASSERT_EQ(0, symlink("/dev/full", dir.Path("full.txt").c_str()));
  Result r = Run({In("a\r\nb\r\n"), "full.txt", "/S"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Cannot write full.txt: No space left on device"))
      << r.err;
  // /S is passed above so that this check means something: without it the line would be missing
  // anyway.
  EXPECT_EQ(std::string::npos, r.out.find("Program ended")) << r.out;
}

TEST_F(Cli, InputThatIsADirectory) {
  // On Linux a directory can be opened for reading and only the read fails with EISDIR, yet the
  // message expected is still "Cannot open".
  ASSERT_EQ(0, mkdir(dir.Path("d.txt").c_str(), 0755));
  Result r = Run({"d.txt", "out.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("quillsed: Cannot open d.txt: Is a directory\n"))
      << r.err;
}

TEST_F(Cli, OneNameOnlyCannotAskForTheOther) {
  Result r = Run({In("a\r\n")});
  EXPECT_EQ(1, r.status);
  EXPECT_NE(std::string::npos, r.err.find("Output filename (.TXT)")) << r.err;
}

TEST_F(Cli, SyntaxMessageWritesNothing) {
  Result r = Run({In("a\r\n"), "out.txt", "/X", "/E"});
  EXPECT_EQ(2, r.status);
  EXPECT_NE(std::string::npos, r.err.find("   /T    convert Table to html\n")) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Help: please verify the correct syntax on the command line! "
                       "\"/X\" is not a switch.\n"))
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out.txt")));
  EXPECT_EQ("", r.out);
}

TEST_F(Cli, UsageHelpAndVersion) {
  Result none = Run({});
  EXPECT_EQ(2, none.status);
  EXPECT_NE(std::string::npos, none.err.find("QUILLSED input_file output_file [/option]\n"));
  for (std::string flag : {"--help", "-h", "/?"}) {
    Result help = Run({flag});
    EXPECT_EQ(0, help.status) << flag;
    // Position 0 means the help starts standard output; after a syntax error the option list goes
    // to standard error instead.
    EXPECT_EQ(0u, help.out.find("Work on text files (.TXT)\n")) << flag;
    EXPECT_NE(std::string::npos,
              help.out.find("\n   --in-place[=SUFFIX] [/option]... -- file...\n"))
        << flag;
  }
  Result version = Run({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("quillsed 2.4\n", version.out);
}

TEST_F(Cli, DashIsTheStandardStream) {
  // With the lines on standard output, the report and messages go to
  // standard error. "-" never gets ".TXT"; "./-" is a file.
  WriteFile(dir.Path("stdin"), "a\n\nb\n");
  WriteFile(dir.Path("in.txt"), "c\r\n\r\nd\r\n");
  // A decoy: if "-" were given the extension, these bytes would show up in the output.
  WriteFile(dir.Path("-.TXT"), "not read\r\n");
  WriteFile(dir.Path("-"), "e\n");
  const std::string report = "Input lines: 3\nOutput lines: 2\n/E: 1\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err, file;
  } cases[] = {
      {{"-", "-", "/E"}, "a\nb\n", report, ""},
      {{"in.txt", "-", "/E", "/S"},
       "c\r\nd\r\n",
       "Program ended. Input lines: 3. Output lines: 2\n" + report,
       ""},
      {{"-", "out.txt", "/E"}, report, "", "a\nb\n"},
      {{"./-", "-"}, "e\n", "Input lines: 1\nOutput lines: 1\n", ""},
  };
  for (const Case& c : cases) {
    const std::string where = ::testing::PrintToString(c.args);
    // Removes the previous case's output so that a stale file cannot satisfy this one.
    unlink(dir.Path("out.txt").c_str());
    Result r = RunWithInput("stdin", c.args);
    EXPECT_EQ(0, r.status) << where << r.err;
    EXPECT_EQ(c.out, r.out) << where;
    EXPECT_EQ(c.err, r.err) << where;
    // An empty `file` means the case writes to standard output, so there is no output file to
    // compare.
    if (!c.file.empty()) {
      EXPECT_EQ(c.file, Out()) << where;
    }
  }
}

TEST_F(Cli, StreamOntoTheInputIsRefusedBeforeWriting) {
  const std::string precious = "precious\r\n";
  WriteFile(dir.Path("in.txt"), precious);
  struct Case {
    std::vector<std::string> args;
    std::string stdinName;
    bool stdoutAppendsToInput;
    std::string message;
  } cases[] = {
      {{"in.txt", "-", "/E"}, "", true, "quillsed: Cannot create -: it is the input file\n"},
      {{"-", "-", "/E"}, "in.txt", true, "quillsed: Cannot create -: it is the input file\n"},
      {{"-", "in.txt", "/E"},
       "in.txt",
       false,
       "quillsed: Cannot create in.txt: it is the input file\n"},
      // The second output is named after the output: "-" names none.
      {{"-", "-", "/DF:x"}, "in.txt", false, "/DF:s names its second output"},
  };
  for (const Case& c : cases) {
    const std::string where = ::testing::PrintToString(c.args);
    TempDir logs;
    const std::string out = c.stdoutAppendsToInput ? dir.Path("in.txt") : logs.Path("out");
    const std::string in = c.stdinName.empty() ? "/dev/null" : dir.Path(c.stdinName);
    // Started directly because standard output may have to be the input file itself. It is then
    // opened for appending, since a truncating open would empty the file before the program could
    // refuse it.
    const int status = testing::Wait(testing::Start(
        c.args, dir.path().string(), out, logs.Path("err"), {}, {}, in, c.stdoutAppendsToInput));
    EXPECT_EQ(1, status) << where;
    const std::string err = testing::ReadMessages(logs.Path("err"));
    EXPECT_NE(std::string::npos, err.find(c.message)) << where << err;
    EXPECT_EQ(precious, ReadFile(dir.Path("in.txt"))) << where;
    if (!c.stdoutAppendsToInput) {
      EXPECT_EQ("", ReadFile(out)) << where;
    }
  }
}

// "/DF:s" names its second output after the output; when that is the file
// behind standard input, creating it would empty the input.
TEST_F(Cli, SecondOutputOntoStandardInputIsRefused) {
  const std::string precious = "a\r\n-\r\nb\r\n";
  WriteFile(dir.Path("o2.txt"), precious);
  TempDir logs;
  // With output "o.txt" the second output is "o2.txt", the very file given here as standard input.
  const int status =
      testing::Wait(testing::Start({"-", "o.txt", "/DF:-"}, dir.path().string(), logs.Path("out"),
                                   logs.Path("err"), {}, {}, dir.Path("o2.txt"), false));
  EXPECT_EQ(1, status);
  EXPECT_NE(std::string::npos, testing::ReadMessages(logs.Path("err")).find("Cannot create o2.txt"))
      << ReadFile(logs.Path("err"));
  EXPECT_EQ(precious, ReadFile(dir.Path("o2.txt")));
}

TEST_F(Cli, ReaderThatGoesAwayEndsTheRunQuietly) {
  // As sed does: killed by SIGPIPE, without a message, even when started
  // with SIGPIPE ignored.
  const std::string script =
      "trap '' PIPE; { yes abc | head -c 50000000 | '" QUILL_BINARY "' - - /E 2>'" + Path("err") +
      "'; echo $? >'" + Path("status") + "'; } | head -n 1 >'" + Path("first") + "'";
  // This status is that of the last head, not of the program, whose own status goes through a
  // file.
  ASSERT_EQ(0, std::system(script.c_str()));
  EXPECT_EQ("abc\n", ReadFile(Path("first")));
  // A shell reports death by a signal as 128 plus its number: 128 + 13 for SIGPIPE.
  EXPECT_EQ("141\n", ReadFile(Path("status")));
  EXPECT_EQ("", ReadFile(Path("err")));
}

TEST_F(Cli, LongLinesAreCutAndReported) {
  // One character over the limit of 10240, which does not count the line ending. The cut costs
  // status 1, but the following line is still written.
  Result r = Run({In(std::string(10241, 'x') + "\r\nshort\r\n"), "out.txt"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(std::string(10240, 'x') + "\r\nshort\r\n", Out());
  EXPECT_NE(std::string::npos, r.err.find("quillsed: Lines cut to 10240 characters: 1\n")) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("Lines cut: 1\n")) << r.out;
}

TEST_F(Cli, SettingsFileIsReadFromTheCurrentDirectory) {
  // Nothing observable changes in the console but the run still works.
  WriteFile(dir.Path("QUILLSED.INI"), "a\r\nb\r\nc\r\nd\r\n");
  Result r = Run({In("a\r\n"), "out.txt"});
  EXPECT_EQ(0, r.status) << r.err;
}

TEST_F(Cli, InterruptWhileWaitingOnANamedPipeStopsAtOnce) {
  // The input is a pipe, so the test decides when each line arrives.
  ASSERT_EQ(0, mkfifo(dir.Path("in.txt").c_str(), 0600));
  TempDir logs;
  // The child must be started first: opening a named pipe for writing blocks until a reader has it
  // open.
  pid_t pid = testing::Start({"in.txt", "out.txt"}, dir.path().string(), logs.Path("out"),
                             logs.Path("err"));
  int fd = open(dir.Path("in.txt").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(6, write(fd, "a\r\nb\r\n", 6));
  // Gives the program time to take in both lines before the signal, as the checks below expect
  // both in the output.
  usleep(300000);
  kill(pid, SIGINT);
  // No more input comes: the program must not wait for it.
  int raw = 0;
  bool ended = false;
  // Polls for at most about 10 seconds (1000 waits of 10 ms), so a program that ignores the signal
  // fails the test instead of hanging it.
  for (int i = 0; i < 1000 && !ended; ++i) {
    ended = waitpid(pid, &raw, WNOHANG) == pid;
    if (!ended) usleep(10000);
  }
  // Closed only after the wait: an earlier close would mean end of input, and the program could
  // then end without reacting to the signal.
  close(fd);
  if (!ended) {
    kill(pid, SIGKILL);
    testing::Wait(pid);
    FAIL() << "the program did not stop after Ctrl-C";
  }
  // Ending by the signal itself, not by a normal exit, lets a calling shell see that the run was
  // interrupted.
  EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << raw;
  // Lines read before the interrupt are still written out and counted in the report.
  EXPECT_EQ("a\r\nb\r\n", Out());
  EXPECT_EQ("Input lines: 2\nOutput lines: 2\n", ReadFile(logs.Path("out")));
}

}  // namespace
}  // namespace quill
