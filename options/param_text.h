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

// After a run that worked with the 8-bit form of typed texts: the texts as
// `typed` held them again, and their mark, so that the boxes keep what was
// typed and the next input (perhaps Unicode) meets them as typed. Texts typed
// during the run (marked again) stay.
void RestoreTypedTexts(OptionSet& options, const OptionSet& typed);

}  // namespace quill
