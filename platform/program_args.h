// The program's parameters and its console text, as each system gives and
// takes them. File names travel as UTF-8 (Windows gives them as UTF-16);
// the switches' text is 8-bit, as the line operations read it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The parameters, the program's full path first (program_args_posix.cpp,
// program_args_win.cpp). Windows: the wide command line, split by Windows'
// own rules, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Turns a switch parameter into the 8-bit text the switches are read from:
// as given on Linux; on Windows from UTF-8 into the system's ANSI code page.
// False, with *text as given, when a character has no place in that code
// page: a look-alike put in its place would change what the switch does.
bool ToSwitchText(std::string* text);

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

}  // namespace quill
