// Whole runs on Unicode input: each encoding read, worked on and written
// back as it came, "/CA" refused before anything is written, and the same
// text in UTF-8 and in UTF-16 giving the same lines and counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "options/command_line.h"
#include "platform/transcode.h"
#include "tests/run_fixture.h"

namespace quill {
namespace {

// UTF-8 text in `e`; for 8-bit, its characters up to U+00FF as bytes.
std::string InEncoding(const std::string& utf8, TextEncoding e) {
  std::string out;
  switch (e.encoding) {
    case Encoding::kAnsi:
      for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0xC2 && b <= 0xC3 && i + 1 < utf8.size()) {
          out += static_cast<char>(((b & 0x1F) << 6) | (utf8[++i] & 0x3F));
        } else {
          out += static_cast<char>(b);
        }
      }
      return out;
    case Encoding::kUtf8:
      return (e.bom ? "\xEF\xBB\xBF" : "") + utf8;
    case Encoding::kUtf16Le:
    case Encoding::kUtf16Be: {
      const std::string text = (e.bom ? "\xEF\xBB\xBF" : "") + utf8;
      out.resize(2 * text.size() + 16);
      size_t consumed;
      out.resize(EncodeUtf16(text.data(), text.size(), e.encoding == Encoding::kUtf16Be, true,
                             out.data(), &consumed));
      return out;
    }
  }
  return out;
}

