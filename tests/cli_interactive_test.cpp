// The program as a filter between pipes and under a terminal: lines come out
// as they are handled, and Ctrl-C, SIGTERM and SIGHUP stop it between lines
// and end it by the signal, so that a shell loop stops.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Reads from `fd` until `want` bytes arrived or `seconds` passed.
std::string ReadFor(int fd, size_t want, double seconds) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (got.size() < want && std::chrono::steady_clock::now() < until) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// waitpid with a deadline; -1 when the process is still running then.
int WaitFor(pid_t pid, double seconds, int* raw) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, raw, WNOHANG) == pid) return 0;
    usleep(10000);
  }
  return -1;
}

// The program with standard input and output on pipes the test holds.
struct Filter {
  pid_t pid = -1;
  int in = -1;   // what the program reads
  int out = -1;  // what it writes
  TempDir logs;

  explicit Filter(const std::vector<std::string>& args) {
    int toProgram[2], fromProgram[2];
    if (pipe(toProgram) != 0 || pipe(fromProgram) != 0) return;
    std::vector<std::string> argv = {testing::ProgramUnderTest()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env = {"QUILLSED_UI=console"};
    std::vector<char*> cenv;
    for (std::string& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProgram[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromProgram[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, logs.Path("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, toProgram[1]);
    posix_spawn_file_actions_addclose(&actions, fromProgram[0]);
    posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(toProgram[0]);
    close(fromProgram[1]);
    in = toProgram[1];
    out = fromProgram[0];
  }
  ~Filter() {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    int raw;
    if (pid > 0 && WaitFor(pid, 0.1, &raw) != 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
    }
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(ssize_t(bytes.size()), write(in, bytes.data(), bytes.size()));
  }
  std::string err() const { return ReadFile(logs.Path("err")); }
};

// A line handled is written before the program waits for the next one, with
// "/A:c" at work as well as without an option, through both line styles.
TEST(CliInteractive, PipedLinesComeOutBeforeTheInputEnds) {
  const struct {
    std::vector<std::string> args;
    std::string first, firstOut, second, secondOut;
  } kCases[] = {
      {{"-", "-"}, "a\n", "a\n", "b\n", "b\n"},
      {{"-", "-", "/A:;"}, "x\r\ny", "x;\r\n", "\r\n", "y;\r\n"},
      {{"-"}, "one\n", "one\n", "two\n", "two\n"},
  };
  for (const auto& c : kCases) {
    const std::string where = ::testing::PrintToString(c.args);
    Filter f(c.args);
    ASSERT_GT(f.pid, 0);
    f.Send(c.first);
    EXPECT_EQ(c.firstOut, ReadFor(f.out, c.firstOut.size(), 10)) << where;
    f.Send(c.second);
    close(f.in);
    f.in = -1;
    EXPECT_EQ(c.secondOut, ReadFor(f.out, 1 << 20, 10)) << where;
    int raw = 0;
    ASSERT_EQ(0, WaitFor(f.pid, 10, &raw)) << where;
    f.pid = -1;
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << where << f.err();
  }
}

// A signal while the program waits for input stops it at once: the lines
// handled are out, the stop is said and the report printed, and it ends by
// that signal.
TEST(CliInteractive, SignalWhileWaitingForInput) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    Filter f({"-", "-", "/E"});
    ASSERT_GT(f.pid, 0);
    f.Send("a\n\nb\n");
    EXPECT_EQ("a\nb\n", ReadFor(f.out, 4, 10)) << signal;
    kill(f.pid, signal);
    int raw = 0;
    ASSERT_EQ(0, WaitFor(f.pid, 10, &raw)) << "still waiting after signal " << signal;
    f.pid = -1;
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal) << signal << " " << raw;
    EXPECT_EQ("quillsed: Stopped after 3 lines\nInput lines: 3\nOutput lines: 2\n/E: 1\n", f.err())
        << signal;
  }
}

// A signal in the middle of a large file leaves exactly the lines the run
// handled, whole, and the report counts them.
TEST(CliInteractive, SignalInALargeFileKeepsExactlyTheLinesHandled) {
  TempDir dir;
  std::string input;
  while (input.size() < 60 * 1000 * 1000) input += "line " + std::to_string(input.size()) + "\r\n";
  WriteFile(dir.Path("in.txt"), input);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir logs;
    unlink(dir.Path("out.txt").c_str());
    pid_t pid = testing::Start({"in.txt", "out.txt"}, dir.path().string(), logs.Path("out"),
                               logs.Path("err"));
    // Once the first block is out the run is under way.
    struct stat st;
    for (int i = 0; i < 10000 && (stat(dir.Path("out.txt").c_str(), &st) != 0 || st.st_size == 0);
         ++i)
      usleep(500);
    kill(pid, signal);
    const int status = testing::Wait(pid);
    const std::string out = ReadFile(dir.Path("out.txt"));
    const std::string report = ReadFile(logs.Path("out"));
    EXPECT_EQ(128 + signal, status) << report << ReadFile(logs.Path("err"));
    ASSERT_LT(out.size(), input.size()) << "the run ended before signal " << signal;
    EXPECT_TRUE(input.compare(0, out.size(), out) == 0) << signal;
    ASSERT_TRUE(out.empty() || out.back() == '\n') << "a line cut by signal " << signal;
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    const std::string count = std::to_string(lines);
    EXPECT_EQ("Input lines: " + count + "\nOutput lines: " + count + "\n", report) << signal;
  }
}

// A stop inside a line that never ends (a device of zeros): the program
// ends within a second, by kill and by Ctrl-C at a terminal, says it was
// stopped, and leaves no piece of the line in the output.
TEST(CliInteractive, StopInsideALineWithoutEnd) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, 0}) {
    const bool terminal = signal == 0;
    TempDir dir;
    TempDir logs;
    const std::vector<std::string> args = {"/dev/zero", "out.txt", "/E"};
    pid_t pid = -1;
    int master = -1;
    if (terminal) {
      pid = forkpty(&master, nullptr, nullptr, nullptr);
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        setenv("QUILLSED_UI", "console", 1);
        const std::string program = testing::ProgramUnderTest();
        execl(program.c_str(), program.c_str(), args[0].c_str(), args[1].c_str(), args[2].c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
      }
    } else {
      pid = testing::Start(args, dir.path().string(), logs.Path("out"), logs.Path("err"));
    }
    // Well inside the line by then.
    usleep(300000);
    if (terminal) {
      ASSERT_EQ(1, write(master, "\x03", 1));
    } else {
      kill(pid, signal);
    }
    int raw = 0;
    const bool ended = WaitFor(pid, 1.0, &raw) == 0;
    std::string shown = terminal ? ReadFor(master, 1 << 20, 0.5)
                                 : ReadFile(logs.Path("out")) + ReadFile(logs.Path("err"));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
    }
    if (master >= 0) close(master);
    const int expected = terminal ? SIGINT : signal;
    ASSERT_TRUE(ended) << "still running a second after signal " << expected;
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == expected) << expected << " " << raw;
    EXPECT_NE(std::string::npos, shown.find("quillsed: Stopped after 0 lines")) << shown;
    EXPECT_EQ("", ReadFile(dir.Path("out.txt"))) << expected;
  }
}

