#include "platform/toolkit_console.h"

#include "platform/console_signals.h"
#include "platform/program_args.h"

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
    if (beforeEvents) beforeEvents();
    if (onInterrupt) onInterrupt();
  }
}

void ConsoleToolkit::ShowMessage(MessageKind kind, const std::string& text) {
  // A window shows the help beside each syntax message; printed, once is enough.
  const bool helpPrinted = syntaxShown();
  NoteMessage(kind);
  switch (kind) {
    case MessageKind::kError:
    case MessageKind::kWarning:
      PrintText(err_, "quillsed: " + text + "\n");
      std::fflush(err_);
      break;
    case MessageKind::kInformation:
      PrintText(out_, text + "\n");
      FlushText(out_);
      break;
    case MessageKind::kSyntax:
      if (!helpPrinted)
        for (const std::string& line : helpLines) PrintText(err_, line + "\n");
      PrintText(err_, "quillsed: " + text + "\n");
      std::fflush(err_);
      break;
  }
}

bool ConsoleToolkit::Confirm(const std::string& text) {
  (void)text;
  return false;
}

std::optional<std::string> ConsoleToolkit::ChooseFile(const FileDialogSetup& setup) {
  // A batch job that lacks a file name must not end as a success. After a
  // name that failed, its error has said what happened: the chooser asks
  // again only because a window could.
  if (!errorShown())
    ShowMessage(MessageKind::kError, setup.title + ": no file name, and no window to ask for one");
  return std::nullopt;
}

bool ConsoleToolkit::OpenAddress(const std::string& address) {
  (void)address;
  return false;
}

}  // namespace quill
