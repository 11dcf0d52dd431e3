/*
 * Runs sets of small files through the file-set engine on the fixture's real directory and
 * compares both the results and what is left on disk. A test writes its inputs, runs them in place
 * or into a folder, then checks the whole directory listing, so a stray backup, partial output or
 * temporary file fails it as surely as wrong text. SetRun supplies the hooks and records what they
 * were called with; the refusal table and the message test use the fixture directly. The refusal
 * table calls FileSetRefusals alone, with no run.
 */
#include "engine/file_set.h"

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/run_fixture.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::Files;
using testing::Listing;
using testing::ReadFile;
using testing::RunFixture;
using testing::WriteFile;

// A set run over the fixture's state with "/E" (empty lines removed), its
// messages kept in the results; what the hooks saw.
struct SetRun {
  // Removing empty lines gives a run a visible effect: an input with a blank line shows by its
  // text whether it was edited or left alone.
  SetRun() { f.s.lines.options.RemoveEmpty = true; }

  std::vector<FileResult> Run(const std::vector<std::string>& files, const FileSetTarget& target) {
    FileSetHooks hooks;
    // The files of a set share the fixture's one state. The return type is spelled out because a
    // lambda would otherwise deduce a plain value, not the reference the hook must give. The names
    // gathered here are those whose run began, so a refused or unreached file is missing from
    // them.
    hooks.stateFor = [this](const std::string& file) -> ProgramState& {
      asked.push_back(file);
      return f.s;
    };
    hooks.showMessages = false;
    // Called for refused files too, so comparing this list with the asked one separates files that
    // were reported from files that were run.
    hooks.fileDone = [this](const FileResult& r) { told.push_back(r.name); };
    return RunFileSet(files, target, hooks);
  }
  std::string Path(const std::string& name) const { return f.dir.Path(name); }

  RunFixture f;
  // Neither list is cleared by Run, so a second Run on the same SetRun appends to the first one's
  // names.
  std::vector<std::string> asked, told;
};

TEST(FileSet, InPlaceWritesEachFileWholeAndKeepsTheOriginals) {
  SetRun r;
  const std::string a = r.Path("a.txt"), b = r.Path("b.txt"), c = r.Path("c.txt");
  WriteFile(a, "1\r\n\r\n2\r\n");
  WriteFile(b, "x\n\ny\n\nz\n");
  // Has no empty line, so its text comes out unchanged; it still counts as done and still gets its
  // backup.
  WriteFile(c, "only\r\n");
  // Read-only: replaced all the same, as sed -i does, and still read-only.
  fs::permissions(b, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::vector<FileResult> results = r.Run({a, b, c}, {WriteTo::kInPlace, ".bak", ""});
  EXPECT_EQ((Files{{"a.txt", "1\r\n2\r\n"},
                   {"a.txt.bak", "1\r\n\r\n2\r\n"},
                   {"b.txt", "x\ny\nz\n"},
                   {"b.txt.bak", "x\n\ny\n\nz\n"},
                   {"c.txt", "only\r\n"},
                   {"c.txt.bak", "only\r\n"}}),
            Listing(r.f.dir.path()));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
            fs::status(b).permissions());
  ASSERT_EQ(3u, results.size());
  // Empty lines count as read but not as written: b.txt is x, empty, y, empty, z, which makes 5 in
  // and 3 out.
  const int64_t in[] = {3, 5, 1}, out[] = {2, 3, 1};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(results[k].name);
    EXPECT_EQ(FileState::kDone, results[k].state);
    EXPECT_EQ(results[k].name, results[k].output);
    EXPECT_EQ(in[k], results[k].linesIn);
    EXPECT_EQ(out[k], results[k].linesOut);
  }
  EXPECT_EQ((std::vector<std::string>{a, b, c}), r.asked);
  EXPECT_EQ((std::vector<std::string>{a, b, c}), r.told);
}

