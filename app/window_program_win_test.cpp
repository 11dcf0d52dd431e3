// The window program started from a console with nothing to show in a window
// (--version, --help, a refusal): its text goes to that console, which has
// no standard handles to give a window program (cmd's "start /wait").
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/unicode_win.h"

namespace {

// What the console's first rows show.
std::wstring ConsoleText() {
  const HANDLE out =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (out == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out, &info)) return L"";
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * 40;
  std::wstring text(cells, L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(out, text.data(), cells, COORD{0, 0}, &read);
  CloseHandle(out);
  text.resize(read);
  return text;
}

// Runs the window program with `arguments` in a console of its own making,
// with no standard handles; its exit status.
DWORD RunInANewConsole(const std::wstring& arguments, std::wstring* shown) {
  const char* program = std::getenv("QUILL_WINDOW_PROGRAM");
  if (program == nullptr) return 255;
  FreeConsole();
  if (!AllocConsole()) return 254;
  std::wstring line = L"quillsed.exe " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // No standard handles, as Explorer and cmd's "start" give a window program.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(quill::WideFromUtf8(program).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process))
    return 253;
  // A program that waits shows its text in a message box.
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 251);
    *shown = L"(still running after 20 s)";
  }
  DWORD status = 252;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  *shown = ConsoleText();
  FreeConsole();
  return status;
}

TEST(WindowProgramTest, PrintsToTheConsoleItWasStartedFrom) {
  if (std::getenv("QUILL_WINDOW_PROGRAM") == nullptr) GTEST_SKIP() << "QUILL_WINDOW_PROGRAM unset";
  struct Case {
    std::wstring arguments;
    DWORD status;
    std::wstring shown;
  };
  for (const Case& c : {Case{L"--version", 0, L"quillsed "}, Case{L"--help", 0, L"--in-place"},
                        Case{L"--no-such-option", 2, L"unknown option --no-such-option"}}) {
    std::wstring shown;
    EXPECT_EQ(c.status, RunInANewConsole(c.arguments, &shown)) << quill::Utf8FromWide(c.arguments);
    shown.erase(shown.find_last_not_of(L' ') + 1);
    EXPECT_NE(std::wstring::npos, shown.find(c.shown))
        << quill::Utf8FromWide(c.arguments) << " showed: " << quill::Utf8FromWide(shown);
  }
}

}  // namespace
