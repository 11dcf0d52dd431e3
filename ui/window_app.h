// The program with its Qt window.
#pragma once

#include <string>
#include <vector>

namespace quill {

struct ProgramSteps;

// Runs start-up in the window and then its event loop, unless start-up ended
// the program. `args` are the parameters with the program's full path first.
// Returns the exit status.
int RunWindowApp(int argc, char** argv, std::vector<std::string> args, const ProgramSteps& steps);

// Whether the X display named by DISPLAY can be reached; if not, `why` says
// so. Qt aborts the process when it cannot connect, so ask first.
bool DisplayAvailable(std::string* why);

}  // namespace quill
