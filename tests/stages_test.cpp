// How the operations meet in one run, through the built program: the order of
// the stages, which of them see a line that another one dropped, divided or
// wrote as an HTML row, and the long-line limits.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::Result;
using testing::RunOnInput;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteFile;

// Checks, by running the built program on small inputs, in which order its line operations act and
// what each one leaves for the next. The table tests write IN.TXT into a fresh scratch directory,
// run the program there with the case's switches, and compare OUT.TXT, the exit status and the
// printed or error text with expected values. The HTML tests build the expected page from the
// shared page start, row and page end pieces. Expected text is compared byte for byte, so line
// ends and the order of the report's lines count as well.
struct Case {
  const char* what;
  std::vector<std::string> options;
  std::string input;
  std::string output;
  // The lines follow the report's own order, not that of `options`: "/D", "/E" is reported as "/E:
  // 1" and then "/D: 1". A chosen option that changed nothing is still listed, as in "/I: 0".
  std::string report;        // counter report after the two line counts
  // The value "-" skips the comparison with OUT2.TXT; an empty string would still be compared.
  std::string second = "-";  // second output, "-" when there is none
};

// Ten lines, with the output's name in the title and the heading. They hold "OUT.TXT" because the
// tests pass the bare name and run inside the directory.
const std::string kPageStart =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
    "       \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
    "<title>OUT.TXT</title>\r\n</head>\r\n<body>\r\n"
    "<h3>OUT.TXT</h3>\r\n<table>\r\n";
const std::string kPageEnd = "</table>\r\n</body>\r\n</html>\r\n";

// Five lines of output for one input line. The caller passes "?" for a field the input line lacks.
std::string TextRow(const std::string& a, const std::string& b, const std::string& c) {
  return "<tr>\r\n<td width=\"20\">" + a + "</td>\r\n<td width=\"20\">" + b +
         "</td>\r\n<td width=\"20\">" + c + "</td>\r\n</tr>\r\n";
}