TEST(FileSet, AFileThatFailsIsLeftAsItWasAndTheOthersGoOn) {
  SetRun r;
  const std::string a = r.Path("a.txt"), missing = r.Path("missing.txt"), cut = r.Path("cut.txt"),
                    c = r.Path("c.txt");
  WriteFile(a, "a\r\n\r\n");
  // At 20000 characters the first line is over the 10240 limit. Cutting it would lose text, so the
  // run counts as failed and the file must keep its full line and its empty one.
  const std::string longLine = std::string(20000, 'x') + "\r\n\r\n";
  WriteFile(cut, longLine);
  WriteFile(c, "c\r\n\r\n");
  // The default target is in place with an empty suffix, so the listing below must show no
  // backups.
  const std::vector<FileResult> results = r.Run({a, missing, cut, c}, {});
  EXPECT_EQ((Files{{"a.txt", "a\r\n"}, {"cut.txt", longLine}, {"c.txt", "c\r\n"}}),
            Listing(r.f.dir.path()));
  ASSERT_EQ(4u, results.size());
  EXPECT_EQ(FileState::kDone, results[0].state);
  EXPECT_EQ(FileState::kLeftAsItWas, results[1].state);
  EXPECT_EQ("Cannot edit " + missing + ": No such file or directory", results[1].why);
  // A missing file is found out by its run, not from the list, so it fails without being marked
  // refused.
  EXPECT_FALSE(results[1].refused);
  EXPECT_EQ(FileState::kLeftAsItWas, results[2].state);
  EXPECT_EQ("Lines cut to 10240 characters: 1", results[2].why);
  // Both lines were counted, the long one and the empty one after it: the cut did not end the
  // reading.
  EXPECT_EQ(2, results[2].linesIn);
  EXPECT_EQ(FileState::kDone, results[3].state);
  // Kept for the results, not shown.
  EXPECT_TRUE(r.f.toolkit.messages.empty());
}

TEST(FileSet, RefusalsAreDecidedBeforeAnyFileIsTouched) {
  RunFixture f;
  const std::string a = f.dir.Path("a.txt"), b = f.dir.Path("b.txt");
  const std::string sub = f.dir.Path("sub"), other = f.dir.Path("sub/a.txt");
  fs::create_directory(sub);
  for (const std::string& name : {a, b, other}) WriteFile(name, "x\r\n");
  WriteFile(f.dir.Path("b.txt.bak"), "an old backup\r\n");
  const std::string link = f.dir.Path("link.txt");
  // The link has another name but leads to a.txt, so comparing the paths as text would not find
  // this duplicate.
  fs::create_symlink(a, link);
  // An empty refusal means the file may be written. In the case of an output onto another file
  // read, a.txt sent into sub would become sub/a.txt, which is itself in the list, while sub/a.txt
  // would land on itself; the two get different texts. The folders new and sub2 are never created,
  // as these refusals don't depend on the folder being there.
  const struct {
    const char* what;
    std::vector<std::string> files;
    FileSetTarget target;
    std::vector<FileRefusal> refusals;
  } kCases[] = {
      {"nothing to refuse", {a, b}, {}, {{}, {}}},
      {"the same file twice, a link too",
       {a, link, a},
       {},
       {{},
        {link + " is the same file as " + a + ", which is edited once", true},
        {a + " is the same file as " + a + ", which is edited once", true}}},
      {"a backup that exists",
       {a, b},
       {WriteTo::kInPlace, ".bak", ""},
       {{},
        {"Cannot edit " + b + ": its backup name " + b +
         ".bak is an existing file (remove it, or choose another suffix)"}}},
      {"a backup that is one of the files",
       {a, f.dir.Path("a.txt.old")},
       {WriteTo::kInPlace, ".old", ""},
       {{"Cannot edit " + a + ": its backup name " + a + ".old is one of the files edited"}, {}}},
      {"into the files' own folder",
       {a, b},
       {WriteTo::kIntoFolder, "", f.dir.path().string()},
       {{"Cannot create " + a + ": it is the input file"},
        {"Cannot create " + b + ": it is the input file"}}},
      {"two files of one name into a folder",
       {a, other, b},
       {WriteTo::kIntoFolder, "", f.dir.Path("new")},
       {{}, {"Cannot create " + f.dir.Path("new/a.txt") + ": " + a + " is written there"}, {}}},
      {"an output onto another file read",
       {a, other},
       {WriteTo::kIntoFolder, "", sub},
       {{"Cannot create " + other + ": it is one of the files read"},
        {"Cannot create " + other + ": it is the input file"}}},
      {"the same file twice into a folder",
       {a, a},
       {WriteTo::kIntoFolder, "", sub + "2"},
       {{}, {a + " is the same file as " + a + ", which is written once", true}}},
  };
  // Taken after the setup and compared after the last case, to show that deciding refusals neither
  // creates nor changes a file.
  const Files before = Listing(f.dir.path());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<FileRefusal> refusals = FileSetRefusals(c.files, c.target);
    // Stops the test on a size mismatch, since the loop below indexes both lists by the same k.
    ASSERT_EQ(c.refusals.size(), refusals.size());
    for (size_t k = 0; k < refusals.size(); ++k) {
      EXPECT_EQ(c.refusals[k].text, refusals[k].text) << k;
      EXPECT_EQ(c.refusals[k].sameFile, refusals[k].sameFile) << k;
    }
  }
  EXPECT_EQ(before, Listing(f.dir.path()));
}

