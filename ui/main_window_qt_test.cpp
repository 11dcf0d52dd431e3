// The real window on the offscreen platform: clicks and typing go through
// the Qt widgets; message boxes and dialogs are answered by the test.
#include "ui/main_window_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <memory>

#include "app/startup.h"
#include "options/command_line.h"
#include "platform/toolkit_qt.h"
#include "tests/temp_dir.h"
#include "ui/window_app.h"

namespace quill {
namespace {

using quill::testing::ReadFile;
using quill::testing::TempDir;
using quill::testing::WriteFile;

// The Qt toolkit with its modal parts answered by the test: a modal box
// would block for ever offscreen.
class AnsweringToolkit : public ToolkitQt {
 public:
  void ShowMessage(MessageKind kind, const std::string& text) override {
    NoteMessage(kind);
    messages.push_back(text);
  }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return confirmAnswer;
  }
  // Replacing a file: the user who picked it means it, unless the test says
  // otherwise answer by answer.
  bool ConfirmDefaultNo(const std::string& text) override {
    replaceQuestions.push_back(text);
    if (replaceAnswers.empty()) return true;
    const bool answer = replaceAnswers.front();
    replaceAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override {
    dialogs.push_back(setup);
    if (fileAnswers.empty()) return std::nullopt;
    std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  bool confirmAnswer = false;
  std::deque<std::string> fileAnswers;
  std::deque<bool> replaceAnswers;
  std::vector<FileDialogSetup> dialogs;
  std::vector<std::string> messages, questions, replaceQuestions, opened;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : state_(std::make_unique<ProgramState>()), s(*state_), form(s, StartupSteps()), window(form, s) {
    s.toolkit = &toolkit;
    toolkit.SetParent(&window);
    toolkit.beforeEvents = [this] { form.ShowCounters(); };
    in = dir.Path("IN.TXT");
    out = dir.Path("OUT.TXT");
    WriteFile(in, "one\r\n\r\ntwo\r\ntwo\r\n");
  }

  // Start-up with these parameters; without any, the dialogs get IN and OUT.
  void Start(std::vector<std::string> params = {}) {
    if (params.empty()) toolkit.fileAnswers = {in, out};
    s.args = {"quillsed"};
    s.args.insert(s.args.end(), params.begin(), params.end());
    FormCreate(s);
  }

  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  // Types over what the box shows.
  void TypeOver(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    for (QChar c : text) {
      // keyClicks knows only ASCII keys.
      if (c.unicode() < 128)
        QTest::keyClick(e, c.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  TempDir dir;
  std::string in, out;
  AnsweringToolkit toolkit;

 private:
  std::unique_ptr<ProgramState> state_;

 protected:
  ProgramState& s;
  Form form;
  MainWindow window;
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
  for (int n : {3, 5, 6, 10, 16, 23, 32}) EXPECT_EQ("0", window.label(n)->text()) << "Label" << n;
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
  EXPECT_TRUE(s.options.RemoveDouble);
  EXPECT_TRUE(s.options.IgnoreSpaces);
  Click(window.checkBox(9));
  EXPECT_FALSE(window.checkBox(10)->isChecked());
  EXPECT_FALSE(s.options.IgnoreSpaces);
  EXPECT_FALSE(s.options.RemoveDouble);

  Click(window.checkBox(17));
  EXPECT_TRUE(s.options.RemoveShortFirst);
  // The settings-file box has no handler: the click changes nothing else.
  Click(window.checkBox(4));
  EXPECT_TRUE(form.checkBox(4).checked());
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
      {10, QString(QChar(0xE9)), QString(QChar(0xE9)), 0xE9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    TypeOver(window.edit(c.edit), c.typed);
    EXPECT_EQ(c.shown, window.edit(c.edit)->text());
    EXPECT_EQ(c.value, s.options.params[int(ParamOfEdit(c.edit))].number);
  }
  TypeOver(window.edit(9), "6");
  EXPECT_EQ(54, s.options.Code1());
  QTest::keyClicks(window.edit(9), "5");
  EXPECT_EQ(65, s.options.Code1());

  // Text boxes pass the locale's bytes through.
  TypeOver(window.edit(1), QString::fromUtf8("x\xC3\xA9"));
  EXPECT_EQ("x\xC3\xA9", s.options.AddText());
}

TEST_F(WindowTest, HelpTextShowsAndHides) {
  Start();
  Click(window.checkBox(27));
  EXPECT_TRUE(window.memo()->isVisible());
  const QStringList lines = window.memo()->toPlainText().split('\n');
  EXPECT_EQ(static_cast<qsizetype>(HelpLines().size()), lines.size());
  Click(window.checkBox(27));
  EXPECT_FALSE(window.memo()->isVisible());
  Click(window.checkBox(27));
  EXPECT_EQ(lines, window.memo()->toPlainText().split('\n'));
}

TEST_F(WindowTest, CancelQuestion) {
  Start();
  toolkit.confirmAnswer = false;
  Click(window.button(1));
  EXPECT_EQ(std::vector<std::string>{"Cancel program ?"}, toolkit.questions);
  EXPECT_EQ("0", window.label(5)->text());
  toolkit.confirmAnswer = true;
  Click(window.button(1));
  EXPECT_TRUE(s.CancelRequested);
  EXPECT_EQ("Cancel has been registered. Please wait to terminate some processes.",
            window.label(5)->text());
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
  EXPECT_EQ("1", window.label(15)->text());
  EXPECT_EQ("1", window.label(16)->text());
  EXPECT_EQ("2", window.label(12)->text());
  EXPECT_EQ(1000, window.progress()->value());

  Click(window.checkBox(6));
  WriteFile(in, "three\r\n");
  Click(window.button(2));
  EXPECT_EQ("three\r\n", ReadFile(out));
  EXPECT_EQ("1", window.label(5)->text());
  EXPECT_EQ("1", window.label(3)->text());
  EXPECT_EQ("0", window.label(15)->text());
  EXPECT_EQ("0", window.label(12)->text());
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
    EXPECT_TRUE(window.button(1)->isEnabled());
    EXPECT_TRUE(window.button(3)->isEnabled());
  });
  Click(window.button(2));
  EXPECT_TRUE(checked);
  for (int n : {2, 4, 5}) EXPECT_TRUE(window.button(n)->isEnabled()) << "Button" << n;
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
    // Arrives with the run's first event round, before its first line.
    QTimer::singleShot(0, &w, [&] {
      if (viaClose)
        w.close();
      else
        QTest::mouseClick(w.button(3), Qt::LeftButton);
    });
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    EXPECT_TRUE(t.terminated());
    EXPECT_EQ(0, state->counters.InputLineCount);
    EXPECT_FALSE(state->InputFile.IsOpen);
    EXPECT_FALSE(state->OutputFile.IsOpen);
    EXPECT_EQ("", ReadFile(out));
  }
}

TEST_F(WindowTest, ClosingWhenIdleQuits) {
  Start();
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(toolkit.terminated());
  EXPECT_FALSE(s.OutputFile.IsOpen);
}

TEST_F(WindowTest, LogoClickOpensTheManual) {
  Start();
  Click(window.image());
  ASSERT_EQ(1u, toolkit.opened.size());
  EXPECT_EQ(Form::ManualAddress(), toolkit.opened[0]);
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
  // Window tests never need a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setFont(quill::WindowFont());
  return RUN_ALL_TESTS();
}
