// Edits on the tab-separated fields of the current line: remove a text at
// field starts ("/RP:c"), trim spaces at field ends ("/RC"), remove quotes
// around whole fields ("/RA").
#pragma once

#include <cstdint>

#include "options/run_state.h"

namespace quill {

// Position of the first occurrence of PartialText at a field start, or -1.
// PartialText must not be empty.
int32_t FindPartialAtFieldStart(const LineState& s);

void ApplyRemovePartial(LineState& s);
void ApplyTrimColumns(LineState& s);
void ApplyRemoveQuotes(LineState& s);

}  // namespace quill
