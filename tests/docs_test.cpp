// The documents and scripts that list the options by hand, checked against
// the option table, so that a new or renamed option fails here until the man
// page, the manual and the README know it, and a renamed one until the fuzz
// seeds do.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/option_table.h"
#include "tests/option_letters.h"

namespace quill {
namespace {

using testing::OptionLetters;

std::string Source(const std::string& path) {
  std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The switches in the help text's order.
std::vector<std::string> HelpSwitchTexts() {
  std::vector<std::string> texts;
  for (const OptionSwitch& option : OptionSwitches()) texts.push_back(option.text);
  return texts;
}

// Every match of the first group of `pattern` in `text`, in order.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1]);
  return found;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t begin = text.find(from);
  EXPECT_NE(std::string::npos, begin) << from;
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find(to, begin) - begin);
}

// The man page lists every option under OPTIONS in the help text's order,
// one tagged paragraph each (".BI /A: c" is "/A:c").
TEST(DocsTest, ManPageListsTheOptionsInHelpOrder) {
  const std::string options = Between(Source("docs/quillsed.1"), ".SH OPTIONS", "\n.SH ");
  std::vector<std::string> listed;
  for (std::string entry : Matches(options, R"(\n\.TP\n\.BI? ([^\n]*))")) {
    entry.erase(std::remove(entry.begin(), entry.end(), ' '), entry.end());
    if (entry.starts_with("/")) listed.push_back(entry);  // not the long options
  }
  EXPECT_EQ(HelpSwitchTexts(), listed);
}

// The man page's and the manual's account of the order the operations run in.
TEST(DocsTest, RunOrderInTheManPageAndTheManual) {
  std::vector<std::string> expected;
  for (const OptionRow* row : RunOrder()) expected.push_back(OptionLetters(row->switchText));

  const std::string man = Between(Source("docs/quillsed.1"), "fixed order", "\n.SH");
  std::vector<std::string> manOrder;
  for (const std::string& line : Matches(man, R"(\n\.(?:RB|BR|B) ([^\n]*))"))
    for (const std::string& letters : Matches(line, R"(/([A-Z]+))")) manOrder.push_back(letters);
  // Its closing example names /A, /RC, /RS and /E again.
  ASSERT_GE(manOrder.size(), expected.size());
  manOrder.resize(expected.size());
  EXPECT_EQ(expected, manOrder);

  const std::string manual = Between(Source("docs/manual.html"), "<h2 id=\"run\">", "</ol>");
  std::vector<std::string> manualOrder;
  for (const std::string& text : Matches(manual, R"(<code>(/[^<]*)</code>)"))
    if (text != "/DI") manualOrder.push_back(OptionLetters(text));  // named with "/D"
  EXPECT_EQ(expected, manualOrder);
}

TEST(DocsTest, ManualAndReadmeNameEveryOption) {
  const std::string manual = Source("docs/manual.html");
  const std::string split = Between(Source("README.md"), "| option | split safely?", "\n\n");
  for (const OptionRow& row : kOptionRows) {
    const std::string code = std::string(row.switchText);
    // An operation has a section of its own.
    const std::string named = row.apply != nullptr ? "<h3><code>" + code : "<code>" + code;
    EXPECT_NE(std::string::npos, manual.find(named + "</code>")) << code;
    EXPECT_NE(std::string::npos, split.find("`" + code + "`")) << code;
  }
}

// fuzz/make_seeds.py names the switches and parameter boxes of its run seeds
// as the run fuzz target reads them: by the switch's letters, a second box
// with its place ("CC2"). A name no option has would be passed over, and its
// seed would silently test less.
TEST(DocsTest, FuzzSeedsNameRealOptions) {
  std::set<std::string> switches, params;
  for (const OptionRow& row : kOptionRows) {
    // "/Q" would only end the program: the target never switches it.
    if (row.flag != &OptionSet::QuitAtEnd) switches.insert(OptionLetters(row.switchText));
    for (size_t k = 0; k < std::size(row.paramBoxes); ++k)
      if (row.paramBoxes[k].control)
        params.insert(OptionLetters(row.switchText) + (k == 0 ? "" : std::to_string(k + 1)));
  }
  const std::string seeds = Between(Source("fuzz/make_seeds.py"), "RUN = {", "\n}");
  const std::vector<std::string> lists = Matches(seeds, R"(\[([^\]]*)\])");
  ASSERT_FALSE(lists.empty());
  for (const std::string& list : lists)
    for (const std::string& name : Matches(list, R"re("([^"]*)")re"))
      EXPECT_EQ(1u, switches.count(name)) << "switch " << name;
  const std::vector<std::string> named = Matches(seeds, R"re("([^"]*)": b)re");
  ASSERT_FALSE(named.empty());
  for (const std::string& name : named) EXPECT_EQ(1u, params.count(name)) << "parameter " << name;
}

}  // namespace
}  // namespace quill
