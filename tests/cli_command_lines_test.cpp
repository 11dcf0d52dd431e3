// Command lines as a shell user types them, including the slips a shell
// invites: a glob that matches one name too many, a path read as switches,
// the output's name forgotten, a dash option. For each: which files exist
// afterwards with which bytes, what was printed where, and the status.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::Files;
using testing::Listing;
using testing::ReadFile;
using testing::Result;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Looked for in standard error; the cases that list it all expect status 2.
constexpr const char* kSyntax = "Help: please verify the correct syntax on the command line!";
// Besides being listed in some cases, this line is how the test counts printed helps, so it must
// be a text that one help contains just once.
constexpr const char* kUsage = "QUILLSED input_file output_file [/option]";
// What the console's missing file dialog says; only a name never given.
constexpr const char* kNoDialog = "no window to ask for one";

// Every case starts from these files, and the whole folder is compared afterwards, so a change
// here reaches all cases. The contents serve particular rows: a.txt has one blank line for /E to
// drop, README has no dot in its name and bare LF line ends, dv.txt has a separator line for /DF,
// a.d is a folder with a dot in its name, and a2.txt is the name that /DF derives from the output
// a.txt.
const Files kStart = {
    {"a.txt", "a\r\n\r\n"},   {"b.txt", "b\r\n"},           {"c.txt", "c\r\n"},
    {"README", "read\nme\n"}, {"dv.txt", "one\n--\ntwo\n"}, {"a.d/data.TXT", "d\r\n"},
    {"-n.txt", "n\r\n"},      {"a2.txt", "a2\r\n"},
};

// One run and what it must leave behind. The table fills the fields by position, so a new field
// belongs at the end with a default, or every row has to change. A row that sets `stdoutTo` must
// also write `errLacks`, if only as {}.
struct Case {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the scratch folder's path
  // Written to a file that the program gets as standard input; when empty, the input ends at once
  // instead of waiting for a terminal.
  std::string stdinBytes;
  // In the table, 2 goes with a command line that was refused, 1 with a run that failed, even if
  // only its report could not be written, and 0 with success.
  int status;
  // Entries can only add or replace, so no row can expect a file of kStart to vanish.
  Files changed;  // files added or changed, against kStart
  // Compared whole, not searched. Must stay "" in a row that sets `stdoutTo`, because nothing is
  // captured then.
  std::string out;
  // Fragments that must each occur in standard error, in whatever order. An empty list is a demand
  // too: nothing at all may be printed there.
  std::vector<std::string> errHas;
  // Fragments that must not occur, such as the advice to write "./E", which would lead the user to
  // a file E.TXT.
  std::vector<std::string> errLacks = {};
  // Where standard output goes instead of a log: a name in the folder, an
  // absolute path, or kClosed. What it then gets is not in `out`.
  std::string stdoutTo = {};
};

// A marker in the shell's spelling, not a file name: the test turns it into an empty name before
// starting the program.
constexpr const char* kClosed = ">&-";

// Replaces the first "@" only, so "@/new" in the folder /tmp/x becomes "/tmp/x/new", while a
// second "@" in the same argument would stay as it is.
std::string Expand(std::string arg, const std::string& dir) {
  if (const size_t at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, dir);
  return arg;
}

