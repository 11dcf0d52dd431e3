#include "engine/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/line_loop.h"
#include "tests/fakes.h"

namespace quill {
namespace {

// The exact order is the one the man page and the manual state, checked in
// tests/docs_test.cpp. Here: every row with an operation, once, and the phases
// one after the other, since the plan runs a line through the removals, then
// the edits, then the empty line's rule; an order that mixed them would state
// an order the run does not keep.
TEST(OptionTableTest, RunOrderGoesPhaseByPhase) {
  std::vector<const OptionRow*> withOperation;
  for (const OptionRow& row : kOptionRows)
    if (row.apply != nullptr) withOperation.push_back(&row);
  std::vector<const OptionRow*> run(RunOrder().begin(), RunOrder().end());
  EXPECT_TRUE(
      std::is_permutation(run.begin(), run.end(), withOperation.begin(), withOperation.end()));
  for (size_t k = 1; k < run.size(); ++k)
    EXPECT_LE(run[k - 1]->phase, run[k]->phase)
        << run[k - 1]->switchText << " before " << run[k]->switchText;
}

// The plan takes each ticked operation into its phase, in run order, and
// leaves out the operations whose needed text is empty.
TEST(OptionTableTest, PlanFollowsTheFlagsInRunOrder) {
  OptionSet o;
  StagePlan plan;
  BuildPlan(o, plan);
  EXPECT_TRUE(plan.none);

  o.RemoveEmpty = o.TrimColumns = o.RemoveQuotes = o.RemoveDouble = o.NumbersTab = true;
  o.AddChars = true;  // no text: no stage
  BuildPlan(o, plan);
  EXPECT_FALSE(plan.none);
  ASSERT_EQ(2, plan.removalCount);
  EXPECT_EQ(&ApplyRemoveDouble, plan.removal[0]);
  EXPECT_EQ(&ApplyRemoveQuotes, plan.removal[1]);
  ASSERT_EQ(2, plan.editCount);
  EXPECT_EQ(&ApplyNumbersTab, plan.edits[0]);
  // "/RC" scans with the step in use.
  EXPECT_EQ(ByteStepInUse() == ByteStep::kAvx2 ? &ApplyTrimColumnsAvx2 : &ApplyTrimColumns,
            plan.edits[1]);
  EXPECT_EQ(&ApplyRemoveEmpty, plan.emptyLine);

  o.SetParameterValue(Param::kAddText, std::string_view(";"));
  BuildPlan(o, plan);
  ASSERT_EQ(3, plan.editCount);
  EXPECT_EQ(&ApplyAddChars, plan.edits[1]);
}

// The plan takes the stages of the step in use once, when it is built.
TEST(OptionTableTest, PlanTakesTheStagesOfTheStepInUse) {
  OptionSet o;
  o.TrimColumns = o.DosToAnsi = o.RemoveWord = true;
  o.SetParameterValue(Param::kRemoveWords, std::string_view("w"));
  const ByteStep was = ByteStepInUse();
  for (const ByteStep step : {ByteStep::kSse2, ByteStep::kAvx2}) {
    if (!CanUseByteStep(step)) continue;
    UseByteStep(step);
    StagePlan plan;
    BuildPlan(o, plan);
    const bool avx2 = step == ByteStep::kAvx2;
    ASSERT_EQ(1, plan.removalCount);
    EXPECT_EQ(avx2 ? &ApplyRemoveWordAvx2 : &ApplyRemoveWord, plan.removal[0]);
    ASSERT_EQ(2, plan.editCount);
    EXPECT_EQ(avx2 ? &ApplyTrimColumnsAvx2 : &ApplyTrimColumns, plan.edits[0]);
    EXPECT_EQ(avx2 ? &ApplyDosToAnsiAvx2 : &ApplyDosToAnsi, plan.edits[1]);
  }
  UseByteStep(was);
}

TEST(OptionTableTest, AnOperationExactlyWhereThereIsAPhase) {
  for (const OptionRow& row : kOptionRows)
    EXPECT_EQ(row.phase != Phase::kNone, row.apply != nullptr) << row.switchText;
}

TEST(OptionTableTest, EachStageNamesItsOption) {
  for (const OptionRow* row : RunOrder()) EXPECT_EQ(row, OptionOfStage(row->apply));
  EXPECT_EQ(nullptr, OptionOfStage(nullptr));
}

TEST(OptionTableTest, OneCounterOwnerEach) {
  auto row = [](std::string_view switchText) {
    for (const OptionRow& r : kOptionRows)
      if (switchText == r.switchText) return &r;
    ADD_FAILURE() << switchText;
    return &kOptionRows[0];
  };
  EXPECT_TRUE(OwnsCounter(*row("/D")));
  EXPECT_FALSE(OwnsCounter(*row("/DI")));
  EXPECT_FALSE(OwnsCounter(*row("/T")));
  OptionSet o;
  o.IgnoreSpaces = true;
  EXPECT_TRUE(CounterOn(*row("/D"), o));
  EXPECT_FALSE(CounterOn(*row("/E"), o));
}

// Each switch typed alone turns on its own flag and what it implies, nothing
// else: a new row whose letters clash with another's fails here.
TEST(OptionTableTest, EachSwitchTurnsOnItsOwnFlag) {
  for (const OptionRow& row : kOptionRows) {
    testing::FakeToolkit toolkit;
    testing::FakeDisplay display;
    auto s = std::make_unique<ProgramState>();
    s->toolkit = &toolkit;
    s->display = &display;
    std::string typed = row.switchText;
    // A code switch needs its digits.
    if (typed == "/CCc1:c2") typed = "/CC65:66";
    s->args = {"quillsed", "in.txt", "out.txt", typed};
    ParseCommandLine(*s, OptionSwitches());
    EXPECT_TRUE(toolkit.messages.empty()) << typed;
    for (const OptionRow& other : kOptionRows) {
      const bool expected = &other == &row || other.flag == row.implies;
      EXPECT_EQ(expected, s->lines.options.*other.flag) << typed << " and " << other.switchText;
    }
  }
}

TEST(OptionTableTest, HelpLinesInHelpOrder) {
  const Switches switches = OptionSwitches();
  const std::vector<std::string> help = HelpLines(switches);
  // Two lines before the options, the stream name "-" after them.
  ASSERT_EQ(2 + switches.size() + 1, help.size());
  for (size_t k = 0; k < switches.size(); ++k) {
    const OptionSwitch& option = switches[k];
    EXPECT_EQ(option.help, help[2 + k]);
    EXPECT_EQ("   " + std::string(option.text) + " ",
              help[2 + k].substr(0, 4 + std::string_view(option.text).size()));
  }
}

}  // namespace
}  // namespace quill
