// The Qt toolkit for window tests, with its modal parts answered by the test:
// a modal box would block for ever on the offscreen platform.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit_qt.h"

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
  void OpenAddress(const std::string& address) override { opened.push_back(address); }

  bool confirmAnswer = false;
  std::deque<std::string> fileAnswers;
  std::deque<bool> replaceAnswers;
  std::vector<FileDialogSetup> dialogs;
  std::vector<std::string> messages, questions, replaceQuestions, opened;
};

}  // namespace quill::testing