// A UTF output's text in UTF-8, without its mark.
std::string ToUtf8(const std::string& bytes, TextEncoding e) {
  std::string text = bytes;
  if (e.encoding == Encoding::kUtf16Le || e.encoding == Encoding::kUtf16Be) {
    text.assign(bytes.size() * 3 / 2 + 8, '\0');
    size_t consumed;
    text.resize(DecodeUtf16(bytes.data(), bytes.size(), e.encoding == Encoding::kUtf16Be, true,
                            text.data(), &consumed));
  }
  if (e.bom && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

struct Outcome {
  std::string output, second;
  bool outputExists = false;
  std::vector<std::string> errors;
  std::string report;
};

Outcome RunWith(const std::string& input, const std::vector<std::string>& switches,
                EncodingRequest request) {
  testing::RunFixture f;
  f.s.args = {"quillsed", f.s.InputFile.Name, f.s.OutputFile.Name};
  f.s.args.insert(f.s.args.end(), switches.begin(), switches.end());
  EXPECT_TRUE(ParseCommandLine(f.s, OptionSwitches()));
  f.s.encodingRequest = request;
  Outcome o;
  o.output = f.Run(input);
  // A "/T" page is titled with the output's name, which differs run to run.
  const std::string& name = f.s.OutputFile.Name;
  for (size_t at; (at = o.output.find(name)) != std::string::npos;)
    o.output.replace(at, name.size(), "OUT");
  o.outputExists = std::filesystem::exists(f.s.OutputFile.Name);
  if (std::filesystem::exists(f.dir.Path("OUT2.TXT"))) o.second = f.SecondOutput();
  o.errors = f.toolkit.Texts(MessageKind::kError);
  o.report = CounterReport(f.s.lines.counters, f.s.lines.options, f.s.InputFile.file.encoding());
  return o;
}

TEST(UnicodeRun, EachEncodingComesOutAsItCame) {
  const std::string text = "caf\xC3\xA9\r\ncaf\xC3\xA9\r\n\r\nth\xC3\xA9\r\n";
  const struct Encoded {
    TextEncoding encoding;
    EncodingRequest request;
    const char* reportLine;  // the report's first line, for a Unicode input
  } encodings[] = {
      {{Encoding::kUtf8, false}, EncodingRequest::kAuto, "Encoding: UTF-8\n"},
      {{Encoding::kUtf8, true}, EncodingRequest::kAuto, "Encoding: UTF-8 with BOM\n"},
      {{Encoding::kUtf16Le, true}, EncodingRequest::kAuto, "Encoding: UTF-16 LE with BOM\n"},
      {{Encoding::kUtf16Be, true}, EncodingRequest::kAuto, "Encoding: UTF-16 BE with BOM\n"},
      {{Encoding::kUtf16Le, false}, EncodingRequest::kUtf16Le, "Encoding: UTF-16 LE\n"},
      {{Encoding::kUtf16Be, false}, EncodingRequest::kUtf16Be, "Encoding: UTF-16 BE\n"},
      {{Encoding::kAnsi, false}, EncodingRequest::kAuto, ""},
  };
  const struct Operation {
    std::vector<std::string> switches;
    std::string output, second;  // in UTF-8
    std::string counts;          // the report past the encoding
    // Where 8-bit text differs: its letter table has no lower-case accented
    // letters, so "é" ends a word there.
    std::optional<std::string> ansiOutput = {}, ansiCounts = {};
  } operations[] = {
      {{}, text, "", "Input lines: 4\nOutput lines: 4\n"},
      {{"/E", "/D", "/A:;"},
       "caf\xC3\xA9;\r\nth\xC3\xA9;\r\n",
       "",
       "Input lines: 4\nOutput lines: 2\n/A:c: 2\n/E: 1\n/D: 1\n"},
      {{"/DF:th"},
       "caf\xC3\xA9\r\ncaf\xC3\xA9\r\n\r\n",
       "th\xC3\xA9\r\n",
       "Input lines: 4\nOutput lines: 3\n/DF:s: 1\n"},
      // Characters, not bytes: "thé" is three long, "café" four.
      {{"/RL3"},
       "caf\xC3\xA9\r\ncaf\xC3\xA9\r\n",
       "",
       "Input lines: 4\nOutput lines: 2\n/RLn: 2\n"},
      {{"/CC233:101"},
       "cafe\r\ncafe\r\n\r\nthe\r\n",
       "",
       "Input lines: 4\nOutput lines: 4\n/CCc1:c2: 3\n"},
      {{"/RW:caf"},
       text,
       "",
       "Input lines: 4\nOutput lines: 4\n/RW:c: 0\n",
       "\r\nth\xC3\xA9\r\n",
       "Input lines: 4\nOutput lines: 2\n/RW:c: 2\n"},
  };
  for (const Encoded& e : encodings) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(EncodingName(e.encoding) + " " + ::testing::PrintToString(op.switches));
      const Outcome o = RunWith(InEncoding(text, e.encoding), op.switches, e.request);
      EXPECT_TRUE(o.errors.empty()) << ::testing::PrintToString(o.errors);
      const bool ansi = !e.encoding.unicode() && op.ansiOutput;
      EXPECT_EQ(InEncoding(ansi ? *op.ansiOutput : op.output, e.encoding), o.output);
      EXPECT_EQ(op.second.empty() ? "" : InEncoding(op.second, e.encoding), o.second);
      EXPECT_EQ(e.reportLine + (ansi ? *op.ansiCounts : op.counts), o.report);
    }
    {
      // The "/T" page says its character set; from a Unicode input it is
      // UTF-8, whatever the input's encoding.
      SCOPED_TRACE(EncodingName(e.encoding) + " /T");
      const Outcome o = RunWith(InEncoding(text, e.encoding), {"/T"}, e.request);
      EXPECT_TRUE(o.errors.empty()) << ::testing::PrintToString(o.errors);
      const bool unicode = e.encoding.unicode();
      EXPECT_NE(std::string::npos,
                o.output.find(unicode ? "charset=UTF-8\"" : "charset=windows-1252\""));
      EXPECT_NE(std::string::npos, o.output.find(unicode ? "caf\xC3\xA9" : "caf\xE9"));
      EXPECT_EQ(std::string::npos, o.output.find('\0'));
      EXPECT_NE(0u, o.output.find("\xEF\xBB\xBF"));
    }
    // "/CA" converts 8-bit DOS text: on Unicode text it is refused before
    // any output is created.
    SCOPED_TRACE(EncodingName(e.encoding) + " /CA");
    const Outcome o = RunWith(InEncoding(text, e.encoding), {"/CA"}, e.request);
    if (e.encoding.unicode()) {
      ASSERT_EQ(1u, o.errors.size());
      EXPECT_EQ(0u, o.errors[0].find("/CA converts 8-bit DOS text; "));
      const std::string is = "IN.TXT is " + EncodingName({e.encoding.encoding, false}) + " text";
      EXPECT_EQ(o.errors[0].size() - is.size(), o.errors[0].rfind(is));
      EXPECT_FALSE(o.outputExists);
    } else {
      EXPECT_TRUE(o.errors.empty());
      EXPECT_TRUE(o.outputExists);
      EXPECT_EQ(0u, o.report.find("Input lines: 4\nOutput lines: 4\n"));
    }
  }
}

