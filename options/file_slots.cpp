#include "options/file_slots.h"

#include "platform/toolkit.h"

namespace quill {

void CloseAllFiles(ProgramState& s) {
  if (CloseIfOpen(s.InputFile) != 0)
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close input file");
  if (CloseIfOpen(s.OutputFile) != 0)
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close output file");
  if (CloseIfOpen(s.SecondOutputFile) != 0)
    s.toolkit->ShowMessage(MessageKind::kError, "Cannot close output file 2");
}

}  // namespace quill
