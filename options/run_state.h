// The state of a run. ProgramState holds the line operations' LineState
// (options/line_state.h) and what the program around the run holds: the
// three file slots, the run-control flags, the parameters and the window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "options/line_state.h"
#include "options/option_set.h"
#include "platform/byte_mask.h"
#include "platform/encoding.h"
#include "platform/text_file.h"

namespace quill {

class Toolkit;
class StateDisplay;

static_assert(kLineSlack >= kScanSlack, "the line's spare bytes cover the scans' loads");

template <class File>
struct FileSlot {
  std::string Name;
  bool IsOpen = false;
  File file;
};
using InputSlot = FileSlot<TextReader>;
using OutputSlot = FileSlot<TextWriter>;

struct ProgramState {
  // The options, the counters and the line of the run.
  LineState lines;
  InputSlot InputFile;
  OutputSlot OutputFile;
  OutputSlot SecondOutputFile;
  bool CancelRequested = false;
  bool NoParameters = true;
  // A run is under way (the window disables what must not nest in it).
  bool Running = false;
  // The last run was stopped by an error or by options it could not go on
  // with, and said why: its output is not the whole text.
  bool runStopped = false;
  // The console: nothing can be chosen or started once start-up is over.
  bool noWindow = false;

  // The command-line parameters as the platform split them, program path first
  // (argv[0] is replaced by the full path of the program file).
  std::vector<std::string> args;
  // "--" came before the file names: they are names, whatever they look like.
  bool namesAfterDashes = false;
  // How the input is to be read ("--encoding=", the window's choice).
  EncodingRequest encodingRequest = EncodingRequest::kAuto;
  // The options as they were before a run made typed (Unicode) texts 8-bit
  // text for an 8-bit input; the run puts the texts back at its end.
  std::optional<OptionSet> typedTexts;

  Toolkit* toolkit = nullptr;
  StateDisplay* display = nullptr;
  // Called at the end of every run that got past opening its files (the
  // console prints its counter report here).
  std::function<void()> runEnded;
};

}  // namespace quill
