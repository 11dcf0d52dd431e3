// The preview window on the offscreen platform: boxes are ticked and
// parameters typed in the main window, and the preview follows.
#include "ui/preview_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <cmath>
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
  // What a cell looks like: its text's colour on its background, and
  // whether a line runs through it.
  struct Look {
    QColor text, background;
    bool struck = false;
  };
  Look CellLook(int row, int column) {
    QTableView* t = window.preview()->table();
    const QModelIndex index = t->model()->index(row, column);
    Look look{t->palette().color(QPalette::Text), t->palette().color(QPalette::Base)};
    if (QVariant v = index.data(Qt::ForegroundRole); v.isValid())
      look.text = v.value<QBrush>().color();
    if (QVariant v = index.data(Qt::BackgroundRole); v.isValid())
      look.background = v.value<QBrush>().color();
    if (QVariant v = index.data(Qt::FontRole); v.isValid())
      look.struck = v.value<QFont>().strikeOut();
    return look;
  }
  // Removed lines, and only they, wear the removed row's tint.
  bool LooksRemoved(int row) { return CellLook(row, 0).background == removedTint; }
  QColor removedTint;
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
  removedTint = CellLook(1, 0).background;
  EXPECT_NE(CellLook(0, 0).background, removedTint);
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
  EXPECT_TRUE(LooksRemoved(2));
  EXPECT_FALSE(LooksRemoved(0));

  // Unticking brings the line back.
  Click(window.checkBox(Form::kDoubleBox));
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2).isEmpty(); }));
  EXPECT_FALSE(LooksRemoved(1));
}

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& c) {
  auto linear = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(PreviewWindowTest, MainWindowKeysWorkFromThePreview) {
  PreviewWindow& p = Open();
  p.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  QTest::keyClick(p.table(), Qt::Key_C, Qt::AltModifier);  // "Cancel"
  EXPECT_TRUE(WaitFor([&] { return toolkit.questions.size() == 1; }));
  QTest::keyClick(p.table(), Qt::Key_D, Qt::AltModifier);  // "Do work"
  EXPECT_TRUE(WaitFor([&] { return window.label(Form::kOutputCountLabel)->text() == "4"; }));
  QTest::keyClick(p.table(), Qt::Key_F1);
  EXPECT_EQ(std::vector<std::string>{Form::ManualAddress()}, toolkit.opened);
}

TEST_F(PreviewWindowTest, RemovedLinesStayReadable) {
  Open();
  Click(window.checkBox(Form::kDoubleBox));  // "/D" takes the second "one "
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D"; }));
  // Its trailing space's mark is there to be seen: nothing runs through it.
  EXPECT_EQ("one·¶", Cell(1, 0));
  for (int column : {0, 2}) {
    SCOPED_TRACE(column);
    const Look removed = CellLook(1, column);
    EXPECT_FALSE(removed.struck);
    EXPECT_GE(Contrast(removed.text, removed.background), 4.5);
    // Marked apart from a kept line all the same.
    EXPECT_NE(CellLook(0, column).background, removed.background);
  }
}

// A tinted line keeps its text readable whatever the palette: on a dark
// one the palette's light text would vanish on a light tint.
TEST_F(PreviewWindowTest, TintedLinesStayReadableOnADarkPalette) {
  PreviewWindow& p = Open();
  QPalette dark = p.table()->palette();
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::Text, Qt::white);
  p.table()->setPalette(dark);
  auto readable = [&](int row, const char* what) {
    for (int column : {0, 1, 2}) {
      SCOPED_TRACE(std::string(what) + " column " + std::to_string(column));
      const Look look = CellLook(row, column);
      EXPECT_GE(Contrast(look.text, look.background), 4.5);
    }
  };
  Click(window.checkBox(6));  // "/A:c" changes the kept lines
  TypeOver(window.edit(1), ";");
  Click(window.checkBox(Form::kDoubleBox));  // "/D" takes the second "one "
  ASSERT_TRUE(WaitFor([&] { return Cell(1, 2) == "/D" && Cell(0, 1) == "one ;¶"; }));
  readable(0, "changed");
  readable(1, "removed");
  readable(2, "changed empty line");
  TypeOver(window.edit(4), "t");
  Click(window.checkBox(Form::kDivideBox));
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/DF:s → second output"; }));
  readable(3, "second output");
  Click(window.checkBox(11));  // "/T"
  ASSERT_TRUE(WaitFor([&] { return Cell(0, 2) == "/T"; }));
  readable(0, "table row");
}

