// Editing files in place: every file named after "--" gets the switches
// before it; a file is replaced only by a complete new text of it, and one
// that fails is left exactly as it was while the others go on.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/small_disk.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::Files;
using testing::Listing;
using testing::ReadFile;
using testing::Result;
using testing::RunProgram;
using testing::SmallDisk;
using testing::TempDir;
using testing::WriteFile;

// Runs the command-line program with --in-place in temporary folders and compares its exit status,
// its output and the files on disk afterwards with what is expected. Runs that need nothing but
// starting files and arguments are rows of one table, checked by one loop. Those that depend on
// file modes, links, another user, a full disk, a pipe or a signal have tests of their own, which
// set up that condition before the program starts. In the table, status 0 means that the files
// named were done, 1 that at least one was not, and 2 that the command line was refused with no
// file changed.
mode_t Mode(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link gives the mode of its target. The mask keeps the
  // permission bits with setuid, setgid and sticky, and drops the file type. A failed stat gives
  // 0, which differs from the modes expected below.
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The rows are filled in by position, so a field added or moved here means changing each row of
// the table.
struct Case {
  const char* what;
  Files start;
  std::vector<std::string> args;
  int status;
  // Laid over `start` by name, so it can add or replace a file but cannot say that one is gone.
  // Left empty, it demands that the folder is just as it was.
  Files changed;  // files added or changed against `start`
  std::string out;
  // Pieces that must occur in standard error, in whatever order. An empty list is stricter: then
  // standard error must be empty, so an unexpected warning fails the row.
  std::vector<std::string> errHas;
};

TEST(CliInPlace, FilesAfterTheSwitches) {
  // One text for each kind of line end: CRLF with an empty line and a line of one space, LF with
  // an empty line, and a last line with no end at all, which comes out with CRLF when edited.
  const Files abc = {{"a.txt", "a\r\n\r\n \r\n"}, {"b.txt", "b\n\n"}, {"c.txt", "c"}};
  // In a.txt, /E alone drops the empty line but keeps the one holding a space: 3 lines in, 2 out,
  // count 1. With /RS added both go and are counted there, so /RS shows 2 and /E shows 0. Second
  // output names put a 2 before the extension: a.txt gives a2.txt, and a2.txt gives a22.txt. That
  // is how a.txt can collide with a file of the list while a2.txt is still done, leaving an empty
  // a22.txt. The long line has 10241 characters, one over the limit of 10240.
  const Case kCases[] = {
      {"many files",
       abc,
       {"--in-place", "/E", "/RS", "--", "a.txt", "b.txt", "c.txt"},
       0,
       {{"a.txt", "a\r\n"}, {"b.txt", "b\n"}, {"c.txt", "c\r\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 1\n/E: 0\n/RS: 2\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 0\n/RS: 1\n"
       "c.txt:\nInput lines: 1\nOutput lines: 1\n/E: 0\n/RS: 0\n",
       {}},
      {"no switch: line ends mended only",
       {{"a.txt", "x"}},
       {"--in-place", "--", "a.txt"},
       0,
       {{"a.txt", "x\r\n"}},
       "a.txt:\nInput lines: 1\nOutput lines: 1\n",
       {}},
      {"a suffix keeps the originals",
       abc,
       {"--in-place=.orig", "/E", "--", "a.txt", "b.txt"},
       0,
       {{"a.txt", "a\r\n \r\n"},
        {"a.txt.orig", "a\r\n\r\n \r\n"},
        {"b.txt", "b\n"},
        {"b.txt.orig", "b\n\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 2\n/E: 1\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 1\n",
       {}},
      {"quiet", abc, {"--quiet", "--in-place", "/E", "--", "b.txt"}, 0, {{"b.txt", "b\n"}}, "", {}},
      {"the second output named after each file",
       {{"a.txt", "1\n--\n2\n"}, {"b.txt", "3\n--\n"}},
       {"--in-place", "/DF:--", "--", "a.txt", "b.txt"},
       0,
       {{"a.txt", "1\n"}, {"a2.txt", "--\n2\n"}, {"b.txt", "3\n"}, {"b2.txt", "--\n"}},
       "a.txt:\nInput lines: 3\nOutput lines: 1\n/DF:s: 2\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/DF:s: 1\n",
       {}},
      {"a second output that is one of the files",
       {{"a.txt", "1\n--\n2\n"}, {"a2.txt", "keep\n"}},
       {"--in-place", "/DF:--", "--", "a.txt", "a2.txt"},
       1,
       {{"a22.txt", ""}},
       "a2.txt:\nInput lines: 1\nOutput lines: 1\n/DF:s: 0\n",
       {"quillsed: Cannot create a2.txt: it is one of the files edited\n"}},
      {"a missing file and a folder among good ones",
       {{"a.txt", "\n"}, {"d/x.txt", "x\n"}},
       {"--in-place", "/E", "--", "nope.txt", "d", "a.txt"},
       1,
       {{"a.txt", ""}},
       "a.txt:\nInput lines: 1\nOutput lines: 0\n/E: 1\n",
       {"quillsed: Cannot edit nope.txt: No such file or directory\n",
        "quillsed: Cannot edit d: it is not a regular file\n"}},
      {"a line that would be cut leaves its file as it was",
       {{"long.txt", std::string(10241, 'x') + "\n"}, {"b.txt", "b\n\n"}},
       {"--in-place", "/E", "--", "long.txt", "b.txt"},
       1,
       {{"b.txt", "b\n"}},
       "long.txt:\nInput lines: 1\nOutput lines: 1\n/E: 0\nLines cut: 1\n"
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 1\n",
       {"quillsed: Lines cut to 10240 characters: 1\n", "quillsed: Left as it was: long.txt\n"}},
      {"switches not understood touch nothing",
       abc,
       {"--in-place", "/E", "/X", "--", "a.txt"},
       2,
       {},
       "",
       {"Help: please verify the correct syntax on the command line!"}},
      {"a file among the switches",
       abc,
       {"--in-place", "/E", "b.txt", "--", "a.txt"},
       2,
       {},
       "",
       {"\"b.txt\" is a file, not an option."}},
      {"no \"--\" before the files",
       abc,
       {"--in-place", "/E", "a.txt"},
       2,
       {},
       "",
       {"quillsed: --in-place: give the switches, then --, then the files\n"}},
      {"a file named twice is edited once",
       {{"a.txt", "x\n"}},
       {"--in-place=.orig", "/A:;", "--", "a.txt", "./a.txt"},
       0,
       {{"a.txt", "x;\n"}, {"a.txt.orig", "x\n"}},
       "a.txt:\nInput lines: 1\nOutput lines: 1\n/A:c: 1\n",
       {"quillsed: warning: ./a.txt is the same file as a.txt, which is edited once\n"}},
      {"a backup name that is another file edited",
       {{"c", "c\n\n"}, {"c.txt", "keep\n"}},
       {"--in-place=.txt", "/E", "--", "c", "c.txt"},
       1,
       {{"c.txt.txt", "keep\n"}},
       "c.txt:\nInput lines: 1\nOutput lines: 1\n/E: 0\n",
       {"quillsed: Cannot edit c: its backup name c.txt is one of the files edited\n"}},
      {"a backup name that a later file of the list names, not there yet",
       {{"c", "c\n\n"}},
       {"--in-place=.txt", "/E", "--", "c", "c.txt"},
       1,
       {},
       "",
       {"quillsed: Cannot edit c: its backup name c.txt is one of the files edited\n",
        "quillsed: Cannot edit c.txt: No such file or directory\n"}},
      {"an existing file at the backup name",
       {{"a.txt", "a\n\n"}, {"a.txt.orig", "mine\n"}, {"b.txt", "b\n\n"}},
       {"--in-place=.orig", "/E", "--", "a.txt", "b.txt"},
       1,
       {{"b.txt", "b\n"}, {"b.txt.orig", "b\n\n"}},
       "b.txt:\nInput lines: 2\nOutput lines: 1\n/E: 1\n",
       {"quillsed: Cannot edit a.txt: its backup name a.txt.orig is an existing file (remove it, "
        "or choose another suffix)\n"}},
      {"a file where no temporary file can be made",
       abc,
       {"--in-place", "/E", "--", "/proc/self/mem"},
       1,
       {},
       "",
       {"quillsed: Cannot edit /proc/self/mem: cannot create a temporary file in /proc/"}},
      {"standard input",
       abc,
       {"--in-place", "--", "-"},
       2,
       {},
       "",
       {"standard input cannot be edited in place"}},
  };
  for (const Case& c : kCases) {
    // A new folder for each row, so backups and second outputs of one row cannot meet the names of
    // the next.
    TempDir d;
    for (const auto& [name, bytes] : c.start) {
      // Needed for names such as "d/x.txt", which also provides the folder "d" that its row passes
      // as a file. For a plain name the parent is the temporary folder itself, and the call does
      // nothing.
      std::filesystem::create_directories(std::filesystem::path(d.Path(name)).parent_path());
      WriteFile(d.Path(name), bytes);
    }
    // The program runs inside the folder, so the relative names in the arguments find the files
    // and come back unchanged in the reports and messages.
    Result r = RunProgram(c.args, d.path().string());
    Files expected = c.start;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    EXPECT_EQ(c.status, r.status) << c.what << "\n" << r.err;
    // The whole listing is compared, so a temporary file left behind or a backup not asked for
    // fails the row as well.
    EXPECT_EQ(expected, Listing(d.path())) << c.what;
    EXPECT_EQ(c.out, r.out) << c.what;
    for (const std::string& part : c.errHas)
      EXPECT_NE(std::string::npos, r.err.find(part)) << c.what << ": " << part << "\n" << r.err;
    if (c.errHas.empty()) {
      EXPECT_EQ("", r.err) << c.what;
    }
  }
}

TEST(CliInPlace, ModeAndLinkKept) {
  TempDir d;
  ASSERT_TRUE(std::filesystem::create_directory(d.Path("real")));
  WriteFile(d.Path("real/t.txt"), "t\n\n");
  WriteFile(d.Path("m.txt"), "m\n\n");
  // Modes that a newly created file would not get by default, so they survive only if the program
  // carries them over to the new text. chmod sets them exactly, whatever the umask.
  ASSERT_EQ(0, chmod(d.Path("m.txt").c_str(), 0751));
  ASSERT_EQ(0, chmod(d.Path("real/t.txt").c_str(), 0604));
  // A relative target is resolved from the folder of the link, so this leads to real/t.txt under
  // the temporary folder.
  ASSERT_EQ(0, symlink("real/t.txt", d.Path("link.txt").c_str()));
  Result r = RunProgram({"--in-place=~", "/E", "--", "m.txt", "link.txt"}, d.path().string());
  EXPECT_EQ(0, r.status) << r.err;
  // Editing through the link must change its target and put the backup beside that target, as
  // real/t.txt~. link.txt stays a link instead of being replaced by a regular file.
  const Files expected = {{"m.txt", "m\n"},
                          {"m.txt~", "m\n\n"},
                          {"real/t.txt", "t\n"},
                          {"real/t.txt~", "t\n\n"},
                          {"link.txt", "-> real/t.txt"}};
  EXPECT_EQ(expected, Listing(d.path()));
  EXPECT_EQ(0751u, Mode(d.Path("m.txt")));
  EXPECT_EQ(0604u, Mode(d.Path("real/t.txt")));
}

TEST(CliInPlace, ReadOnlyFolderLeavesItsFileWhileOthersAreDone) {
  std::string skip;
  // Mode bits do not hold back root, so the program is run through this prefix as a user without
  // privileges. A reason in `skip` means that cannot be done here, and the test is skipped.
  const std::vector<std::string> asNobody = testing::Unprivileged(&skip);
  if (!skip.empty()) GTEST_SKIP() << skip;
  TempDir d;
  ASSERT_TRUE(std::filesystem::create_directory(d.Path("ro")));
  WriteFile(d.Path("ro/x.txt"), "x\n\n");
  WriteFile(d.Path("y.txt"), "y\n\n");
  // Both files are writable for everyone, which leaves the mode of the folder as the one thing
  // that can stop the edit of ro/x.txt.
  for (const char* f : {"ro/x.txt", "y.txt"}) ASSERT_EQ(0, chmod(d.Path(f).c_str(), 0666));
  // Done after x.txt is written, because from here on an ordinary user can create no new name in
  // the folder, and the edit needs one for its temporary file.
  ASSERT_EQ(0, chmod(d.Path("ro").c_str(), 0555));
  // The other user must be able to create a temporary file here, or y.txt would fail too.
  ASSERT_EQ(0, chmod(d.path().c_str(), 0777));
  Result r =
      RunProgram({"--in-place", "/E", "--", "ro/x.txt", "y.txt"}, d.path().string(), {}, asNobody);
  EXPECT_EQ(1, r.status) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("quillsed: Cannot edit ro/x.txt: cannot create a "
                                          "temporary file in " +
                                          d.Path("ro") + ": Permission denied\n"))
      << r.err;
  EXPECT_EQ("x\n\n", ReadFile(d.Path("ro/x.txt")));
  EXPECT_EQ("y\n", ReadFile(d.Path("y.txt")));
  EXPECT_EQ((Files{{"ro/x.txt", "x\n\n"}, {"y.txt", "y\n"}}), Listing(d.path()));
}

// The new text does not fit beside the old one: that file stays as it was,
// no temporary file is left, and a smaller one on the same disk is done.
TEST(CliInPlace, FullDiskLeavesItsFileWhileOthersAreDone) {
  SmallDisk small;
  if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << small.why();
  // Whole lines of 15 bytes are added until 716800 is reached, which gives 47787 lines or 716805
  // bytes. None is empty, so /E drops nothing and the new text needs as much room as the old.
  std::string big;
  while (big.size() < 700 * 1024) big += "a line of text\n";
  WriteFile(small.Path("big.txt"), big);
  WriteFile(small.Path("small.txt"), "s\n\n");
  Result r = RunProgram({"--in-place", "/E", "--", "big.txt", "small.txt"}, small.path().string());
  EXPECT_EQ(1, r.status) << r.err;
  EXPECT_NE(std::string::npos,
            r.err.find("quillsed: Cannot write big.txt: No space left on device\n"))
      << r.err;
  // Not const, since operator[] and erase change it. If big.txt were missing, operator[] would add
  // an empty text, and the comparison would still fail.
  Files after = Listing(small.path());
  // Compared without printing: a failure would print and diff 700 KB.
  EXPECT_TRUE(after["big.txt"] == big);
  // With the big text taken out, the rest can be compared and printed normally, and a leftover
  // temporary file would show up in it.
  after.erase("big.txt");
  EXPECT_EQ((Files{{"small.txt", "s\n"}}), after);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Standard input by a name of it, on a pipe: no file to replace, said so
// rather than that it does not exist.
TEST(CliInPlace, StandardInputByName) {
  TempDir d;
  // After -c and its script, the shell takes the next word as $0 and the rest as "$@", so these
  // are the program and its arguments. The status of a pipeline is that of its last command, here
  // the program.
  const std::vector<std::string> throughAPipe = {"/bin/sh", "-c", "echo x | \"$0\" \"$@\""};
  Result r = testing::RunProgram({"--in-place", "/E", "--", "/dev/stdin"}, d.path().string(), {},
                                 throughAPipe);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ("quillsed: Cannot edit /dev/stdin: it is not a regular file\n", r.err);
  EXPECT_EQ("", r.out);
}

// Reports that cannot be written are an error, though the files were edited.
TEST(CliInPlace, ReportsToAFullDevice) {
  TempDir d;
  WriteFile(d.Path("a.txt"), "a\n\n");
  TempDir logs;
  // Writes to /dev/full fail with "No space left on device", so the report is lost while standard
  // error still goes to a file that can be read.
  const int status = testing::Wait(testing::Start(
      {"--in-place", "/E", "--", "a.txt"}, d.path().string(), "/dev/full", logs.Path("err")));
  EXPECT_EQ(1, status);
  EXPECT_EQ("quillsed: Cannot write standard output: No space left on device\n",
            ReadFile(logs.Path("err")));
  EXPECT_EQ("a\n", ReadFile(d.Path("a.txt")));
}

// A stop during a file: that file stays as it was, the files after it are
// named as not reached, and the program ends by the signal. The file is one
// long line of zeros (sparse, so it costs no disk), so the stop comes while
// the line is being read.
TEST(CliInPlace, AStopLeavesTheFileAndNamesThoseNotReached) {
  TempDir d;
  const std::string big = d.Path("big");
  { std::ofstream(big, std::ios::binary).put('z'); }
  // One 'z' and then zeros up to 17179869184 bytes, without a line end. The shift needs the 64-bit
  // type, as 16 << 30 does not fit in an int.
  std::filesystem::resize_file(big, uint64_t{16} << 30);
  WriteFile(d.Path("b.txt"), "b\n\n");
  TempDir logs;
  // Start returns while the program is running, which leaves the test free to signal it; Wait
  // collects the status later.
  const pid_t pid = testing::Start({"--in-place", "/E", "--", "big", "b.txt"}, d.path().string(),
                                   logs.Path("out"), logs.Path("err"));
  // Under way once its temporary file is there.
  auto tempThere = [&d] {
    for (const auto& entry : std::filesystem::directory_iterator(d.path()))
      if (entry.path().filename().string().rfind(".big.quillsed-", 0) == 0) return true;
    return false;
  };
  // Polls every 10 ms for about 10 seconds at most. Running out of tries is not a failure here;
  // the checks after the signal decide.
  for (int i = 0; i < 1000 && !tempThere(); ++i) usleep(10000);
  usleep(50000);
  kill(pid, SIGINT);
  // A process ended by a signal is reported as 128 plus its number, 130 for SIGINT. Waiting first
  // also makes sure that the log read next is complete.
  EXPECT_EQ(128 + SIGINT, testing::Wait(pid));
  const std::string err = ReadFile(logs.Path("err"));
  EXPECT_NE(std::string::npos, err.find("quillsed: Stopped: big left as it was\n")) << err;
  EXPECT_NE(std::string::npos, err.find("quillsed: Not reached: b.txt\n")) << err;
  EXPECT_EQ("b\n\n", ReadFile(d.Path("b.txt")));
  // The size alone is compared, as reading 16 GiB back would be far too slow.
  EXPECT_EQ(uint64_t{16} << 30, std::filesystem::file_size(big));
  EXPECT_FALSE(tempThere());
}

}  // namespace
}  // namespace quill