TEST(FileSet, ARefusedFileIsReportedWithoutARun) {
  SetRun r;
  const std::string a = r.Path("a.txt"), b = r.Path("b.txt");
  WriteFile(a, "a\r\n\r\n");
  WriteFile(b, "b\r\n\r\n");
  WriteFile(r.Path("a.txt~"), "mine\r\n");
  // The existing a.txt~ takes the backup name of a.txt, so the first entry is refused; b.txt~ is
  // free, so b.txt is edited; the third entry repeats the first.
  const std::vector<FileResult> results = r.Run({a, b, a}, {WriteTo::kInPlace, "~", ""});
  EXPECT_EQ((Files{{"a.txt", "a\r\n\r\n"},
                   {"a.txt~", "mine\r\n"},
                   {"b.txt", "b\r\n"},
                   {"b.txt~", "b\r\n\r\n"}}),
            Listing(r.f.dir.path()));
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ(FileState::kLeftAsItWas, results[0].state);
  EXPECT_TRUE(results[0].refused);
  EXPECT_EQ(FileState::kDone, results[1].state);
  // The repeat is reported as the same file, not as a second backup conflict, and it carries the
  // refused mark as well because no run began for it.
  EXPECT_EQ(FileState::kEditedOnce, results[2].state);
  EXPECT_TRUE(results[2].refused);
  // Only b's run asked for a state.
  EXPECT_EQ(std::vector<std::string>{b}, r.asked);
  EXPECT_EQ((std::vector<std::string>{a, b, a}), r.told);
}

TEST(FileSet, IntoAFolderWritesNewFilesAndReplacesExistingOnesWhole) {
  SetRun r;
  const std::string a = r.Path("a.txt"), b = r.Path("b.txt");
  const std::string folder = r.Path("out");
  fs::create_directory(folder);
  WriteFile(a, "a\r\n\r\n");
  WriteFile(b, "b\n\n");
  WriteFile(r.Path("out/b.txt"), "old b\n");
  WriteFile(r.Path("out/keep.txt"), "not ours\n");
  // The suffix is filled in although the outputs go to a folder; the listing after the run has no
  // .bak, so it has no effect in this mode.
  const FileSetTarget target{WriteTo::kIntoFolder, ".bak", folder};
  const std::vector<std::string> files = {a, b};
  // Only out/b.txt is expected: out/a.txt does not exist yet, and out/keep.txt is no input's
  // output.
  const std::vector<std::string> existing =
      ExistingOutputs(files, target, FileSetRefusals(files, target));
  EXPECT_EQ(std::vector<std::string>{r.Path("out/b.txt")}, existing);
  EXPECT_EQ("b.txt already exists in " + folder + ". Replace it?",
            ReplaceOutputsQuestion(existing, folder));
  // With two or more names the question gives only their number, so these paths need not lie in
  // the folder; with one name it shows the file name without its path.
  EXPECT_EQ("2 files in " + folder + " already exist. Replace them?",
            ReplaceOutputsQuestion({a, b}, folder));

  const std::vector<FileResult> results = r.Run(files, target);
  // The inputs stay; no backup: nothing of theirs is replaced.
  EXPECT_EQ((Files{{"a.txt", "a\r\n\r\n"},
                   {"b.txt", "b\n\n"},
                   {"out/a.txt", "a\r\n"},
                   {"out/b.txt", "b\n"},
                   {"out/keep.txt", "not ours\n"}}),
            Listing(r.f.dir.path()));
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(r.Path("out/a.txt"), results[0].output);
  EXPECT_EQ(FileState::kDone, results[0].state);
  EXPECT_EQ(FileState::kDone, results[1].state);
}

