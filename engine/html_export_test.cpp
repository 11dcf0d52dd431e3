/*
 * Checks the HTML table export step by step: the width function and the two line scanners are
 * called directly, then single rows and whole pages are written to a real file and read back. The
 * scanner tests load a text into a line buffer, scan from a given position and compare both the
 * result and the position left behind. The row and page tests share a fixture whose line state
 * sends its output to a text writer, which must be opened before a row is written and closed
 * before the bytes are compared. They also check that the output line counter grows by one per
 * line.
 */
#include "engine/html_export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ansi_charset.h"
#include "platform/text_file.h"
#include "tests/line_fixture.h"

namespace quill {
namespace {

// Loads text as the current line. A text over the limit fails the ASSERT, which leaves only this
// helper: the calling test goes on with the line it had before.
void SetLine(LineBuffer& line, const std::string& text) {
  ASSERT_LE(text.size(), size_t(kMaxLine));
  testing::LoadLine(line, text);
}

// The last line gets its CR LF too, as the writer is expected to end each line with one.
std::string Join(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

// Cells 4 and 8 are the wide ones. Their neighbours 3, 5, 7 and 9 are checked against an index
// that is off by one, and 21, 22 and 1000 against reading past a table of twenty.
TEST(ColumnWidthTest, Widths) {
  const int cases[][2] = {{1, 20},  {2, 20}, {3, 20},  {4, 200}, {5, 20},  {7, 20},
                          {8, 400}, {9, 20}, {20, 20}, {21, 20}, {22, 20}, {1000, 20}};
  for (const auto& c : cases) EXPECT_EQ(c[1], ColumnWidth(c[0])) << "cell " << c[0];
}

// A scan that finds no digit at p must leave both p and number as they were. Digits beyond the
// int32_t range are still consumed: the twenty nines give 2147483647 with p at 20, on the tab.
TEST(ReadNumberTest, Cases) {
  struct Case {
    const char* text;
    int32_t length;  // -1: the whole text
    int32_t start;
    bool found;
    int32_t number;  // kUntouched when nothing was read
    int32_t end;
  };
  // Digits without a sign cannot give a negative number, so finding this value again proves that
  // nothing was stored.
  constexpr int32_t kUntouched = -7;
  const Case cases[] = {
      {"123abc", -1, 0, true, 123, 3},
      {"abc", -1, 0, false, kUntouched, 0},
      {"", -1, 0, false, kUntouched, 0},
      {" 12", -1, 0, false, kUntouched, 0},
      {"x42\t", -1, 1, true, 42, 3},
      {"007", -1, 0, true, 7, 3},
      {"0", -1, 0, true, 0, 1},
      {"2147483647", -1, 0, true, 2147483647, 10},
      {"2147483648", -1, 0, true, 2147483647, 10},
      {"99999999999999999999\t1", -1, 0, true, 2147483647, 20},
      // Digits past the line's length are not part of it.
      {"123", 2, 0, true, 12, 2},
      {"12", -1, 2, false, kUntouched, 2},
  };
  auto line = std::make_unique<LineBuffer>();
  for (const Case& c : cases) {
    SetLine(*line, c.text);
    // Only length shrinks; the later characters stay in the buffer. "123" with length 2 therefore
    // gives 12 only if the scanner stops at length and does not wait for the terminator.
    if (c.length >= 0) line->length = c.length;
    int32_t p = c.start;
    int32_t number = kUntouched;
    EXPECT_EQ(c.found, ReadNumber(*line, p, number)) << c.text;
    EXPECT_EQ(c.number, number) << c.text;
    EXPECT_EQ(c.end, p) << c.text;
  }
}

// The scan stops on the tab and does not step over it: in "ab\tcd" a call from 0 gives "ab" with p
// at 2, and a call from 2 gives an empty text and stays there. A caller has to pass the tab itself
// before it reads the next field.
TEST(ReadTextToTabTest, Cases) {
  struct Case {
    const char* text;
    int32_t length;  // -1: the whole text
    int32_t start;
    const char* expected;
    int32_t end;
  };
  const Case cases[] = {
      {"ab\tcd", -1, 0, "ab", 2}, {"ab\tcd", -1, 2, "", 2}, {"ab\tcd", -1, 3, "cd", 5},
      {"", -1, 0, "", 0},         {"abc", 2, 0, "ab", 2},   {"\t\t", -1, 1, "", 1},
      {"a b\t", -1, 0, "a b", 3},
  };
  auto line = std::make_unique<LineBuffer>();
  for (const Case& c : cases) {
    SetLine(*line, c.text);
    if (c.length >= 0) line->length = c.length;
    int32_t p = c.start;
    std::string_view text = ReadTextToTab(*line, p);
    EXPECT_EQ(c.expected, text) << c.text;
    // The view must point into the line's own buffer, even when it is empty, so it is good only
    // until the line is changed.
    EXPECT_EQ(line->text + c.start, text.data()) << c.text;
    EXPECT_EQ(c.end, p) << c.text;
  }
}

// Begin and End can be paired several times in one test. All pairs use the same path, and the
// comparisons expect End to return only what was written since the last Begin.
class HtmlExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run side by side from writing to
    // the same file.
    path_ = ::testing::TempDir() + "quill_html_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".htm";
    // The export functions reach the file through this pointer, so a test that replaces s has to
    // set it again.
    s->sink.output = &output_;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  void Begin() { ASSERT_EQ(Error(), output_.Create(path_)); }

  // Closes the output and returns its bytes.
  std::string End() {
    // The file is closed before it is read, so that no output is still held back in the writer. An
    // ASSERT cannot stand here, as the function returns a value.
    EXPECT_EQ(Error(), output_.Close());
    // Binary mode keeps CR LF as two bytes; text mode on Windows would turn the pair into one LF.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Row(const std::string& text) {
    SetLine(s->line, text);
    // Set beforehand, so that the check below fails unless ApplyTableToHtml really clears the
    // flag.
    s->KeepLine = true;
    ApplyTableToHtml(*s);
    EXPECT_FALSE(s->KeepLine) << text;
  }

  // The lines one input line turns into, and how many lines were counted.
  std::pair<std::string, int64_t> RowOutput(const std::string& text) {
    Begin();
    // The counter runs on from case to case because s stays the same, so only the difference
    // belongs to this row.
    const int64_t start = s->counters.OutputLineCount;
    Row(text);
    return {End(), s->counters.OutputLineCount - start};
  }

  std::unique_ptr<LineState> s = std::make_unique<LineState>();
  TextWriter output_;
  std::string path_;
};

// The page start of an 8-bit input unless `charset` is given.
std::vector<std::string> PageStart(const std::string& name,
                                   const std::string& charset = AnsiCharsetName()) {
  // Ten strings, as the document type takes two lines. The line counts expected by the page tests
  // build on this ten.
  return {
      R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN")",
      R"(       "http://www.w3.org/TR/html4/loose.dtd">)",
      "<html>",
      "<head>",
      R"(<meta http-equiv="Content-Type" content="text/html; charset=)" + charset + R"(">)",
      "<title>" + name + "</title>",
      "</head>",
      "<body>",
      "<h3>" + name + "</h3>",
      "<table>",
  };
}

// The numbers 0, 0 and 128 add up to less than 240, so their cells get the white font; the fourth
// cell of a colour row is plain text.
TEST_F(HtmlExportTest, CompletePage) {
  Begin();
  WriteHtmlPageStart(*s, path_);
  Row("0\t0\t128\tNavy");
  Row("Name\tValue");
  WriteHtmlPageEnd(*s);

  std::vector<std::string> expected = PageStart(path_);
  const std::vector<std::string> rest = {
      "<tr>",
      R"(<td width="20" bgcolor="#000080"><font color="#FFFFFF">0</font></td>)",
      R"(<td width="20" bgcolor="#000080"><font color="#FFFFFF">0</font></td>)",
      R"(<td width="20" bgcolor="#000080"><font color="#FFFFFF">128</font></td>)",
      R"(<td width="200">Navy</td>)",
      "</tr>",
      "<tr>",
      R"(<td width="20">Name</td>)",
      R"(<td width="20">Value</td>)",
      R"(<td width="20">?</td>)",
      "</tr>",
      "</table>",
      "</body>",
      "</html>",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  // 10 lines of page start, 6 for the colour row with its four cells, 5 for the text row with its
  // three, and 3 of page end.
  ASSERT_EQ(24u, expected.size());
  EXPECT_EQ(Join(expected), End());
  EXPECT_EQ(24, s->counters.OutputLineCount);
}

// Without rows the table is still opened and closed: 10 lines, then 3 more.
TEST_F(HtmlExportTest, EmptyPage) {
  Begin();
  WriteHtmlPageStart(*s, path_);
  EXPECT_EQ(10, s->counters.OutputLineCount);
  WriteHtmlPageEnd(*s);
  std::vector<std::string> expected = PageStart(path_);
  expected.insert(expected.end(), {"</table>", "</body>", "</html>"});
  EXPECT_EQ(Join(expected), End());
  EXPECT_EQ(13, s->counters.OutputLineCount);
}

// The page says which character set its texts are in: UTF-8 for a Unicode
// input, whatever its UTF; the 8-bit one otherwise. Rows copy the bytes.
TEST_F(HtmlExportTest, DeclaresTheInputsCharacterSet) {
#ifndef _WIN32
  EXPECT_STREQ("windows-1252", AnsiCharsetName());
#endif
  for (const bool unicode : {true, false}) {
    // A fresh state starts the counter at zero, so each pass ends at 18: 10 for the page start, 5
    // for the row and 3 for the page end.
    s = std::make_unique<LineState>();
    s->sink.output = &output_;
    s->unicode = unicode;
    Begin();
    // Both passes write the same bytes, so the two expected pages differ in the declared character
    // set alone.
    WriteHtmlPageStart(*s, "caf\xC3\xA9.htm");
    Row("\xE6\x97\xA5\tday");
    WriteHtmlPageEnd(*s);
    std::vector<std::string> expected =
        unicode ? PageStart("caf\xC3\xA9.htm", "UTF-8") : PageStart("caf\xC3\xA9.htm");
    expected.insert(expected.end(),
                    {"<tr>", "<td width=\"20\">\xE6\x97\xA5</td>", R"(<td width="20">day</td>)",
                     R"(<td width="20">?</td>)", "</tr>", "</table>", "</body>", "</html>"});
    EXPECT_EQ(Join(expected), End()) << unicode;
    EXPECT_EQ(18, s->counters.OutputLineCount);
  }
}

// A line that starts with a digit gives a colour row. Its first two numbers count only if a tab
// follows, the third also without one, and a number that does not count becomes 254. So "12\t34"
// gives 12, 254, 254, while "12\t34\t" gives 12, 34, 254. In "12 red\tx" no number counts, yet the
// digits are used up and the fourth cell is " red".
TEST_F(HtmlExportTest, Rows) {
  struct Case {
    const char* line;
    // A text row is filled up with "?" to three cells. A tab at the end opens one more, empty
    // cell: "abc\t" gives "abc", an empty cell and one "?". Markup in a field is copied as it
    // stands.
    std::vector<std::string> cells;  // the lines between <tr> and </tr>
  };
  // Each number is written with at least two hex digits: 12 gives 0C and 300 gives 12C, which
  // makes the colour longer than six digits. The font turns white when the sum is below 240:
  // 80+80+79 is 239 and white, 80+80+80 is not. In 32 bits 2147483647+1 would turn negative and
  // pass for dark, so the sum needs a wider type.
  const Case cases[] = {
      {"255\t255\t255\tWhite",
       {R"(<td width="20" bgcolor="#FFFFFF">255</td>)",
        R"(<td width="20" bgcolor="#FFFFFF">255</td>)",
        R"(<td width="20" bgcolor="#FFFFFF">255</td>)", R"(<td width="200">White</td>)"}},
      {"0\t0\t0\tBlack",
       {R"(<td width="20" bgcolor="#000000"><font color="#FFFFFF">0</font></td>)",
        R"(<td width="20" bgcolor="#000000"><font color="#FFFFFF">0</font></td>)",
        R"(<td width="20" bgcolor="#000000"><font color="#FFFFFF">0</font></td>)",
        R"(<td width="200">Black</td>)"}},
      {"80\t80\t79",
       {R"(<td width="20" bgcolor="#50504F"><font color="#FFFFFF">80</font></td>)",
        R"(<td width="20" bgcolor="#50504F"><font color="#FFFFFF">80</font></td>)",
        R"(<td width="20" bgcolor="#50504F"><font color="#FFFFFF">79</font></td>)"}},
      {"80\t80\t80",
       {R"(<td width="20" bgcolor="#505050">80</td>)",
        R"(<td width="20" bgcolor="#505050">80</td>)",
        R"(<td width="20" bgcolor="#505050">80</td>)"}},
      {"12\t34",
       {R"(<td width="20" bgcolor="#0CFEFE">12</td>)",
        R"(<td width="20" bgcolor="#0CFEFE">254</td>)",
        R"(<td width="20" bgcolor="#0CFEFE">254</td>)"}},
      {"12\t34\t",
       {R"(<td width="20" bgcolor="#0C22FE">12</td>)",
        R"(<td width="20" bgcolor="#0C22FE">34</td>)",
        R"(<td width="20" bgcolor="#0C22FE">254</td>)"}},
      {"255\t0",
       {R"(<td width="20" bgcolor="#FFFEFE">255</td>)",
        R"(<td width="20" bgcolor="#FFFEFE">254</td>)",
        R"(<td width="20" bgcolor="#FFFEFE">254</td>)"}},
      {"5",
       {R"(<td width="20" bgcolor="#FEFEFE">254</td>)",
        R"(<td width="20" bgcolor="#FEFEFE">254</td>)",
        R"(<td width="20" bgcolor="#FEFEFE">254</td>)"}},
      {"12 red\tx",
       {R"(<td width="20" bgcolor="#FEFEFE">254</td>)",
        R"(<td width="20" bgcolor="#FEFEFE">254</td>)",
        R"(<td width="20" bgcolor="#FEFEFE">254</td>)", R"(<td width="200"> red</td>)",
        R"(<td width="20">x</td>)"}},
      {"300\t0\t0",
       {R"(<td width="20" bgcolor="#12C0000">300</td>)",
        R"(<td width="20" bgcolor="#12C0000">0</td>)",
        R"(<td width="20" bgcolor="#12C0000">0</td>)"}},
      {"007\t8\t9",
       {R"(<td width="20" bgcolor="#070809"><font color="#FFFFFF">7</font></td>)",
        R"(<td width="20" bgcolor="#070809"><font color="#FFFFFF">8</font></td>)",
        R"(<td width="20" bgcolor="#070809"><font color="#FFFFFF">9</font></td>)"}},
      // Further cells start right behind the last digits taken.
      {"1\t2\t3x\ty",
       {R"(<td width="20" bgcolor="#010203"><font color="#FFFFFF">1</font></td>)",
        R"(<td width="20" bgcolor="#010203"><font color="#FFFFFF">2</font></td>)",
        R"(<td width="20" bgcolor="#010203"><font color="#FFFFFF">3</font></td>)",
        R"(<td width="200">x</td>)", R"(<td width="20">y</td>)"}},
      // Saturated numbers; the sum must not wrap round into the white font.
      {"99999999999\t2147483647\t2147483647",
       {R"(<td width="20" bgcolor="#7FFFFFFF7FFFFFFF7FFFFFFF">2147483647</td>)",
        R"(<td width="20" bgcolor="#7FFFFFFF7FFFFFFF7FFFFFFF">2147483647</td>)",
        R"(<td width="20" bgcolor="#7FFFFFFF7FFFFFFF7FFFFFFF">2147483647</td>)"}},
      {"2147483647\t1\t0",
       {R"(<td width="20" bgcolor="#7FFFFFFF0100">2147483647</td>)",
        R"(<td width="20" bgcolor="#7FFFFFFF0100">1</td>)",
        R"(<td width="20" bgcolor="#7FFFFFFF0100">0</td>)"}},
      {"a", {R"(<td width="20">a</td>)", R"(<td width="20">?</td>)", R"(<td width="20">?</td>)"}},
      {"a\tb",
       {R"(<td width="20">a</td>)", R"(<td width="20">b</td>)", R"(<td width="20">?</td>)"}},
      {"a\t\tc\td",
       {R"(<td width="20">a</td>)", R"(<td width="20"></td>)", R"(<td width="20">c</td>)",
        R"(<td width="200">d</td>)"}},
      {"abc\t",
       {R"(<td width="20">abc</td>)", R"(<td width="20"></td>)", R"(<td width="20">?</td>)"}},
      {"a\tb\tc\t",
       {R"(<td width="20">a</td>)", R"(<td width="20">b</td>)", R"(<td width="20">c</td>)",
        R"(<td width="200"></td>)"}},
      {"\t", {R"(<td width="20"></td>)", R"(<td width="20"></td>)", R"(<td width="20">?</td>)"}},
      {"<b>&amp;</b>\tx>y",
       {R"(<td width="20"><b>&amp;</b></td>)", R"(<td width="20">x>y</td>)",
        R"(<td width="20">?</td>)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = {"<tr>"};
    expected.insert(expected.end(), c.cells.begin(), c.cells.end());
    expected.push_back("</tr>");
    auto [written, count] = RowOutput(c.line);
    EXPECT_EQ(Join(expected), written) << c.line;
    EXPECT_EQ(int64_t(expected.size()), count) << c.line;
  }
}

// The fields start with a letter, which makes this a text row. Eight fields end on the 400 cell;
// 22 go two past the twentieth, where every field must still get a cell of its own.
TEST_F(HtmlExportTest, CellWidthsAndFieldsPastTwenty) {
  const int widths[] = {20, 20, 20, 200, 20, 20, 20, 400, 20, 20, 20,
                        20, 20, 20, 20,  20, 20, 20, 20,  20, 20, 20};
  const size_t kFields = std::size(widths);
  for (size_t fields : {size_t(8), kFields}) {
    std::string line;
    std::vector<std::string> expected = {"<tr>"};
    for (size_t k = 1; k <= fields; ++k) {
      const std::string text = "f" + std::to_string(k);
      line += (k > 1 ? "\t" : "") + text;
      expected.push_back("<td width=\"" + std::to_string(widths[k - 1]) + "\">" + text + "</td>");
    }
    expected.push_back("</tr>");
    auto [written, count] = RowOutput(line);
    EXPECT_EQ(Join(expected), written) << fields << " fields";
    // One line per field, plus the lines that open and close the row.
    EXPECT_EQ(int64_t(fields + 2), count) << fields << " fields";
  }
}

// The tags add 15 characters before the text and 5 behind it, so the written line is longer than
// kMaxLine and must still come out whole.
TEST_F(HtmlExportTest, CellAsLongAsTheLongestLine) {
  const std::string text(kMaxLine, 'x');
  auto [written, count] = RowOutput(text);
  EXPECT_EQ(Join({"<tr>", "<td width=\"20\">" + text + "</td>", R"(<td width="20">?</td>)",
                  R"(<td width="20">?</td>)", "</tr>"}),
            written);
  EXPECT_EQ(5, count);
}

}  // namespace
}  // namespace quill
