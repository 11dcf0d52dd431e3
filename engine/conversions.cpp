// TODO: not built yet (placeholder so the tree links).
#include "engine/conversions.h"

namespace quill {

void BuildDosToAnsiTable(unsigned char table[256]) { (void)table; }
void ApplyDosToAnsi(ProgramState& s) { (void)s; }
void ApplyEqualsToTab(ProgramState& s) { (void)s; }
void ApplyInsertLastItem(ProgramState& s) { (void)s; }
void ApplyTermFirst(ProgramState& s) { (void)s; }
void ApplyConvertCode(ProgramState& s) { (void)s; }

}  // namespace quill
