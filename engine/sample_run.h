// The run over a sample held in memory, for the preview: the stage plan and
// the operations of DoWork, fed by a TextReader reading memory and writing to
// memory. It writes no file and touches no state but the LineState it is
// given, so the preview keeps a LineState of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/option_table.h"
#include "options/run_state.h"
#include "platform/text_file.h"

namespace quill {

// An operation that changed a line, and the line after it.
struct SampleStep {
  const OptionRow* option = nullptr;
  std::string text;
};

// What became of one input line.
struct SampleLine {
  std::string input;   // as read: at most kMaxLine bytes, cut at a zero byte
  std::string output;  // what it gave to the main output, each line with its line end
  std::string second;  // what it gave to the second output ("/DF:s")
  // The option whose stage first cleared KeepLine ("/D", "/DF:s", "/T"...);
  // null while the line went to the main output as itself.
  const OptionRow* takenBy = nullptr;
  bool cut = false;  // longer than kMaxLine when read, or cut by an edit
  // Each operation that changed the line, in run order.
  std::vector<SampleStep> steps;
};

struct SampleResult {
  std::string output;  // the whole main output ("/T": the whole page)
  std::string second;  // the whole second output
  // One per input line; kept between runs so that their strings are reused.
  // Only the first lineCount are this run's.
  std::vector<SampleLine> lines;
  size_t lineCount = 0;
  // Where the lines' part of the output begins and ends: before it stands
  // the HTML page's start, after it the page's end ("/T").
  size_t linesBegin = 0;
  size_t linesEnd = 0;
  LineEnd style = LineEnd::kWindows;  // the input's, which every output line ends with
  // The input's encoding. A Unicode input's lines, input and outputs alike,
  // are held in UTF-8 (a UTF-16 one's too), without a byte order mark.
  TextEncoding encoding;
  // Why the options cannot run on this input ("/CA" on Unicode text), as a
  // run says it; no line is run then. Empty when they can.
  std::string refusal;
  // Write to output and second; kept between runs so that their blocks are
  // reused.
  TextWriter outputFile;
  TextWriter secondFile;
};

// Runs s.options over every line of `input` as DoWork runs them over a file:
// counters reset, "/CI" memory emptied, a fresh "/D" memory, the HTML page's
// start and end with "/T", titled `outputName` as in a real run; refused
// as a real run is for options the input's encoding rules out. s.sink
// points at result->output and result->second during the run. The counts are
// left in s.counters.
void RunSample(LineState& s, TextReader& input, const std::string& outputName,
               SampleResult* result);

}  // namespace quill
