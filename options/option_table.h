// The option table: one row per option, and everything that lists options
// loops over it — the run's stage plan, the counter report, the window's boxes
// and counters, the command-line scan, the help text and the fuzz target.
// Adding an option is a row here, its operation and its tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "options/option_set.h"
#include "options/run_state.h"

namespace quill {

using LineOp = void (*)(LineState&);

// Where an option's operation runs in the line's way through the stages.
enum class Phase : uint8_t {
  kNone,       // no operation of its own ("/DI" refines "/D"; "/S", "/Q")
  kRemoval,    // each only while the line is kept
  kEdit,       // all of them, for a kept line that is not empty
  kEmptyLine,  // a kept line that is empty, after the removals
};

struct OptionRow {
  // The switch as the help text writes it. It is also the option's name for
  // the window and the report, and its letters (up to the first lower-case
  // placeholder) are what the command line matches.
  const char* switchText;
  bool OptionSet::*flag;
  // Null: the option counts nothing of its own ("/DI" counts with "/D").
  int64_t RunCounters::*counter;
  Phase phase;
  // Position in the run, from 1; rows are listed in the options' own order.
  int runStep;
  LineOp apply;
  // The parameter its switch sets ("/CCc1:c2" sets Code1, then Code2).
  std::optional<Param> param;
  // The stage is left out while this text is empty ("/A:c", "/R:c").
  const std::string& (OptionSet::*neededText)() const;
  // Switching it on switches this on too ("/DI" is a kind of "/D").
  bool OptionSet::*implies;
  // Position of its line in the help text, and the line.
  int helpPlace;
  const char* help;
};

// Every option, in the order of OptionSet's flags: the order of the counter
// report and of bringing the window's boxes in line with the flags.
std::span<const OptionRow> OptionTable();

// The row of `switchText` ("/RW:c"), or null.
const OptionRow* FindOption(std::string_view switchText);

// The row whose operation is `stage`, or null.
const OptionRow* OptionOfStage(LineOp stage);

// The rows with an operation, in the order the run applies them.
std::span<const OptionRow* const> RunOrder();

// At most this many operations share a phase, so that the stage plan can
// hold them in fixed arrays (checked against the table where it is defined).
inline constexpr int kMaxPhaseStages = 32;

// Whether `row` has a counter and is the first row with it: the one that
// reports it ("/D" for "/D" and "/DI").
bool OwnsCounter(const OptionRow& row);

// Whether the count of `row` (a row with a counter) is reported while no
// count was made: the row or one sharing its counter is on.
bool CounterOn(const OptionRow& row, const OptionSet& o);

}  // namespace quill
