// "/T": the input as one HTML 4.01 page holding a table, one row per line;
// a line that begins with three numbers gives a row of colour cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "options/line_state.h"

namespace quill {

// Width of cell k (1-based); cells after the 20th get 20.
int ColumnWidth(int k);

// Scanners on s.line: a decimal number (saturating at 2147483647), and the
// text up to the next tab or the line end.
bool ReadNumber(const LineBuffer& line, int32_t& p, int32_t& number);
std::string_view ReadTextToTab(const LineBuffer& line, int32_t& p);

// Each writes its lines to s.sink.output and adds one to OutputLineCount per
// line. ApplyTableToHtml clears s.KeepLine. The page is titled `name` and
// declares its character set: UTF-8 for Unicode text (s.unicode), else the
// 8-bit one (AnsiCharsetName).
void WriteHtmlPageStart(LineState& s, const std::string& name);
void ApplyTableToHtml(LineState& s);
void WriteHtmlPageEnd(LineState& s);

}  // namespace quill
