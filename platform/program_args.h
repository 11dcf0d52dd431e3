// The program's parameters and its console text, as each system gives and
// takes them. File names travel as UTF-8 (Windows gives them as UTF-16).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace quill {

// The parameters, the program's full path first (program_args_posix.cpp,
// program_args_win.cpp). Windows: the wide command line, split by Windows'
// own rules, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether the switches' texts are Unicode text (Windows' wide command line,
// in UTF-8) rather than bytes as given (Linux): an 8-bit input then takes
// them only as the system's 8-bit text (options/param_text.h).
bool CommandLineIsUnicode();

// Writes UTF-8 text to a standard stream: to a Windows console as the
// characters they are, elsewhere as the bytes.
void PrintText(std::FILE* stream, std::string_view text);

// Writes out what `stream` holds. A failure on standard output is kept for
// StandardOutputFailure: the C library forgets its reason after the call.
void FlushText(std::FILE* stream);

// Writes out standard output: empty when everything printed to it went out,
// else the system's reason for the first write that failed (a full disk, a
// closed stream). On Windows a program without standard output (the window
// program started from Explorer) has nothing to fail.
std::string StandardOutputFailure();

// The system's side of the two above. Writes out what `stream` holds: the
// C library's reason when that or an earlier write failed.
Error FlushStream(std::FILE* stream);
// Whether the program has a standard output at all.
bool HasStandardOutput();

}  // namespace quill
