// The real window on the offscreen platform: clicks and typing go through
// the Qt widgets; message boxes and dialogs are answered by the test.
#include "ui/main_window_qt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "options/command_line.h"
#include "tests/temp_dir.h"
#include "ui/toolkit_qt.h"
#include "ui/window_app.h"
#include "ui/window_fixture_qt.h"

namespace quill {
namespace {

using quill::testing::AnsweringToolkit;
using quill::testing::ReadFile;
using quill::testing::TempDir;
using quill::testing::WriteFile;

using Messages = std::vector<std::pair<MessageKind, std::string>>;

class WindowTest : public quill::testing::WindowFixture {
 protected:
  WindowTest() : WindowFixture("one\r\n\r\ntwo\r\ntwo\r\n") {}

  // Types over what the box shows.
  void TypeOver(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // keyClicks knows only ASCII keys; a key gives a whole character,
      // both halves of a surrogate pair.
      if (c.unicode() < 128) {
        QTest::keyClick(e, c.toLatin1());
      } else {
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
      }
    }
  }
};

TEST_F(WindowTest, StartStateWithoutParameters) {
  Start();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ("QUILLSED   2.4  12-VI-2008", window.windowTitle());
  EXPECT_EQ(QSize(863, 585), window.size());
  for (int n = 1; n <= Form::kCheckBoxes; ++n)
    EXPECT_FALSE(window.checkBox(n)->isChecked()) << "CheckBox" << n;
  EXPECT_EQ("0", window.edit(9)->text());
  EXPECT_EQ("0", window.edit(10)->text());
  EXPECT_EQ("1", window.edit(3)->text());
  EXPECT_EQ("2", window.edit(6)->text());
  for (int n : {1, 2, 4, 5, 7, 8}) EXPECT_EQ("", window.edit(n)->text()) << "Edit" << n;
  std::vector<int> counts = {Form::kOutputCountLabel, Form::kInputCountLabel};
  for (const OptionRow& row : kOptionRows)
    if (const int n = RowControlsOf(row).counterLabel; n != 0) counts.push_back(n);
  for (int n : counts) EXPECT_EQ("0", window.label(n)->text()) << "Label" << n;
  EXPECT_EQ(QString::fromStdString(in), window.label(1)->text());
  EXPECT_FALSE(window.memo()->isVisible());
  EXPECT_FALSE(window.button(6)->isVisible());
  EXPECT_TRUE(window.image()->isVisible());
  EXPECT_FALSE(window.image()->pixmap().isNull());
  EXPECT_EQ(QSize(79, 21), window.image()->pixmap().size());
  // Widgets stand where their models were designed.
  const Rect r = form.button(2).rect;
  EXPECT_EQ(QRect(r.left, r.top, r.width, r.height), window.button(2)->geometry());
  EXPECT_EQ(QRect(528, 304, form.checkBox(26).rect.width, 17), window.checkBox(26)->geometry());
}

TEST_F(WindowTest, NoCaptionIsCut) {
  Start({in, out});
  EXPECT_EQ("Liberation Sans Narrow", QFontInfo(window.font()).family());
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    QCheckBox* box = window.checkBox(n);
    EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
    // The hint's height adds a focus margin; the tick and the text must fit.
    EXPECT_LE(box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box), box->height());
    EXPECT_LE(box->fontMetrics().height(), box->height());
  }
  for (int n = 1; n <= 5; ++n) {
    QPushButton* button = window.button(n);
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 4, button->width())
        << button->text().toStdString();
  }
  for (int n = 1; n <= Form::kLabels; ++n) {
    QLabel* label = window.label(n);
    EXPECT_LE(label->sizeHint().width(), label->width()) << "Label" << n;
  }
  for (int n = 1; n <= Form::kEdits; ++n)
    EXPECT_LE(window.edit(n)->fontMetrics().height() + 4, window.edit(n)->height()) << "Edit" << n;
}

TEST_F(WindowTest, CommandLineSwitchesShowTicked) {
  Start({in, out, "/L", "/I", "/DI"});
  for (int n : {2, 3, 9, 10}) EXPECT_TRUE(window.checkBox(n)->isChecked()) << "CheckBox" << n;
  EXPECT_FALSE(window.checkBox(1)->isChecked());
  EXPECT_FALSE(window.label(4)->text().isEmpty());
}

TEST_F(WindowTest, ClicksReachTheOptions) {
  Start();
  Click(window.checkBox(10));
  EXPECT_TRUE(window.checkBox(9)->isChecked());
  EXPECT_TRUE(s.lines.options.RemoveDouble);
  EXPECT_TRUE(s.lines.options.IgnoreSpaces);
  Click(window.checkBox(9));
  EXPECT_FALSE(window.checkBox(10)->isChecked());
  EXPECT_FALSE(s.lines.options.IgnoreSpaces);
  EXPECT_FALSE(s.lines.options.RemoveDouble);

  Click(window.checkBox(17));
  EXPECT_TRUE(s.lines.options.RemoveShortFirst);
  // The settings-file box has no handler: the click changes nothing else.
  Click(window.checkBox(Form::kIniReadBox));
  EXPECT_TRUE(form.checkBox(Form::kIniReadBox).checked());
}

