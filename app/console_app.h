// The program without a window.
#pragma once

#include <string>
#include <vector>

#include "options/run_state.h"

namespace quill {

// Runs start-up with the console toolkit; a batch run ends the program. The
// exit status. With the output "-" the report and every message go to
// standard error; `quiet` leaves the report out. A stop signal (Ctrl-C,
// SIGTERM, SIGHUP) ends the run as Cancel does and then the process by it.
// `namesAfterDashes`: the names came after "--" (ProgramState).
int RunConsoleApp(const std::vector<std::string>& args, bool quiet = false,
                  bool namesAfterDashes = false);

}  // namespace quill
