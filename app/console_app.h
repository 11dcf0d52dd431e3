// The program without a window.
#pragma once

#include <string>
#include <vector>

#include "options/run_state.h"

namespace quill {

// Runs start-up with the console toolkit; a batch run ends the program. The
// exit status. With the output "-" the report and every message go to
// standard error.
int RunConsoleApp(const std::vector<std::string>& args);

}  // namespace quill
