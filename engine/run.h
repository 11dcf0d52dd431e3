// The processing run: reads the input line by line, sends each line through
// the stages that are switched on, in one fixed order, writes the kept lines
// and counts everything.
#pragma once

#include <string>
#include <string_view>

#include "options/option_set.h"

namespace quill {

// The whole run (the "Do work" button and the batch run). Opens what is not
// open, resets the counters, processes every line, closes all files. Reads
// and writes every part of `s`; shows messages through s.toolkit.
void DoWork(ProgramState& s);

#ifdef QUILL_STAGE_CHECK
// Fuzz builds only: when set, called after every stage that ran, with the
// stage (null for the empty-line test).
inline void (*StageCheck)(const ProgramState& s, void (*stage)(ProgramState&)) = nullptr;
#endif

// Writes the normalised form of `src` (a zero-terminated text of at most
// kMaxLine bytes) into `dst`, which holds kMaxLine + 1 bytes.
void NormaliseForCompare(const char* src, char* dst);
// 0 when both texts are equal once normalised; uses s.CompareA and s.CompareB.
int SameIgnoringSpaces(ProgramState& s, const char* a, const char* b);

// Inserts `insert` before the last "." of `name`, or appends it when there is
// no ".": "OUT.TXT" becomes "OUT2.TXT".
void MakeSecondOutputName(std::string& name, std::string_view insert);

}  // namespace quill
