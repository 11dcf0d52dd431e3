// Character and field conversions: DOS to Windows characters ("/CA"), the
// first "=" to a tab ("/CE"), the last item into an empty first field ("/CI"),
// an upper-case term to the front ("/CT"), one byte value to another ("/CC").
#pragma once

#include <array>

#include "options/line_state.h"

namespace quill {

using ByteTable = std::array<unsigned char, 256>;

// Code page 437 to Windows-1252, byte for byte.
extern const ByteTable kDosToAnsiTable;
// Its bytes, for code that may call nothing of std::array (the AVX2 stage).
extern const unsigned char* const kDosToAnsiBytes;

void ApplyDosToAnsi(LineState& s);
// The same with the AVX2 step (option_table.h: Avx2Twin), built in
// line_scans_avx2.cpp.
void ApplyDosToAnsiAvx2(LineState& s);
void ApplyEqualsToTab(LineState& s);
// Reads and writes s.LastItem. A result longer than kMaxLine keeps
// what fits and sets s.line.cut.
void ApplyInsertLastItem(LineState& s);
void ApplyTermFirst(LineState& s);
void ApplyConvertCode(LineState& s);

}  // namespace quill
