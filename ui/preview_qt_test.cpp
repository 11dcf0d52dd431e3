// The preview window on the offscreen platform: boxes are ticked and
// parameters typed in the main window, and the preview follows.
#include "ui/preview_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <deque>
#include <memory>

#include "app/startup.h"
#include "tests/temp_dir.h"
#include "ui/main_window_qt.h"
#include "ui/toolkit_qt.h"
#include "ui/window_fixture_qt.h"

namespace quill {
namespace {

using quill::testing::ReadFile;
using quill::testing::TempDir;
using quill::testing::WriteFile;

class PreviewWindowTest : public quill::testing::WindowFixture {
 protected:
  PreviewWindowTest() : WindowFixture("one \r\none \r\n\r\ntwo\tthree\r\n") { Start(); }

  PreviewWindow& Open() {
    QTest::mouseClick(window.button(Form::kPreviewButton), Qt::LeftButton);
    EXPECT_NE(nullptr, window.preview());
    return *window.preview();
  }
  void TypeOver(QLineEdit* e, const char* text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // The cell of the preview's table as shown, and what it says by its look.
  QString Cell(int row, int column) {
    QTableView* t = window.preview()->table();
    return t->model()->index(row, column).data().toString();
  }
  bool StruckThrough(int row) {
    QVariant font = window.preview()->table()->model()->index(row, 0).data(Qt::FontRole);
    return font.isValid() && font.value<QFont>().strikeOut();
  }
  // Waits for the preview's update after a change in the main window.
  bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 2000); }
};

TEST_F(PreviewWindowTest, OpensBesideTheMainWindowWithTheSample) {
  ASSERT_TRUE(window.isVisible());
  PreviewWindow& p = Open();
  EXPECT_TRUE(p.isVisible());
  EXPECT_TRUE(p.isWindow());
  EXPECT_FALSE(p.isModal());
  EXPECT_FALSE(p.geometry().intersects(window.geometry()));
  // The button stands where nothing else does and moves nothing.
  EXPECT_EQ(QRect(528, 344, 97, 25), window.button(Form::kPreviewButton)->geometry());
  EXPECT_EQ(QSize(863, 585), window.size());

  EXPECT_EQ(4, p.table()->model()->rowCount());
  EXPECT_EQ("one·¶", Cell(0, 0));
  EXPECT_EQ("one·¶", Cell(0, 1));
  EXPECT_EQ("two⇥three¶", Cell(3, 0));
  EXPECT_TRUE(p.header()->text().contains("all 4 lines"));
  EXPECT_EQ("Input lines: 4\nOutput lines: 4\n", p.report()->toPlainText());
  // No "/DF:s", no "/T": only the lines' tab.
  EXPECT_FALSE(p.HasTab(p.secondOutput()));
  EXPECT_FALSE(p.HasTab(p.htmlPage()));
  EXPECT_EQ(1, p.tabs()->count());
  // Lines are shown in columns of characters.
  EXPECT_TRUE(EvenAdvances(p.table()->font()));
  EXPECT_TRUE(EvenAdvances(p.report()->font()));

  p.close();
  EXPECT_TRUE(window.isVisible());
  // Alt+P opens it again.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  // The button shows itself pressed for a moment before it clicks.
  EXPECT_TRUE(WaitFor([&] { return p.isVisible(); }));
}

TEST_F(PreviewWindowTest, FollowsTicksAndParameters) {
  PreviewWindow& p = Open();
  Click(window.checkBox(Form::kDoubleBox));  // "/D"
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D"; }));
  EXPECT_TRUE(StruckThrough(1));
  EXPECT_FALSE(StruckThrough(0));
  EXPECT_EQ("", Cell(1, 1));
  EXPECT_TRUE(p.report()->toPlainText().contains("/D: 1\n"));

  // "/A:c" with ";": the kept lines change.
  Click(window.checkBox(6));
  TypeOver(window.edit(1), ";");
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 1) == "one ;¶"; }));
  EXPECT_EQ("two⇥three;¶", Cell(3, 1));
  EXPECT_TRUE(p.table()->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(p.report()->toPlainText().contains("/A:c: 2\n"));

  // "/RS" takes the empty line before "/E" would.
  Click(window.checkBox(8));
  Click(window.checkBox(15));
  ASSERT_TRUE(WaitFor([&] { return Cell(2, 2) == "/RS"; }));
  EXPECT_TRUE(StruckThrough(2));

  // Unticking brings the line back.
  Click(window.checkBox(Form::kDoubleBox));
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2).isEmpty(); }));
  EXPECT_FALSE(StruckThrough(1));
}

