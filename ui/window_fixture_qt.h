// What the window tests share: the Qt toolkit with its modal parts answered
// by the test (a modal box would block for ever on the offscreen platform),
// and a main window over a fresh state with an input file in a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"
#include "ui/form.h"
#include "ui/main_window_qt.h"
#include "ui/toolkit_qt.h"

namespace quill::testing {

using AnsweringToolkit = Answering<ToolkitQt>;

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
