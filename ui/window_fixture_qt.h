// What the window tests share: the Qt toolkit with its modal parts answered
// by the test (a modal box would block for ever on the offscreen platform),
// and a main window over a fresh state with an input file in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "tests/temp_dir.h"
#include "ui/form.h"
#include "ui/main_window_qt.h"
#include "ui/toolkit_qt.h"

namespace quill::testing {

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
  bool OpenAddress(const std::string& address) override {
    opened.push_back(address);
    return openAnswer;
  }

  bool confirmAnswer = false;
  bool openAnswer = true;
  std::deque<std::string> fileAnswers;
  std::deque<bool> replaceAnswers;
  std::vector<FileDialogSetup> dialogs;
  std::vector<std::string> messages, questions, replaceQuestions, opened;
};

class WindowFixture : public ::testing::Test {
 protected:
  // IN.TXT holds `input`; OUT.TXT is named but not made.
  explicit WindowFixture(const std::string& input)
      : state_(std::make_unique<ProgramState>()),
        s(*state_),
        form(s, StartupSteps()),
        window(form, s) {
    s.toolkit = &toolkit;
    toolkit.SetParent(&window);
    toolkit.beforeEvents = [this] { form.ShowCounters(); };
    in = dir.Path("IN.TXT");
    out = dir.Path("OUT.TXT");
    WriteFile(in, input);
  }

  // Start-up with these parameters; without any, the dialogs get IN and OUT.
  void Start(std::vector<std::string> params = {}) {
    if (params.empty()) toolkit.fileAnswers = {in, out};
    s.args = {"quillsed"};
    s.args.insert(s.args.end(), params.begin(), params.end());
    FormCreate(s);
  }

  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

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

}  // namespace quill::testing