TEST_F(PreviewWindowTest, ShowsALongLineWhole) {
  const std::string longLine = std::string(300, 'x') + "END";
  WriteFile(in, "short\n" + longLine + "\n");
  PreviewWindow& p = Open();
  ASSERT_TRUE(WaitFor([&] { return p.table()->model()->rowCount() == 2; }));
  QTableView* t = p.table();
  // At its opening size beside the main window, the lines share the width
  // and "Taken by" takes only what it needs.
  p.PlaceOnScreen(QRect(0, 0, 1920, 1080));
  ASSERT_TRUE(WaitFor([&] { return t->horizontalHeader()->length() == t->viewport()->width(); }));
  EXPECT_LT(t->columnWidth(2), t->columnWidth(0) / 2);
  EXPECT_NEAR(t->columnWidth(0), t->columnWidth(1), 1);
  // A cut cell's tip and the detail line hold it whole.
  const QString whole = QString::fromStdString(longLine) + "¶";
  EXPECT_EQ(whole, t->model()->index(1, 0).data(Qt::ToolTipRole).toString());
  t->setCurrentIndex(t->model()->index(1, 1));
  EXPECT_TRUE(p.detail()->toPlainText().contains("Input:  " + whole));
  EXPECT_TRUE(p.detail()->toPlainText().contains("Output: " + whole));
  // The detail follows the current line through an update.
  Click(window.checkBox(6));  // "/A:c"
  TypeOver(window.edit(1), "!");
  ASSERT_TRUE(WaitFor([&] { return p.detail()->toPlainText().contains("END!¶"); }));
}

// Where the preview opens on screens of many sizes (in the windows' scaled
// pixels: 1280 x 800 at scale 2 is 640 x 400): inside the free area, frame
// and title bar included; beside the main window where the screen has room
// for both, at its full width where it can, the main window moved aside no
// further than needed and never off the screen; otherwise over it.
TEST_F(PreviewWindowTest, OpensInsideTheScreen) {
  struct Case {
    QRect available;
    bool beside;
  };
  const Case cases[] = {
      {QRect(0, 0, 1920, 1080), true},     {QRect(0, 0, 1920, 1040), true},
      {QRect(0, 0, 1440, 900), true},      {QRect(0, 0, 1024, 768), false},
      {QRect(0, 0, 640, 400), false},      {QRect(0, 0, 960, 540), false},
      {QRect(1920, 30, 1280, 770), false}, {QRect(-1920, 0, 1920, 1200), true},
  };
  PreviewWindow& p = Open();
  for (const Case& c : cases) {
    for (bool atLeftEdge : {false, true}) {
      SCOPED_TRACE(std::to_string(c.available.width()) + "x" +
                   std::to_string(c.available.height()) + (atLeftEdge ? " left" : " centred"));
      window.FitToScreen(c.available);  // centred where it fits
      if (atLeftEdge) window.move(c.available.left(), window.y());
      const QPoint mainAt = window.pos();
      p.PlaceOnScreen(c.available);
      const QRect withFrame(p.pos(), p.size() + QSize(16, 32));
      EXPECT_TRUE(c.available.contains(withFrame))
          << withFrame.x() << "," << withFrame.y() << " " << withFrame.width() << "x"
          << withFrame.height();
      EXPECT_TRUE(c.available.contains(window.geometry()));
      EXPECT_EQ(c.beside, !p.geometry().intersects(window.geometry()));
      EXPECT_GE(p.width(), std::min(480, c.available.width() - 16));
      if (c.available.width() >= 1920) {
        EXPECT_EQ(720, p.width());
      }
      // Room on the right from the start: the main window stays.
      if (atLeftEdge && c.beside) {
        EXPECT_EQ(mainAt, window.pos());
      }
      if (!c.beside) {
        EXPECT_EQ(mainAt, window.pos());
      }
    }
  }
}

// Many inputs with long names: the heading and the stepping buttons fit
// the width the preview was given.
TEST_F(PreviewWindowTest, ManyLongNamesKeepItsWidth) {
  const std::string folder = dir.Path(std::string(150, 'f'));
  std::vector<std::string> files;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    files.push_back(folder + "/" + std::string(60, 'n') + name);
    WriteFile(files.back(), "one\r\n");
  }
  form.DropInputFiles(files);
  ASSERT_TRUE(form.batch.many());
  PreviewWindow& p = Open();
  ASSERT_TRUE(p.header()->text().contains(QString::fromStdString(files[0])));
  p.PlaceOnScreen(QRect(0, 0, 1920, 1080));
  EXPECT_EQ(720, p.width());
  EXPECT_LE(p.header()->minimumSizeHint().width(), 480);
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
  const std::string wordsText = s.lines.options.ParameterText(Param::kRemoveWords);
  PreviewWindow& p = Open();
  ASSERT_TRUE(WaitFor([&] { return Cell(3, 2) == "/RW:c"; }));
  for (int n = 1; n <= Form::kLabels; ++n)
    EXPECT_EQ(QString::fromStdString(form.label(n).text()), window.label(n)->text()) << n;
  EXPECT_EQ("0", window.label(Form::kInputCountLabel)->text());
  EXPECT_EQ(0, s.lines.counters.InputLineCount);
  EXPECT_EQ(0, s.lines.counters.RemoveDoubleCount);
  EXPECT_TRUE(s.lines.options.RemoveDouble);
  EXPECT_EQ(wordsText, s.lines.options.ParameterText(Param::kRemoveWords));
  EXPECT_EQ(outBefore, ReadFile(out));
  EXPECT_EQ(inputOpen, s.InputFile.IsOpen);
  EXPECT_EQ(0u, s.InputFile.file.position());
  p.close();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(s.lines.options.RemoveDouble);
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