TEST_F(PreviewWindowTest, SecondOutputAndHtmlPage) {
  PreviewWindow& p = Open();
  TypeOver(window.edit(4), "t");  // "/DF:s" separator
  Click(window.checkBox(Form::kDivideBox));
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/DF:s → second output"; }));
  EXPECT_TRUE(p.HasTab(p.secondOutput()));
  p.tabs()->setCurrentWidget(p.secondOutput());
  EXPECT_EQ("two⇥three¶", p.secondOutput()->toPlainText());

  Click(window.checkBox(11));  // "/T"
  ASSERT_TRUE(WaitFor([&] { return p.HasTab(p.htmlPage()); }));
  EXPECT_EQ("/T", Cell(0, 2));
  p.tabs()->setCurrentWidget(p.htmlPage());
  EXPECT_TRUE(p.htmlSource()->toPlainText().contains("<td width=\"20\">one </td>"));
  EXPECT_TRUE(p.htmlView()->toPlainText().contains("one"));
  // The page on show follows the options too.
  TypeOver(window.edit(1), "!");
  Click(window.checkBox(6));  // "/A:c"
  ASSERT_TRUE(WaitFor([&] { return p.htmlSource()->toPlainText().contains(">one !</td>"); }));
}

TEST_F(PreviewWindowTest, ChangesNothingOfTheMainWindow) {
  const std::string outBefore = ReadFile(out);
  const bool inputOpen = s.InputFile.IsOpen;
  Click(window.checkBox(Form::kDoubleBox));
  TypeOver(window.edit(5), "three");  // "/RW:c"
  Click(window.checkBox(16));
  const std::string wordsText = s.options.ParameterText(Param::kRemoveWords);
  PreviewWindow& p = Open();
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/RW:c"; }));
  for (int n = 1; n <= Form::kLabels; ++n)
    EXPECT_EQ(QString::fromStdString(form.label(n).text()), window.label(n)->text()) << n;
  EXPECT_EQ("0", window.label(Form::kInputCountLabel)->text());
  EXPECT_EQ(0, s.counters.InputLineCount);
  EXPECT_EQ(0, s.counters.RemoveDoubleCount);
  EXPECT_TRUE(s.options.RemoveDouble);
  EXPECT_EQ(wordsText, s.options.ParameterText(Param::kRemoveWords));
  EXPECT_EQ(outBefore, ReadFile(out));
  EXPECT_EQ(inputOpen, s.InputFile.IsOpen);
  EXPECT_EQ(0u, s.InputFile.file.position());
  p.close();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(s.options.RemoveDouble);
}

TEST_F(PreviewWindowTest, WaitsForARunAndFollowsANewInput) {
  PreviewWindow& p = Open();
  s.Running = true;  // as while "Do work" runs
  Click(window.checkBox(Form::kDoubleBox));
  QTest::qWait(3 * PreviewWindow::kUpdateDelayMs);
  EXPECT_EQ("", Cell(1, 2));
  s.Running = false;
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D"; }));

  // A real run: the preview shows the same counts as the window.
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("3", window.label(Form::kOutputCountLabel)->text());
  EXPECT_TRUE(p.report()->toPlainText().startsWith("Input lines: 4\nOutput lines: 3\n"));

  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\ny\n");
  toolkit.fileAnswers = {other};
  Click(window.button(Form::kInputButton));
  ASSERT_TRUE(WaitFor([&] { return p.table()->model()->rowCount() == 2; }));
  EXPECT_EQ("x¶", Cell(0, 0));
  EXPECT_TRUE(p.header()->text().contains("OTHER.TXT"));
  EXPECT_TRUE(p.header()->text().contains("Unix"));
}

}  // namespace
}  // namespace quill
