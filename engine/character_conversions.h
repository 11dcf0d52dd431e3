// Character and field conversions: DOS to Windows characters ("/CA"), the
// first "=" to a tab ("/CE"), the last item into an empty first field ("/CI"),
// an upper-case term to the front ("/CT"), one byte value to another ("/CC").
#pragma once

#include "options/option_set.h"

namespace quill {

// Fills `table` with the code page 437 to Windows-1252 mapping.
void BuildDosToAnsiTable(unsigned char table[256]);

void ApplyDosToAnsi(ProgramState& s);
void ApplyEqualsToTab(ProgramState& s);
// Reads and writes s.options.LastItem. A result longer than kMaxLine keeps
// what fits and sets s.line.cut.
void ApplyInsertLastItem(ProgramState& s);
void ApplyTermFirst(ProgramState& s);
void ApplyConvertCode(ProgramState& s);

}  // namespace quill
