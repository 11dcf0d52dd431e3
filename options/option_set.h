// The program-wide state every part works on: which line operations are on and
// with which parameters, the per-run counters, the current line, the three file
// slots and the run-control flags. One ProgramState object owns all of it, so a
// test can make a fresh one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_mask.h"
#include "platform/text_file.h"

namespace quill {

class Toolkit;
class StateDisplay;

// Longest line the engine works on; the buffer holds one more byte for the
// terminating zero.
inline constexpr int kMaxLine = 10240;

enum class Param {
  kAddText,        // "/A:c", Edit1, text
  kRemoveText,     // "/R:c", Edit2, text
  kTabNumber,      // "/RFn", Edit3, number
  kSeparatorText,  // "/DF:s", Edit4, text
  kRemoveWords,    // "/RW:c", Edit5, text
  kFirstWordLimit, // "/RLn", Edit6, number
  kStartText,      // "/RT:c", Edit7, text
  kPartialText,    // "/RP:c", Edit8, text
  kCode1,          // "/CCc1:c2", Edit9, code
  kCode2,          // "/CCc1:c2", Edit10, code
};
inline constexpr int kParamCount = 10;

enum class ParamKind { kText, kNumber, kCode };
ParamKind KindOf(Param p);

// One parameter: its value and its text form (what its box shows). Text
// parameters keep their value in `text`; numbers and codes in `number`.
struct Parameter {
  std::string textForm;
  std::string text;
  int32_t number = 0;
};

struct OptionSet {
  bool NumbersTab = false;        // /N
  bool LetterMode = false;        // /L
  bool InsertTab = false;         // /I
  bool AddChars = false;          // /A:c
  bool RemoveChars = false;       // /R:c
  bool RemoveEmpty = false;       // /E
  bool RemoveDouble = false;      // /D
  bool IgnoreSpaces = false;      // /DI
  bool TableToHtml = false;       // /T
  bool FirstSpaceToTab = false;   // /RFn
  bool DivideFile = false;        // /DF:s
  bool RemoveBlank = false;       // /RS
  bool RemoveWord = false;        // /RW:c
  bool RemoveShortFirst = false;  // /RLn
  bool RemoveTextStart = false;   // /RT:c
  bool RemoveQuotes = false;      // /RA
  bool RemovePartial = false;     // /RP:c
  bool TrimColumns = false;       // /RC
  bool DosToAnsi = false;         // /CA
  bool EqualsToTab = false;       // /CE
  bool InsertLastItem = false;    // /CI
  bool TermFirst = false;         // /CT
  bool ConvertCode = false;       // /CCc1:c2
  bool StopMessage = false;       // /S
  bool QuitAtEnd = false;         // /Q

  std::array<Parameter, kParamCount> params;

  // Remembered by /CI from one line to the next; emptied at each run start.
  std::string LastItem;

  // Called whenever a parameter's text form changes, so the window can show it.
  std::function<void(Param)> textFormChanged;

  OptionSet();

  // Value accessors, read afresh by the operations at every call.
  const std::string& AddText() const { return params[int(Param::kAddText)].text; }
  const std::string& RemoveText() const { return params[int(Param::kRemoveText)].text; }
  int32_t TabNumber() const { return params[int(Param::kTabNumber)].number; }
  const std::string& SeparatorText() const { return params[int(Param::kSeparatorText)].text; }
  const std::string& RemoveWords() const { return params[int(Param::kRemoveWords)].text; }
  int32_t FirstWordLimit() const { return params[int(Param::kFirstWordLimit)].number; }
  const std::string& StartText() const { return params[int(Param::kStartText)].text; }
  const std::string& PartialText() const { return params[int(Param::kPartialText)].text; }
  int32_t Code1() const { return params[int(Param::kCode1)].number; }
  int32_t Code2() const { return params[int(Param::kCode2)].number; }

