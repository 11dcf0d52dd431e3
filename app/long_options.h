// The GNU-style long options the program takes before the file names
// ("--in-place", "--encoding=", "--help"...): what they ask for and their
// lines of the help text. The switches after them are options/command_line's.
#pragma once

#include <string>
#include <vector>

#include "platform/encoding.h"

namespace quill {

// The long options' lines, which "--help" prints after the help lines.
const std::vector<std::string>& LongOptionLines();

// What the long options before the file names ask for, GNU style: they
// come first, and "--" ends them.
struct LongOptions {
  bool help = false;
  bool version = false;
  bool quiet = false;    // no counter report; errors are still shown
  bool console = false;  // never a window
  bool inPlace = false;
  std::string suffix;  // --in-place=SUFFIX: the original is kept as file + SUFFIX
  // --encoding=NAME: how the input is read.
  EncodingRequest encoding = EncodingRequest::kAuto;
  // In place: the switches before "--" and the files after it, so that no
  // path is ever read as a switch.
  std::vector<std::string> switches;
  std::vector<std::string> files;
  // Otherwise: the parameters after the long options (input, output, switches).
  std::vector<std::string> rest;
  // "--" ended the long options: the names after it are names, even one
  // that begins with "-".
  bool namesAfterDashes = false;
  // Why the command line was not understood; empty when it was.
  std::string error;
};
// Reads the long options of `args` (args[0] is the program path).
LongOptions ReadLongOptions(const std::vector<std::string>& args);

}  // namespace quill