TEST_F(WindowTest, TypingRunsTheParameterRules) {
  Start();
  struct Case {
    int edit;
    QString typed;
    QString shown;
    int32_t value;
  };
  const Case cases[] = {
      {3, "0", "1", 1},
      {6, "12", "12", 12},
      {9, "300", "206", 206},
      {9, "A", "A", 65},
      {9, "$41", "$41", 65},
      {10, "1234", "123", 123},
      {10, "00", "206", 206},  // a zero byte is refused
      {10, QString(QChar(0xE9)), QString(QChar(0xE9)), 0xE9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TypeOver(window.edit(c.edit), c.typed);
    EXPECT_EQ(c.shown, window.edit(c.edit)->text());
    EXPECT_EQ(c.value, s.lines.options.params[int(ParamOfEdit(c.edit))].number);
  }
  TypeOver(window.edit(9), "6");
  EXPECT_EQ(54, s.lines.options.Code1());
  QTest::keyClicks(window.edit(9), "5");
  EXPECT_EQ(65, s.lines.options.Code1());

  // Text boxes hold typed text as UTF-8.
  TypeOver(window.edit(1), QString::fromUtf8("x\xC3\xA9"));
  EXPECT_EQ("x\xC3\xA9", s.lines.options.AddText());
}

// Any character goes into a text box, held as UTF-8 and marked as typed
// text; a text given as 8-bit bytes shows as Windows-1252 text.
TEST_F(WindowTest, TextBoxesTakeUnicodeText) {
  Start({in, out, "/A:'caf\xE9'", "/R:'caf\xC3\xA9'"});
  EXPECT_EQ(QString::fromUtf8("caf\xC3\xA9"), window.edit(1)->text());
  EXPECT_EQ(QString::fromUtf8("caf\xC3\xA9"), window.edit(2)->text());
  EXPECT_EQ("caf\xE9", s.lines.options.AddText());
  EXPECT_FALSE(s.lines.options.paramsAreUnicode);
  const struct {
    int edit;
    const char* typed;  // UTF-8
  } cases[] = {
      {7, "\xC3\xA9"},                  // é
      {8, "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
      {5, "\xCE\xA9 \xC3\x9F"},         // Ω ß
      {4, "\xF0\x9F\x98\x80"},          // outside the BMP
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeOver(window.edit(c.edit), QString::fromUtf8(c.typed));
    EXPECT_EQ(QString::fromUtf8(c.typed), window.edit(c.edit)->text());
    EXPECT_EQ(c.typed, s.lines.options.params[int(ParamOfEdit(c.edit))].text);
    EXPECT_TRUE(s.lines.options.paramsAreUnicode);
  }
  EXPECT_EQ("caf\xE9", s.lines.options.AddText());
}

// The encoding choice stands beside the input's name and sets how the run
// reads it; the label beside it says what the start of the input is.
TEST_F(WindowTest, EncodingChoiceSetsTheRequest) {
  Start();
  QComboBox* choice = window.encodingChoice();
  ASSERT_NE(nullptr, choice);
  EXPECT_EQ(5, choice->count());
  EXPECT_EQ("UTF-16 LE", choice->itemText(3));
  EXPECT_EQ(0, choice->currentIndex());
  EXPECT_EQ("8-bit, Windows line ends", window.encodingLabel()->text());
  EXPECT_TRUE(window.encodingLabel()->isVisibleTo(&window));
  choice->setCurrentIndex(2);
  EXPECT_EQ(EncodingRequest::kUtf8, s.encodingRequest);
  choice->setFocus();
  QTest::keyClick(choice, Qt::Key_Down);
  EXPECT_EQ(3, choice->currentIndex());
  EXPECT_EQ(EncodingRequest::kUtf16Le, s.encodingRequest);
  s.encodingRequest = EncodingRequest::kAnsi;
  s.display->ShowOptions();
  EXPECT_EQ(1, choice->currentIndex());
  const Rect& r = form.EncodingChoice.rect;
  EXPECT_EQ(QRect(r.left, r.top, r.width, r.height), choice->geometry());
}

TEST_F(WindowTest, HelpTextShowsAndHides) {
  Start();
  Click(window.checkBox(Form::kHelpBox));
  EXPECT_TRUE(window.memo()->isVisible());
  const QStringList lines = window.memo()->toPlainText().split('\n');
  EXPECT_EQ(static_cast<qsizetype>(HelpLines(OptionSwitches()).size()), lines.size());
  Click(window.checkBox(Form::kHelpBox));
  EXPECT_FALSE(window.memo()->isVisible());
  Click(window.checkBox(Form::kHelpBox));
  EXPECT_EQ(lines, window.memo()->toPlainText().split('\n'));
}

TEST_F(WindowTest, CancelQuestion) {
  Start();
  toolkit.confirmAnswer = false;
  Click(window.button(1));
  EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_EQ("0", window.label(5)->text());
  // Yes during a run: the notice shows until the run ends the program, here
  // before it created the output.
  toolkit.confirmAnswer = true;
  QString shown;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    if (!s.Running || !shown.isEmpty()) return;
    Click(window.button(1));
    shown = window.label(5)->text();
  };
  Click(window.button(2));
  EXPECT_TRUE(s.CancelRequested);
  EXPECT_EQ("Cancel has been registered. Please wait to terminate some processes.", shown);
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(std::filesystem::exists(out));
}

// "Cancel" with no run going on: No changes nothing, so "Do work" then
// writes the whole output; Yes ends the program at once, the output as it
// was, and a "Do work" that still reaches the window starts nothing.
TEST_F(WindowTest, CancelWithNoRunThenDoWork) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    AnsweringToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    MainWindow w(f, *state);
    state->toolkit = &t;
    WriteFile(out, "finished\r\n");
    t.fileAnswers = {in, out};
    t.replaceAnswers = {true};
    state->args = {"quillsed"};
    FormCreate(*state);
    t.confirmAnswer = yes;
    QTest::mouseClick(w.button(Form::kCancelButton), Qt::LeftButton);
    EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, t.questions);
    EXPECT_EQ("0", w.label(5)->text());
    f.button(Form::kDoWorkButton).Click();
    EXPECT_EQ(yes, t.terminated());
    EXPECT_EQ(yes ? "finished\r\n" : "one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
    EXPECT_FALSE(t.errorShown());
    EXPECT_FALSE(state->CancelRequested);
  }
}

