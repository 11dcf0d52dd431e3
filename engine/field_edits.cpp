// TODO: not built yet (placeholder so the tree links).
#include "engine/field_edits.h"

namespace quill {

int32_t FindPartialAtFieldStart(const ProgramState& s) { (void)s; return -1; }
void ApplyRemovePartial(ProgramState& s) { (void)s; }
void ApplyTrimColumns(ProgramState& s) { (void)s; }
void ApplyRemoveQuotes(ProgramState& s) { (void)s; }

}  // namespace quill
