// The command-line syntax: options from the third parameter on are joined
// into one text and scanned for switches, which set flags and parameters.
// Also the option help text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options/run_state.h"

namespace quill {

// The help lines: usage, then one line per option.
const std::vector<std::string>& HelpLines();

// Builds OptionsText from s.args[3...] (s.args[0] is the program path), shows
// the command line and sets flags and parameters for every switch.
// An unrecognised switch shows the help text and the syntax message. Only
// called with three or more parameters.
void ParseCommandLine(ProgramState& s);

// Decoders over an options text, positions 1-based; a position beyond the
// end reads as a zero byte.
std::string DecodeOptionText(const std::string& optionsText, int p);
int32_t ReadDecimalAt(const std::string& optionsText, int p);  // saturates
int HexDigitValue(char c);

// Fills the help panel with the help lines and shows it; with `syntaxMessage`, shows
// the syntax message box and hides the memo again afterwards.
void ShowHelpText(ProgramState& s, bool syntaxMessage);

}  // namespace quill
