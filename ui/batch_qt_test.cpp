// Many inputs in the real window on the offscreen platform: chosen in the
// input dialog or dropped, written in place or into a folder, each file's
// result in the list and the totals in the counters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/window_fixture_qt.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using quill::testing::Files;
using quill::testing::Listing;
using quill::testing::ReadFile;
using quill::testing::WriteFile;

// Mode 0444. One file of the set gets it, so that the in-place run can show that a replaced file
// keeps its permissions.
constexpr fs::perms kReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// Adds three small files in a folder of their own to the window fixture, so that a listing of that
// folder shows the set and what a run put beside it, and nothing else. The helpers go through the
// widgets, not the model behind them.
class WindowSetTest : public quill::testing::WindowFixture {
 protected:
  WindowSetTest() : WindowFixture("in\r\n") {
    fs::create_directory(dir.path() / "set");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) files.push_back(dir.Path("set/") + name);
    // With empty lines removed, these three go from 3, 4 and 1 lines to 2, 2 and 1. The line ends
    // differ on purpose of the checks: CRLF and LF must each come out as they went in.
    WriteFile(files[0], "a\r\n\r\na\r\n");
    WriteFile(files[1], "b\n\n\nb\n");
    WriteFile(files[2], "c\r\n");
    // Has to come after the write above, which would otherwise be refused for an ordinary user.
    fs::permissions(files[1], kReadOnly);
  }

  // Ticks "/E" (empty lines removed) in the window.
  void RemoveEmptyLines() {
    // Finds the row by the option it sets, so the order of the table does not matter. It is a
    // click, so a second call would take the tick away again.
    for (const OptionRow& row : kOptionRows)
      if (row.flag == &OptionSet::RemoveEmpty) Click(window.checkBox(RowControlsOf(row).box));
  }
  // The list's texts, a row a line: its cells between "|".
  std::vector<std::string> ListTexts() {
    std::vector<std::string> rows;
    QTreeWidget* list = window.fileList();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
      // The bar goes before each cell but the first: a row with only its name reads "a.txt|||".
      QString row;
      for (int c = 0; c < list->columnCount(); ++c)
        row += (c ? "|" : "") + list->topLevelItem(r)->text(c);
      rows.push_back(row.toStdString());
    }
    return rows;
  }
  // Drags the URLs over the window and drops them; whether it was taken.
  bool Drop(const QList<QUrl>& urls) {
    // Both events below only point to this data, so it has to outlive them.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts from refused, so that acceptance can come only from the window's own handling.
    enter.setAccepted(false);
    QApplication::sendEvent(&window, &enter);
    // As in a real drag, nothing is dropped on a window that turned the drag away.
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
  }

  std::vector<std::string> files;
};

TEST_F(WindowSetTest, ThreeFilesInPlaceWithASuffixThenIntoAFolder) {
  Start();
  EXPECT_TRUE(window.fileList()->isHidden());
  EXPECT_TRUE(window.writeToChoice()->isHidden());
  toolkit.filesAnswers = {files};
  Click(window.button(Form::kInputButton));
  EXPECT_FALSE(window.fileList()->isHidden());
  EXPECT_FALSE(window.writeToChoice()->isHidden());
  EXPECT_FALSE(window.suffixEdit()->isHidden());
  EXPECT_TRUE(window.folderButton()->isHidden());
  EXPECT_TRUE(window.button(Form::kOutputButton)->isHidden());
  EXPECT_TRUE(window.label(Form::kOutputNameLabel)->isHidden());
  EXPECT_EQ((std::vector<std::string>{"a.txt|||", "b.txt|||", "c.txt|||"}), ListTexts());

  RemoveEmptyLines();
  window.suffixEdit()->setFocus();
  // Typed into the widget, so the backups below also show that the text gets from there to the
  // model.
  QTest::keyClicks(window.suffixEdit(), ".bak");
  Click(window.button(Form::kDoWorkButton));
  // c.txt has no empty line to lose, yet it is written like the others and gets a backup equal to
  // itself.
  EXPECT_EQ((Files{{"a.txt", "a\r\na\r\n"},
                   {"a.txt.bak", "a\r\n\r\na\r\n"},
                   {"b.txt", "b\nb\n"},
                   {"b.txt.bak", "b\n\n\nb\n"},
                   {"c.txt", "c\r\n"},
                   {"c.txt.bak", "c\r\n"}}),
            Listing(dir.path() / "set"));
  EXPECT_EQ(kReadOnly, fs::status(files[1]).permissions());
  EXPECT_EQ((std::vector<std::string>{"a.txt|3|2|done", "b.txt|4|2|done", "c.txt|1|1|done"}),
            ListTexts());
  // 3 + 4 + 1 lines in, and below 2 + 2 + 1 out.
  EXPECT_EQ("8", window.label(Form::kInputCountLabel)->text());
  EXPECT_EQ("5", window.label(Form::kOutputCountLabel)->text());
  EXPECT_EQ("3 files: 3 done", window.label(Form::kRunStatusLabel)->text());
  EXPECT_TRUE(toolkit.messages.empty());

  // Into a folder that holds one of the names: one question, then whole files.
  const std::string folder = dir.Path("out");
  fs::create_directory(folder);
  WriteFile(dir.Path("out/c.txt"), "old\r\n");
  window.writeToChoice()->setCurrentIndex(Batch::kIntoFolderItem);
  EXPECT_TRUE(window.suffixEdit()->isHidden());
  EXPECT_FALSE(window.folderButton()->isHidden());
  toolkit.folderAnswers = {folder};
  Click(window.folderButton());
  ASSERT_EQ(1u, toolkit.folderDialogs.size());
  // With no folder chosen yet, the dialog starts in the folder of the inputs.
  EXPECT_EQ(dir.Path("set"), toolkit.folderDialogs[0].second);
  EXPECT_EQ(QString::fromStdString(folder), window.folderLabel()->text());
  WriteFile(files[0], "x\r\n\r\n");
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ(std::vector<std::string>{"c.txt already exists in " + folder + ". Replace it?"},
            toolkit.replaceQuestions);
  EXPECT_EQ((Files{{"a.txt", "x\r\n"}, {"b.txt", "b\nb\n"}, {"c.txt", "c\r\n"}}), Listing(folder));
  // Written into a folder, the set leaves its inputs alone: the empty line is still here.
  EXPECT_EQ("x\r\n\r\n", ReadFile(files[0]));
  EXPECT_EQ((std::vector<std::string>{"a.txt|2|1|done", "b.txt|2|2|done", "c.txt|1|1|done"}),
            ListTexts());
  // a.txt now has 2 lines and b.txt the 2 left by the first run, so 2 + 2 + 1 in and 1 + 2 + 1
  // out.
  EXPECT_EQ("5", window.label(Form::kInputCountLabel)->text());
  EXPECT_EQ("4", window.label(Form::kOutputCountLabel)->text());
}

