/*
 * Checks the set of inputs at two levels, both without a display: Batch alone, fed with hand-made
 * results, and a whole Form on a fake toolkit, working on real files in a temporary folder. In the
 * Form tests the answers to dialogs are queued before the click that asks for them. A run takes
 * place inside Click(), so its outcome can be checked on the next line. To press Cancel or Quit
 * midway, a test hangs a callback on the toolkit, which is called while the run is under way.
 */
#include "ui/batch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"
#include "ui/form.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using quill::testing::FakeToolkit;
using quill::testing::Files;
using quill::testing::Listing;
using quill::testing::TempDir;
using quill::testing::WriteFile;

// The output equals the name, as for a file written in place; the defaults fit a file that went
// through without trouble.
FileResult Result(const std::string& name, FileState state, int64_t in, int64_t out,
                  const std::string& why = "", bool refused = false) {
  FileResult r;
  r.name = name;
  r.output = name;
  r.state = state;
  r.linesIn = in;
  r.linesOut = out;
  r.why = why;
  r.refused = refused;
  return r;
}

TEST(Batch, RowsSummaryAndTotalsFollowTheResults) {
  Batch batch;
  int listChanges = 0;
  Connection c = batch.listChanged.Connect([&] { ++listChanges; });
  batch.SetInputs({"/d/a.txt", "/d/b.txt", "/d/c.txt", "/d/d.txt"});
  EXPECT_EQ(1, listChanges);
  EXPECT_EQ("", batch.Summary());
  std::vector<Batch::Row> rows = batch.Rows();
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ("a.txt", rows[0].cells[Batch::kFileColumn]);
  EXPECT_EQ("", rows[0].cells[Batch::kStateColumn]);
  EXPECT_EQ("/d/a.txt", rows[0].toolTip);

  batch.AddResult(Result("/d/a.txt", FileState::kDone, 10, 8));
  // Left as it was, but read: it is not refused, so its row shows 3 and 3. The next result is
  // refused, and its count cells stay empty although it carries zeros.
  batch.AddResult(
      Result("/d/b.txt", FileState::kLeftAsItWas, 3, 3, "Lines cut to 10240 characters: 1"));
  batch.AddResult(Result("/d/c.txt", FileState::kLeftAsItWas, 0, 0, "its backup exists", true));
  batch.AddResult(Result("/d/d.txt", FileState::kNotReached, 0, 0));
  // One change from SetInputs and one from each of the four AddResult calls.
  EXPECT_EQ(5, listChanges);
  rows = batch.Rows();
  const std::vector<std::vector<std::string>> kCells = {
      {"a.txt", "10", "8", "done"},
      {"b.txt", "3", "3", "left as it was: Lines cut to 10240 characters: 1"},
      {"c.txt", "", "", "left as it was: its backup exists"},
      {"d.txt", "", "", "not reached"},
  };
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(kCells[k],
              std::vector<std::string>(std::begin(rows[k].cells), std::end(rows[k].cells)));
  EXPECT_EQ("/d/b.txt\nleft as it was: Lines cut to 10240 characters: 1", rows[1].toolTip);
  // 10 + 3 in and 8 + 3 out: a file left as it was counts in the totals too.
  EXPECT_EQ(13, batch.linesIn());
  EXPECT_EQ(11, batch.linesOut());
  EXPECT_EQ(1u, batch.filesDone());
  EXPECT_EQ("4 files: 1 done, 2 left as it was, 1 not reached (see the list)", batch.Summary());

  batch.ClearResults();
  EXPECT_EQ("", batch.Summary());
  // Clearing dropped the results but not the four inputs, so the summary below still says "4
  // files" with only two results in.
  batch.AddResult(Result("/d/a.txt", FileState::kDone, 1, 1));
  // Counts as done, so the summary has no "(see the list)". It sits in the second row, though it
  // names the first file: results go by position, not by name.
  batch.AddResult(Result("/d/a.txt", FileState::kEditedOnce, 0, 0, "same", true));
  EXPECT_EQ("4 files: 2 done", batch.Summary());
}

