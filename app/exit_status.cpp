#include "app/exit_status.h"

namespace quill {

int ExitStatus(const ProgramState& s, const Toolkit& toolkit) {
  if (toolkit.errorShown() || s.CancelRequested) return kExitFailed;
  if (toolkit.syntaxShown()) return kExitSyntax;
  return kExitOk;
}

}  // namespace quill
