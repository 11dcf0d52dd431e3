// The toolkit without a window: messages go to the standard streams, file
// dialogs count as cancelled, there is no question to answer, and Ctrl-C,
// SIGTERM and SIGHUP stand for a confirmed "Cancel".
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/toolkit.h"

namespace quill {

class ConsoleToolkit : public Toolkit {
 public:
  ConsoleToolkit(std::FILE* out, std::FILE* err);

  // Routes SIGINT, SIGTERM and SIGHUP to onInterrupt, which runs at the next
  // HandlePendingEvents.
  static void CatchInterrupt();

  void HandlePendingEvents(bool force) override;
  void ShowMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogSetup& setup) override;
  bool OpenAddress(const std::string& address) override;

  // Printed before the syntax message.
  std::vector<std::string> helpLines;
  std::function<void()> onInterrupt;

 private:
  std::FILE* out_;
  std::FILE* err_;
};

}  // namespace quill