TEST(Batch, WriteToControlsShowWithManyInputsAndTheirMode) {
  Batch batch;
  // Gives the names in the order of Controls(), which the expected lists below rely on.
  auto shown = [&batch] {
    std::vector<std::string> names;
    for (Control* c : batch.Controls())
      if (c->visible()) names.push_back(c->name());
    return names;
  };
  EXPECT_TRUE(shown().empty());
  batch.SetInputs({"a"});
  EXPECT_TRUE(shown().empty());
  batch.SetInputs({"a", "b"});
  EXPECT_EQ(
      (std::vector<std::string>{"WriteToCaption", "WriteToChoice", "SuffixCaption", "SuffixEdit"}),
      shown());
  // Nothing has touched the choice yet, so in place is what a new Batch starts with.
  EXPECT_EQ(WriteTo::kInPlace, batch.target().writeTo);
  EXPECT_EQ("", batch.target().suffix);
  batch.suffixEdit.SetText(".bak");
  EXPECT_EQ(".bak", batch.target().suffix);
  // Setting the index is enough: the choice's onChange runs ShowMode, which swaps the suffix pair
  // for the folder pair.
  batch.writeToChoice.SetIndex(Batch::kIntoFolderItem);
  EXPECT_EQ(
      (std::vector<std::string>{"WriteToCaption", "WriteToChoice", "FolderButton", "FolderLabel"}),
      shown());
  batch.SetFolder("/out");
  EXPECT_EQ(WriteTo::kIntoFolder, batch.target().writeTo);
  EXPECT_EQ("/out", batch.target().folder);
  // The choice still stands at the folder item; the missing inputs alone hide the row.
  batch.SetInputs({});
  EXPECT_TRUE(shown().empty());
}

TEST(Batch, PreviewStepsThroughTheInputs) {
  Batch batch;
  int steps = 0;
  Connection c = batch.previewChanged.Connect([&] { ++steps; });
  batch.SetInputs({"a"});
  EXPECT_FALSE(batch.CanStep(1));
  EXPECT_EQ("", batch.StepText());
  batch.SetInputs({"a", "b", "c"});
  // Both SetInputs calls above fired the signal as well; from here on only steps are counted.
  steps = 0;
  EXPECT_EQ("a", batch.previewFile());
  EXPECT_EQ("File 1 of 3", batch.StepText());
  EXPECT_FALSE(batch.CanStep(-1));
  // A step out of range is ignored without a signal, so a caller need not ask CanStep first.
  batch.Step(-1);
  EXPECT_EQ(0, steps);
  batch.Step(1);
  batch.Step(1);
  EXPECT_EQ("c", batch.previewFile());
  EXPECT_EQ("File 3 of 3", batch.StepText());
  EXPECT_FALSE(batch.CanStep(1));
  batch.Step(1);
  // The third step forward would lead to index 3 of 3 files and is refused, which leaves two.
  EXPECT_EQ(2, steps);
  // Steps may be longer than one: from index 2 this lands on 0.
  batch.Step(-2);
  EXPECT_EQ("a", batch.previewFile());
  // New inputs: the first again.
  batch.Step(1);
  // The preview stood at index 1, which is valid for the two new names too, so only the reset in
  // SetInputs can bring back "x".
  batch.SetInputs({"x", "y"});
  EXPECT_EQ("x", batch.previewFile());
}

