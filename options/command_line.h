// The command-line syntax: options from the third parameter on are joined
// into one text and scanned for switches, which set flags and parameters.
// Also the option help text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "options/option_set.h"

namespace quill {

struct ProgramState;

// One option as the command line and the help text know it. The option
// table (engine/option_table.h) gives them all, in the help text's order,
// and calls the functions below with them.
struct OptionSwitch {
  // As the help text writes it; its letters up to the first lower-case
  // placeholder are what the command line matches ("RW:" of "/RW:c").
  const char* text = nullptr;
  bool OptionSet::*flag = nullptr;
  // Switched on with it ("/DI" is a kind of "/D"), or null.
  bool OptionSet::*implies = nullptr;
  // The parameter the switch sets ("/CCc1:c2" sets Code1, then Code2).
  std::optional<Param> param;
  const char* help = nullptr;
};
using Switches = std::span<const OptionSwitch>;

// The help lines: usage, then the help line of each switch.
std::vector<std::string> HelpLines(Switches switches);
// Builds OptionsText from s.args[3...] (s.args[0] is the program path), shows
// the command line and sets flags and parameters for every switch.
// What was not understood is named in one syntax message, with the help text
// shown once: an unrecognised switch, a quote left open, a "/CC" code 2 of 0
// (a zero byte), a parameter that names an existing file or of which the scan
// read nothing (neither a switch nor the continuation of a quoted argument).
// False when the message was shown: then nothing may be written.
bool ParseCommandLine(ProgramState& s, Switches switches);

// Whether `parameter` begins with "/" and the scan reads every character of
// it as a known switch or its argument ("/E", "/E/A:x"): as a file name it is
// more likely options typed where the output's name belongs.
bool ReadsAsOptions(const std::string& parameter, Switches switches);

// Decoders over an options text, positions 1-based; a position beyond the
// end reads as a zero byte.
std::string DecodeOptionText(const std::string& optionsText, int p);
int32_t ReadDecimalAt(const std::string& optionsText, int p);  // saturates
int HexDigitValue(char c);

// Fills the help panel with the help lines and shows it; with `syntaxMessage`, shows
// the syntax message box and hides the memo again afterwards.
void ShowHelpText(ProgramState& s, Switches switches, bool syntaxMessage);

}  // namespace quill
