// Closing the three file slots.
#pragma once

#include "options/run_state.h"

namespace quill {

// 0 when the slot was not open or closed cleanly, else the close's error
// code. The slot counts as closed either way.
template <class File>
int CloseIfOpen(FileSlot<File>& slot) {
  if (!slot.IsOpen) return 0;
  slot.IsOpen = false;
  return slot.file.Close();
}
// Closes input, output and second output, reporting each failure.
void CloseAllFiles(ProgramState& s);

}  // namespace quill