// The folder holds one of each kind: plain files, a hidden one, a folder with a file in it, and
// links to a file and to a folder.
TEST(Batch, ADroppedFolderStandsForItsVisibleFiles) {
  TempDir dir;
  const fs::path folder = dir.path() / "drop";
  fs::create_directories(folder / "inner");
  // b.txt is made before a.txt, so that the order of creation does not pass for the sorted one.
  for (const char* name : {"b.txt", "a.txt", ".hidden", "inner/c.txt"})
    WriteFile((folder / name).string(), "x\n");
  // Taken under the link's own name, since it leads to a regular file; the link below leads to a
  // folder and is left out.
  fs::create_symlink(folder / "a.txt", folder / "link.txt");
  fs::create_symlink(folder / "inner", folder / "innerlink");
  const std::string loose = dir.Path("loose.txt");
  // The loose file stays first because it was dropped first; only the contents of the folder are
  // sorted.
  EXPECT_EQ((std::vector<std::string>{loose, (folder / "a.txt").string(),
                                      (folder / "b.txt").string(), (folder / "link.txt").string()}),
            DroppedInputs({loose, folder.string()}));
  // An empty folder stands for nothing; a name that is no folder for itself.
  fs::create_directory(dir.path() / "empty");
  EXPECT_EQ(std::vector<std::string>{}, DroppedInputs({dir.Path("empty")}));
  EXPECT_EQ(std::vector<std::string>{dir.Path("none")}, DroppedInputs({dir.Path("none")}));
}

// A start without parameters: its first dialog may choose a set, which
// needs no output name and is written by "Do work".
TEST(FormStart, TheFirstDialogTakesSeveralFilesAsASet) {
  TempDir dir;
  const std::vector<std::string> files = {dir.Path("a.txt"), dir.Path("b.txt")};
  WriteFile(files[0], "a\r\n\r\na\r\n");
  WriteFile(files[1], "b\n\nb\n");
  FakeToolkit toolkit;
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  Form form(s, StartupSteps());
  // The toolkit, the arguments and the queued answer all have to be in place before FormCreate,
  // which opens the first dialog itself.
  s.toolkit = &toolkit;
  s.args = {"quillsed"};
  toolkit.filesAnswers = {files};
  FormCreate(s);
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_TRUE(form.batch.many());
  EXPECT_EQ(files, form.batch.inputs());
  // Just the dialog for the input: a set does not ask for an output.
  EXPECT_EQ(1u, toolkit.dialogs.size());
  EXPECT_FALSE(form.button(Form::kOutputButton).visible());

  for (const OptionRow& row : kOptionRows)
    if (row.flag == &OptionSet::RemoveEmpty) form.optionBox(row).SetChecked(true);
  form.button(Form::kDoWorkButton).Click();
  EXPECT_EQ((Files{{"a.txt", "a\r\na\r\n"}, {"b.txt", "b\nb\n"}}), Listing(dir.path()));
  EXPECT_EQ("2 files: 2 done", form.label(Form::kRunStatusLabel).text());
}

// The form with many inputs, without a display.
class FormSetTest : public ::testing::Test {
 protected:
  // Brings the form up with a single input and output, the state from which each test then makes
  // its set. The two queued answers serve the input dialog and the output dialog in that order, so
  // they must be there before FormCreate.
  FormSetTest() : state_(std::make_unique<ProgramState>()), s(*state_), form(s, StartupSteps()) {
    s.toolkit = &toolkit;
    toolkit.beforeEvents = [this] { form.ShowCounters(); };
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) files.push_back(dir.Path(name));
    // The set has 3, 2 and 1 lines. Removing the empty ones takes one from each of the first two:
    // 6 lines in, 4 out, 2 removed.
    WriteFile(files[0], "a\r\n\r\na\r\n");
    WriteFile(files[1], "b\n\n");
    WriteFile(files[2], "c\r\n");
    WriteFile(dir.Path("IN.TXT"), "in\r\n");
    toolkit.fileAnswers = {dir.Path("IN.TXT"), dir.Path("OUT.TXT")};
    s.args = {"quillsed"};
    FormCreate(s);
    form.optionBox(*OptionRowOf(&OptionSet::RemoveEmpty)).SetChecked(true);
  }
  // Finds the table row that sets the given option. The result is null for an option without a
  // row, and the callers use it unchecked, so pass only options that have one.
  static const OptionRow* OptionRowOf(bool OptionSet::*flag) {
    for (const OptionRow& row : kOptionRows)
      if (row.flag == flag) return &row;
    return nullptr;
  }
  std::string Count(int label) { return form.label(label).text(); }

  TempDir dir;
  std::vector<std::string> files;
  FakeToolkit toolkit;

 private:
  // Members are built in the order they are declared: the state has to stand before the reference
  // to it and the form that uses it. The folder and toolkit above come earlier still and so
  // outlive the form.
  std::unique_ptr<ProgramState> state_;

 protected:
  ProgramState& s;
  Form form;
};

