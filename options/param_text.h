// The text parameters of an 8-bit input. Texts typed in the window (and on
// Windows the command line's) are Unicode text held as UTF-8; the line
// operations of an 8-bit file compare and write the file's own bytes, so
// before such a run the texts become the system's 8-bit text.
#pragma once

#include <string>

#include "options/option_set.h"

namespace quill {

// Turns every text parameter ("/A:c", "/R:c", "/DF:s", "/RW:c", "/RT:c",
// "/RP:c": value and text form) of `options` into the system's 8-bit text
// and clears options.paramsAreUnicode; does nothing when the flag is clear.
// False, with `options` unchanged and *error naming the switch and the
// character, when a character has no place in 8-bit text.
bool ParamsFor8BitText(OptionSet& options, std::string* error);

}  // namespace quill
