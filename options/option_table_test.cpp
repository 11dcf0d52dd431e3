#include "options/option_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "options/command_line.h"
#include "tests/fakes.h"

namespace quill {
namespace {

TEST(OptionTableTest, RunOrder) {
  const std::vector<std::string> expected = {
      "/D",   "/RA",   "/RS", "/RW:c", "/RT:c", "/RLn", "/L",  "/N",  "/A:c", "/R:c",     "/I",
      "/RFn", "/RP:c", "/RC", "/DF:s", "/T",    "/CA",  "/CE", "/CI", "/CT",  "/CCc1:c2", "/E"};
  std::vector<std::string> order;
  for (const OptionRow* row : RunOrder()) order.push_back(row->switchText);
  EXPECT_EQ(expected, order);
  for (const OptionRow* row : RunOrder()) EXPECT_NE(nullptr, row->apply) << row->switchText;
}

TEST(OptionTableTest, OneCounterOwnerEach) {
  EXPECT_TRUE(OwnsCounter(*FindOption("/D")));
  EXPECT_FALSE(OwnsCounter(*FindOption("/DI")));
  EXPECT_FALSE(OwnsCounter(*FindOption("/T")));
  OptionSet o;
  o.IgnoreSpaces = true;
  EXPECT_TRUE(CounterOn(*FindOption("/D"), o));
  EXPECT_FALSE(CounterOn(*FindOption("/E"), o));
}

// Each switch typed alone turns on its own flag and what it implies, nothing
// else: a new row whose letters clash with another's fails here.
TEST(OptionTableTest, EachSwitchTurnsOnItsOwnFlag) {
  for (const OptionRow& row : OptionTable()) {
    testing::FakeToolkit toolkit;
    testing::FakeDisplay display;
    auto s = std::make_unique<ProgramState>();
    s->toolkit = &toolkit;
    s->display = &display;
    std::string typed = row.switchText;
    // A code switch needs its digits.
    if (typed == "/CCc1:c2") typed = "/CC65:66";
    s->args = {"quillsed", "in.txt", "out.txt", typed};
    ParseCommandLine(*s);
    EXPECT_TRUE(toolkit.messages.empty()) << typed;
    for (const OptionRow& other : OptionTable()) {
      const bool expected = &other == &row || other.flag == row.implies;
      EXPECT_EQ(expected, s->options.*other.flag) << typed << " and " << other.switchText;
    }
  }
}

TEST(OptionTableTest, EachHelpLineNamesItsSwitch) {
  const std::vector<std::string>& help = HelpLines();
  // Two lines before the options, the stream name "-" after them.
  ASSERT_EQ(2 + OptionTable().size() + 1, help.size());
  for (const OptionRow& row : OptionTable()) {
    const std::string& line = help[2 + row.helpPlace];
    EXPECT_EQ("   " + std::string(row.switchText), line.substr(0, 3 + std::strlen(row.switchText)))
        << line;
  }
}

}  // namespace
}  // namespace quill