// Each row runs the program once in a folder of its own: the files are laid out, the arguments
// expanded, the program run, and then status, folder, standard output and standard error are
// compared in turn. Rows do not build on each other and can be added or moved freely.
TEST(CliCommandLines, WhatIsWrittenPrintedAndReturned) {
  // The counters of a run with two lines in and two out. They are expected on standard output when
  // the result goes to a file, and on standard error when standard output carries the result
  // itself.
  const std::string report2 = "Input lines: 2\nOutput lines: 2\n";
  // Two rows worked through. The shell has split /A:'x y' into "/A:'x" and "y'"; the program joins
  // them with a space again, so the line "b" of b.txt becomes "bx y". With /DF:-- and the output
  // "./part", dv.txt is divided at its "--" line: "one" goes to part.TXT, and the separator with
  // all that follows goes to part2.TXT.
  const Case kCases[] = {
      {"a glob matching three files before a switch",
       {"a.txt", "b.txt", "c.txt", "/E"},
       "",
       2,
       {},
       "",
       {kSyntax, "\"c.txt\" is a file, not an option."}},
      {"three absolute paths: \"/t\" of the third reads as \"/T\"",
       {"@/a.txt", "@/b.txt", "@/c.txt"},
       "",
       2,
       {},
       "",
       {kSyntax}},
      {"the output's name forgotten",
       {"a.txt", "/E"},
       "",
       2,
       {},
       "",
       {"\"/E\" stands where the output file belongs", "- -"},
       // "./E" is a new name without "." and would become E.TXT.
       {"./E"}},
      {"a filter with one dash forgotten",
       {"-", "/E"},
       "x\n",
       2,
       {},
       "",
       {"\"/E\" stands where the output file belongs"}},
      {"switches alone where the output belongs",
       {"a.txt", "/E/A:x"},
       "",
       2,
       {},
       "",
       {"\"/E/A:x\" stands where the output file belongs"},
       {"./E"}},
      {"a dash option where the output belongs",
       {"a.txt", "-o", "out.txt", "/E"},
       "",
       2,
       {},
       "",
       {"\"-o\" stands where the output file belongs"},
       {"./-o"}},
      {"a double dash where the output belongs",
       {"a.txt", "--", "out.txt", "/E"},
       "",
       2,
       {},
       "",
       {"\"--\" stands where the output file belongs"}},
      {"a dash switch among the options",
       {"a.txt", "out.txt", "-E"},
       "",
       2,
       {},
       "",
       {kSyntax, "\"-E\" is not an option."}},
      {"an unknown switch",
       {"a.txt", "b.txt", "/X", "/E"},
       "",
       2,
       {},
       "",
       {"   /T    convert Table to html\n", kSyntax}},
      {"a word after an unquoted argument",
       {"a.txt", "out.txt", "/A:x", "y"},
       "",
       2,
       {},
       "",
       {"\"y\" is not an option."}},
      {"a quoted argument split by the shell",
       {"b.txt", "out.txt", "/A:'x", "y'"},
       "",
       0,
       {{"out.txt", "bx y\r\n"}},
       "Input lines: 1\nOutput lines: 1\n/A:c: 1\n",
       {}},
      {"an existing device as the output",
       {"a.txt", "/dev/null", "/E"},
       "",
       0,
       {},
       "Input lines: 2\nOutput lines: 1\n/E: 1\n",
       {}},
      {"an existing file without a dot as the input",
       {"README", "-"},
       "",
       0,
       {},
       "read\nme\n",
       {report2}},
      {"a device without a dot as the input",
       {"/dev/stdin", "out.txt"},
       "p\nq\n",
       0,
       {{"out.txt", "p\nq\n"}},
       report2,
       {}},
      {"an absolute new output in an existing folder",
       {"b.txt", "@/new"},
       "",
       0,
       {{"new.TXT", "b\r\n"}},
       "Input lines: 1\nOutput lines: 1\n",
       {}},
      {"a dot in the folder, none in the file name",
       {"a.d/data", "a.d/out"},
       "",
       0,
       {{"a.d/out.TXT", "d\r\n"}},
       "Input lines: 1\nOutput lines: 1\n",
       {}},
      {"the second output of a name without extension",
       {"dv.txt", "./part", "/DF:--"},
       "",
       0,
       {{"part.TXT", "one\n"}, {"part2.TXT", "--\ntwo\n"}},
       "Input lines: 3\nOutput lines: 1\n/DF:s: 2\n",
       {}},
      {"the second output in a dotted folder",
       {"dv.txt", "a.d/part", "/DF:--"},
       "",
       0,
       {{"a.d/part.TXT", "one\n"}, {"a.d/part2.TXT", "--\ntwo\n"}},
       "Input lines: 3\nOutput lines: 1\n/DF:s: 2\n",
       {}},
      {"a missing input gives its reason",
       {"nope.txt", "out.txt"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot open nope.txt: No such file or directory\n"},
       {kNoDialog}},
      {"the input named as the output",
       {"b.txt", "b.txt"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot create b.txt: it is the input file\n"},
       {kNoDialog}},
      {"the output in a missing folder",
       {"b.txt", "nodir/x.txt"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot create nodir/x.txt: No such file or directory\n"},
       {kNoDialog}},
      {"a folder as the input",
       {"a.d", "out.txt"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot open a.d: Is a directory\n"}},
      {"long options before the file names",
       {"--quiet", "--console", "a.txt", "out.txt", "/E"},
       "",
       0,
       {{"out.txt", "a\r\n"}},
       "",
       {}},
      {"a file name after \"--\" that looks like a long option",
       {"--", "--x", "out.txt"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot open --x.TXT: No such file or directory\n"}},
      {"an unknown long option",
       {"--in-palce", "--", "a.txt"},
       "",
       2,
       {},
       "",
       {"quillsed: unknown option --in-palce\n"}},
      {"a long option after the file names",
       {"a.txt", "out.txt", "--quiet"},
       "",
       2,
       {},
       "",
       {"\"--quiet\" is not an option."}},
      {"/dev/stdout as the output: the report apart, as for \"-\"",
       {"b.txt", "/dev/stdout", "/E"},
       "",
       0,
       {},
       "b\r\n",
       {"Input lines: 1\nOutput lines: 1\n/E: 0\n"}},
      {"the output is the file standard output goes to",
       {"b.txt", "o.txt", "/E"},
       "",
       0,
       {{"o.txt", "b\r\n"}},
       "",
       {"Input lines: 1\nOutput lines: 1\n/E: 0\n"},
       {},
       "o.txt"},
      {"the report to a full device",
       {"b.txt", "out.txt", "/E"},
       "",
       1,
       {{"out.txt", "b\r\n"}},
       "",
       {"quillsed: Cannot write standard output: No space left on device\n"},
       {},
       "/dev/full"},
      {"the version to a full device",
       {"--version"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot write standard output: No space left on device\n"},
       {},
       "/dev/full"},
      {"the help to a full device",
       {"--help"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot write standard output: No space left on device\n"},
       {},
       "/dev/full"},
      {"the version with standard output closed",
       {"--version"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot write standard output: Bad file descriptor\n"},
       {},
       kClosed},
      {"the report with standard output closed: no file takes its place",
       {"b.txt", "out.txt", "/E"},
       "",
       1,
       {{"out.txt", "b\r\n"}},
       "",
       {"quillsed: Cannot write standard output: Bad file descriptor\n"},
       {},
       kClosed},
      {"output \"-\" with standard output closed is not the input",
       {"b.txt", "-", "/E"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot create -: Bad file descriptor\n"},
       {"input file"},
       kClosed},
      {"one dash alone is a filter with the report apart",
       {"-"},
       "s\nt\n",
       0,
       {},
       "s\nt\n",
       {report2}},
      {"a second code 0 would cut every line at its first match",
       {"b.txt", "out.txt", "/CC98:0"},
       "",
       2,
       {},
       "",
       {kSyntax, "\"/CC98:0\": a code 0 would write a zero byte", "write 48"}},
      {"a second code 0 in place leaves the file as it was",
       {"--in-place", "/CC98:00", "--", "b.txt"},
       "",
       2,
       {},
       "",
       {"\"/CC98:00\": a code 0"}},
      {"a first code 0 matches nothing",
       {"b.txt", "out.txt", "/CC0:98"},
       "",
       0,
       {{"out.txt", "b\r\n"}},
       "Input lines: 1\nOutput lines: 1\n/CCc1:c2: 0\n",
       {}},
      {"a quote left open",
       {"-", "-", "/A:'xy"},
       "p\n",
       2,
       {},
       "",
       {kSyntax, "\"/A:'xy\": the quote is not closed."}},
      {"a quote left open before another switch",
       {"b.txt", "out.txt", "/A:'xy", "/E"},
       "",
       2,
       {},
       "",
       {"\"/A:'xy\": the quote is not closed."}},
      {"unknown switches are named, the help printed once",
       {"a.txt", "out.txt", "/Z", "/E", "/Yes"},
       "",
       2,
       {},
       "",
       {kUsage, "\"/Z\" is not a switch.", "\"/Yes\" is not a switch."}},
      {"an unknown switch as well as the output's name forgotten",
       {"a.txt", "/E", "/Z"},
       "",
       2,
       {},
       "",
       {kUsage, "\"/Z\" is not a switch.", "\"/E\" stands where the output file belongs"}},
      {"a glob's names among the options",
       {"a.txt", "b.txt", "c.txt", "README", "/E"},
       "",
       2,
       {},
       "",
       {"\"c.txt\" and \"README\" are files, not options.",
        "quillsed --in-place [/option]... -- file..."}},
      {"after \"--\" an output name may begin with a dash",
       {"--quiet", "--", "b.txt", "-out.txt", "/E"},
       "",
       0,
       {{"-out.txt", "b\r\n"}},
       "",
       {}},
      {"a short option first is no file name",
       {"-i", "b.txt", "/E"},
       "",
       2,
       {},
       "",
       {"quillsed: unknown option -i", "--in-place", "--help"},
       {"Cannot open"}},
      {"an existing file whose name begins with a dash is the input",
       {"-n.txt", "out.txt"},
       "",
       0,
       {{"out.txt", "n\r\n"}},
       "Input lines: 1\nOutput lines: 1\n",
       {}},
      {"a second output that is the input: refused before the output is emptied",
       {"a2.txt", "a.txt", "/DF:#"},
       "",
       1,
       {},
       "",
       {"quillsed: Cannot create a2.txt: it is the input file\n"}},
  };
  for (const Case& c : kCases) {
    // Names the row in every failure below, including those raised by helpers that know nothing of
    // it.
    SCOPED_TRACE(c.what);
    TempDir d;
    for (const auto& [name, bytes] : kStart) {
      // Needed for "a.d/data.TXT", whose folder does not exist yet; for the other names the parent
      // is the scratch folder, and the call changes nothing.
      std::filesystem::create_directories(std::filesystem::path(d.Path(name)).parent_path());
      WriteFile(d.Path(name), bytes);
    }
    std::vector<std::string> args;
    // Done here and not in the table, because the folder's path is new for each row.
    for (const std::string& a : c.args) args.push_back(Expand(a, d.path().string()));
    // What a wrong reading of the command line would create outside the folder.
    const char* const kStray[] = {"/E.TXT", "/dev/null.TXT"};
    // Taken before the run, so that a file which was already there is neither blamed on the
    // program nor deleted. The 2 here and in both loops is the number of names in kStray; they
    // must change together.
    bool strayBefore[2];
    for (int k = 0; k < 2; ++k) strayBefore[k] = std::filesystem::exists(kStray[k]);
    // A second folder, since the input and the logs would otherwise turn up in the listing of the
    // first and fail the comparison.
    TempDir logs;
    WriteFile(logs.Path("in"), c.stdinBytes);
    Result r;
    // The usual way captures both streams. The other way is for rows that choose where standard
    // output goes: it fills only the status and the messages, and `r.out` stays empty.
    if (c.stdoutTo.empty()) {
      r = RunProgram(args, d.path().string(), {}, {}, logs.Path("in"));
    } else {
      // The marker becomes "", "/dev/full" is taken as it stands, and "o.txt" is put into the
      // scratch folder. Looking at the first character is possible because this branch has ruled
      // out an empty name.
      const std::string to = c.stdoutTo == kClosed  ? ""
                             : c.stdoutTo[0] == '/' ? c.stdoutTo
                                                    : d.Path(c.stdoutTo);
      // The program must have ended before its messages are read, or the log could still be
      // incomplete.
      r.status = testing::Wait(
          testing::Start(args, d.path().string(), to, logs.Path("err"), {}, {}, logs.Path("in")));
      r.err = testing::ReadMessages(logs.Path("err"));
    }

    // The starting files overlaid with the row's changes: an entry with a known name replaces the
    // bytes, one with a new name adds a file.
    Files expected = kStart;
    for (const auto& [name, bytes] : c.changed) expected[name] = bytes;
    EXPECT_EQ(c.status, r.status) << c.what << "\n" << r.err;
    // One comparison covers an output with wrong bytes, an input that was modified, a lost file
    // and a file under an unexpected name. It also checks what standard output received when it
    // was sent to a name in the folder, as with o.txt.
    EXPECT_EQ(expected, Listing(d.path())) << c.what;
    EXPECT_EQ(c.out, r.out) << c.what;
    for (const std::string& part : c.errHas)
      EXPECT_NE(std::string::npos, r.err.find(part)) << c.what << ": " << part << "\n" << r.err;
    // The full text of standard error goes with the failure, since the fragment alone would not
    // show where it came from.
    for (const std::string& part : c.errLacks)
      EXPECT_EQ(std::string::npos, r.err.find(part)) << c.what << ": " << part << "\n" << r.err;
    if (c.errHas.empty()) {
      EXPECT_EQ("", r.err) << c.what;
    }
    // However much was not understood, the help is printed once.
    const size_t usage = r.err.find(kUsage);
    // The second search starts one character after the first hit, so it cannot find the same one
    // again. A run that prints no help passes too.
    EXPECT_TRUE(usage == std::string::npos || r.err.find(kUsage, usage + 1) == std::string::npos)
        << c.what << ": the help more than once\n"
        << r.err;
    // "/E.TXT" is what "/E" taken for an output name would create. The stray file is removed as
    // well as reported: left in place, it would count as already there for the next row and hide a
    // second offender.
    for (int k = 0; k < 2; ++k) {
      if (!strayBefore[k] && std::filesystem::exists(kStray[k])) {
        std::filesystem::remove(kStray[k]);
        ADD_FAILURE() << c.what << ": created " << kStray[k];
      }
    }
    // Some rows write to /dev/null, and a run with enough rights could put a plain file in its
    // place, which would harm the whole machine. `st` is looked at only once stat has succeeded
    // and filled it.
    struct stat st;
    EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode)) << c.what;
  }
}

}  // namespace
}  // namespace quill