  const std::string& ParameterText(Param p) const { return params[int(p)].textForm; }

  // Sets the text form; when it changed, the parameter's rule runs and may
  // replace the text form ("1" for numbers, "206" for codes).
  void SetParameterText(Param p, std::string_view text);
  // Stores the value, then sets the text form to the value's text (which runs
  // the rule only if the text form changed). Text values are cut at a zero byte.
  void SetParameterValue(Param p, std::string_view value);
  void SetParameterValue(Param p, int32_t value);

  // Start values of step 1 of start-up: flags off, texts empty, numbers 1 and 2.
  // Text forms keep what they show, so the later text-form sets run the rules.
  void ResetToStart();

 private:
  void RunRule(Param p);
};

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
};

// One entry per counting option, in the order of the option table; the report
// and the window's counter labels are built from it.
struct CounterInfo {
  const char* switchText;   // as the help text writes it
  int64_t RunCounters::*counter;
  int label;                // number of the label that shows it
  bool (*isOn)(const OptionSet&);
};
const std::array<CounterInfo, 21>& CounterTable();

struct LineBuffer {
  // The line, its terminating zero, and kScanSlack bytes the byte scans of
  // the edits may read past the line.
  char text[kMaxLine + 1 + kScanSlack] = {};
  int32_t length = 0;  // LineLength: position of the terminating zero
  // Set by an edit whose result did not fit; the run counts the line once.
  bool cut = false;
};
static_assert(sizeof(LineBuffer::text) >= kMaxLine + 1 + kScanSlack);

struct FileSlot {
  std::string Name;
  bool IsOpen = false;
  TextFile file;
};

// What the state shows in the window (or nowhere, in a test). Counter labels
// are brought up to date from RunCounters only when ShowCounters is called.
class StateDisplay {
 public:
  virtual ~StateDisplay() = default;
  virtual void ShowCounters() = 0;
  // Sets the window title and makes the window visible.
  virtual void ShowWindow(const std::string& title) = 0;
  // Label1 (input name), Label2 (output name), Label4 (command line),
  // Label19 (second output name).
  virtual void SetLabelText(int label, const std::string& text) = 0;
  // Memo1: empty it, fill it with the lines and show it; or hide it.
  virtual void ShowMemo(const std::vector<std::string>& lines) = 0;
  virtual void HideMemo() = 0;
  // Bring every option check box in line with its flag.
  virtual void ShowFlags() = 0;
  // CheckBox4: whether the settings file was read.
  virtual void ShowIniRead(bool read) = 0;
  // The run is starting (true) or has ended (false).
  virtual void RunStateChanged(bool running) = 0;
};

struct ProgramState {
  OptionSet options;
  RunCounters counters;
  LineBuffer line;
  FileSlot InputFile;
  FileSlot OutputFile;
  FileSlot SecondOutputFile;
  bool CancelRequested = false;
  bool NoParameters = true;
  // A run is under way (the window disables what must not nest in it).
  bool Running = false;
  // The per-line flag of the run: the line still goes to the main output.
  bool KeepLine = false;

  // Built once at start-up, read-only afterwards.
  unsigned char LetterFoldTable[256] = {};
  unsigned char DosToAnsiTable[256] = {};

  // Fixed buffers of the run: the last line that passed the repeat test as
  // read, and the two compare buffers of SameIgnoringSpaces.
  char PreviousLine[kMaxLine + 1] = {};
  int32_t PreviousLength = 0;
  char CompareA[kMaxLine + 1] = {};
  char CompareB[kMaxLine + 1] = {};

  // The command-line parameters as the platform split them, program path first
  // (argv[0] is replaced by the full path of the program file).
  std::vector<std::string> args;

  Toolkit* toolkit = nullptr;
  StateDisplay* display = nullptr;
  // Called at the end of every run that got past opening its files (the
  // console prints its counter report here).
  std::function<void()> runEnded;
};

}  // namespace quill
