// Edits on the tab-separated fields of the current line: remove a text at
// field starts ("/RP:c"), trim spaces at field ends ("/RC"), remove quotes
// around whole fields ("/RA").
#pragma once

#include <cstdint>

#include "options/line_state.h"

namespace quill {

void ApplyRemovePartial(LineState& s);
void ApplyTrimColumns(LineState& s);
// The same with the AVX2 step (option_table.h: Avx2Twin).
void ApplyTrimColumnsAvx2(LineState& s);
void ApplyRemoveQuotes(LineState& s);

}  // namespace quill
