// Closing the three file slots and ending the program.
#pragma once

#include "options/option_set.h"

namespace quill {

// 0 when the slot was not open or closed cleanly, else the close's error
// code. The slot counts as closed either way.
int CloseIfOpen(FileSlot& slot);
// Closes input, output and second output, reporting each failure.
void CloseAllFiles(ProgramState& s);
// CloseAllFiles, then tells the application to end. Returns to its caller.
void QuitProgram(ProgramState& s);

}  // namespace quill
