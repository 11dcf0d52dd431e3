// Edits on the tab-separated fields of the current line: remove a text at
// field starts ("/RP:c"), trim spaces at field ends ("/RC"), remove quotes
// around whole fields ("/RA").
#pragma once

#include <cstdint>

#include "engine/line_scans.h"
#include "options/line_state.h"

namespace quill {

void ApplyRemovePartial(LineState& s);
void ApplyTrimColumns(LineState& s);
// The same with the AVX2 step (option_table.h: Avx2Twin), built in
// line_scans_avx2.cpp.
void ApplyTrimColumnsAvx2(LineState& s);
// "/RC" with the 64-byte step `Form` (platform/byte_mask.h).
template <typename Form>
[[gnu::always_inline]] inline void TrimColumnsWith(LineState& s) {
  LineBuffer& line = s.line;
  const size_t n = static_cast<size_t>(line.length);
  const size_t w = TrimColumnsIn<Form>(line.text, n);
  line.length = static_cast<int32_t>(w);
  s.counters.TrimColumnsCount += static_cast<int64_t>(n - w);
}
void ApplyRemoveQuotes(LineState& s);

}  // namespace quill
