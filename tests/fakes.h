// In-memory stand-ins for the window: a toolkit that records messages and
// answers questions and dialogs from preset answers, and a display that
// records what the window would show.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "options/run_state.h"
#include "options/state_display.h"
#include "platform/toolkit.h"

namespace quill::testing {

class FakeToolkit : public Toolkit {
 public:
  void HandlePendingEvents(bool) override {
    ++pumps;
    NoteEventsHandled();
    if (beforeEvents) beforeEvents();
    if (onPump) onPump();
  }
  void ShowMessage(MessageKind kind, const std::string& text) override {
    NoteMessage(kind);
    messages.emplace_back(kind, text);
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
    dialogs.push_back(setup.title);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  bool OpenAddress(const std::string& address) override {
    opened.push_back(address);
    return openAnswer;
  }

  std::vector<std::string> Texts(MessageKind kind) const {
    std::vector<std::string> out;
    for (const auto& [k, t] : messages)
      if (k == kind) out.push_back(t);
    return out;
  }

  int pumps = 0;
  std::function<void()> onPump;
  bool confirmAnswer = false;
  bool openAnswer = true;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<std::pair<MessageKind, std::string>> messages;
  std::vector<std::string> questions;
  std::deque<bool> replaceAnswers;
  std::vector<std::string> replaceQuestions;
  std::vector<std::string> dialogs;
  std::vector<std::string> opened;
};

class FakeDisplay : public StateDisplay {
 public:
  void ShowCounters() override { ++counterShows; }
  void ShowWindow(const std::string& t) override { title = t; }
  void ShowFileName(FileRole role, const std::string& name) override { fileNames[role] = name; }
  void ShowCommandLine(const std::string& text) override { commandLine = text; }
  void ShowMemo(const std::vector<std::string>& lines) override {
    memo = lines;
    memoVisible = true;
  }
  void HideMemo() override { memoVisible = false; }
  void ShowOptions() override { ++optionShows; }
  void ShowIniRead(bool read) override { iniRead = read; }
  void RunStateChanged(bool running) override { runStates.push_back(running); }

  int counterShows = 0;
  int optionShows = 0;
  std::string title;
  std::map<FileRole, std::string> fileNames;
  std::string commandLine;
  std::vector<std::string> memo;
  bool memoVisible = false;
  bool iniRead = false;
  std::vector<bool> runStates;
};

}  // namespace quill::testing