TEST_F(FormSetTest, ChoosingSeveralFilesMakesASetAndOneGoesBack) {
  // One answer, holding three files, for one dialog. The next click finds the queue empty, which
  // counts as a cancelled dialog.
  toolkit.filesAnswers = {files};
  form.button(Form::kInputButton).Click();
  EXPECT_TRUE(form.batch.many());
  EXPECT_EQ(files, form.batch.inputs());
  EXPECT_FALSE(form.button(Form::kOutputButton).visible());
  EXPECT_FALSE(form.label(Form::kOutputNameLabel).visible());
  // The window's input is the file the preview shows.
  EXPECT_EQ(files[0], s.InputFile.Name);
  EXPECT_EQ(files[0], form.label(Form::kInputNameLabel).text());
  // Moves more than the preview: the window's input and its name label follow to the second file.
  form.StepPreview(1);
  EXPECT_EQ(files[1], s.InputFile.Name);
  EXPECT_EQ(files[1], form.label(Form::kInputNameLabel).text());

  // Cancelled: the set stays.
  form.button(Form::kInputButton).Click();
  EXPECT_TRUE(form.batch.many());
  // One file: the window as before.
  toolkit.filesAnswers = {{files[2]}};
  form.button(Form::kInputButton).Click();
  EXPECT_FALSE(form.batch.many());
  EXPECT_TRUE(form.button(Form::kOutputButton).visible());
  EXPECT_TRUE(form.label(Form::kOutputNameLabel).visible());
  EXPECT_EQ(files[2], s.InputFile.Name);
  // Back to one file, the window holds its input open again.
  EXPECT_TRUE(s.InputFile.IsOpen);
}

TEST_F(FormSetTest, InPlaceWithASuffixWritesEveryFileAndShowsTheTotals) {
  form.DropInputFiles(files);
  form.batch.suffixEdit.SetText(".orig");
  form.button(Form::kDoWorkButton).Click();
  // The listing covers the whole folder, so it also shows that the window's own input was not
  // touched and that its output, OUT.TXT, was not created by the run.
  EXPECT_EQ((Files{{"IN.TXT", "in\r\n"},
                   {"a.txt", "a\r\na\r\n"},
                   {"a.txt.orig", "a\r\n\r\na\r\n"},
                   {"b.txt", "b\n"},
                   {"b.txt.orig", "b\n\n"},
                   {"c.txt", "c\r\n"},
                   {"c.txt.orig", "c\r\n"}}),
            Listing(dir.path()));
  ASSERT_EQ(3u, form.batch.results().size());
  // Totals over the set, not the last file's counts: 3 + 2 + 1 in and 2 + 1 + 1 out. The option's
  // counter adds up in the same way, one line from each of the first two files.
  EXPECT_EQ("6", Count(Form::kInputCountLabel));
  EXPECT_EQ("4", Count(Form::kOutputCountLabel));
  EXPECT_EQ("2", Count(RowControlsOf(*OptionRowOf(&OptionSet::RemoveEmpty)).counterLabel));
  EXPECT_EQ("3 files: 3 done", Count(Form::kRunStatusLabel));
  EXPECT_TRUE(toolkit.messages.empty());
  EXPECT_FALSE(s.Running);
  EXPECT_TRUE(form.button(Form::kDoWorkButton).enabled());
  EXPECT_TRUE(form.batch.writeToChoice.enabled());
  // The window's own input and output are kept for one input again.
  EXPECT_EQ(files[0], s.InputFile.Name);
  EXPECT_EQ(dir.Path("OUT.TXT"), s.OutputFile.Name);
  // Stepping the preview keeps the set's totals; new inputs clear them.
  form.StepPreview(1);
  // The step changed the window's input file, but the counters belong to the run and must not
  // follow it.
  EXPECT_EQ("6", Count(Form::kInputCountLabel));
  EXPECT_EQ("3 files: 3 done", Count(Form::kRunStatusLabel));
  form.DropInputFiles({files[1], files[2]});
  EXPECT_EQ("0", Count(Form::kInputCountLabel));
  EXPECT_EQ("", Count(Form::kRunStatusLabel));
  EXPECT_TRUE(form.batch.results().empty());
  // One input again: the set's totals go too.
  form.batch.suffixEdit.SetText("");
  form.button(Form::kDoWorkButton).Click();
  // The first run already took the empty line out of b.txt, so it now has one line, and c.txt has
  // one.
  EXPECT_EQ("2", Count(Form::kInputCountLabel));
  form.DropInputFiles({files[0]});
  EXPECT_FALSE(form.batch.many());
  EXPECT_EQ("0", Count(Form::kInputCountLabel));
  EXPECT_EQ("", Count(Form::kRunStatusLabel));
}

