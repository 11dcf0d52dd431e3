#include "platform/toolkit_console.h"

#include <csignal>

namespace quill {

namespace {
volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }
}  // namespace

ConsoleToolkit::ConsoleToolkit(std::FILE* out, std::FILE* err) : out_(out), err_(err) {
  wakeFlag_ = &interrupted;
}

void ConsoleToolkit::CatchInterrupt() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void ConsoleToolkit::HandlePendingEvents(bool force) {
  (void)force;
  if (interrupted != 0) {
    interrupted = 0;
    NoteEventsHandled();
    if (onInterrupt) onInterrupt();
  }
}

void ConsoleToolkit::ShowMessage(MessageKind kind, const std::string& text) {
  NoteMessage(kind);
  switch (kind) {
    case MessageKind::kError:
      std::fprintf(err_, "quillsed: %s\n", text.c_str());
      std::fflush(err_);
      break;
    case MessageKind::kInformation:
      std::fprintf(out_, "%s\n", text.c_str());
      std::fflush(out_);
      break;
    case MessageKind::kSyntax:
      for (const std::string& line : helpLines) std::fprintf(err_, "%s\n", line.c_str());
      std::fprintf(err_, "quillsed: %s\n", text.c_str());
      std::fflush(err_);
      break;
  }
}

bool ConsoleToolkit::Confirm(const std::string& text) {
  (void)text;
  return false;
}

std::optional<std::string> ConsoleToolkit::ChooseFile(const FileDialogSetup& setup) {
  // A batch job that lacks a file name must not end as a success.
  ShowMessage(MessageKind::kError, setup.title + ": no file name, and no window to ask for one");
  return std::nullopt;
}

void ConsoleToolkit::OpenAddress(const std::string& address) { (void)address; }

}  // namespace quill
