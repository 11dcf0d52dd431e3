/*
 * Holds the orders in which the run, the help and the counter report go through the option rows,
 * and answers look-ups from a stage or a counter back to its row. Each order is written as switch
 * texts, checked against the rows while compiling and then resolved to row pointers, so a
 * forgotten, repeated or misspelled option stops the build. A new row therefore needs its text in
 * the help and report orders, and in the run order if it has a phase.
 */
#include "engine/option_table.h"

#include <array>
#include <string_view>

namespace quill {

namespace {

using option_rows::kRows;
constexpr size_t kRowCount = std::size(kRows);

// The order in which the run applies the operations: the removals (each only
// while the line is kept) and the edits (all of them) each in this order.
constexpr std::string_view kRunOrder[] = {
    "/D",   "/RA",   "/RS", "/RW:c", "/RT:c", "/RLn", "/L",  "/N",  "/A:c", "/R:c",     "/I",
    "/RFn", "/RP:c", "/RC", "/DF:s", "/T",    "/CA",  "/CE", "/CI", "/CT",  "/CCc1:c2", "/E",
};

// Also the order of the switches that OptionSwitches hands out.
constexpr std::string_view kHelpOrder[] = {
    "/A:c", "/CA",   "/CE", "/CI",   "/CT",   "/CCc1:c2", "/D",  "/DF:s", "/DI",
    "/E",   "/I",    "/L",  "/N",    "/Q",    "/R:c",     "/RA", "/RC",   "/RFn",
    "/RLn", "/RP:c", "/RS", "/RT:c", "/RW:c", "/S",       "/T",
};

// The counter report's order, the order of OptionSet's flags.
constexpr std::string_view kReportOrder[] = {
    "/N",   "/L",    "/I",  "/A:c",  "/R:c",     "/E",    "/D",  "/DI",   "/T",
    "/RFn", "/DF:s", "/RS", "/RW:c", "/RLn",     "/RT:c", "/RA", "/RP:c", "/RC",
    "/CA",  "/CE",   "/CI", "/CT",   "/CCc1:c2", "/S",    "/Q",
};

// The row of `switchText`, or kRowCount.
constexpr size_t RowOf(std::string_view switchText) {
  for (size_t i = 0; i < kRowCount; ++i)
    if (switchText == kRows[i].switchText) return i;
  return kRowCount;
}

// Whether `order` names each row that `wanted` picks exactly once, and no
// other text.
template <size_t N>
consteval bool NamesEachOnce(const std::string_view (&order)[N], bool (*wanted)(const OptionRow&)) {
  std::array<int, kRowCount> seen{};
  for (std::string_view text : order) {
    const size_t i = RowOf(text);
    // The test against kRowCount comes first, as that value is no index into kRows or `seen`. A
    // text listed twice fails at its second turn, when seen[i] is already 1.
    if (i == kRowCount || !wanted(kRows[i]) || seen[i]++ != 0) return false;
  }
  // The first loop can't notice a row that the order leaves out; this one does.
  for (size_t i = 0; i < kRowCount; ++i)
    if (wanted(kRows[i]) && seen[i] != 1) return false;
  return true;
}

constexpr bool AnyRow(const OptionRow&) { return true; }
// False for "/DI", "/Q" and "/S", which therefore stand in the other two orders but not in
// kRunOrder.
constexpr bool HasOperation(const OptionRow& row) { return row.phase != Phase::kNone; }

static_assert(NamesEachOnce(kRunOrder, HasOperation),
              "the run order names every option with an operation once");
static_assert(NamesEachOnce(kHelpOrder, AnyRow), "the help order names every option once");
static_assert(NamesEachOnce(kReportOrder, AnyRow), "the report order names every option once");

constexpr int CountPhase(Phase phase) {
  int n = 0;
  for (const OptionRow& row : kRows) n += row.phase == phase;
  return n;
}
static_assert(CountPhase(Phase::kRemoval) <= kMaxPhaseStages &&
                  CountPhase(Phase::kEdit) <= kMaxPhaseStages,
              "the stage plan holds kMaxPhaseStages operations a phase");

// Doesn't test for an unknown text: the assertions above have ruled it out.
template <size_t N>
constexpr std::array<const OptionRow*, N> RowsOf(const std::string_view (&order)[N]) {
  std::array<const OptionRow*, N> rows{};
  for (size_t k = 0; k < N; ++k) rows[k] = &kRows[RowOf(order[k])];
  return rows;
}

constexpr auto kRunRows = RowsOf(kRunOrder);
constexpr auto kHelpRows = RowsOf(kHelpOrder);
constexpr auto kReportRows = RowsOf(kReportOrder);

constexpr auto kSwitches = [] {
  std::array<OptionSwitch, kRowCount> switches{};
  for (size_t k = 0; k < kRowCount; ++k) {
    const OptionRow& row = *kHelpRows[k];
    switches[k] = {row.switchText, row.flag, row.implies, row.param, row.help};
  }
  return switches;
}();

}  // namespace

std::span<const OptionRow* const> RunOrder() { return kRunRows; }
std::span<const OptionRow* const> ReportOrder() { return kReportRows; }
Switches OptionSwitches() { return kSwitches; }

// Finds the same row for a plain stage and its AVX2 twin, since a plan may hold either; null when
// no row has the stage.
const OptionRow* OptionOfStage(LineOp stage) {
  for (const OptionRow* row : RunOrder())
    if (row->apply == stage || (stage != nullptr && Avx2Twin(row->apply) == stage)) return row;
  return nullptr;
}

// An operation without a twin comes back unchanged, as does a twin itself, so callers needn't ask
// first.
LineOp Avx2Twin(LineOp op) {
  if (op == ApplyTrimColumns) return ApplyTrimColumnsAvx2;
  if (op == ApplyRemoveWord) return ApplyRemoveWordAvx2;
  if (op == ApplyDosToAnsi) return ApplyDosToAnsiAvx2;
  return op;
}

// Of the rows sharing a counter, the first in report order owns it. Compares addresses, so `row`
// must be the table's own element, not a copy.
bool OwnsCounter(const OptionRow& row) {
  if (row.counter == nullptr) return false;
  for (const OptionRow* other : ReportOrder())
    if (other->counter == row.counter) return other == &row;
  return false;
}

// A shared counter is on when any of its options is, even if the owning row's flag is off.
bool CounterOn(const OptionRow& row, const OptionSet& o) {
  for (const OptionRow& other : kOptionRows)
    if (other.counter == row.counter && o.*other.flag) return true;
  return false;
}

}  // namespace quill