TEST(FileSet, IntoAFolderAFailedFileLeavesNoNewFile) {
  SetRun r;
  const std::string a = r.Path("a.txt"), cut = r.Path("cut.txt");
  const std::string folder = r.Path("out");
  fs::create_directory(folder);
  WriteFile(a, "a\r\n");
  WriteFile(cut, std::string(20000, 'x'));
  // The failing file comes first, so the result of a.txt also shows that the set went on after it.
  const std::vector<FileResult> results = r.Run({cut, a}, {WriteTo::kIntoFolder, "", folder});
  // Collects every name in the folder, so a partial cut.txt or a leftover under a temporary name
  // would fail the comparison. With one entry expected, the unspecified order of
  // directory_iterator does not matter.
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }());
  EXPECT_EQ(FileState::kLeftAsItWas, results[0].state);
  EXPECT_EQ(FileState::kDone, results[1].state);
  // A folder that is not there: each file says so.
  const std::vector<FileResult> nowhere =
      r.Run({a}, {WriteTo::kIntoFolder, "", r.Path("no such folder")});
  EXPECT_EQ(FileState::kLeftAsItWas, nowhere[0].state);
  EXPECT_EQ("Cannot create " + r.Path("no such folder/a.txt") + ": No such file or directory",
            nowhere[0].why);
}

// A cancel stops between lines: the file at hand stays as it was, with no
// temporary file left, and the files after it are not reached.
TEST(FileSet, CancelLeavesTheFileAtHandAndReachesNoMore) {
  SetRun r;
  const std::string a = r.Path("a.txt"), b = r.Path("b.txt"), c = r.Path("c.txt");
  WriteFile(a, "a\r\n\r\n");
  WriteFile(b, "1\r\n\r\n2\r\n\r\n3\r\n");
  WriteFile(c, "c\r\n\r\n");
  // Both conditions are needed to stop inside b.txt: the name lets a.txt finish first, and the
  // count of 3 places the cancel with two of its five lines still unread.
  r.f.toolkit.onPump = [&] {
    if (r.f.s.InputFile.Name == b && r.f.s.lines.counters.InputLineCount == 3)
      r.f.s.CancelRequested = true;
  };
  const std::vector<FileResult> results = r.Run({a, b, c}, {WriteTo::kInPlace, ".bak", ""});
  // b.txt has no .bak here although a suffix was given: a stopped file leaves no backup behind,
  // while a.txt, finished earlier, keeps its edit and its backup.
  EXPECT_EQ((Files{{"a.txt", "a\r\n"},
                   {"a.txt.bak", "a\r\n\r\n"},
                   {"b.txt", "1\r\n\r\n2\r\n\r\n3\r\n"},
                   {"c.txt", "c\r\n\r\n"}}),
            Listing(r.f.dir.path()));
  ASSERT_EQ(3u, results.size());
  EXPECT_EQ(FileState::kDone, results[0].state);
  EXPECT_EQ(FileState::kLeftAsItWas, results[1].state);
  // Tells a cancelled file from a failed one, as both have the state kLeftAsItWas.
  EXPECT_TRUE(results[1].stopped);
  // The line that the pump seeing the cancel came before was the last read.
  EXPECT_EQ(4, results[1].linesIn);
  EXPECT_EQ(FileState::kNotReached, results[2].state);
  EXPECT_EQ((std::vector<std::string>{a, b}), r.asked);
  // The cancel ended the file's run, not the program showing the set.
  EXPECT_FALSE(r.f.toolkit.terminated());
}

// The messages of a file's run reach the caller's toolkit when asked.
TEST(FileSet, MessagesReachTheToolkitWhenAsked) {
  RunFixture f;
  const std::string missing = f.dir.Path("missing.txt");
  FileSetHooks hooks;
  // The other hooks keep their defaults: showMessages is true, while stopRequested and fileDone
  // are empty. Calling an empty std::function throws, so RunFileSet has to test those two before
  // using them.
  hooks.stateFor = [&f](const std::string&) -> ProgramState& { return f.s; };
  const std::vector<FileResult> results = RunFileSet({missing}, {}, hooks);
  EXPECT_EQ(std::vector<std::string>{"Cannot edit " + missing + ": No such file or directory"},
            f.toolkit.Texts(MessageKind::kError));
  // Showing a message does not take it from the result: the same text must be in both places.
  EXPECT_EQ(f.toolkit.Texts(MessageKind::kError)[0], results[0].why);
}

}  // namespace
}  // namespace quill