TEST(UnicodeRun, OddLastByteAndUtf32AreSaid) {
  const Outcome odd =
      RunWith(InEncoding("a\r\n", {Encoding::kUtf16Le, true}) + "z", {}, EncodingRequest::kAuto);
  EXPECT_EQ(InEncoding("a\r\n", {Encoding::kUtf16Le, true}), odd.output);
  ASSERT_EQ(1u, odd.errors.size());
  EXPECT_NE(std::string::npos, odd.errors[0].find("odd byte"));

  testing::RunFixture f;
  testing::WriteFile(f.s.InputFile.Name, std::string("\xFF\xFE\0\0a\0\0\0", 8));
  DoWork(f.s);
  EXPECT_EQ(std::vector<std::string>{"Cannot reset " + f.s.InputFile.Name +
                                     ": UTF-32 text is not supported"},
            f.toolkit.Texts(MessageKind::kError));
  EXPECT_FALSE(std::filesystem::exists(f.s.OutputFile.Name));
}

// The same random text as UTF-8 and as UTF-16 LE and BE, under random
// options: the UTF-16 runs' outputs, decoded, and counts are the UTF-8 run's.
TEST(UnicodeRun, Utf16RunsAreTheUtf8Run) {
  const std::vector<std::string> pool = {
      "/E",    "/D",    "/DI", "/A:;", "/R:.", "/RA", "/RC", "/RF2", "/RL3",  "/RP:\xC3\xA9", "/RS",
      "/RT:c", "/RW:x", "/CE", "/CT",  "/CI",  "/I",  "/L",  "/N",   "/DF:z", "/CC233:101",   "/T"};
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           "c",
                                           "x",
                                           "z",
                                           " ",
                                           "  ",
                                           "\t",
                                           "\"",
                                           "=",
                                           ".",
                                           ";",
                                           "1",
                                           "23",
                                           "\xC3\xA9",
                                           "\xE2\x82\xAC",
                                           "\xF0\x9F\x98\x80",
                                           "\xC3\x89t\xC3\xA9",
                                           "cat",
                                           "x y"};
  std::mt19937 random(2024);
  for (int round = 0; round < 60; ++round) {
    std::string text;
    for (int line = static_cast<int>(random() % 12); line > 0; --line) {
      for (int k = static_cast<int>(random() % 8); k > 0; --k)
        text += pieces[random() % pieces.size()];
      text += round % 2 == 0 ? "\r\n" : "\n";
    }
    std::vector<std::string> switches;
    for (const std::string& s : pool)
      if (random() % 5 == 0) switches.push_back(s);
    SCOPED_TRACE(::testing::PrintToString(text) + " " + ::testing::PrintToString(switches));
    const bool page = std::find(switches.begin(), switches.end(), "/T") != switches.end();
    const TextEncoding utf8{Encoding::kUtf8, true};
    const Outcome base = RunWith(InEncoding(text, utf8), switches, EncodingRequest::kAuto);
    for (const TextEncoding e :
         {TextEncoding{Encoding::kUtf16Le, true}, TextEncoding{Encoding::kUtf16Be, true}}) {
      const Outcome o = RunWith(InEncoding(text, e), switches, EncodingRequest::kAuto);
      // A "/T" page is UTF-8 whatever the input's encoding.
      EXPECT_EQ(page ? base.output : ToUtf8(base.output, utf8),
                page ? o.output : ToUtf8(o.output, e));
      EXPECT_EQ(ToUtf8(base.second, utf8), ToUtf8(o.second, e));
      EXPECT_EQ(base.errors, o.errors);
      const auto counts = [](const std::string& report) {
        return report.substr(report.find('\n') + 1);
      };
      EXPECT_EQ(counts(base.report), counts(o.report));
    }
  }
}

