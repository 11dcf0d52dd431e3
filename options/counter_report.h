// The counter report: what the console prints at the end of every run, and
// what the preview shows for its sample.
#pragma once

#include <string>

#include "options/run_state.h"

namespace quill {

// "Input lines: N", "Output lines: N", then one line per counting option that
// is on or counted something, in the option table's order, "Lines cut: N"
// when lines were cut and "Lines cut at a zero byte: N" when a zero byte cut
// lines. Each line ends with "\n".
std::string CounterReport(const LineState& s);

}  // namespace quill