// "Cancel" during a set: the file at hand stays as it was, the files after
// it are not reached, and the window stays.
TEST_F(WindowSetTest, CancelMidSetLeavesTheFileAtHand) {
  Start();
  toolkit.filesAnswers = {files};
  Click(window.button(Form::kInputButton));
  RemoveEmptyLines();
  // The toolkit answers no unless told otherwise, and a no would let the run go on.
  toolkit.confirmAnswer = true;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    // Waits for the second file, when the first is already written. The test of CancelRequested
    // keeps it from clicking again while the first cancel is still pending.
    if (s.Running && s.InputFile.Name == files[1] && !s.CancelRequested)
      Click(window.button(Form::kCancelButton));
  };
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ((Files{{"a.txt", "a\r\na\r\n"}, {"b.txt", "b\n\n\nb\n"}, {"c.txt", "c\r\n"}}),
            Listing(dir.path() / "set"));
  const std::vector<std::string> rows = ListTexts();
  ASSERT_EQ(3u, rows.size());
  EXPECT_EQ("a.txt|3|2|done", rows[0]);
  // Stopped, but not refused, so its counts are shown, as zeros; the file not reached has empty
  // cells instead.
  EXPECT_EQ("b.txt|0|0|left as it was: stopped", rows[1]);
  EXPECT_EQ("c.txt|||not reached", rows[2]);
  EXPECT_EQ("3", window.label(Form::kInputCountLabel)->text());
  EXPECT_EQ("3 files: 1 done, 1 left as it was, 1 not reached (see the list)",
            window.label(Form::kRunStatusLabel)->text());
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_TRUE(window.button(Form::kDoWorkButton)->isEnabled());
}

TEST_F(WindowSetTest, DroppingAFolderOrSeveralFilesChoosesThemAll) {
  Start();
  // Must not turn up in the set, which below equals the three visible files in name order.
  WriteFile(dir.Path("set/.hidden"), "h\n");
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(dir.Path("set")))}));
  EXPECT_EQ(files, form.batch.inputs());
  EXPECT_EQ(files[0], s.InputFile.Name);
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(files[2])),
                    QUrl::fromLocalFile(QString::fromStdString(in))}));
  // A second drop replaces the first set and keeps the order in which the files were dropped.
  EXPECT_EQ((std::vector<std::string>{files[2], in}), form.batch.inputs());
  EXPECT_EQ((std::vector<std::string>{"c.txt|||", "IN.TXT|||"}), ListTexts());
  // One file: the window as it was, with its output.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile(QString::fromStdString(files[0]))}));
  EXPECT_FALSE(form.batch.many());
  EXPECT_TRUE(window.fileList()->isHidden());
  EXPECT_FALSE(window.button(Form::kOutputButton)->isHidden());
  EXPECT_EQ(files[0], s.InputFile.Name);
}

}  // namespace
}  // namespace quill
