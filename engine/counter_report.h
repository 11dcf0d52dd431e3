// The counter report: what the console prints at the end of every run, and
// what the preview shows for its sample.
#pragma once

#include <string>

#include "options/line_state.h"
#include "options/option_set.h"
#include "platform/encoding.h"

namespace quill {

// "Input lines: N", "Output lines: N", then one line per counting option that
// is on in `o` or counted something, in the report's order, "Lines cut: N"
// when lines were cut, "Lines cut at a zero byte: N" when a zero byte cut
// lines and "Options changed from line: N" when options were changed during
// the run. Each line ends with "\n". A Unicode input's encoding comes first,
// on a line of its own ("Encoding: UTF-16 LE with BOM"); an 8-bit one's is
// not said.
std::string CounterReport(const RunCounters& c, const OptionSet& o, TextEncoding e = {});

}  // namespace quill
