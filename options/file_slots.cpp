/*
 * Closes the input, output and second output slots in turn; a failed close shows its own error
 * message and does not keep the later slots from closing.
 */
#include "options/file_slots.h"

#include "platform/toolkit.h"

namespace quill {

void CloseAllFiles(ProgramState& s) {
  if (!CloseIfOpen(s.InputFile).ok())
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close input file");
  if (!CloseIfOpen(s.OutputFile).ok())
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close output file");
  if (!CloseIfOpen(s.SecondOutputFile).ok())
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close output file 2");
}

}  // namespace quill
