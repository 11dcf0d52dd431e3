// The start-up sequence of the main window, the file choosers and quitting.
#pragma once

#include <string>
#include <vector>

#include "options/run_state.h"
#include "ui/form.h"

namespace quill {

inline constexpr const char* kWindowTitle = "QUILLSED   2.4  12-VI-2008";

// The file name that stands for standard input (as the input) or standard
// output (as the output). No ".TXT" is added to it; "./-" names a file.
inline constexpr const char* kStandardStream = "-";

// Whether the parameters (program path first) name a standard stream as the
// input or the output. Such a run is a console run.
bool NamesStandardStream(const std::vector<std::string>& args);

struct IniSettings {
  std::string ArchiverPath;
  std::string ArchiverOptions;
  std::string ArchiverExtraOption;
};

// The start values of options and counters, the window's first state, all
// file slots closed: start-up before the command line is looked at.
void SetStartValues(ProgramState& s);

// The start-up sequence: start values, command-line scan, file names, the
// settings file and, when started with parameters, the batch run. s.args,
// s.toolkit and s.display must be set.
void FormCreate(ProgramState& s);

// Open the input (or choose the output) under the slot's name, asking with
// the file dialog when there is none or it fails. False when no name was
// obtained (dialog cancelled). The output is only named: the run creates it
// (standard output alone is bound at once). Its dialog is a save dialog: an
// existing file picked there is to be replaced only when the user says Yes
// to "NAME already exists. Replace it?"; on No the dialog comes back.
bool ChooseInputFile(ProgramState& s);
bool ChooseOutputFile(ProgramState& s);

// The output name the dialog offers for `input`: beside it, with ".clean"
// before its extension ("in.txt" gives "in.clean.txt"); none for standard
// input or no input.
std::string OutputNameBeside(const std::string& input);

// The steps above and the exit status, for the window to start; with
// `namesAfterDashes`, start-up takes the file names as names (see ProgramState);
// `encoding`: how the input is read until the window's choice says otherwise.
const ProgramSteps& StartupSteps(bool namesAfterDashes = false,
                                 EncodingRequest encoding = EncodingRequest::kAuto);

// CloseAllFiles, then tells the application to end. Returns to its caller.
void QuitProgram(ProgramState& s);

// Reads "QUILLSED.INI" from the current directory; true when it was opened
// and closed without error. The defaults stay for missing lines.
bool ReadIniFile(IniSettings& settings);

}  // namespace quill
