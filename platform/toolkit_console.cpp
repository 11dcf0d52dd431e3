#include "platform/toolkit_console.h"

#include "platform/console_signals.h"

namespace quill {

ConsoleToolkit::ConsoleToolkit(std::FILE* out, std::FILE* err) : out_(out), err_(err) {
  wakeFlag_ = PendingStopFlag();
}

void ConsoleToolkit::CatchInterrupt() { CatchStopSignals(); }

void ConsoleToolkit::HandlePendingEvents(bool force) {
  (void)force;
  if (*PendingStopFlag() != 0) {
    ClearPendingStop();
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
