/*
 * Builds the report by appending to one string: the line totals, then the option counters in the
 * order ReportOrder gives, then the notes on cut lines and changed options. It reads its arguments
 * and changes none of them.
 */
#include "engine/counter_report.h"

#include "engine/option_table.h"

namespace quill {

std::string CounterReport(const RunCounters& c, const OptionSet& o, TextEncoding e) {
  std::string report = e.unicode() ? "Encoding: " + EncodingName(e) + "\n" : "";
  report += "Input lines: " + std::to_string(c.InputLineCount) + "\n";
  report += "Output lines: " + std::to_string(c.OutputLineCount) + "\n";
  for (const OptionRow* row : ReportOrder()) {
    if (!OwnsCounter(*row)) continue;
    const int64_t count = c.*row->counter;
    // An option that is on shows even a zero count. One that is off still shows what it counted.
    if (count != 0 || CounterOn(*row, o))
      report += std::string(row->switchText) + ": " + std::to_string(count) + "\n";
  }
  if (c.LinesCutCount > 0) report += "Lines cut: " + std::to_string(c.LinesCutCount) + "\n";
  if (c.ZeroByteCutCount > 0)
    report += "Lines cut at a zero byte: " + std::to_string(c.ZeroByteCutCount) + "\n";
  if (c.OptionsChangedAtLine > 0)
    report += "Options changed from line: " + std::to_string(c.OptionsChangedAtLine) + "\n";
  return report;
}

}  // namespace quill
