// The option table: one row per option, and everything that lists options
// loops over it — the run's stage plan, the counter report, the window's boxes,
// counters and parameter boxes, the command-line scan, the help text and the
// fuzz target. The run, help and report orders are lists of switch texts
// (option_table.cpp), checked when compiling to name every row once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/character_conversions.h"
#include "engine/field_edits.h"
#include "engine/html_export.h"
#include "engine/line_edits.h"
#include "engine/removal_rules.h"
#include "options/command_line.h"
#include "options/line_state.h"
#include "options/option_set.h"

namespace quill {

using LineOp = void (*)(LineState&);

// Where an option's operation runs in the line's way through the stages.
enum class Phase : uint8_t {
  kNone,       // no operation of its own ("/DI" refines "/D"; "/S", "/Q")
  kRemoval,    // each only while the line is kept
  kEdit,       // all of them, for a kept line that is not empty
  kEmptyLine,  // a kept line that is empty, after the removals
};

// A control of the window: its place on the design grid, in pixels at 96
// DPI; a width of 0 for none. The window numbers its controls itself, in the
// table's order (ui/form.h).
struct GridControl {
  int left = 0, top = 0, width = 0;
  constexpr explicit operator bool() const { return width != 0; }
};

// A parameter box and the parameter it shows; its first text is the
// parameter's design text (DesignText in options/option_set.h).
struct ParamBox {
  GridControl control;
  Param param = Param::kAddText;
};

// Counter labels are wide enough for ten digits.
inline constexpr int kCounterWidth = 56;

struct OptionRow {
  // The switch as the help text writes it. It is also the option's name for
  // the window and the report, and its letters (up to the first lower-case
  // placeholder) are what the command line matches.
  const char* switchText;
  bool OptionSet::*flag;
  // Null: the option counts nothing of its own ("/DI" counts with "/D").
  int64_t RunCounters::*counter;
  Phase phase;
  LineOp apply;
  // The parameter its switch sets ("/CCc1:c2" sets Code1, then Code2).
  std::optional<Param> param;
  // The stage is left out while this text is empty ("/A:c", "/R:c").
  const std::string& (OptionSet::*neededText)() const;
  // Switching it on switches this on too ("/DI" is a kind of "/D").
  bool OptionSet::*implies;
  const char* help;
  // The window: the check box and its caption, the label showing the count,
  // a "Changed:" label where a parameter box stands between the two, and the
  // parameter boxes.
  GridControl box;
  const char* caption;
  GridControl counterLabel = {};
  GridControl changedLabel = {};
  ParamBox paramBoxes[2] = {};
};

namespace option_rows {

using O = OptionSet;
using R = RunCounters;
inline constexpr Phase kNone = Phase::kNone, kRemoval = Phase::kRemoval, kEdit = Phase::kEdit,
                       kEmptyLine = Phase::kEmptyLine;

// clang-format off
inline constexpr OptionRow kRows[] = {
  // switch  flag                 counter                    phase       operation              parameter               needed text      implies
  {"/N",     &O::NumbersTab,      &R::NumbersTabCount,       kEdit,      ApplyNumbersTab,       {},                     nullptr,         nullptr,
   "   /N    separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text",
   {16, 80, 497},
   "/N separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text; "
   "beginning of a line only. Changed:",
   {515, 80, kCounterWidth}},
  {"/L",     &O::LetterMode,      &R::LetterModeCount,       kEdit,      ApplyLetterMode,       {},                     nullptr,         nullptr,
   "   /L    LetterMode: <letter><tab><nb><space><nb>text => <letter><space><nb><space><nb> "
   "(text deleted)",
   {16, 96, 459},
   "/L LetterMode: <letter><tab><nb><space><nb><remain> => <letter><space><nb><space><nb>. "
   "Changed: ",
   {477, 96, kCounterWidth}},
  {"/I",     &O::InsertTab,       &R::InsertTabCount,        kEdit,      ApplyInsertTab,        {},                     nullptr,         nullptr,
   "   /I    skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text",
   {16, 112, 408},
   "/I skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text. Changed:",
   {426, 112, kCounterWidth}},
  {"/S",     &O::StopMessage,     nullptr,                   kNone,      nullptr,               {},                     nullptr,         nullptr,
   "   /S    Stop at the end: show message",
   {16, 144, 164}, "/S stop at the end: show message"},
  {"/A:c",   &O::AddChars,        &R::AddCharsCount,         kEdit,      ApplyAddChars,         Param::kAddText,        &O::AddText,     nullptr,
   "   /A:c  Add chars c at the end of every line",
   {16, 160, 243}, "/A:c add characters at the end of every line. Changed:",
   {261, 160, kCounterWidth}, {},
   {{{319, 159, 120}, Param::kAddText}}},
  {"/R:c",   &O::RemoveChars,     &R::RemoveCharsCount,      kEdit,      ApplyRemoveChars,      Param::kRemoveText,     &O::RemoveText,  nullptr,
   "   /R:c  Remove chars c at the end of every line",
   {16, 192, 261}, "/R:c remove characters at the end of every line. Changed: ",
   {279, 192, kCounterWidth}, {},
   {{{337, 191, 120}, Param::kRemoveText}}},
  {"/E",     &O::RemoveEmpty,     &R::RemoveEmptyCount,      kEmptyLine, ApplyRemoveEmpty,      {},                     nullptr,         nullptr,
   "   /E    delete Empty lines",
   {16, 296, 163}, "/E remove empty lines. Removed:",
   {181, 296, kCounterWidth}},
  {"/D",     &O::RemoveDouble,    &R::RemoveDoubleCount,     kRemoval,   ApplyRemoveDouble,     {},                     nullptr,         nullptr,
   "   /D    delete Double lines",
   {16, 312, 166}, "/D remove double lines. Removed:",
   {184, 312, kCounterWidth}},
  {"/DI",    &O::IgnoreSpaces,    &R::RemoveDoubleCount,     kNone,      nullptr,               {},                     nullptr,         &O::RemoveDouble,
   "   /DI   delete Double lines; Ignore double spaces, spaces before tab, spaces at the end of "
   "line",
   {16, 328, 398},
   "/DI remove double lines + ignore double spaces, spaces before tab, spaces at the end of line"},
  {"/T",     &O::TableToHtml,     nullptr,                   kEdit,      ApplyTableToHtml,      {},                     nullptr,         nullptr,
   "   /T    convert Table to html",
   {16, 456, 269}, "/T convert table to HTML (R<tab>G<tab>B<tab>text<tab>...)"},
  {"/RFn",   &O::FirstSpaceToTab, &R::FirstSpaceToTabCount,  kEdit,      ApplyFirstSpaceToTab,  Param::kTabNumber,      nullptr,         nullptr,
   "   /RFn  replace first <space> (if any) to <tab> before <tab> n",
   {16, 352, 258}, "/RFn replace first <space> (if any) to <tab> before <tab>: ",
   {364, 352, kCounterWidth}, {320, 352, 42},
   {{{276, 351, 40}, Param::kTabNumber}}},
  {"/DF:s",  &O::DivideFile,      &R::DivideFileCount,       kEdit,      ApplyDivideFile,       Param::kSeparatorText,  nullptr,         nullptr,
   "   /DF:s Divide a File in 2 parts: s = separator text",
   {16, 400, 263}, "/DF:s. Divide a File in 2 parts: s = separator text. Changed:",
   {281, 400, kCounterWidth}, {},
   {{{339, 399, 120}, Param::kSeparatorText}}},
  {"/Q",     &O::QuitAtEnd,       nullptr,                   kNone,      nullptr,               {},                     nullptr,         nullptr,
   "   /Q    Quit program",
   {16, 128, 91}, "/Q quit program"},
  {"/RS",    &O::RemoveBlank,     &R::RemoveBlankCount,      kRemoval,   ApplyRemoveBlank,      {},                     nullptr,         nullptr,
   "   /RS   Remove lines with only spaces and/or tabs",
   {16, 280, 274}, "/RS remove line that contains only spaces or tabs. Removed: ",
   {292, 280, kCounterWidth}},
  {"/RW:c",  &O::RemoveWord,      &R::RemoveWordCount,       kRemoval,   ApplyRemoveWord,       Param::kRemoveWords,    nullptr,         nullptr,
   "   /RW:c remove line when word c is in line",
   {16, 240, 338}, "/RW:c remove line when word in line. 'word1<space>word2<%hh>'. Changed:",
   {356, 240, kCounterWidth}, {},
   {{{414, 239, 108}, Param::kRemoveWords}}},
  {"/RLn",   &O::RemoveShortFirst, &R::RemoveShortFirstCount, kRemoval,  ApplyRemoveShortFirst, Param::kFirstWordLimit, nullptr,         nullptr,
   "   /RLn  Remove line when length of first word till tab is <= n",
   {16, 264, 245}, "/RLn remove line then length of first word till tab is <=: ",
   {351, 264, kCounterWidth}, {307, 264, 42},
   {{{263, 263, 40}, Param::kFirstWordLimit}}},
  {"/RT:c",  &O::RemoveTextStart, &R::RemoveTextStartCount,  kRemoval,   ApplyRemoveTextStart,  Param::kStartText,      nullptr,         nullptr,
   "   /RT:c remove line when text c starts from position 1 in line",
   {16, 216, 277}, "/RT:c remove line then text starts from pos. 1 in line. Changed:",
   {295, 216, kCounterWidth}, {},
   {{{353, 215, 120}, Param::kStartText}}},
  {"/RA",    &O::RemoveQuotes,    &R::RemoveQuotesCount,     kRemoval,   ApplyRemoveQuotes,     {},                     nullptr,         nullptr,
   "   /RA   Remove \" if one element (between tabs): \"text 1\"<tab>\"text 2\"<tab>text3 => "
   "text 1<tab>text 2<tab>text3",
   {16, 376, 249}, "/RA remove \" if one element (between tabs). Changed: ",
   {267, 376, kCounterWidth}},
  {"/RP:c",  &O::RemovePartial,   &R::RemovePartialCount,    kEdit,      ApplyRemovePartial,    Param::kPartialText,    nullptr,         nullptr,
   "   /RP:c Remove Partial text c in line which starts from position 1 in line",
   {16, 424, 325},
   "/RP:c remove partial code starting from pos. 1 in line (like 'a - '). Changed: ",
   {343, 424, kCounterWidth}, {},
   {{{401, 423, 120}, Param::kPartialText}}},
  {"/RC",    &O::TrimColumns,     &R::TrimColumnsCount,      kEdit,      ApplyTrimColumns,      {},                     nullptr,         nullptr,
   "   /RC   Remove in each Column spaces at the end of a column (columns are separated by "
   "tabs)",
   {16, 440, 433},
   "/RC remove in each column spaces at the end of a column (column are separated by tabs). "
   "Changed:",
   {451, 440, kCounterWidth}},
  {"/CA",    &O::DosToAnsi,       &R::DosToAnsiCount,        kEdit,      ApplyDosToAnsi,        {},                     nullptr,         nullptr,
   "   /CA   convert text from Ascii DOS to Ansi",
   {528, 208, 187}, "/CA convert text from Ascii DOS to Ansi:",
   {784, 208, kCounterWidth}},
  {"/CE",    &O::EqualsToTab,     &R::EqualsToTabCount,      kEdit,      ApplyEqualsToTab,      {},                     nullptr,         nullptr,
   "   /CE   convert Eq (=) to <tab> (MERIDOC)",
   {528, 232, 140}, "/CE convert Eq (=) to <tab>:",
   {784, 232, kCounterWidth}},
  {"/CI",    &O::InsertLastItem,  &R::InsertLastItemCount,   kEdit,      ApplyInsertLastItem,   {},                     nullptr,         nullptr,
   "   /CI   convert: Insert last non empty item: L1: item<tab>definition1; L2: "
   "<tab>definition2 (MERIDOC)",
   {528, 256, 182}, "/CI convert: Insert last non empty item:",
   {784, 256, kCounterWidth}},
  {"/CT",    &O::TermFirst,       &R::TermFirstCount,        kEdit,      ApplyTermFirst,        {},                     nullptr,         nullptr,
   "   /CT   convert: put Term always to first place: TERM<tab>definition (MERIDOC)",
   {528, 280, 198}, "/CT convert: put Term always to first place:",
   {784, 280, kCounterWidth}},
  {"/CCc1:c2", &O::ConvertCode,   &R::ConvertCodeCount,      kEdit,      ApplyConvertCode,      Param::kCode1,          nullptr,         nullptr,
   "   /CCc1:c2 convert code1 to code2 (MERIDOC)",
   {528, 304, 164}, "/CCc1:c2 convert code1 to code2:",
   {784, 304, kCounterWidth}, {},
   {{{698, 303, 38}, Param::kCode1}, {{740, 303, 38}, Param::kCode2}}},
};
// clang-format on

}  // namespace option_rows

// Every option. Its only order is that of the window's control numbers, which
// the window gives out in this order (a new row goes last); loop over
// RunOrder, ReportOrder or OptionSwitches (the help text's order) where the
// order means something.
inline constexpr std::span<const OptionRow> kOptionRows = option_rows::kRows;

// The rows with an operation, in the order the run applies them.
std::span<const OptionRow* const> RunOrder();
// Every row, in the order of the counter report; the window brings its
// boxes in line with the flags in this order too.
std::span<const OptionRow* const> ReportOrder();

// What the command line and the help text know of every option, in the
// order of the help text: what the functions of options/command_line.h take.
Switches OptionSwitches();

// The row whose operation is `stage` (or its AVX2 twin), or null.
const OptionRow* OptionOfStage(LineOp stage);

// The operation that does what `op` does with the AVX2 step, or `op` when it
// has none: the stage plan takes it when that step is in use, so that the
// choice costs a line nothing.
LineOp Avx2Twin(LineOp op);

// At most this many operations share a phase, so that the stage plan can
// hold them in fixed arrays (checked against the table where it is defined).
inline constexpr int kMaxPhaseStages = 32;

// Whether `row` has a counter and is the first row with it in the report:
// the one that reports it ("/D" for "/D" and "/DI").
bool OwnsCounter(const OptionRow& row);

// Whether the count of `row` (a row with a counter) is reported while no
// count was made: the row or one sharing its counter is on.
bool CounterOn(const OptionRow& row, const OptionSet& o);

}  // namespace quill