TEST_F(WindowTest, DoWorkTwice) {
  Start();
  Click(window.checkBox(8));
  Click(window.checkBox(9));
  TypeOver(window.edit(1), ";");
  Click(window.checkBox(6));
  Click(window.button(2));
  EXPECT_EQ("one;\r\ntwo;\r\n", ReadFile(out));
  EXPECT_EQ("4", window.label(5)->text());
  EXPECT_EQ("2", window.label(3)->text());
  EXPECT_EQ("1", window.label(OptionControls(&OptionSet::RemoveEmpty).counterLabel)->text());
  EXPECT_EQ("1", window.label(OptionControls(&OptionSet::RemoveDouble).counterLabel)->text());
  EXPECT_EQ("2", window.label(OptionControls(&OptionSet::AddChars).counterLabel)->text());
  EXPECT_EQ(1000, window.progress()->value());

  Click(window.checkBox(6));
  WriteFile(in, "three\r\n");
  Click(window.button(2));
  EXPECT_EQ("three\r\n", ReadFile(out));
  EXPECT_EQ("1", window.label(5)->text());
  EXPECT_EQ("1", window.label(3)->text());
  EXPECT_EQ("0", window.label(OptionControls(&OptionSet::RemoveEmpty).counterLabel)->text());
  EXPECT_EQ("0", window.label(OptionControls(&OptionSet::AddChars).counterLabel)->text());
  EXPECT_TRUE(toolkit.messages.empty());
  EXPECT_FALSE(toolkit.terminated());
}

TEST_F(WindowTest, ButtonsThatMustNotNestAreDisabledDuringARun) {
  Start();
  bool checked = false;
  QTimer::singleShot(0, &window, [&] {
    checked = true;
    EXPECT_TRUE(s.Running);
    for (int n : {2, 4, 5}) EXPECT_FALSE(window.button(n)->isEnabled()) << "Button" << n;
    EXPECT_FALSE(window.recentButton()->isEnabled());
    EXPECT_TRUE(window.button(1)->isEnabled());
    EXPECT_TRUE(window.button(3)->isEnabled());
  });
  Click(window.button(2));
  EXPECT_TRUE(checked);
  for (int n : {2, 4, 5}) EXPECT_TRUE(window.button(n)->isEnabled()) << "Button" << n;
  EXPECT_TRUE(window.recentButton()->isEnabled());
}

TEST_F(WindowTest, QuitOrClosingDuringARunEndsIt) {
  for (bool viaClose : {false, true}) {
    SCOPED_TRACE(viaClose ? "close" : "Quit");
    AnsweringToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    MainWindow w(f, *state);
    state->toolkit = &t;
    t.fileAnswers = {in, out};
    state->args = {"quillsed"};
    FormCreate(*state);
    WriteFile(out, "old\r\n");
    // Arrives with the run's first event round, before it creates the
    // output: the program ends with the output as it was.
    QTimer::singleShot(0, &w, [&] {
      if (viaClose)
        w.close();
      else
        QTest::mouseClick(w.button(3), Qt::LeftButton);
    });
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    EXPECT_TRUE(t.terminated());
    EXPECT_EQ(0, state->lines.counters.InputLineCount);
    EXPECT_FALSE(state->InputFile.IsOpen);
    EXPECT_FALSE(state->OutputFile.IsOpen);
    EXPECT_EQ("old\r\n", ReadFile(out));
  }
}

TEST_F(WindowTest, ClosingWhenIdleQuits) {
  Start();
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(s.OutputFile.IsOpen);
}

TEST_F(WindowTest, TheManualOpensByMouseAndKeyboard) {
  Start();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"logo clicked", [&] { Click(window.image()); }},
      {"F1 in a parameter box", [&] { QTest::keyClick(window.edit(1), Qt::Key_F1); }},
      {"Space on the logo",
       [&] {
         window.image()->setFocus(Qt::TabFocusReason);
         QTest::keyClick(window.image(), Qt::Key_Space);
       }},
  };
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    toolkit.opened.clear();
    open();
    EXPECT_EQ(std::vector<std::string>{Form::ManualAddress()}, toolkit.opened);
  }
  EXPECT_TRUE(toolkit.messages.empty());
  // When the desktop cannot open it, the user learns where it is; the run's
  // outcome is no worse for it.
  toolkit.openAnswer = false;
  Click(window.image());
  EXPECT_EQ((Messages{{MessageKind::kWarning, "Cannot open the manual " + Form::ManualAddress()}}),
            toolkit.messages);
  EXPECT_FALSE(toolkit.errorShown());
}

// Shift+F1 shows the About box the form words, and opens no manual.
TEST_F(WindowTest, ShiftF1ShowsTheAboutBox) {
  Start();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(window.edit(1), Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ((Messages{{MessageKind::kInformation, form.AboutText()}}), toolkit.messages);
  EXPECT_TRUE(toolkit.opened.empty());
}

TEST_F(WindowTest, OptionBoxesExplainThemselves) {
  Start();
  // Each option's check box and parameter boxes show its own help line: the
  // line names the switch that starts the box's caption.
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    if (n == Form::kIniReadBox || n == Form::kHelpBox) continue;
    const QString caption = window.checkBox(n)->text();
    QString switchText = caption.left(caption.indexOf(' '));
    if (switchText.endsWith('.')) switchText.chop(1);  // "/DF:s. Divide..."
    EXPECT_TRUE(window.checkBox(n)->toolTip().contains(switchText + " "))
        << n << ": " << window.checkBox(n)->toolTip().toStdString();
  }
  const std::pair<int, const char*> edits[] = {
      {1, "/A:c"}, {2, "/R:c"}, {5, "/RW:c"}, {4, "/DF:s"}, {9, "/CCc1:c2"}, {10, "/CCc1:c2"},
  };
  for (const auto& [n, switchText] : edits)
    EXPECT_TRUE(window.edit(n)->toolTip().contains(QString(switchText) + " "))
        << n << ": " << window.edit(n)->toolTip().toStdString();
}

