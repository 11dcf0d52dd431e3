// TODO: not built yet (placeholder so the tree links).
#include "engine/line_edits.h"

namespace quill {

bool SkipSpaces(const LineBuffer& line, int32_t& p) { (void)line; (void)p; return false; }
bool SkipDigits(const LineBuffer& line, int32_t& p) { (void)line; (void)p; return false; }
bool AcceptTab(const LineBuffer& line, int32_t& p) { (void)line; (void)p; return false; }
void ApplyAddChars(ProgramState& s) { (void)s; }
void ApplyRemoveChars(ProgramState& s) { (void)s; }
void ApplyNumbersTab(ProgramState& s) { (void)s; }
void ApplyLetterMode(ProgramState& s) { (void)s; }
void ApplyInsertTab(ProgramState& s) { (void)s; }
void ApplyFirstSpaceToTab(ProgramState& s) { (void)s; }

}  // namespace quill
