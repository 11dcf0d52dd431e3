/*
 * Reduces the messages shown and a cancelled run to one exit code; failure outranks syntax.
 */
#include "app/exit_status.h"

namespace quill {

int ExitStatus(const Toolkit& toolkit, bool cancelled) {
  if (toolkit.errorShown() || cancelled) return kExitFailed;
  if (toolkit.syntaxShown()) return kExitSyntax;
  return kExitOk;
}

}  // namespace quill