// After start-up a cancelled input dialog keeps the input and every tick.
TEST_F(WindowTest, CancellingTheInputDialogKeepsTheInputAndTheTicks) {
  Start();
  Click(window.checkBox(8));  // /E
  toolkit.dialogs.clear();
  Click(window.button(Form::kInputButton));  // no answer: the dialog is cancelled
  ASSERT_EQ(1u, toolkit.dialogs.size());
  EXPECT_FALSE(toolkit.terminated());
  EXPECT_TRUE(window.checkBox(8)->isChecked());
  EXPECT_EQ(QString::fromStdString(in), window.label(Form::kInputNameLabel)->text());
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("one\r\ntwo\r\ntwo\r\n", ReadFile(out));
}

// The recent files' menu as the user sees it when it opens: each item's
// text and whether it can be chosen (separators left out).
std::vector<std::pair<QString, bool>> OpenedRecentMenu(QMenu* menu) {
  emit menu->aboutToShow();
  std::vector<std::pair<QString, bool>> items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items.emplace_back(a->text(), a->isEnabled());
  return items;
}

QAction* RecentMenuAction(QMenu* menu, const QString& text) {
  emit menu->aboutToShow();
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

TEST_F(WindowTest, RecentFilesAreKeptInTheUserSettingsNewestFirst) {
  toolkit.StoreRecentFiles({});
  const std::string other = dir.Path("OTHER & CO.TXT");
  const std::string gone = dir.Path("GONE.TXT");
  WriteFile(other, "x\r\n");
  WriteFile(gone, "y\r\n");
  Start();
  toolkit.fileAnswers = {other};
  Click(window.button(Form::kInputButton));
  toolkit.fileAnswers = {gone};
  Click(window.button(Form::kInputButton));
  std::filesystem::remove(gone);

  const QString qin = QString::fromStdString(in), qother = QString::fromStdString(other),
                qgone = QString::fromStdString(gone);
  QSettings settings("quillsed", "quillsed");
  EXPECT_EQ((QStringList{qgone, qother, qin}), settings.value("recentFiles").toStringList());
  EXPECT_TRUE(settings.fileName().startsWith(qgetenv("QUILL_TEST_SETTINGS")));
  using Items = std::vector<std::pair<QString, bool>>;
  QString otherItem = qother;
  otherItem.replace("&", "&&");
  EXPECT_EQ((Items{{"&1 " + qgone, true},
                   {"&2 " + otherItem, true},
                   {"&3 " + qin, true},
                   {"&Clear recent files", true}}),
            OpenedRecentMenu(window.recentMenu()));
  EXPECT_EQ(window.recentMenu(), window.recentButton()->menu());

  // Chosen from the menu: opened as from the dialog, and first again.
  QAction* first = RecentMenuAction(window.recentMenu(), "&3 " + qin);
  ASSERT_NE(nullptr, first);
  first->trigger();
  EXPECT_EQ(in, s.InputFile.Name);
  EXPECT_TRUE(s.InputFile.IsOpen);
  settings.sync();
  EXPECT_EQ((QStringList{qin, qgone, qother}), settings.value("recentFiles").toStringList());

  // A file gone since: said, then the dialog, whose Cancel keeps the input.
  toolkit.dialogs.clear();
  RecentMenuAction(window.recentMenu(), "&2 " + qgone)->trigger();
  EXPECT_EQ(1u, toolkit.Texts(MessageKind::kError).size());
  EXPECT_EQ(1u, toolkit.dialogs.size());
  EXPECT_EQ(in, s.InputFile.Name);
  EXPECT_TRUE(s.InputFile.IsOpen);

  RecentMenuAction(window.recentMenu(), "&Clear recent files")->trigger();
  settings.sync();
  EXPECT_TRUE(settings.value("recentFiles").toStringList().isEmpty());
  EXPECT_EQ((Items{{"(no recent files)", false}, {"&Clear recent files", false}}),
            OpenedRecentMenu(window.recentMenu()));
  // The input chosen from the list is the one the run reads.
  Click(window.button(Form::kDoWorkButton));
  EXPECT_EQ("one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
}

TEST_F(WindowTest, FileNamesAreShownAsPlainText) {
  const std::string odd = dir.Path("<b>in.txt");
  WriteFile(odd, "x\r\n");
  toolkit.fileAnswers = {odd};
  Start({in, out});
  Click(window.button(4));
  EXPECT_EQ(QString::fromStdString(odd), window.label(1)->text());
  EXPECT_EQ(Qt::PlainText, window.label(1)->textFormat());
}

TEST_F(WindowTest, OutputChosenInTheDialogIsReplacedOnlyAfterYes) {
  Start();
  ASSERT_EQ(2u, toolkit.dialogs.size());
  EXPECT_FALSE(toolkit.dialogs[0].save);
  EXPECT_TRUE(toolkit.dialogs[1].save);
  // OUT.TXT did not exist when start-up created it.
  EXPECT_TRUE(toolkit.replaceQuestions.empty());

  const std::string report = dir.Path("report.txt");
  const std::string fresh = dir.Path("fresh.txt");
  struct Case {
    const char* what;
    std::deque<std::optional<std::string>> picks;
    std::deque<bool> replies;
    size_t questions;
    bool reportKept;
    std::string chosen;
  };
  // Choosing names the output and touches no file: a run replaces it.
  const Case cases[] = {
      {"No goes back to the dialog", {report, fresh}, {false}, 1, true, fresh},
      {"Yes names it", {report}, {true}, 1, true, report},
      {"a new name needs no question", {fresh}, {}, 0, true, fresh},
      {"the input is refused before any question", {in, fresh}, {}, 0, true, fresh},
      // After start-up a cancelled chooser keeps the name chosen before.
      {"No, then cancel", {report}, {false}, 1, true, fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(report, "precious\r\n");
    std::remove(fresh.c_str());
    toolkit.fileAnswers = c.picks;
    toolkit.replaceAnswers = c.replies;
    toolkit.replaceQuestions.clear();
    toolkit.dialogs.clear();
    Click(window.button(5));
    ASSERT_EQ(c.questions, toolkit.replaceQuestions.size());
    for (const std::string& q : toolkit.replaceQuestions)
      EXPECT_EQ("report.txt already exists. Replace it?", q);
    EXPECT_EQ(c.reportKept ? "precious\r\n" : "", ReadFile(report));
    EXPECT_FALSE(std::filesystem::exists(fresh));
    for (const FileDialogSetup& d : toolkit.dialogs) EXPECT_TRUE(d.save) << d.title;
    EXPECT_FALSE(toolkit.terminated());
    EXPECT_EQ(QString::fromStdString(c.chosen), window.label(2)->text());
    EXPECT_EQ(c.chosen, s.OutputFile.Name);
  }
}

// An existing file chosen as the output, Yes to replacing it: it keeps its
// text until a run writes the new one, whatever ends the program first.
TEST_F(WindowTest, ChosenOutputIsReplacedOnlyByARun) {
  struct Case {
    const char* what;
    std::function<void(MainWindow&, Form&)> then;
    std::string after;
  };
  const Case cases[] = {
      {"Quit", [](MainWindow& w, Form&) { QTest::mouseClick(w.button(3), Qt::LeftButton); },
       "precious\r\n"},
      {"the close box", [](MainWindow& w, Form&) { w.close(); }, "precious\r\n"},
      {"Do work", [](MainWindow& w, Form&) { QTest::mouseClick(w.button(2), Qt::LeftButton); },
       "one\r\n\r\ntwo\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string report = dir.Path("report.txt");
    WriteFile(report, "precious\r\n");
    AnsweringToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    MainWindow w(f, *state);
    state->toolkit = &t;
    t.fileAnswers = {in, report};
    t.replaceAnswers = {true};
    state->args = {"quillsed"};
    FormCreate(*state);
    ASSERT_EQ(1u, t.replaceQuestions.size());
    EXPECT_EQ(report, state->OutputFile.Name);
    EXPECT_EQ("precious\r\n", ReadFile(report));
    c.then(w, f);
    EXPECT_EQ(c.after, ReadFile(report));
  }
}

// A refused output says why, as the console does; the dialog comes back.
TEST_F(WindowTest, RefusedOutputsSayWhy) {
  Start();
  const std::string nowhere = dir.Path("no such folder/out.txt");
  toolkit.messages.clear();
  toolkit.fileAnswers = {in, nowhere, out};
  Click(window.button(Form::kOutputButton));
  EXPECT_EQ(
      (Messages{{MessageKind::kError, "Cannot create " + in + ": it is the input file"},
                {MessageKind::kError, "Cannot create " + nowhere + ": No such file or directory"}}),
      toolkit.messages);
  EXPECT_EQ(out, s.OutputFile.Name);
  EXPECT_TRUE(toolkit.errorShown());
}

TEST_F(WindowTest, OutputNamedOnTheCommandLineIsReplacedWithoutAQuestion) {
  WriteFile(out, "old\r\n");
  Start({in, out});
  EXPECT_TRUE(toolkit.replaceQuestions.empty());
  EXPECT_TRUE(toolkit.dialogs.empty());
  EXPECT_EQ("one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
}

TEST(ToolkitQtTest, DialogAndQuestionSetUp) {
  struct Case {
    bool save;
    QFileDialog::AcceptMode mode;
  };
  for (const Case& c :
       {Case{false, QFileDialog::AcceptOpen}, Case{true, QFileDialog::AcceptSave}}) {
    QFileDialog dialog;
    ToolkitQt::SetUpFileDialog(dialog, {"Output filename (.TXT)", ".TXT", "*.TXT", c.save});
    EXPECT_EQ(c.mode, dialog.acceptMode());
    EXPECT_EQ("Output filename (.TXT)", dialog.windowTitle());
    EXPECT_EQ("TXT", dialog.defaultSuffix());
    // Qt's own overwrite question would come before ours, and tests could
    // not answer it.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ((QStringList{"*.TXT", "All files (*)"}), dialog.nameFilters());
    EXPECT_EQ("*.TXT", dialog.selectedNameFilter());
  }
  // After "No" to replacing a file the dialog comes back with its name, and
  // on a small screen (1280 x 800 at scale 2) it fits with its title bar.
  TempDir dir;
  const QString refused = QString::fromStdString(dir.Path("refused.csv"));
  const QRect small(0, 0, 640, 400);
  QFileDialog dialog;
  ToolkitQt::SetUpFileDialog(dialog, {"Output filename (.TXT)", ".TXT", "*.TXT", true}, refused,
                             small);
  EXPECT_EQ(QStringList{refused}, dialog.selectedFiles());
  EXPECT_LE(dialog.height() + 48, small.height());
  EXPECT_LE(dialog.width() + 16, small.width());
  for (bool defaultYes : {false, true}) {
    QMessageBox box;
    ToolkitQt::SetUpQuestion(box, defaultYes);
    EXPECT_EQ(box.button(QMessageBox::No), box.escapeButton());
    if (!defaultYes) {
      EXPECT_EQ(box.button(QMessageBox::No), box.defaultButton());
    }
  }
}

TEST_F(WindowTest, FocusAfterARunGoesBackAndNeverToQuit) {
  Start();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QWidget* doWork = window.button(2);
  struct Case {
    const char* what;
    std::function<void()> start;
    QWidget* after;
  };
  const Case cases[] = {
      {"mouse click on Do work", [&] { Click(doWork); }, doWork},
      {"Enter on a check box",
       [&] {
         window.checkBox(8)->setFocus(Qt::TabFocusReason);
         QTest::keyClick(window.checkBox(8), Qt::Key_Return);
       },
       window.checkBox(8)},
      {"Space on Do work",
       [&] {
         doWork->setFocus(Qt::TabFocusReason);
         QTest::keyClick(doWork, Qt::Key_Space);
       },
       doWork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* during = nullptr;
    bool ran = false;
    QTimer::singleShot(0, &window, [&] {
      ran = s.Running;
      during = window.focusWidget();
    });
    c.start();
    EXPECT_TRUE(ran);
    EXPECT_NE(window.button(3), during);
    EXPECT_EQ(c.after, window.focusWidget());
    EXPECT_EQ(c.after, QApplication::focusWidget());
    // The ring shows after a mouse click too.
    QStyleOptionButton option;
    option.initFrom(c.after);
    EXPECT_TRUE(option.state & QStyle::State_HasFocus);
    EXPECT_TRUE(option.state & QStyle::State_KeyboardFocusChange);
  }
}

TEST_F(WindowTest, FocusAfterARunStartedWithoutFocusIsOnDoWork) {
  // A run started with the program: under a window manager the window is
  // activated only during the run, and Qt then gives the focus to the first
  // control enabled at that time. That is not where the user put it.
  Start();
  if (QWidget* focus = window.focusWidget()) focus->clearFocus();
  ASSERT_EQ(nullptr, window.focusWidget());
  bool activated = false;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    if (!s.Running || activated) return;
    activated = true;
    window.checkBox(1)->setFocus(Qt::ActiveWindowFocusReason);
  };
  form.button(2).Click();
  EXPECT_TRUE(activated);
  EXPECT_EQ("one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
  EXPECT_EQ(window.button(2), window.focusWidget());
}

// A run started with parameters shows the window, which the desktop may
// activate only during the run, while the buttons above the options are
// disabled: the focus it gets is "Cancel", so keys typed meanwhile change no
// option.
TEST_F(WindowTest, KeysDuringARunStartedWithParametersChangeNoOption) {
  OptionSet before;
  QWidget* focus = nullptr;
  bool pressed = false;
  QWidget elsewhere;
  toolkit.beforeEvents = [&] {
    form.ShowCounters();
    if (!s.Running && !elsewhere.isVisible()) {
      // Start-up's own round: another window is active, ours has no focus.
      elsewhere.show();
      elsewhere.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
      if (QWidget* w = window.focusWidget()) w->clearFocus();
      ASSERT_EQ(nullptr, window.focusWidget());
      return;
    }
    if (!s.Running || pressed) return;
    pressed = true;
    before = s.lines.options;
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return;
    focus = QApplication::focusWidget();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_X, Qt::Key_Enter})
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
  };
  Start({in, out});
  ASSERT_TRUE(pressed);
  EXPECT_EQ(window.button(Form::kCancelButton), focus);
  for (const OptionRow& row : kOptionRows)
    EXPECT_EQ(before.*row.flag, s.lines.options.*row.flag) << row.switchText;
  for (int n = 1; n <= Form::kEdits; ++n)
    EXPECT_EQ(before.ParameterText(ParamOfEdit(n)), s.lines.options.ParameterText(ParamOfEdit(n)));
  EXPECT_EQ("one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
  EXPECT_EQ("Done: 4 lines in, 4 out, written to OUT.TXT",
            window.label(Form::kRunStatusLabel)->text());
  EXPECT_FALSE(toolkit.terminated());
}

// A box ticked during a run on purpose applies from the next line, and the
// window says so once the run has ended.
TEST_F(WindowTest, OptionTickedDuringARunIsShownAtItsEnd) {
  Start();
  // Every line has its event round.
  struct EveryLine : AnsweringToolkit {
    EveryLine() { wakeFlag_ = nullptr; }
    void HandlePendingEvents(bool) override { AnsweringToolkit::HandlePendingEvents(true); }
  } everyLine;
  everyLine.SetParent(&window);
  s.toolkit = &everyLine;
  everyLine.beforeEvents = [&] {
    form.ShowCounters();
    if (s.Running && s.lines.counters.InputLineCount == 1 && !window.checkBox(8)->isChecked())
      Click(window.checkBox(8));
  };
  Click(window.button(2));
  s.toolkit = &toolkit;
  EXPECT_EQ("one\r\ntwo\r\ntwo\r\n", ReadFile(out));
  EXPECT_EQ(
      "Done: 4 lines in, 3 out, written to OUT.TXT. Options changed during the run, from line 2 "
      "on",
      window.label(Form::kRunStatusLabel)->text());
}

// Tab goes round the window's widgets in the form's order (TabOrder),
// passing over the help while it is hidden.
TEST_F(WindowTest, TabFollowsTheLayout) {
  Start();
  struct Stop {
    QWidget* widget;
    std::string name;
  };
  std::vector<Stop> stops;
  for (const Form::TabStop& stop : form.TabOrder())
    if (stop.kind != Form::StopKind::kHelpMemo)
      stops.push_back(
          {window.ControlOf(stop), std::to_string(int(stop.kind)) + " " + std::to_string(stop.n)});
  for (const Stop& stop : stops) ASSERT_NE(nullptr, stop.widget) << stop.name;

  // Round the whole window, back to where Tab started.
  stops.front().widget->setFocus(Qt::TabFocusReason);
  for (size_t i = 1; i <= stops.size(); ++i) {
    QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    const Stop& want = stops[i % stops.size()];
    EXPECT_EQ(want.widget, window.focusWidget())
        << "after " << stops[i - 1].name << ": expected " << want.name;
  }
  QTest::keyClick(window.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(stops.back().widget, window.focusWidget());

  // The help, once shown, follows its box.
  Click(window.checkBox(Form::kHelpBox));
  window.checkBox(Form::kHelpBox)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window.checkBox(Form::kHelpBox), Qt::Key_Tab);
  EXPECT_EQ(window.memo(), window.focusWidget());

  // The settings-file box shows what start-up found: no key reaches it.
  EXPECT_EQ(Qt::NoFocus, window.checkBox(Form::kIniReadBox)->focusPolicy());
}

TEST_F(WindowTest, Keyboard) {
  Start();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_TRUE(window.button(2)->isDefault());
  // The model's captions stay as designed; only the view marks the keys.
  EXPECT_EQ("Do work", form.button(2).caption);

  // Enter: "Do work", except in a parameter box.
  TypeOver(window.edit(1), ";");
  QTest::keyClick(window.edit(1), Qt::Key_Return);
  EXPECT_EQ("0", window.label(5)->text());
  EXPECT_EQ("", ReadFile(out));
  window.checkBox(6)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window.checkBox(6), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ("4", window.label(5)->text());

  // Escape outside a run does nothing, during a run it asks to cancel.
  QTest::keyClick(window.checkBox(6), Qt::Key_Escape);
  EXPECT_TRUE(toolkit.questions.empty());
  EXPECT_FALSE(toolkit.terminated());
  QTimer::singleShot(0, &window, [&] {
    EXPECT_TRUE(s.Running);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  Click(window.button(2));
  EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_EQ("4", window.label(5)->text());  // answered No: the run went on
  toolkit.questions.clear();

  // Alt and the first letter of a button's caption.
  WriteFile(out, "");
  struct Case {
    Qt::Key key;
    std::function<bool()> happened;
  };
  const std::string other = dir.Path("OTHER.TXT");
  const std::string otherOut = dir.Path("OTHER-OUT.TXT");
  WriteFile(other, "x\r\n");
  const Case cases[] = {
      {Qt::Key_D, [&] { return ReadFile(out) == "one\r\n\r\ntwo\r\ntwo\r\n"; }},
      {Qt::Key_C,
       [&] { return toolkit.questions == std::vector<std::string>{"Cancel program ?"}; }},
      {Qt::Key_I, [&] { return s.InputFile.Name == other; }},
      {Qt::Key_O, [&] { return s.OutputFile.Name == otherOut; }},
      {Qt::Key_Q, [&] { return toolkit.terminated(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    toolkit.fileAnswers = {c.key == Qt::Key_I ? other : otherOut};
    EXPECT_FALSE(c.happened());
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::AltModifier);
    // A mnemonic shows the button pressed for a moment before it clicks.
    for (int i = 0; i < 100 && !c.happened(); ++i) QTest::qWait(10);
    EXPECT_TRUE(c.happened());
  }
}

TEST_F(WindowTest, FitsAScreenTooSmallForItsDesign) {
  const QSize design(kFormWidth, kFormHeight);
  // Screens in the window's own pixels: 1280 x 800 at scale 1, 1.5 and 2.
  struct Case {
    QRect available;
    bool fits;
  };
  const Case cases[] = {
      {QRect(0, 0, 1920, 1080), true}, {QRect(0, 0, 1280, 800), true},
      {QRect(0, 0, 1024, 768), true},  {QRect(0, 0, 853, 533), false},
      {QRect(0, 0, 640, 400), false},  {QRect(100, 50, 640, 400), false},
  };
  Start();
  QScrollArea* area = window.scrollArea();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.available.width());
    window.FitToScreen(c.available);
    QApplication::processEvents();
    if (c.fits) {
      EXPECT_EQ(design, window.size());
      EXPECT_EQ(design, window.minimumSize());
      EXPECT_EQ(design, window.maximumSize());
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
      EXPECT_FALSE(area->verticalScrollBar()->isVisible());
      // Controls stand where they were designed, in the window itself.
      EXPECT_EQ(QPoint(184, 496), window.button(2)->mapTo(&window, QPoint(0, 0)));
      // Centred in what the screen has free.
      EXPECT_EQ(QPoint(c.available.left() + (c.available.width() - kFormWidth) / 2,
                       c.available.top() + (c.available.height() - kFormHeight) / 2),
                window.frameGeometry().topLeft());
      continue;
    }
    EXPECT_LE(window.width() + MainWindow::kFrameAllowanceX, c.available.width());
    EXPECT_LE(window.height() + MainWindow::kFrameAllowanceY, c.available.height());
    EXPECT_EQ(c.available.topLeft(), window.frameGeometry().topLeft());
    EXPECT_EQ(design, window.maximumSize());
    // The page keeps the design and scrolls to its every corner.
    const QWidget* page = area->widget();
    EXPECT_EQ(design, page->size());
    EXPECT_EQ(design.width() - area->viewport()->width(), area->horizontalScrollBar()->maximum());
    EXPECT_EQ(design.height() - area->viewport()->height(), area->verticalScrollBar()->maximum());
    // Tab brings the control it reaches into view.
    area->horizontalScrollBar()->setValue(0);
    area->verticalScrollBar()->setValue(0);
    window.button(2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.button(2), Qt::Key_Tab);
    ASSERT_EQ(window.button(3), window.focusWidget());
    const QRect quit(window.button(3)->mapTo(area->viewport(), QPoint(0, 0)),
                     window.button(3)->size());
    EXPECT_TRUE(area->viewport()->rect().contains(quit)) << quit.x() << "," << quit.y();
  }
}

TEST_F(WindowTest, LongFileNamesAreElidedInTheMiddle) {
  const std::string longIn = dir.Path(std::string(200, 'i') + ".txt");
  const std::string longOut = dir.Path(std::string(200, 'o') + ".txt");
  WriteFile(longIn, "x\r\n");
  struct Case {
    int button, label;
    std::string name;
  };
  const Case cases[] = {
      {4, 1, in},
      {4, 1, longIn},
      {5, 2, out},
      {5, 2, longOut},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toolkit.fileAnswers = {c.name};
    Click(window.button(c.button));
    QLabel* label = window.label(c.label);
    const QString name = QString::fromStdString(c.name);
    EXPECT_EQ(name, label->toolTip());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    if (label->fontMetrics().horizontalAdvance(name) <= label->width()) {
      EXPECT_EQ(name, label->text());
      continue;
    }
    const QString shown = label->text();
    EXPECT_NE(name, shown);
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // Both ends stay: where the file is and what it is called.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(dir.path().string())));
    EXPECT_TRUE(shown.endsWith(QString(20, name.at(name.size() - 5)) + ".txt"));
  }
}

TEST_F(WindowTest, HelpUsesTheFixedPitchFont) {
  Start();
  Click(window.checkBox(Form::kHelpBox));
  // The help lines are laid out in columns: every character as wide as the
  // next, whatever the font database calls the font.
  const QFontMetrics memo(window.memo()->font());
  const int width = memo.horizontalAdvance(QLatin1Char('W'));
  for (const char c : std::string(" .i|W_-m1"))
    EXPECT_EQ(width, memo.horizontalAdvance(QLatin1Char(c))) << "'" << c << "'";
  EXPECT_TRUE(quill::EvenAdvances(window.memo()->font()));
  // The rest of the window keeps its narrow font.
  const QFontMetrics box(window.checkBox(1)->font());
  EXPECT_LT(box.horizontalAdvance(QLatin1Char('i')), box.horizontalAdvance(QLatin1Char('W')));
  EXPECT_FALSE(quill::EvenAdvances(window.checkBox(1)->font()));
}

TEST_F(WindowTest, ProgressShowsWhereAWriteErrorStoppedTheRun) {
  const std::string full = dir.Path("full.txt");
  ASSERT_EQ(0, symlink("/dev/full", full.c_str()));
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "line " + std::to_string(100000 + i) + "\r\n";
  struct Case {
    std::string input;
    int lineLength;  // with its line end
  };
  const Case cases[] = {
      // Everything was read; writing failed at the end.
      {"0123456789\r\n", 12},
      // The first full block could not be written.
      {big, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    AnsweringToolkit t;
    auto state = std::make_unique<ProgramState>();
    Form f(*state, StartupSteps());
    MainWindow w(f, *state);
    state->toolkit = &t;
    t.beforeEvents = [&] { f.ShowCounters(); };
    WriteFile(in, c.input);
    state->args = {"quillsed", in, full};
    FormCreate(*state);
    ASSERT_EQ(1u, t.messages.size());
    EXPECT_EQ(MessageKind::kError, t.messages[0].first);
    EXPECT_EQ(0u, t.messages[0].second.find("Cannot write " + full)) << t.messages[0].second;
    const int64_t lines = state->lines.counters.InputLineCount;
    ASSERT_GT(lines, 0);
    EXPECT_EQ(QString::number(lines), w.label(5)->text());
    const double read = double(lines * c.lineLength) / double(c.input.size());
    EXPECT_EQ(std::lround(read * 1000), w.progress()->value());
    EXPECT_GT(w.progress()->value(), 0);
  }
}

TEST_F(WindowTest, DroppedFileIsChosenAsInput) {
  const std::string other = dir.Path("OTHER.TXT");
  WriteFile(other, "x\r\n");
  Start();
  // Drags the URLs over the window and drops them; whether it was taken.
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return dropped.isAccepted();
  };
  const QUrl otherUrl = QUrl::fromLocalFile(QString::fromStdString(other));
  EXPECT_FALSE(drop({QUrl("https://example.org/a.txt")}));
  EXPECT_FALSE(drop({otherUrl, QUrl("https://example.org/a.txt")}));
  EXPECT_EQ(in, s.InputFile.Name);

  EXPECT_TRUE(drop({otherUrl}));
  EXPECT_EQ(other, s.InputFile.Name);
  EXPECT_TRUE(s.InputFile.IsOpen);
  EXPECT_EQ(QString::fromStdString(other), window.label(1)->text());

  // The same checks as the button: a file that cannot be opened is
  // reported and the dialog asks again.
  const std::string missing = dir.Path("missing.txt");
  toolkit.fileAnswers = {in};
  EXPECT_TRUE(drop({QUrl::fromLocalFile(QString::fromStdString(missing))}));
  EXPECT_EQ(
      (Messages{{MessageKind::kError, "Cannot open " + missing + ": No such file or directory"}}),
      toolkit.messages);
  EXPECT_EQ(in, s.InputFile.Name);

  // Refused during a run.
  bool refused = false;
  QTimer::singleShot(0, &window, [&] { refused = s.Running && !drop({otherUrl}); });
  Click(window.button(2));
  EXPECT_TRUE(refused);
  EXPECT_EQ(in, s.InputFile.Name);
  EXPECT_EQ("one\r\n\r\ntwo\r\ntwo\r\n", ReadFile(out));
}

TEST(ToolkitQtTest, PumpIsThrottledUnlessForced) {
  AnsweringToolkit t;
  int rounds = 0;
  t.beforeEvents = [&] { ++rounds; };
  t.HandlePendingEvents(true);
  EXPECT_EQ(1, rounds);
  t.HandlePendingEvents(true);
  EXPECT_EQ(2, rounds);
  for (int i = 0; i < 10000; ++i) t.HandlePendingEvents();
  // Ten thousand calls take far less than the pump interval a hundred times.
  EXPECT_LT(rounds, 100);
}

TEST(DisplayTest, OffscreenNeedsNoDisplayAndAMissingDisplayIsReported) {
  std::string why;
  EXPECT_TRUE(DisplayAvailable(&why));
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray display = qgetenv("DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  qputenv("DISPLAY", ":4711");
  EXPECT_FALSE(DisplayAvailable(&why));
  EXPECT_NE(std::string::npos, why.find(":4711"));
  qputenv("QT_QPA_PLATFORM", platform);
  if (display.isNull())
    qunsetenv("DISPLAY");
  else
    qputenv("DISPLAY", display);
}

}  // namespace
}  // namespace quill

int main(int argc, char** argv) {
  // Window tests never need a display. The offscreen screen is 800 x 800
  // unless told otherwise, too small for the window's design size: give it
  // a common desktop's, so that the window keeps that size as it would
  // there. Small screens are tested through MainWindow::FitToScreen.
  quill::testing::TempDir screenDir;
  const std::string screenConfig = screenDir.Path("screen.json");
  quill::testing::WriteFile(
      screenConfig, R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,)"
                    R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenConfig.c_str());
  // The user's settings (recent files) in a scratch folder, never the real ones.
  quill::testing::TempDir settingsDir;
  qputenv("QUILL_TEST_SETTINGS", settingsDir.Path("").c_str());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(settingsDir.Path("")));
  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setFont(quill::WindowFont());
  return RUN_ALL_TESTS();
}
