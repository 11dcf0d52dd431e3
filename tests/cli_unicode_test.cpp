// The built program on Unicode files: the bytes it writes, what it says and
// its exit status, for each way an encoding is found or asked for.
#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using std::string_literals::operator""s;

class CliUnicode : public testing::ProgramFixture {};

TEST_F(CliUnicode, EncodingsInAndOut) {
  const std::string le =
      "\xFF\xFE"
      "c\0a\0f\0\xE9\0\r\0\n\0c\0a\0f\0\xE9\0\r\0\n\0"s;
  const std::string leOut =
      "\xFF\xFE"
      "c\0a\0f\0\xE9\0;\0\r\0\n\0"s;
  const struct {
    std::vector<std::string> before;  // long options
    std::string input;
    std::vector<std::string> switches;
    int status;
    std::string output;  // "-": no output file
    std::string said;    // in the report or a message
  } cases[] = {
      {{}, le, {"/D", "/A:;"}, 0, leOut, "Encoding: UTF-16 LE with BOM\nInput lines: 2\n"},
      {{"--encoding=utf-16be"},
       "\0a\0\r\0\n"s,
       {"/A:;"},
       0,
       "\0a\0;\0\r\0\n"s,
       "Encoding: UTF-16 BE\n"},
      {{},
       "\xEF\xBB\xBF"
       "a\r\na\r\n",
       {"/D"},
       0,
       "\xEF\xBB\xBF"
       "a\r\n",
       "Encoding: UTF-8 with BOM\nInput lines: 2\nOutput lines: 1\n/D: 1\n"},
      {{}, "caf\xC3\xA9\r\n", {"/CA"}, 1, "-", "/CA converts 8-bit DOS text; in.txt is UTF-8 text"},
      {{}, le, {"/CA"}, 1, "-", "in.txt is UTF-16 LE text"},
      {{}, "\xFF\xFE\0\0a\0\0\0"s, {}, 1, "-", "in.txt: UTF-32 text is not supported"},
      // 8-bit text stays as it is, and its report says no encoding.
      {{}, "caf\xE9\r\n", {}, 0, "caf\xE9\r\n", "Input lines: 1\n"},
      {{"--encoding=ansi"},
       "\xEF\xBB\xBF"
       "a\r\n",
       {},
       0,
       "\xEF\xBB\xBF"
       "a\r\n",
       "Input lines"},
      {{"--encoding=latin1"}, "a\r\n", {}, 2, "-", "--encoding: unknown encoding \"latin1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input) + " " + ::testing::PrintToString(c.switches));
    std::filesystem::remove(Path("out.txt"));
    testing::WriteFile(Path("in.txt"), c.input);
    std::vector<std::string> args = c.before;
    args.insert(args.end(), {"in.txt", "out.txt"});
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const testing::Result r = Run(args);
    EXPECT_EQ(c.status, r.status) << r.err;
    if (c.output == "-") {
      EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
    } else {
      EXPECT_EQ(c.output, testing::ReadFile(Path("out.txt")));
    }
    EXPECT_NE(std::string::npos, (r.out + r.err).find(c.said)) << r.out << r.err;
    // Only a Unicode input's report names the encoding.
    EXPECT_EQ(c.said.rfind("Encoding: ", 0) == 0, r.out.find("Encoding: ") != std::string::npos)
        << r.out;
  }
}

// Standard input to standard output keeps the encoding too.
TEST_F(CliUnicode, StandardStreams) {
  testing::WriteFile(Path("in.txt"), "\xFE\xFF\0a\0\r\0\n"s);
  const testing::Result r = RunWithInput("in.txt", {"-", "-", "/A:;"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("\xFE\xFF\0a\0;\0\r\0\n"s, r.out);
  EXPECT_NE(std::string::npos, r.err.find("Encoding: UTF-16 BE with BOM\n"));
}

}  // namespace
}  // namespace quill
