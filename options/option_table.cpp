/*
 * Holds one table row per option and answers questions from it: which row a switch names, in what
 * order the operations run, which option an operation belongs to and which row speaks for a
 * counter. Compile-time checks hold the hand-numbered run steps and help places to complete runs
 * without doubles. RunOrder relies on the step check to sort by plain indexing, and OptionOfStage
 * searches its result. OwnsCounter and CounterOn settle the case of options that share a counter,
 * so that a shared count can be taken once and still be seen as on through either option.
 */
#include "options/option_table.h"

#include <algorithm>
#include <array>

#include "engine/character_conversions.h"
#include "engine/field_edits.h"
#include "engine/html_export.h"
#include "engine/line_edits.h"
#include "engine/removal_rules.h"

namespace quill {

namespace {

using O = OptionSet;
using R = RunCounters;
// A kNone row has no operation: its step is 0 and its operation null. It may still name a counter,
// as "/DI" does with the one "/D" uses. In the rows below, removals hold steps 1 to 6, edits 7 to
// 21 and "/E" step 22.
constexpr Phase kNone = Phase::kNone, kRemoval = Phase::kRemoval, kEdit = Phase::kEdit,
                kEmptyLine = Phase::kEmptyLine;

// clang-format off
constexpr OptionRow kRows[] = {
  // switch      flag                 counter                      phase       step  operation               parameter               needed text      implies            help
  {"/N",        &O::NumbersTab,       &R::NumbersTabCount,       kEdit,       8, ApplyNumbersTab,       {},                     nullptr,         nullptr,          12,
   "   /N    separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text"},
  {"/L",        &O::LetterMode,       &R::LetterModeCount,       kEdit,       7, ApplyLetterMode,       {},                     nullptr,         nullptr,          11,
   "   /L    LetterMode: <letter><tab><nb><space><nb>text => <letter><space><nb><space><nb> "
   "(text deleted)"},
  {"/I",        &O::InsertTab,        &R::InsertTabCount,        kEdit,      11, ApplyInsertTab,        {},                     nullptr,         nullptr,          10,
   "   /I    skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text"},
  {"/A:c",      &O::AddChars,         &R::AddCharsCount,         kEdit,       9, ApplyAddChars,         Param::kAddText,        &O::AddText,     nullptr,           0,
   "   /A:c  Add chars c at the end of every line"},
  {"/R:c",      &O::RemoveChars,      &R::RemoveCharsCount,      kEdit,      10, ApplyRemoveChars,      Param::kRemoveText,     &O::RemoveText,  nullptr,          14,
   "   /R:c  Remove chars c at the end of every line"},
  {"/E",        &O::RemoveEmpty,      &R::RemoveEmptyCount,      kEmptyLine, 22, ApplyRemoveEmpty,      {},                     nullptr,         nullptr,           9,
   "   /E    delete Empty lines"},
  {"/D",        &O::RemoveDouble,     &R::RemoveDoubleCount,     kRemoval,    1, ApplyRemoveDouble,     {},                     nullptr,         nullptr,           6,
   "   /D    delete Double lines"},
  {"/DI",       &O::IgnoreSpaces,     &R::RemoveDoubleCount,     kNone,       0, nullptr,               {},                     nullptr,         &O::RemoveDouble,  8,
   "   /DI   delete Double lines; Ignore double spaces, spaces before tab, spaces at the end of "
   "line"},
  {"/T",        &O::TableToHtml,      nullptr,                   kEdit,      16, ApplyTableToHtml,      {},                     nullptr,         nullptr,          24,
   "   /T    convert Table to html"},
  {"/RFn",      &O::FirstSpaceToTab,  &R::FirstSpaceToTabCount,  kEdit,      12, ApplyFirstSpaceToTab,  Param::kTabNumber,      nullptr,         nullptr,          17,
   "   /RFn  replace first <space> (if any) to <tab> before <tab> n"},
  {"/DF:s",     &O::DivideFile,       &R::DivideFileCount,       kEdit,      15, ApplyDivideFile,       Param::kSeparatorText,  nullptr,         nullptr,           7,
   "   /DF:s Divide a File in 2 parts: s = separator text"},
  {"/RS",       &O::RemoveBlank,      &R::RemoveBlankCount,      kRemoval,    3, ApplyRemoveBlank,      {},                     nullptr,         nullptr,          20,
   "   /RS   Remove lines with only spaces and/or tabs"},
  {"/RW:c",     &O::RemoveWord,       &R::RemoveWordCount,       kRemoval,    4, ApplyRemoveWord,       Param::kRemoveWords,    nullptr,         nullptr,          22,
   "   /RW:c remove line when word c is in line"},
  {"/RLn",      &O::RemoveShortFirst, &R::RemoveShortFirstCount, kRemoval,    6, ApplyRemoveShortFirst, Param::kFirstWordLimit, nullptr,         nullptr,          18,
   "   /RLn  Remove line when length of first word till tab is <= n"},
  {"/RT:c",     &O::RemoveTextStart,  &R::RemoveTextStartCount,  kRemoval,    5, ApplyRemoveTextStart,  Param::kStartText,      nullptr,         nullptr,          21,
   "   /RT:c remove line when text c starts from position 1 in line"},
  {"/RA",       &O::RemoveQuotes,     &R::RemoveQuotesCount,     kRemoval,    2, ApplyRemoveQuotes,     {},                     nullptr,         nullptr,          15,
   "   /RA   Remove \" if one element (between tabs): \"text 1\"<tab>\"text 2\"<tab>text3 => "
   "text 1<tab>text 2<tab>text3"},
  {"/RP:c",     &O::RemovePartial,    &R::RemovePartialCount,    kEdit,      13, ApplyRemovePartial,    Param::kPartialText,    nullptr,         nullptr,          19,
   "   /RP:c Remove Partial text c in line which starts from position 1 in line"},
  {"/RC",       &O::TrimColumns,      &R::TrimColumnsCount,      kEdit,      14, ApplyTrimColumns,      {},                     nullptr,         nullptr,          16,
   "   /RC   Remove in each Column spaces at the end of a column (columns are separated by "
   "tabs)"},
  {"/CA",       &O::DosToAnsi,        &R::DosToAnsiCount,        kEdit,      17, ApplyDosToAnsi,        {},                     nullptr,         nullptr,           1,
   "   /CA   convert text from Ascii DOS to Ansi"},
  {"/CE",       &O::EqualsToTab,      &R::EqualsToTabCount,      kEdit,      18, ApplyEqualsToTab,      {},                     nullptr,         nullptr,           2,
   "   /CE   convert Eq (=) to <tab> (MERIDOC)"},
  {"/CI",       &O::InsertLastItem,   &R::InsertLastItemCount,   kEdit,      19, ApplyInsertLastItem,   {},                     nullptr,         nullptr,           3,
   "   /CI   convert: Insert last non empty item: L1: item<tab>definition1; L2: "
   "<tab>definition2 (MERIDOC)"},
  {"/CT",       &O::TermFirst,        &R::TermFirstCount,        kEdit,      20, ApplyTermFirst,        {},                     nullptr,         nullptr,           4,
   "   /CT   convert: put Term always to first place: TERM<tab>definition (MERIDOC)"},
  {"/CCc1:c2",  &O::ConvertCode,      &R::ConvertCodeCount,      kEdit,      21, ApplyConvertCode,      Param::kCode1,          nullptr,         nullptr,           5,
   "   /CCc1:c2 convert code1 to code2 (MERIDOC)"},
  {"/S",        &O::StopMessage,      nullptr,                   kNone,       0, nullptr,               {},                     nullptr,         nullptr,          23,
   "   /S    Stop at the end: show message"},
  {"/Q",        &O::QuitAtEnd,        nullptr,                   kNone,       0, nullptr,               {},                     nullptr,         nullptr,          13,
   "   /Q    Quit program"},
};
// clang-format on

constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

// Usable at compile time, which the assertions and the array size in RunOrder need. Each
// comparison adds 0 or 1; kNone gives 3, for "/DI", "/S" and "/Q".
constexpr int CountPhase(Phase phase) {
  int n = 0;
  for (const OptionRow& row : kRows) n += row.phase == phase;
  return n;
}
// Each phase is held to the limit by itself: the table has 6 removals and 15 edits. A row added
// beyond the limit stops the build.
static_assert(CountPhase(kRemoval) <= kMaxPhaseStages && CountPhase(kEdit) <= kMaxPhaseStages,
              "the stage plan holds kMaxPhaseStages operations a phase");

// Steps run from 1 without a gap; every option with an operation has one.
constexpr bool StepsAreARun() {
  // 25 rows less the 3 without an operation leave steps 1 to 22.
  const int steps = kRowCount - CountPhase(kNone);
  for (int step = 1; step <= steps; ++step) {
    int found = 0;
    // A gap gives 0 and a shared step gives 2, and both fail. As there are as many steps as rows
    // with an operation, finding each step once also proves that no such row has a step outside
    // the range.
    for (const OptionRow& row : kRows) found += row.runStep == step && row.phase != kNone;
    if (found != 1) return false;
  }
  return true;
}
// RunOrder uses the step as an array index, so a gap would leave a null entry there and a step
// past the end would write outside the array.
static_assert(StepsAreARun(), "every operation needs its own run step, 1 to N");

// The help lines are a permutation of the rows.
constexpr bool HelpPlacesAreARun() {
  for (int place = 0; place < kRowCount; ++place) {
    int found = 0;
    // The same counting as for the steps, but from 0 and over all rows, since options without an
    // operation have a help line too.
    for (const OptionRow& row : kRows) found += row.helpPlace == place;
    if (found != 1) return false;
  }
  return true;
}
// A new option placed among the others needs the later places moved up by one: a new place 5 turns
// the old 5 into 6, and so on to the end.
static_assert(HelpPlacesAreARun(), "every option needs its own help place, 0 to N-1");

}  // namespace

// The rows live as long as the program, so the span and pointers to its rows stay valid. Their
// order here is the one the counter report follows, apart from run steps and help places.
std::span<const OptionRow> OptionTable() { return kRows; }

// The whole text must match the table's spelling, case included: "/A:c" finds its row, "/A:xyz"
// does not. Null when no row matches.
const OptionRow* FindOption(std::string_view switchText) {
  for (const OptionRow& row : kRows)
    if (switchText == row.switchText) return &row;
  return nullptr;
}

// The rows with an operation, sorted by step: "/D" comes first and "/E" last. The array is built
// at the first call and shared by later ones.
std::span<const OptionRow* const> RunOrder() {
  static const auto kOrder = [] {
    std::array<const OptionRow*, kRowCount - CountPhase(kNone)> order{};
    // Step 0 must be skipped, as it would index before the array. A kNone row has to keep step 0:
    // the step check passes over such rows, and any other step would take an operation's place
    // here. The other rows fill each entry once, so callers need no null test on the entries.
    for (const OptionRow& row : kRows)
      if (row.runStep > 0) order[row.runStep - 1] = &row;
    return order;
  }();
  return kOrder;
}

// Finds the row by comparing operation pointers, so an operation should stand in one row only;
// with two, the earlier step would win. Searching the run order leaves out the rows with a null
// operation, so a null stage gives null and not "/DI".
const OptionRow* OptionOfStage(LineOp stage) {
  for (const OptionRow* row : RunOrder())
    if (row->apply == stage) return row;
  return nullptr;
}

bool OwnsCounter(const OptionRow& row) {
  // Without this test "/T" would own the null counter, being the first row that has none.
  if (row.counter == nullptr) return false;
  // The first row with the counter owns it: "/D" owns the count it shares with "/DI", and "/DI"
  // gets false. Addresses are compared, so the argument must be a row of the table itself; a copy
  // owns nothing.
  for (const OptionRow& other : kRows)
    if (other.counter == row.counter) return &other == &row;
  return false;
}

// True when any option that feeds the row's counter is on, so "/DI" alone also turns on the count
// that "/D" owns. Ask only for rows with a counter: null counters compare equal, which would lump
// "/T", "/S" and "/Q" together.
bool CounterOn(const OptionRow& row, const OptionSet& o) {
  for (const OptionRow& other : kRows)
    if (other.counter == row.counter && o.*other.flag) return true;
  return false;
}

}  // namespace quill