// Texts typed in a window (Unicode text) meet the input as its own text: as
// they are for a Unicode input, in Windows-1252 for an 8-bit one (refused
// when it cannot hold them, before anything is written); after the run the
// options hold them as typed again, ready for the next input.
TEST(UnicodeRun, TypedTextsMeetTheInputsEncoding) {
  const struct {
    const char* what;
    std::string input;
    std::string typed;
    std::string output;  // empty: refused, no output
  } kCases[] = {
      {"8-bit input, e acute", "a\r\n", "\xC3\xA9", "a\xE9\r\n"},
      {"UTF-8 input, e acute", "\xC3\xA9\r\n", "\xC3\xA9", "\xC3\xA9\xC3\xA9\r\n"},
      {"UTF-8 input, CJK", "\xC3\xA9\r\n", "\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5\r\n"},
      {"8-bit input, CJK", "a\r\n", "\xE6\x97\xA5", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::RunFixture f;
    f.s.lines.options.AddChars = true;
    f.s.lines.options.SetParameterValue(Param::kAddText, c.typed);
    f.s.lines.options.paramsAreUnicode = true;
    const std::string out = f.Run(c.input);
    if (c.output.empty()) {
      EXPECT_FALSE(std::filesystem::exists(f.s.OutputFile.Name));
      ASSERT_EQ(1u, f.toolkit.Texts(MessageKind::kError).size());
      EXPECT_NE(std::string::npos, f.toolkit.Texts(MessageKind::kError)[0].find("\"/A:c\""));
    } else {
      EXPECT_EQ(c.output, out);
      EXPECT_TRUE(f.toolkit.Texts(MessageKind::kError).empty());
    }
    EXPECT_FALSE(f.s.InputFile.IsOpen);
    EXPECT_EQ(c.typed, f.s.lines.options.AddText());
    EXPECT_EQ(c.typed, f.s.lines.options.ParameterText(Param::kAddText));
    EXPECT_TRUE(f.s.lines.options.paramsAreUnicode);
  }
}

// A text typed or "/CA" ticked during a run meets the input's encoding as
// it would at the start: made 8-bit text from the next line on, or the run
// stops with what it wrote so far.
TEST(UnicodeRun, OptionsChangedDuringARunMeetTheInputsEncoding) {
  const struct {
    const char* what;
    std::string input;
    std::function<void(OptionSet&)> change;
    std::string output;
    bool stopped;
  } kCases[] = {
      {"e acute typed, 8-bit input", "a\r\nb\r\n",
       [](OptionSet& o) {
         o.AddChars = true;
         o.SetParameterText(Param::kAddText, "\xC3\xA9");
         o.paramsAreUnicode = true;
       },
       "a\r\nb\xE9\r\n", false},
      {"CJK typed, 8-bit input", "a\r\nb\r\n",
       [](OptionSet& o) {
         o.AddChars = true;
         o.SetParameterText(Param::kAddText, "\xE6\x97\xA5");
         o.paramsAreUnicode = true;
       },
       "a\r\n", true},
      {"/CA ticked, UTF-8 input", "\xC3\xA9\r\nb\r\n", [](OptionSet& o) { o.DosToAnsi = true; },
       "\xC3\xA9\r\n", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::RunFixture f;
    int pumps = 0;
    // The change is handled while the second line is about to be read.
    f.toolkit.onPump = [&] {
      if (++pumps == 3) c.change(f.s.lines.options);
    };
    EXPECT_EQ(c.output, f.Run(c.input));
    EXPECT_EQ(c.stopped, !f.toolkit.Texts(MessageKind::kError).empty());
  }
}

}  // namespace
}  // namespace quill
