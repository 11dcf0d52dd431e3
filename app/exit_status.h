// What the process tells its caller.
#pragma once

#include "platform/toolkit.h"

namespace quill {

inline constexpr int kExitOk = 0;      // ran without an error or syntax message
inline constexpr int kExitFailed = 1;  // an error box was shown or the run was cancelled
inline constexpr int kExitSyntax = 2;  // only a command-line syntax message was shown

// From the messages `toolkit` showed and whether the run was cancelled.
int ExitStatus(const Toolkit& toolkit, bool cancelled);

}  // namespace quill