TEST(Stages, OrderAndInteractions) {
  // Read together, the /DF:s cases place the division: text added by /A:c shows in the second
  // file, while "b=2" arrives there unconverted although /CE counts it. Lines dropped by /RW:c are
  // not in the /DF:s count, which is 2 for "---" and "b" without "dog".
  const Case cases[] = {
      {"a line dropped by /RW:c still becomes the previous line of /D",
       {"/D", "/RW:CAT"},
       "CAT\r\nCAT\r\ndog\r\n",
       "dog\r\n",
       "/D: 1\n/RW:c: 1\n"},
      {"/E takes the first empty line, /D the second",
       {"/D", "/E"},
       "x\r\n\r\n\r\ny\r\n",
       "x\r\ny\r\n",
       "/E: 1\n/D: 1\n"},
      {"/RA empties a quoted pair before /RS sees the line",
       {"/RA", "/RS"},
       "\"\"\r\nkeep\r\n",
       "keep\r\n",
       "/RS: 1\n/RA: 1\n"},
      {"/RA emptying a line: /E drops it, no edit runs on it",
       {"/RA", "/E", "/A:;"},
       "\"\"\r\nx\r\n",
       "x;\r\n",
       "/A:c: 1\n/E: 1\n/RA: 1\n"},
      {"the division begins at the separator and keeps going",
       {"/DF:---"},
       "a\r\n---x\r\nb\r\n\r\nc\r\n",
       "a\r\n\r\n",
       "/DF:s: 3\n",
       "---x\r\nb\r\nc\r\n"},
      {"a line dropped by /RW:c after the division reaches neither file",
       {"/DF:---", "/RW:dog"},
       "a\r\n---\r\ndog\r\nb\r\n",
       "a\r\n",
       "/DF:s: 2\n/RW:c: 1\n",
       "---\r\nb\r\n"},
      {"conversions after the division count but reach no file",
       {"/DF:---", "/CE"},
       "a=1\r\n---\r\nb=2\r\n",
       "a\t1\r\n",
       "/DF:s: 2\n/CE: 2\n",
       "---\r\nb=2\r\n"},
      {"edits before the division show in the second file",
       {"/DF:---", "/A:!"},
       "a\r\n---\r\nb\r\n",
       "a!\r\n",
       "/A:c: 3\n/DF:s: 2\n",
       "---!\r\nb!\r\n"},
      {"/CE before /CT",
       {"/CE", "/CT"},
       "definition=TERM\r\n",
       "TERM\tdefinition\r\n",
       "/CE: 1\n/CT: 1\n"},
      {"/CE before /CI",
       {"/CE", "/CI"},
       "item=def1\r\n=def2\r\n",
       "item\tdef1\r\nitem\tdef2\r\n",
       "/CE: 2\n/CI: 1\n"},
      {"/CI remembers the item before /CT moves the term",
       {"/CI", "/CT"},
       "def\tTERM\r\n\tmore\r\n",
       "TERM\tdef\r\ndef\tmore\r\n",
       "/CI: 1\n/CT: 1\n"},
      {"/R:c empties the line; later edits leave it alone and it is still written",
       {"/R:x", "/I", "/RF1"},
       "x\r\n",
       "\r\n",
       "/I: 0\n/R:c: 1\n/RFn: 0\n"},
      {"/RFn sees the tab that /N made; /I finds no leading spaces after it",
       {"/N", "/I", "/RF1"},
       "1.2   ab cd\tx\r\n",
       "1.2\t\tab cd\tx\r\n",
       "/N: 1\n/I: 0\n/RFn: 1\n"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so an OUT2.TXT left by an earlier case cannot be read here.
    TempDir dir;
    Result r = RunOnInput(dir, c.input, c.options);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(c.output, ReadFile(dir.Path("OUT.TXT")));
    // Start of the third line of the printed text, past "Input lines" and "Output lines". With
    // fewer than two line ends, find gives npos, adding 1 wraps to 0, and the whole text is
    // compared instead of substr throwing.
    size_t counts = r.out.find('\n', r.out.find('\n') + 1) + 1;
    EXPECT_EQ(c.report, r.out.substr(counts));
    if (c.second != "-") {
      EXPECT_EQ(c.second, ReadFile(dir.Path("OUT2.TXT")));
    }
  }
}

TEST(Stages, HtmlPage) {
  TempDir dir;
  Result r = RunOnInput(dir, "0\t0\t128\tNavy\r\nName\tValue\r\n", {"/T"});
  EXPECT_EQ(0, r.status) << r.err;
  // The first three fields, 0, 0 and 128, are read as a colour: 128 is hexadecimal 80, hence
  // #000080.
  const std::string navy = "<td width=\"20\" bgcolor=\"#000080\"><font color=\"#FFFFFF\">";
  const std::string expected = kPageStart + "<tr>\r\n" + navy + "0</font></td>\r\n" + navy +
                               "0</font></td>\r\n" + navy + "128</font></td>\r\n" +
                               "<td width=\"200\">Navy</td>\r\n</tr>\r\n" +
                               TextRow("Name", "Value", "?") + kPageEnd;
  EXPECT_EQ(expected, ReadFile(dir.Path("OUT.TXT")));
  // 24 is 13 lines of page start and end, 6 for the colour row with its fourth cell, and 5 for the
  // text row.
  EXPECT_EQ("Input lines: 2\nOutput lines: 24\n", r.out);

  Result empty = RunProgram({"EMPTY.TXT", "OUT.TXT", "/T"}, dir.path().string());
  EXPECT_EQ(1, empty.status);  // EMPTY.TXT does not exist yet
  WriteFile(dir.Path("EMPTY.TXT"), "");
  empty = RunProgram({"EMPTY.TXT", "OUT.TXT", "/T"}, dir.path().string());
  EXPECT_EQ(0, empty.status) << empty.err;
  // OUT.TXT still holds the first run's page, so this also needs the program to replace the old
  // content.
  EXPECT_EQ(kPageStart + kPageEnd, ReadFile(dir.Path("OUT.TXT")));
  EXPECT_EQ("Input lines: 0\nOutput lines: 13\n", empty.out);
}

TEST(Stages, DivisionAndHtmlTogether) {
  TempDir dir;
  Result r = RunOnInput(dir, "a\r\n--\r\nb\tc\r\n\r\n", {"/T", "/DF:--", "/CA"});
  EXPECT_EQ(0, r.status) << r.err;
  // Every line that reaches the row stage becomes a row, divided or not; the
  // empty line is written as it is; /CA still counts the rows' lines.
  EXPECT_EQ(kPageStart + TextRow("a", "?", "?") + TextRow("--", "?", "?") + TextRow("b", "c", "?") +
                "\r\n" + kPageEnd,
            ReadFile(dir.Path("OUT.TXT")));
  // The divided lines arrive here as plain text though they are rows in the page too; the empty
  // line after them does not.
  EXPECT_EQ("--\r\nb\tc\r\n", ReadFile(dir.Path("OUT2.TXT")));
  // 29 is 13 lines of page start and end, three rows of 5, and the empty line.
  EXPECT_EQ("Input lines: 4\nOutput lines: 29\n/DF:s: 2\n/CA: 3\n", r.out);
}

TEST(Stages, LongLineLimits) {
  // Exactly the longest line kept, so the cases reach the limit by taking characters off it: 10238
  // plus ";;" just fits, and 10239 plus ";;" loses one ";".
  const std::string full(10240, 'x');
  struct LongCase {
    const char* what;
    std::vector<std::string> options;
    std::string input;
    std::string output;
    // Lines expected to be cut, not characters lost; 0 also means that exit status 0 is expected.
    int cut;
  } cases[] = {
      {"/A:c on a full line keeps what fits", {"/A:;;"}, full + "\r\n", full + "\r\n", 1},
      {"/A:c that just fits", {"/A:;;"}, full.substr(2) + "\r\n", full.substr(2) + ";;\r\n", 0},
      {"/A:c one over", {"/A:;;"}, full.substr(1) + "\r\n", full.substr(1) + ";\r\n", 1},
      {"a line cut when read and again by /A:c counts once",
       {"/A:;"},
       full + "yy\r\n",
       full + "\r\n",
       1},
      {"/RFn inserting into a full line",
       {"/RF1"},
       "a\t" + full.substr(2) + "\r\n",
       "a\t\t" + full.substr(3) + "\r\n",
       1},
  };
  for (const LongCase& c : cases) {
    TempDir dir;
    Result r = RunOnInput(dir, c.input, c.options);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.output, ReadFile(dir.Path("OUT.TXT")));
    // A cut line gives exit status 1, yet the output is written and was compared above. The line
    // end in the searched text keeps a count of 1 from matching 12.
    if (c.cut > 0) {
      EXPECT_EQ(1, r.status);
      EXPECT_NE(std::string::npos,
                r.err.find("Lines cut to 10240 characters: " + std::to_string(c.cut) + "\n"))
          << r.err;
    } else {
      EXPECT_EQ(0, r.status) << r.err;
    }
  }
}

}  // namespace
}  // namespace quill