// Ctrl-C typed at a terminal while a shell loop runs the program: the loop
// stops, as it does for sed, and the run in progress keeps its lines.
TEST(CliInteractive, CtrlCStopsAShellLoop) {
  if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash";
  TempDir dir;
  const std::string script = "for i in 1 2 3; do '" + testing::ProgramUnderTest() +
                             "' - out$i.txt; echo \"after $i\" >>log; done; echo done >>log";
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    setenv("QUILLSED_UI", "console", 1);
    execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_EQ(5, write(master, "line\n", 5));
  // The line is handled and written before the program waits for more.
  for (int i = 0; i < 1000 && ReadFile(dir.Path("out1.txt")) != "line\n"; ++i) usleep(10000);
  EXPECT_EQ("line\n", ReadFile(dir.Path("out1.txt")));
  ASSERT_EQ(1, write(master, "\x03", 1));
  const std::string shown = ReadFor(master, 1 << 20, 1.0);
  int raw = 0;
  if (WaitFor(pid, 10, &raw) != 0) {
    kill(-pid, SIGKILL);
    waitpid(pid, &raw, 0);
    close(master);
    FAIL() << "the loop went on after Ctrl-C; log: " << ReadFile(dir.Path("log"));
  }
  close(master);
  EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT) << raw;
  EXPECT_EQ("", ReadFile(dir.Path("log")));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("out2.txt")));
  EXPECT_NE(std::string::npos, shown.find("Input lines: 1")) << shown;
}

}  // namespace
}  // namespace quill
