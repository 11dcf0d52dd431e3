// Closing the three file slots.
#pragma once

#include "options/run_state.h"

namespace quill {

// The close's error; none when the slot was not open or closed cleanly. The
// slot counts as closed either way.
template <class File>
Error CloseIfOpen(FileSlot<File>& slot) {
  if (!slot.IsOpen) return {};
  slot.IsOpen = false;
  return slot.file.Close();
}
// Closes input, output and second output, reporting each failure.
void CloseAllFiles(ProgramState& s);

}  // namespace quill
