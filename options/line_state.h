// What every line operation works on: the options, the counters, the
// current line and what it remembers between lines. An operation's header
// needs this and nothing of the files or the scans; the run and the sample
// run, which read and write files, take options/run_state.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "options/option_set.h"

namespace quill {

class RepeatTest;
class TextWriter;

// Longest line the engine works on; the buffer holds one more byte for the
// terminating zero.
inline constexpr int kMaxLine = 10240;
// What the 64-byte scans may read past a line (platform/byte_mask.h's
// kScanSlack, which run_state.h checks against it): kept here so that an
// operation's header needs none of the scans.
inline constexpr size_t kLineSlack = 64;

// 64-bit so files of more than 2^31 lines count right.
struct RunCounters {
  int64_t InputLineCount = 0;
  int64_t OutputLineCount = 0;
  int64_t NumbersTabCount = 0;
  int64_t LetterModeCount = 0;
  int64_t InsertTabCount = 0;
  int64_t AddCharsCount = 0;
  int64_t RemoveCharsCount = 0;
  int64_t RemoveEmptyCount = 0;
  int64_t RemoveDoubleCount = 0;
  int64_t FirstSpaceToTabCount = 0;
  int64_t DivideFileCount = 0;
  int64_t RemoveBlankCount = 0;
  int64_t RemoveWordCount = 0;
  int64_t RemoveShortFirstCount = 0;
  int64_t RemoveTextStartCount = 0;
  int64_t RemoveQuotesCount = 0;
  int64_t RemovePartialCount = 0;
  int64_t TrimColumnsCount = 0;
  int64_t DosToAnsiCount = 0;
  int64_t EqualsToTabCount = 0;
  int64_t InsertLastItemCount = 0;
  int64_t TermFirstCount = 0;
  int64_t ConvertCodeCount = 0;
  // Lines cut to kMaxLine when read or by a lengthening edit; reported at the
  // end of the run, shown in no label.
  int64_t LinesCutCount = 0;
  // Lines that a zero byte in the input cut; reported at the end of the run.
  int64_t ZeroByteCutCount = 0;
  // The first line read after an option was changed during the run, 0 when
  // none was: the lines before it and from it on were treated differently.
  int64_t OptionsChangedAtLine = 0;
};

struct LineBuffer {
  // The line, its terminating zero, and kLineSlack bytes the byte scans of
  // the edits may read past the line.
  char text[kMaxLine + 1 + kLineSlack] = {};
  int32_t length = 0;  // LineLength: position of the terminating zero
  // Set by an edit whose result did not fit; the run counts the line once.
  bool cut = false;
};

// Where the operations that write lines of their own write them: "/T" its
// page to the main output, "/DF:s" the lines it takes to the second output.
// Only those two look at it.
struct LineSink {
  TextWriter* output = nullptr;
  TextWriter* second = nullptr;
};

// What a line operation sees. The run sets the sink and the repeat test
// before its first line; a test of one operation needs only the line.
struct LineState {
  OptionSet options;
  RunCounters counters;
  LineBuffer line;
  // The line still goes to the main output.
  bool KeepLine = false;
  // The line is Unicode text in UTF-8 (the input was UTF-8 or UTF-16):
  // where the operations count or test characters, they take UTF-8
  // sequences, not bytes. Set by the run from what the reader found.
  bool unicode = false;
  // Remembered by "/CI" from one line to the next; emptied at each run start.
  std::string LastItem;
  // The previous line that "/D" compares with; owned by the run.
  RepeatTest* repeat = nullptr;
  LineSink sink;
};

}  // namespace quill