TEST_F(FormSetTest, IntoAFolderAsksOnceForTheFilesThere) {
  const std::string folder = dir.Path("out");
  fs::create_directory(folder);
  WriteFile(dir.Path("out/a.txt"), "old a\r\n");
  WriteFile(dir.Path("out/b.txt"), "old b\n");
  form.DropInputFiles(files);
  form.batch.writeToChoice.SetIndex(Batch::kIntoFolderItem);
  // No folder yet: "Do work" asks for one; cancelled,
  // nothing is run.
  form.button(Form::kDoWorkButton).Click();
  // The run asked for the folder itself; the dialog starts where the inputs are.
  ASSERT_EQ(1u, toolkit.folderDialogs.size());
  EXPECT_EQ(dir.path().string(), toolkit.folderDialogs[0].second);
  EXPECT_TRUE(form.batch.results().empty());

  toolkit.folderAnswers = {folder};
  // A no to the question below: nothing may run, and the old files in the folder must stay.
  toolkit.replaceAnswers = {false};
  form.batch.folderButton.Click();
  EXPECT_EQ(folder, form.batch.folderLabel.text());
  form.button(Form::kDoWorkButton).Click();
  // Two of the three names are taken, and one question covers both.
  EXPECT_EQ(std::vector<std::string>{"2 files in " + folder + " already exist. Replace them?"},
            toolkit.replaceQuestions);
  EXPECT_TRUE(form.batch.results().empty());
  EXPECT_EQ("old a\r\n", testing::ReadFile(dir.Path("out/a.txt")));

  // The refused run left nothing behind, so the same click asks afresh and now goes ahead.
  toolkit.replaceAnswers = {true};
  form.button(Form::kDoWorkButton).Click();
  // The two old files are replaced, and no backups lie beside them.
  EXPECT_EQ((Files{{"a.txt", "a\r\na\r\n"}, {"b.txt", "b\n"}, {"c.txt", "c\r\n"}}),
            Listing(folder));
  EXPECT_EQ("a\r\n\r\na\r\n", testing::ReadFile(files[0]));
  EXPECT_EQ("3 files: 3 done", Count(Form::kRunStatusLabel));
}

