// Edits that rewrite the current line in place: add or remove text at its
// end, separate a leading number by a tab, letter mode, insert a tab after
// leading numbers, split a field at its first space. Plus the line scanners.
#pragma once

#include <cstdint>

#include "options/line_state.h"

namespace quill {

// Scanners: each advances `p` over its run in `line` (never past the
// terminator) and answers whether it moved.
bool SkipSpaces(const LineBuffer& line, int32_t& p);
bool SkipDigits(const LineBuffer& line, int32_t& p);
bool AcceptTab(const LineBuffer& line, int32_t& p);

// Each rewrites s.line in place and adds one to its counter when it changed
// the line. A result longer than kMaxLine keeps what fits and sets s.line.cut.
void ApplyAddChars(LineState& s);
void ApplyRemoveChars(LineState& s);
void ApplyNumbersTab(LineState& s);
void ApplyLetterMode(LineState& s);
void ApplyInsertTab(LineState& s);
void ApplyFirstSpaceToTab(LineState& s);

}  // namespace quill
