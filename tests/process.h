// Runs the built program as a user would, in console mode, and collects what
// it printed and its exit status.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

extern char** environ;

namespace quill::testing {

struct Result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// The built program, or another build of it named by QUILLSED_TEST_BINARY
// (to see which cases an older build fails).
inline std::string ProgramUnderTest() {
  const char* other = std::getenv("QUILLSED_TEST_BINARY");
  return other != nullptr && *other != 0 ? other : QUILL_BINARY;
}

// Starts the program with `args` in directory `cwd`; `extraEnv` entries are
// "NAME=value"; `prefix` is a command that runs the program (e.g. as another
// user). Returns its pid; stdin comes from `inFile`, stdout and stderr go to
// the two files (stdout appended to with `appendOut`; closed when `outFile`
// is empty).
inline pid_t Start(const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& outFile, const std::string& errFile,
                   const std::vector<std::string>& extraEnv = {},
                   const std::vector<std::string>& prefix = {},
                   const std::string& inFile = "/dev/null", bool appendOut = false) {
  std::vector<std::string> env = {"QUILLSED_UI=console"};
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    if (entry.rfind("QUILLSED_UI=", 0) != 0) env.push_back(entry);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<std::string> copy = prefix;
  copy.push_back(ProgramUnderTest());
  copy.insert(copy.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
  if (outFile.empty()) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(),
                                     O_WRONLY | O_CREAT | (appendOut ? O_APPEND : O_TRUNC), 0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// A Windows build under Wine writes its reports and messages as Windows text
// (CR LF); with QUILLSED_TEST_CRLF_TEXT set they are read as Linux text,
// except standard output when it carries the lines (output "-").
inline std::string AsLinuxText(std::string text) {
  const char* crlf = std::getenv("QUILLSED_TEST_CRLF_TEXT");
  if (crlf == nullptr || *crlf == 0) return text;
  std::string plain;
  for (size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) plain += text[k];
  return plain;
}

// The messages the program wrote to the file `path` (its standard error).
inline std::string ReadMessages(const std::string& path) { return AsLinuxText(ReadFile(path)); }

inline void ReadAsLinuxText(const std::vector<std::string>& args, Result* r) {
  r->err = AsLinuxText(std::move(r->err));
  auto names = std::find_if(args.begin(), args.end(),
                            [](const std::string& a) { return a.rfind("--", 0) != 0; });
  const bool linesOut =
      names != args.end() && (names + 1 == args.end() ? *names == "-" : *(names + 1) == "-");
  if (!linesOut) r->out = AsLinuxText(std::move(r->out));
}

inline Result RunProgram(const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::string>& extraEnv = {},
                         const std::vector<std::string>& prefix = {},
                         const std::string& inFile = "/dev/null") {
  TempDir logs;
  Result r;
  pid_t pid = Start(args, cwd, logs.Path("out"), logs.Path("err"), extraEnv, prefix, inFile);
  r.status = Wait(pid);
  r.out = ReadFile(logs.Path("out"));
  r.err = ReadFile(logs.Path("err"));
  ReadAsLinuxText(args, &r);
  return r;
}

// The two file names followed by `options`, as a user types them.
inline std::vector<std::string> FileArgs(const std::string& input, const std::string& output,
                                         const std::vector<std::string>& options) {
  std::vector<std::string> args = {input, output};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

// Writes `input` to IN.TXT in `dir` and runs the program there on IN.TXT and
// OUT.TXT with `options`.
inline Result RunOnInput(const TempDir& dir, const std::string& input,
                         const std::vector<std::string>& options) {
  WriteFile(dir.Path("IN.TXT"), input);
  return RunProgram(FileArgs("IN.TXT", "OUT.TXT", options), dir.path().string());
}

// A command that runs the program as the user "nobody" (nothing when the
// tests already run unprivileged), or nothing with `skip` set: for the faults
// that permissions give, which root would not meet.
inline std::vector<std::string> Unprivileged(std::string* skip) {
  if (geteuid() != 0) return {};
  const passwd* pw = getpwnam("nobody");
  if (pw == nullptr) {
    *skip = "running as root and there is no user 'nobody'";
    return {};
  }
  if (access("/usr/bin/setpriv", X_OK) != 0) {
    *skip = "running as root and setpriv (util-linux) is missing";
    return {};
  }
  std::vector<std::string> prefix = {"/usr/bin/setpriv", "--reuid=" + std::to_string(pw->pw_uid),
                                     "--regid=" + std::to_string(pw->pw_gid), "--clear-groups"};
  if (RunProgram({"--version"}, "/", {}, prefix).status != 0)
    *skip = "the program cannot be run as 'nobody' (its folder is not reachable)";
  return prefix;
}

// A scratch directory per test, and the program run in it.
class ProgramFixture : public ::testing::Test {
 protected:
  Result Run(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
    return RunProgram(args, dir.path().string(), {}, prefix);
  }
  // Run with standard input read from the file `stdinName` in the directory.
  Result RunWithInput(const std::string& stdinName, const std::vector<std::string>& args) {
    return RunProgram(args, dir.path().string(), {}, {}, dir.Path(stdinName));
  }
  std::string Path(const std::string& name) const { return dir.Path(name); }

  TempDir dir;
};

}  // namespace quill::testing