TEST_F(FormSetTest, CancelStopsTheSetAndKeepsTheWindow) {
  form.DropInputFiles(files);
  toolkit.confirmAnswer = true;
  // Cancels once, when the second file is at hand. By then the first is finished, so the three
  // files end in three different states.
  toolkit.onPump = [&] {
    if (s.Running && s.InputFile.Name == files[1] && !s.CancelRequested)
      form.button(Form::kCancelButton).Click();
  };
  form.button(Form::kDoWorkButton).Click();
  EXPECT_EQ(std::vector<std::string>{"Stop the run? The file at hand is left as "
                                     "it was."},
            toolkit.questions);
  EXPECT_EQ("a\r\na\r\n", testing::ReadFile(files[0]));
  // Its empty line is still there: a file stopped midway keeps its old text whole.
  EXPECT_EQ("b\n\n", testing::ReadFile(files[1]));
  EXPECT_EQ("c\r\n", testing::ReadFile(files[2]));
  const std::vector<Batch::Row> rows = form.batch.Rows();
  EXPECT_EQ("done", rows[0].cells[Batch::kStateColumn]);
  EXPECT_EQ("left as it was: stopped", rows[1].cells[Batch::kStateColumn]);
  EXPECT_EQ("not reached", rows[2].cells[Batch::kStateColumn]);
  EXPECT_EQ(
      "3 files: 1 done, 1 left as it was, 1 not "
      "reached (see the list)",
      Count(Form::kRunStatusLabel));
  EXPECT_FALSE(toolkit.terminated());
  // Taken back once the set has stopped, or the next run would start out cancelled.
  EXPECT_FALSE(s.CancelRequested);
  // Quit during a set ends the program once the set has
  // stopped.
  toolkit.onPump = [&] {
    // Quits in the new run as soon as the toolkit calls back. confirmAnswer is still true, so a
    // question on the way is answered with yes.
    if (s.Running) form.button(Form::kQuitButton).Click();
  };
  form.button(Form::kDoWorkButton).Click();
  EXPECT_TRUE(toolkit.terminated());
  // The quit came before the second file was written, so its empty line survives this run as well.
  EXPECT_EQ("b\n\n", testing::ReadFile(files[1]));
}

// With many inputs the controls on show stay inside the
// window and apart, by the rule of the designed places:
// controls on rows share the line between rows.
TEST_F(FormSetTest, ShownPlacesStayInsideTheWindowAndDoNotOverlap) {
  form.DropInputFiles(files);
  // Both modes are laid out, because the suffix pair and the folder pair use the same stretch of
  // the row.
  for (int item : {Batch::kInPlaceItem, Batch::kIntoFolderItem}) {
    form.batch.writeToChoice.SetIndex(item);
    std::vector<const Control*> controls;
    for (int n = 1; n <= Form::kCheckBoxes; ++n) controls.push_back(&form.checkBox(n));
    for (int n = 1; n <= Form::kEdits; ++n) controls.push_back(&form.edit(n));
    for (int n = 1; n <= Form::kLabels; ++n) controls.push_back(&form.label(n));
    for (int n = 1; n <= Form::kButtons; ++n) controls.push_back(&form.button(n));
    controls.push_back(&form.logo);
    controls.push_back(&form.EncodingChoice);
    controls.push_back(&form.EncodingLabel);
    for (Control* c : form.batch.Controls()) controls.push_back(c);
    // The file list is not among the form's controls, so a label with its rectangle takes its part
    // in the comparison.
    Label list("file list");
    list.rect = Batch::kListPlace;
    controls.push_back(&list);
    // Hidden controls may share a place with shown ones, as the output's row does with the "Write
    // to" row, so they are left out.
    std::erase_if(controls, [](const Control* c) { return !c->visible(); });
    // Brings controls of different heights to the same 16 units of a row. The suffix caption at
    // top 24, height 17, and its edit at top 23, height 18, both become top 24, height 16. Other
    // heights stay as they are.
    auto onRows = [](Rect r) {
      if (r.height == 17) r.height = 16;
      if (r.height == 18) r = {r.left, r.top + 1, r.width, 16};
      return r;
    };
    for (size_t i = 0; i < controls.size(); ++i) {
      const Rect a = onRows(controls[i]->rect);
      EXPECT_LE(a.left + a.width, kFormWidth) << controls[i]->name();
      // Starting after i compares each pair once and no control with itself.
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const Rect b = onRows(controls[j]->rect);
        // Two rectangles overlap only if they do so across and down at once. The comparisons are
        // strict, so one that ends at 40 and one that starts at 40 may touch.
        EXPECT_FALSE(a.left < b.left + b.width && b.left < a.left + a.width &&
                     a.top < b.top + b.height && b.top < a.top + a.height)
            << controls[i]->name() << " and " << controls[j]->name();
      }
    }
  }
}

}  // namespace
}  // namespace quill
