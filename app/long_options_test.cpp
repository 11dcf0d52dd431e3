/*
 * Checks ReadLongOptions against a table of command lines. Each result is flattened into one
 * string, so a row states in a single literal which options were read and how the remaining
 * arguments were divided.
 */
#include "app/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quill {
namespace {

// A new row needs the arguments after the program path and the expected rendering. A field the
// rendering leaves out goes unchecked, such as rest when in-place editing is on.
TEST(ReadLongOptionsTest, BeforeTheFileNames) {
  using V = std::vector<std::string>;
  const struct {
    V args;
    std::string want;  // what was read, or "error: ..."
  } kCases[] = {
      {{"in", "out", "/E"}, "rest=[in out /E]"},
      {{"--quiet", "--console", "in", "out"}, "quiet console rest=[in out]"},
      {{"--quiet", "--", "--in", "out"}, "quiet names rest=[--in out]"},
      {{"--", "--quiet"}, "names rest=[--quiet]"},
      {{"in", "--quiet"}, "rest=[in --quiet]"},
      {{"--help", "--version"}, "help version rest=[]"},
      {{"--in-place", "/E", "/A:x", "--", "a", "/b"}, "in-place() switches=[/E /A:x] files=[a /b]"},
      {{"--in-place=.bak", "--", "a", "--"}, "in-place(.bak) switches=[] files=[a --]"},
      {{"--in-place=", "--", "a"}, "in-place() switches=[] files=[a]"},
      {{"--in-place", "/E", "--", "--", "a"}, "in-place() switches=[/E] files=[-- a]"},
      {{"--nope", "in", "out"}, "error: unknown option --nope"},
      // A short option of another tool is no file name, unless "--" came first.
      {{"-i", "in", "/E"},
       "error: unknown option -i (to edit files in place: --in-place; see --help)"},
      {{"--quiet", "-o", "in"},
       "error: unknown option -o (to edit files in place: --in-place; see --help)"},
      {{"--", "-i", "-o"}, "names rest=[-i -o]"},
      {{"-", "-"}, "rest=[- -]"},
      {{"in", "-o"}, "rest=[in -o]"},
      {{"--quiet=1"}, "error: unknown option --quiet=1"},
      {{"--in-place", "/E", "a"}, "error: --in-place: give the switches, then --, then the files"},
      {{"--in-place", "--"}, "error: --in-place: no file after --"},
      {{"--in-place", "--", "a", "-"},
       "error: --in-place: standard input cannot be edited in place"},
      {{"--in-place=x/y", "--", "a"}, "error: --in-place: the suffix may not hold a \"/\""},
      {{"--encoding=utf-16le", "in", "out"}, "encoding(3) rest=[in out]"},
      {{"--encoding=ansi", "--encoding=auto", "in"}, "rest=[in]"},
      {{"--encoding=utf-8", "--in-place", "--", "a"},
       "encoding(2) in-place() switches=[] files=[a]"},
      {{"--encoding=utf-16be"}, "encoding(4) rest=[]"},
      {{"--encoding=ansi"}, "encoding(1) rest=[]"},
      {{"--encoding=UTF-8", "in"},
       "error: --encoding: unknown encoding \"UTF-8\" (auto, ansi, utf-8, utf-16le or utf-16be)"},
      {{"--encoding=", "in"},
       "error: --encoding: unknown encoding \"\" (auto, ansi, utf-8, utf-16le or utf-16be)"},
      {{"--encoding", "in"}, "error: unknown option --encoding"},
  };
  // Puts single spaces between the items and brackets around them: "a" and "/b" become "[a /b]",
  // an empty list "[]".
  auto join = [](const V& v) {
    std::string text;
    for (const std::string& s : v) text += (text.empty() ? "" : " ") + s;
    return "[" + text + "]";
  };
  for (const auto& c : kCases) {
    // Reading starts at index 1, so a program path has to fill index 0.
    V args = {"/opt/quill/quillsed"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const LongOptions lo = ReadLongOptions(args);
    std::string got;
    // With an error only its message is compared, whatever was read before it, as in the row with
    // "--quiet" and "-o".
    if (!lo.error.empty()) {
      got = "error: " + lo.error;
    } else {
      // Flags are rendered in this fixed order, not the order given, so expected strings must
      // follow it.
      for (auto [on, name] : {std::pair{lo.quiet, "quiet "}, std::pair{lo.console, "console "},
                              std::pair{lo.help, "help "}, std::pair{lo.version, "version "}})
        if (on) got += name;
      // The number is the enumerator's value, so renumbering EncodingRequest breaks these rows.
      // kAuto prints nothing, which is how the row with ansi and then auto shows that the last one
      // wins.
      if (lo.encoding != EncodingRequest::kAuto)
        got += "encoding(" + std::to_string(static_cast<int>(lo.encoding)) + ") ";
      if (lo.inPlace) {
        got += "in-place(" + lo.suffix + ") switches=" + join(lo.switches) +
               " files=" + join(lo.files);
      } else {
        got += (lo.namesAfterDashes ? "names rest=" : "rest=") + join(lo.rest);
      }
    }
    // The joined arguments identify a failing row, and the loop still goes on to the others.
    EXPECT_EQ(c.want, got) << join(c.args);
  }
}

}  // namespace
}  // namespace quill
