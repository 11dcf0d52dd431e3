// The processing run: reads the input line by line, sends each line through
// the stages that are switched on, in one fixed order, writes the kept lines
// and counts everything.
#pragma once

#include <string>
#include <string_view>

#include "engine/option_table.h"
#include "options/run_state.h"
#include "platform/encoding.h"

namespace quill {

// The whole run (the "Do work" button and the batch run). Opens what is not
// open, resets the counters, processes every line, closes all files. Reads
// and writes every part of `s`; shows messages through s.toolkit.
void DoWork(ProgramState& s);

// Why the options cannot run on an input in `encoding` named `inputName`
// ("/CA" converts 8-bit DOS text only); empty when they can.
std::string EncodingRefusal(const OptionSet& o, TextEncoding encoding,
                            const std::string& inputName);

#ifdef QUILL_STAGE_CHECK
// Fuzz builds only: when set, called after every stage that ran, with the
// stage.
inline void (*StageCheck)(const LineState& s, LineOp stage) = nullptr;
#endif

}  // namespace quill
