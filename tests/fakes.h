// In-memory stand-ins for the window: a toolkit that records messages and
// answers questions and dialogs from preset answers (over the interface, or
// over the Qt toolkit for the window tests), and a display that records what
// the window would show.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "options/run_state.h"
#include "options/state_display.h"
#include "platform/toolkit.h"

namespace quill::testing {

// Answers what a toolkit asks its user from preset answers and records what
// it showed. `Base` is the toolkit stood in for: the interface itself, or the
// Qt toolkit, whose modal boxes would wait for ever in a test.
template <class Base>
class Answering : public Base {
 public:
  void ShowMessage(MessageKind kind, const std::string& text) override {
    this->NoteMessage(kind);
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
    dialogs.push_back(setup);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  // Several files: the next of `filesAnswers`, or else one of `fileAnswers`.
  std::vector<std::string> ChooseFiles(const FileDialogSetup& setup) override {
    if (filesAnswers.empty()) {
      std::optional<std::string> one = ChooseFile(setup);
      return one ? std::vector<std::string>{*one} : std::vector<std::string>{};
    }
    dialogs.push_back(setup);
    std::vector<std::string> answer = filesAnswers.front();
    filesAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseFolder(const std::string& title,
                                          const std::string& start) override {
    folderDialogs.push_back({title, start});
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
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
  std::vector<std::string> DialogTitles() const {
    std::vector<std::string> titles;
    for (const FileDialogSetup& d : dialogs) titles.push_back(d.title);
    return titles;
  }

  bool confirmAnswer = false;
  bool openAnswer = true;
  // A missing answer is a cancelled dialog, as is running out of answers.
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::vector<std::string>> filesAnswers;
  // Folder dialogs: their titles and where they opened; a missing answer
  // cancels.
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<std::pair<std::string, std::string>> folderDialogs;
  std::vector<std::pair<MessageKind, std::string>> messages;
  std::vector<std::string> questions;
  std::deque<bool> replaceAnswers;
  std::vector<std::string> replaceQuestions;
  std::vector<FileDialogSetup> dialogs;
  std::vector<std::string> opened;
};

// The toolkit of the tests without a window: events are counted, not
// handled.
class FakeToolkit : public Answering<Toolkit> {
 public:
  void HandlePendingEvents(bool) override {
    ++pumps;
    NoteEventsHandled();
    if (beforeEvents) beforeEvents();
    if (onPump) onPump();
  }

  // The user's settings' list of recent files, in memory.
  std::vector<std::string> LoadRecentFiles() override { return recentStored; }
  void StoreRecentFiles(const std::vector<std::string>& names) override {
    recentStored = names;
    ++recentStores;
  }

  int pumps = 0;
  std::function<void()> onPump;
  std::vector<std::string> recentStored;
  int recentStores = 0;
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
