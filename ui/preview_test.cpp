#include "ui/preview.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"
#include "ui/form.h"

namespace quill {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(VisibleLine, MarksWhatCannotBeSeen) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", "¶"},
      {"a\tb", "a⇥b¶"},
      {"a b  ", "a b··¶"},
      {"   ", "···¶"},
      {"x \t ", "x ⇥·¶"},
      {std::string("\x01\x1F\x7F", 3), "␁␟␡¶"},
      {"\x80\x85\x99", "€…™¶"},
      {"caf\xE9 \xDF", "café ß¶"},
      {"\x81\x8D\x9D", "���¶"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, VisibleLine(c.bytes)) << c.bytes;
  EXPECT_EQ("a\tb  \xE2\x82\xAC", DecodeText("a\tb  \x80"));
}

// The same bytes shown by each encoding: a Unicode line is UTF-8 whatever
// the file held (the reader turns UTF-16 into UTF-8), an 8-bit one
// Windows-1252.
TEST(VisibleLine, ReadsEachLineByTheInputsEncoding) {
  const TextEncoding ansi, utf8{Encoding::kUtf8, false}, utf8Bom{Encoding::kUtf8, true},
      utf16le{Encoding::kUtf16Le, true}, utf16be{Encoding::kUtf16Be, false};
  const struct {
    std::string bytes;
    std::string asAnsi;
    std::string asUnicode;
  } cases[] = {
      {"caf\xC3\xA9", "cafÃ©¶", "café¶"},
      {"\xE6\x97\xA5\xE6\x9C\xAC \xCE\xA9", "æ—¥æœ¬ Î©¶", "日本 Ω¶"},
      {"Stra\xC3\x9F"
       "e\t\xF0\x9F\x98\x80  ",
       "StraÃŸe⇥ðŸ˜€··¶", "Straße⇥😀··¶"},
      // Not UTF-8: each stray byte is one mark, the rest is read on.
      {"caf\xE9 \xDF", "café ß¶", "caf� �¶"},
      {"\xE6\x97x", "æ—x¶", "��x¶"},
      {"\xED\xA0\x80", "í\u00A0€¶", "���¶"},  // a surrogate
      {std::string("\x01\x7F", 2), "␁␡¶", "␁␡¶"},
      {"", "¶", "¶"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(c.asAnsi, VisibleLine(c.bytes, ansi));
    for (TextEncoding e : {utf8, utf8Bom, utf16le, utf16be})
      EXPECT_EQ(c.asUnicode, VisibleLine(c.bytes, e)) << EncodingName(e);
  }
  EXPECT_EQ("<td>caf\xC3\xA9</td>\t\xEF\xBF\xBD", DecodeText("<td>caf\xC3\xA9</td>\t\xE9", utf8));
  EXPECT_EQ("<td>caf\xC3\x83\xC2\xA9</td>", DecodeText("<td>caf\xC3\xA9</td>", ansi));
}

TEST(CutSample, KeepsWholeLinesByTheProgramsRules) {
  const struct {
    std::string data;
    bool more;
    int maxLines;
    std::string kept;
    int lines;
  } cases[] = {
      {"a\r\nb\r\nc\r\n", false, 2, "a\r\nb\r\n", 2},
      {"a\r\nb\r\nc", false, 5, "a\r\nb\r\nc", 3},
      // The file goes on: the last line may be incomplete.
      {"a\r\nb\r\nc", true, 5, "a\r\nb\r\n", 2},
      {"only part of a line", true, 5, "only part of a line", 1},
      // Unix style: CR LF and a lone CR end a line too.
      {"a\nb\r\nc\rd\n", false, 3, "a\nb\r\nc\r", 3},
      // Windows style: a lone LF is part of the line.
      {"a\rb\nc\r\nd", false, 2, "a\rb\nc\r\n", 2},
      // Nothing after a Ctrl-Z is read.
      {"a\r\n\x1A"
       "b\r\n",
       false, 5, "a\r\n", 1},
      {"", false, 5, "", 0},
  };
  for (const auto& c : cases) {
    std::string data = c.data;
    EXPECT_EQ(c.lines, CutSample(&data, c.more, c.maxLines)) << c.data;
    EXPECT_EQ(c.kept, data) << c.data;
  }
}

// The rows of the preview over a sample under some options.
std::vector<PreviewRow> Rows(const std::string& sample, void (*set)(OptionSet&)) {
  Preview preview;
  preview.SetSample(sample, true);
  OptionSet o;
  set(o);
  preview.Update(o, "OUT.TXT");
  return preview.rows();
}

TEST(Preview, RowsSayWhatBecameOfEachLine) {
  const auto rows = Rows("a \r\na \r\nb\tc\r\n\r\n-x\r\n", [](OptionSet& o) {
    o.RemoveDouble = true;
    o.RemoveEmpty = true;
    o.TrimColumns = true;
    o.DivideFile = true;
    o.SetParameterValue(Param::kSeparatorText, std::string_view("-"));
  });
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ(RowKind::kChanged, rows[0].kind);
  EXPECT_EQ("a·¶", rows[0].input);
  EXPECT_EQ("a¶", rows[0].output);
  EXPECT_EQ(RowKind::kRemoved, rows[1].kind);
  EXPECT_EQ("/D", rows[1].note);
  EXPECT_EQ("", rows[1].output);
  EXPECT_EQ(RowKind::kKept, rows[2].kind);
  EXPECT_EQ("b⇥c¶", rows[2].output);
  EXPECT_EQ(RowKind::kRemoved, rows[3].kind);
  EXPECT_EQ("/E", rows[3].note);
  EXPECT_EQ(RowKind::kSecond, rows[4].kind);
  EXPECT_EQ("/DF:s → second output", rows[4].note);
  EXPECT_EQ("-x¶", rows[4].output);
}

// A line's story: the line after each operation that changed it, in the
// run's order; operations that left it as it was are not in it.
TEST(Preview, EachLineTellsWhatEachOperationDid) {
  const auto rows = Rows("a \tb \r\na \tb \r\nplain\r\n", [](OptionSet& o) {
    o.TrimColumns = true;  // "/RC"
    o.AddChars = true;     // "/A:c"
    o.SetParameterValue(Param::kAddText, std::string_view(";"));
    o.RemoveDouble = true;  // "/D"
  });
  ASSERT_EQ(3u, rows.size());
  // "/A:c" runs before "/RC", which then finds no space at the end of the
  // last column.
  EXPECT_EQ((std::vector<std::string>{"/A:c → a ⇥b ;¶", "/RC → a⇥b ;¶"}), rows[0].story);
  // Taken by "/D" before any edit: nothing changed it.
  EXPECT_EQ("/D", rows[1].note);
  EXPECT_TRUE(rows[1].story.empty());
  EXPECT_EQ((std::vector<std::string>{"/A:c → plain;¶"}), rows[2].story);
  // Untouched under other options.
  const auto plain = Rows("a \tb \r\n", [](OptionSet& o) { o.RemoveEmpty = true; });
  ASSERT_EQ(1u, plain.size());
  EXPECT_TRUE(plain[0].story.empty());
}

TEST(Preview, TableRowsAndCutLines) {
  const auto rows = Rows("1\t2\t3\tx\n" + std::string(kMaxLine + 1, 'y') + "\n",
                         [](OptionSet& o) { o.TableToHtml = true; });
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ(RowKind::kHtml, rows[0].kind);
  EXPECT_EQ("/T", rows[0].note);
  EXPECT_EQ(0u, rows[0].output.find("<tr>¶<td width=\"20\" bgcolor=\"#010203\">"));
  EXPECT_EQ("/T, cut", rows[1].note);
}

TEST(Preview, PageStartKeepsTheRowsOfTheFirstLines) {
  Preview preview;
  preview.SetSample("a\nb\nc\n", true);
  OptionSet o;
  o.TableToHtml = true;
  preview.Update(o, "OUT.TXT");
  const std::string page = preview.PageStart(1);
  EXPECT_EQ(0u, page.find("<!DOCTYPE"));
  EXPECT_NE(std::string::npos, page.find(">a</td>"));
  EXPECT_EQ(std::string::npos, page.find(">b</td>"));
  EXPECT_NE(std::string::npos, page.find("</table>\n</body>\n</html>\n"));
  EXPECT_EQ(DecodeText(preview.result().output), preview.PageStart(3));
}

TEST(Preview, ReportCountsTheSampleAsTheConsoleDoes) {
  Preview preview;
  preview.SetSample("a\r\na\r\n\r\nb\r\n", true);
  OptionSet o;
  o.RemoveDouble = true;
  o.RemoveEmpty = true;
  preview.Update(o, "");
  EXPECT_EQ("Input lines: 4\nOutput lines: 2\n/E: 1\n/D: 1\n", preview.Report());
}

// Only the start of a large input is read, by the sample's limits.
TEST(Preview, LoadReadsOnlyTheSample) {
  TempDir dir;
  const std::string path = dir.Path("BIG.TXT");
  std::string lines;
  for (int i = 0; i < 3000; ++i) lines += "line " + std::to_string(i) + "\r\n";
  WriteFile(path, lines);
  Preview preview;
  ASSERT_EQ(Error(), preview.Load(path));
  EXPECT_EQ(kSampleLines, preview.sampleLines());
  EXPECT_FALSE(preview.wholeFile());

  // Long lines: 256 KiB is reached before 1,000 lines; the line that
  // crosses it is left out.
  const std::string wide(999, 'w');
  std::string wideLines;
  for (int i = 0; i < 400; ++i) wideLines += wide + "\n";
  WriteFile(path, wideLines);
  ASSERT_EQ(Error(), preview.Load(path));
  EXPECT_EQ(static_cast<int>(kSampleBytes / 1000), preview.sampleLines());

  WriteFile(path, "x\r\ny");
  ASSERT_EQ(Error(), preview.Load(path));
  EXPECT_EQ(2, preview.sampleLines());
  EXPECT_TRUE(preview.wholeFile());

  EXPECT_EQ(Error::Kind::kNotFound, preview.Load(dir.Path("MISSING.TXT")).kind());
  EXPECT_EQ(0, preview.sampleLines());
  WriteFile(path, "x\r\ny");
  ASSERT_EQ(Error(), preview.Load(path));
  // A folder is no input.
  EXPECT_EQ(Error::Kind::kIsDirectory, preview.Load(dir.path().string()).kind());
  EXPECT_EQ(0, preview.sampleLines());
}

// Follow reads an input again only when its name changed, and the heading's
// summary tells how much of it is shown and its line ends.
TEST(Preview, FollowReadsANewInputAndSummarisesIt) {
  TempDir dir;
  const std::string a = dir.Path("A.TXT"), b = dir.Path("B.TXT");
  WriteFile(a, "one\r\ntwo\r\n");
  std::string many;
  for (int i = 0; i < kSampleLines + 5; ++i) many += "x\n";
  WriteFile(b, many);
  Preview preview;
  const OptionSet o;

  preview.Follow("", o, "");
  EXPECT_EQ("", preview.inputName());
  EXPECT_EQ(0, preview.sampleLines());

  preview.Follow(a, o, "");
  EXPECT_EQ(a, preview.inputName());
  EXPECT_EQ("all 2 lines, Windows line ends. Nothing is written.", preview.Summary());
  // The same name: what was read stays, though the file changed.
  WriteFile(a, "one\r\n");
  preview.Follow(a, o, "");
  EXPECT_EQ(2, preview.sampleLines());

  preview.Follow(b, o, "");
  EXPECT_EQ(
      "the first " + std::to_string(kSampleLines) + " lines, Unix line ends. Nothing is written.",
      preview.Summary());
  preview.Follow(a, o, "");
  EXPECT_EQ("1 line, Windows line ends. Nothing is written.", preview.Summary());
  WriteFile(b, "");
  preview.Follow(b, o, "");
  EXPECT_EQ("no lines, Windows line ends. Nothing is written.", preview.Summary());
  // Another way of reading it reads it again.
  WriteFile(b, "one\n");
  preview.Follow(b, o, "", EncodingRequest::kUtf8);
  EXPECT_EQ(1, preview.sampleLines());
  WriteFile(b, "one\ntwo\n");
  preview.Follow(b, o, "", EncodingRequest::kUtf8);
  EXPECT_EQ(1, preview.sampleLines());
  preview.Follow(b, o, "", EncodingRequest::kAuto);
  EXPECT_EQ(2, preview.sampleLines());
}

// Texts typed in a window are UTF-8; an 8-bit input gets them as 8-bit text,
// or the preview says why a run would refuse them. Texts that are the
// input's bytes already (the Linux command line) stay as given.
TEST(Preview, TypedTextsMeetAn8BitInputAsItsOwnText) {
  const struct {
    const char* added;
    bool typed;
    std::string output;  // of the line "x"
    const char* notice;  // a part of it; "" for none
  } cases[] = {
      {"\xC3\xA9", true, "x\xE9\r\n", ""},
      {"\xE2\x82\xAC", true, "x\x80\r\n", ""},
      {"\xC3\xA9", false, "x\xC3\xA9\r\n", ""},
      {"\xE6\x97\xA5", true, "x\xE6\x97\xA5\r\n", "\"/A:c\" holds \"\xE6\x97\xA5\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.added));
    Preview preview;
    preview.SetSample("x\r\n", true);
    OptionSet o;
    o.AddChars = true;
    o.SetParameterText(Param::kAddText, c.added);
    o.paramsAreUnicode = c.typed;
    preview.Update(o, "OUT.TXT");
    ASSERT_EQ(1u, preview.result().lineCount);
    EXPECT_EQ(c.output, preview.result().lines[0].output);
    if (*c.notice == '\0') {
      EXPECT_EQ("", preview.Notice());
      EXPECT_EQ("1 line, Windows line ends. Nothing is written.", preview.Summary());
    } else {
      EXPECT_NE(std::string::npos, preview.Notice().find(c.notice)) << preview.Notice();
      EXPECT_NE(std::string::npos, preview.Summary().find(preview.Notice()));
    }
  }
}

// Each encoding's sample shows as text; /CA on a Unicode input is refused.
TEST(Preview, ShowsEachEncodingAsText) {
  const std::string utf8 = "caf\xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n";
  const std::string le = std::string("\xFF\xFE", 2) +
                         std::string("c\0a\0f\0\xE9\0\r\0\n\0\xE5\x65\x2C\x67\r\0\n\0", 20);
  const std::string be = std::string("\xFE\xFF", 2) +
                         std::string("\0c\0a\0f\0\xE9\0\r\0\n\x65\xE5\x67\x2C\0\r\0\n", 20);
  const struct {
    std::string sample;
    const char* summary;
  } cases[] = {
      {utf8, "all 2 lines, UTF-8, Windows line ends. Nothing is written."},
      {"\xEF\xBB\xBF" + utf8,
       "all 2 lines, UTF-8 with BOM, Windows line ends. Nothing is written."},
      {le, "all 2 lines, UTF-16 LE with BOM, Windows line ends. Nothing is written."},
      {be, "all 2 lines, UTF-16 BE with BOM, Windows line ends. Nothing is written."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.summary);
    Preview preview;
    preview.SetSample(c.sample, true);
    OptionSet o;
    o.AddChars = true;
    o.SetParameterText(Param::kAddText, "\xCE\xA9");
    o.paramsAreUnicode = true;
    preview.Update(o, "OUT.TXT");
    ASSERT_EQ(2u, preview.rows().size());
    EXPECT_EQ("café¶", preview.rows()[0].input);
    EXPECT_EQ("caféΩ¶", preview.rows()[0].output);
    EXPECT_EQ("日本¶", preview.rows()[1].input);
    EXPECT_EQ(c.summary, preview.Summary());
    o.DosToAnsi = true;
    preview.Update(o, "OUT.TXT");
    EXPECT_NE(std::string::npos, preview.Notice().find("/CA")) << preview.Notice();
  }
}

// What the heading says, and that a run's options and files are left alone
// until it has ended.
TEST(Preview, FollowsTheProgramOnlyBetweenRuns) {
  TempDir dir;
  const std::string in = dir.Path("IN.TXT");
  WriteFile(in, "one\ntwo\n");
  auto s = std::make_unique<ProgramState>();
  Preview preview;
  ASSERT_TRUE(preview.FollowProgram(*s));
  EXPECT_EQ("", preview.heading().name);
  EXPECT_EQ("No input file chosen.", preview.heading().text);

  s->InputFile.Name = in;
  s->lines.options.RemoveEmpty = true;
  s->Running = true;
  EXPECT_FALSE(preview.FollowProgram(*s));
  EXPECT_EQ("", preview.inputName());
  s->Running = false;
  ASSERT_TRUE(preview.FollowProgram(*s));
  EXPECT_EQ(in, preview.heading().name);
  EXPECT_EQ(": all 2 lines, Unix line ends. Nothing is written.", preview.heading().text);
}

TEST(Preview, PagesTitlesAndTheLineWhole) {
  OptionSet o;
  using P = PreviewPage;
  EXPECT_EQ(std::vector<P>{P::kLines}, PreviewPages(o));
  o.TableToHtml = true;
  EXPECT_EQ((std::vector<P>{P::kLines, P::kHtmlPage}), PreviewPages(o));
  o.DivideFile = true;
  EXPECT_EQ((std::vector<P>{P::kLines, P::kSecondOutput, P::kHtmlPage}), PreviewPages(o));
  EXPECT_STREQ("HTML page (/T)", PreviewPageTitle(P::kHtmlPage, false));
  EXPECT_STREQ("HTML page source (/T)", PreviewPageTitle(P::kHtmlPage, true));
  EXPECT_STREQ("Taken by", PreviewColumnTitle(kNoteColumn));

  PreviewRow row;
  row.input = "a  ¶";
  row.output = "a¶";
  EXPECT_EQ("Line 3\nInput:  a  ¶\nOutput: a¶", PreviewDetail(row, 2));
  row.note = "/R:c";
  row.story = {"/R:c → a¶"};
  EXPECT_EQ("Line 1, taken by /R:c\nInput:  a  ¶\n  /R:c → a¶\nOutput: a¶", PreviewDetail(row, 0));
}

double Luminance(Rgb c) {
  auto channel = [](uint8_t v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// A tinted cell brings its own text, readable on the tint (at least 4.5:1);
// each kind of line looks unlike a kept one, and a removed one unlike any
// other.
TEST(Preview, CellColoursMarkEachKindReadably) {
  const RowKind kinds[] = {RowKind::kKept, RowKind::kChanged, RowKind::kRemoved, RowKind::kSecond,
                           RowKind::kHtml};
  for (RowKind kind : kinds) {
    bool marked = false;
    for (int column = 0; column < kPreviewColumns; ++column) {
      SCOPED_TRACE(std::to_string(int(kind)) + " column " + std::to_string(column));
      const CellColors c = PreviewCellColors(kind, column);
      marked = marked || c.text || c.background;
      // A text colour of its own on the palette's base could meet a dark base
      // as well as a light one: a cell brings both or neither.
      EXPECT_EQ(c.text.has_value(), c.background.has_value());
      if (!c.background) continue;
      ASSERT_TRUE(c.text);
      const double a = Luminance(*c.text), b = Luminance(*c.background);
      EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5);
    }
    EXPECT_EQ(kind != RowKind::kKept, marked);
  }
  const auto removed = PreviewCellColors(RowKind::kRemoved, kInputColumn).background;
  for (RowKind kind : kinds)
    for (int column = 0; column < kPreviewColumns; ++column)
      if (kind != RowKind::kRemoved) {
        EXPECT_NE(removed, PreviewCellColors(kind, column).background);
      }
  // The option's name of a changed line stays plain.
  EXPECT_FALSE(PreviewCellColors(RowKind::kChanged, kNoteColumn).background);
}

// Under a high-contrast theme every cell takes the theme's own colours: the
// marked ones its highlight, the others its window, whatever the theme.
TEST(Preview, HighContrastCellsTakeTheThemesColours) {
  const SystemColors themes[] = {
      // White on black, black on cyan; black on white, white on purple.
      {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {26, 235, 255}},
      {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {55, 0, 110}},
      {{255, 255, 0}, {0, 0, 0}, {0, 0, 0}, {0, 255, 0}},
  };
  const RowKind kinds[] = {RowKind::kKept, RowKind::kChanged, RowKind::kRemoved, RowKind::kSecond,
                           RowKind::kHtml};
  for (const SystemColors& theme : themes) {
    for (RowKind kind : kinds) {
      for (int column = 0; column < kPreviewColumns; ++column) {
        SCOPED_TRACE(std::to_string(int(kind)) + " column " + std::to_string(column));
        const CellColors c = PreviewCellColors(kind, column, theme);
        const bool marked = PreviewCellColors(kind, column).background.has_value();
        // Both always, so that no cell keeps a colour of the one before.
        ASSERT_TRUE(c.text && c.background);
        EXPECT_EQ(marked ? theme.highlightText : theme.windowText, *c.text);
        EXPECT_EQ(marked ? theme.highlight : theme.window, *c.background);
      }
    }
  }
  // Without a theme, the tints.
  for (RowKind kind : kinds)
    for (int column = 0; column < kPreviewColumns; ++column) {
      const CellColors plain = PreviewCellColors(kind, column);
      const CellColors c = PreviewCellColors(kind, column, std::nullopt);
      EXPECT_EQ(plain.text, c.text);
      EXPECT_EQ(plain.background, c.background);
    }
}

// Where the preview opens in areas of many sizes and places: inside the
// area, frame included; beside the main window where the area has room for
// both, at its full width where it can, the main window moved aside no
// further than needed and never out of the area; otherwise over it.
TEST(Preview, PlacedInsideTheArea) {
  struct Case {
    Rect area;
    bool beside;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, true},     {{0, 0, 1440, 900}, true},  {{0, 0, 1280, 800}, false},
      {{0, 0, 640, 400}, false},      {{0, 30, 960, 540}, false}, {{200, 100, 1280, 770}, false},
      {{-1920, 0, 1920, 1200}, true},
  };
  auto inside = [](const Rect& outer, const Rect& r) {
    return r.left >= outer.left && r.top >= outer.top &&
           r.left + r.width <= outer.left + outer.width &&
           r.top + r.height <= outer.top + outer.height;
  };
  // The frames: none counted (whole windows), or counted apart from the
  // insides with a bias to the right.
  for (const int border : {0, 16}) {
    for (const Case& c : cases) {
      for (const bool atLeftEdge : {false, true}) {
        SCOPED_TRACE(std::to_string(c.area.left) + "," + std::to_string(c.area.top) + " " +
                     std::to_string(c.area.width) + "x" + std::to_string(c.area.height) +
                     (atLeftEdge ? " left" : " centred") + " border " + std::to_string(border));
        PreviewPlaceRequest r;
        r.area = c.area;
        const int width = std::min(kFormWidth + border, c.area.width);
        const int height = std::min(kFormHeight + 2 * border, c.area.height);
        const Rect main{atLeftEdge ? c.area.left : c.area.left + (c.area.width - width) / 2,
                        c.area.top + (c.area.height - height) / 2, width, height};
        r.mainFrame = main;
        r.mainHeight = height - 2 * border;
        r.border = border;
        r.title = 2 * border;
        r.rightBias = border;
        const PreviewPlace place = PlacePreview(r);
        const Rect frame{place.preview.left, place.preview.top, place.preview.width + border,
                         place.preview.height + 2 * border};
        const Rect moved{place.mainLeft, main.top, main.width, main.height};
        EXPECT_TRUE(inside(c.area, frame));
        EXPECT_TRUE(inside(c.area, moved));
        const bool apart =
            frame.left >= moved.left + moved.width || moved.left >= frame.left + frame.width;
        EXPECT_EQ(c.beside, apart);
        EXPECT_GE(place.preview.width, std::min(480, c.area.width - border));
        if (c.area.width >= 1920) {
          EXPECT_EQ(720, place.preview.width);
        }
        // Room on the right from the start, or none beside: the main
        // window stays.
        if (atLeftEdge || !c.beside) {
          EXPECT_EQ(main.left, place.mainLeft);
        }
        // Beside it, the main window moves no further than the preview needs.
        if (c.beside && !atLeftEdge) {
          const int gap = r.sizes.gap;
          EXPECT_TRUE(frame.left == moved.left + moved.width + gap ||
                      frame.left + frame.width + gap == moved.left);
          if (place.mainLeft != main.left) {
            EXPECT_TRUE(frame.left + frame.width == c.area.left + c.area.width ||
                        frame.left == c.area.left);
          }
        }
      }
    }
  }
  // With no main window it opens at the area's corner.
  PreviewPlaceRequest alone;
  alone.area = {100, 50, 1920, 1080};
  const PreviewPlace place = PlacePreview(alone);
  EXPECT_EQ(100, place.preview.left);
  EXPECT_EQ(50, place.preview.top);
  EXPECT_EQ(720, place.preview.width);
  EXPECT_EQ(400, place.preview.height);
}

}  // namespace
}  // namespace quill
