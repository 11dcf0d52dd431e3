// Editing files in place: "quillsed --in-place [/switch]... -- file...".
#pragma once

#include <string>

#include "app/long_options.h"

namespace quill {

// Runs the switches of `lo` over each of its files in turn, in the console.
// A file is replaced only by a complete new text of it; a file that fails
// (cannot be read or replaced, lines would be cut or lost, the run was
// stopped) is left exactly as it was and the others go on. Prints each
// file's counter report under its name (unless lo.quiet). The exit status:
// 2 when the switches were not understood (nothing is touched), 1 when any
// file failed, else 0. A stop signal ends the file at hand unreplaced, and
// then the program by that signal.
int RunInPlace(const std::string& programPath, const LongOptions& lo);

}  // namespace quill
