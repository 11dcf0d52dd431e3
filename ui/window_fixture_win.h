// What the Windows window tests share: the toolkit with its modal parts
// answered by the test, and a main window over a fresh state with an input
// file in a scratch folder, driven through the controls' own messages and
// the program's own message pump.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"
#include "ui/form.h"
#include "ui/main_window_win.h"
#include "ui/text_win.h"
#include "ui/toolkit_win.h"

namespace quill::testing {

class WindowWinFixture : public ::testing::Test {
 protected:
  // IN.TXT holds `input`; OUT.TXT is named but not made.
  explicit WindowWinFixture(const std::string& input)
      : state_(std::make_unique<ProgramState>()),
        s(*state_),
        form(s, StartupSteps()),
        window(form, s, toolkit) {
    s.toolkit = &toolkit;
    toolkit.beforeEvents = [this] { form.ShowCounters(); };
    // The user's settings (recent files) in the scratch folder.
    toolkit.SetSettingsFolder(WideFromUtf8(dir.Path("settings")));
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
    Pump();
  }

  // Every message that is waiting, through the program's own pump.
  void Pump() { toolkit.HandlePendingEvents(true); }

  // Pumps until `done`, for at most two seconds.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

  void Click(HWND w) {
    SendMessageW(w, BM_CLICK, 0, 0);
    Pump();
  }

  // Types `text` into the box, replacing what it shows, one character at a
  // time as a user would.
  void Type(HWND edit, const std::wstring& text) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
    Pump();
  }

  // A key pressed where the focus is (else in the window), as the system
  // would post it.
  void Key(UINT key, bool alt = false) {
    HWND focus = GetFocus();
    if (focus == nullptr) focus = window.hwnd();
    if (alt) {
      PostMessageW(focus, WM_SYSKEYDOWN, key, 1 | (1 << 29));
      PostMessageW(focus, WM_SYSCHAR, towlower(key), 1 | (1 << 29));
      PostMessageW(focus, WM_SYSKEYUP, key, 1 | (1 << 29) | (3u << 30));
    } else {
      PostMessageW(focus, WM_KEYDOWN, key, 1);
      if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB)
        PostMessageW(focus, WM_CHAR, key == VK_RETURN ? L'\r' : key == VK_ESCAPE ? 27 : L'\t', 1);
      PostMessageW(focus, WM_KEYUP, key, 1 | (3u << 30));
    }
    Pump();
  }

  TempDir dir;
  std::string in, out;
  Answering<ToolkitWin> toolkit;

 private:
  std::unique_ptr<ProgramState> state_;

 protected:
  ProgramState& s;
  Form form;
  MainWindowWin window;
};

}  // namespace quill::testing
