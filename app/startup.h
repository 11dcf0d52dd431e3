// The start-up sequence of the main window and the file choosers.
#pragma once

#include <string>

#include "options/option_set.h"

namespace quill {

inline constexpr const char* kWindowTitle = "QUILLSED   2.4  12-VI-2008";

struct IniSettings {
  std::string ArchiverPath;
  std::string ArchiverOptions;
  std::string ArchiverExtraOption;
};

// Start-up steps 1 to 20: start values, command-line scan, file names, the
// settings file and, when started with parameters, the batch run. s.args,
// s.toolkit and s.display must be set.
void FormCreate(ProgramState& s);

// Open the input (or create the output) under the slot's name, asking with
// the file dialog when there is none or it fails. False when no name was
// obtained (dialog cancelled).
bool ChooseInputFile(ProgramState& s);
bool ChooseOutputFile(ProgramState& s);

// Reads "QUILLSED.INI" from the current directory; true when it was opened
// and closed without error. The defaults stay for missing lines.
bool ReadIniFile(IniSettings& settings);

}  // namespace quill
