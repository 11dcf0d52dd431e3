#include "engine/sample_run.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "gtest/gtest.h"
#include "platform/transcode.h"
#include "tests/run_fixture.h"

namespace quill {
namespace {

using testing::ReadFile;
using testing::RunFixture;

// A file's bytes as a preview of it holds them: a Unicode file's in UTF-8,
// without the byte order mark.
std::string AsSample(const std::string& file, TextEncoding e) {
  const size_t mark = !e.bom ? 0 : e.encoding == Encoding::kUtf8 ? 3 : 2;
  if (e.encoding != Encoding::kUtf16Le && e.encoding != Encoding::kUtf16Be)
    return file.substr(std::min(mark, file.size()));
  std::string out(file.size() * 3 / 2 + 4, '\0');
  size_t consumed = 0;
  out.resize(DecodeUtf16(file.data() + mark, file.size() - mark, e.encoding == Encoding::kUtf16Be,
                         true, out.data(), &consumed));
  return out;
}

// A switch and, for one with a parameter, its value ("/CCc1:c2" takes two).
struct Switch {
  const char* text;
  const char* value = nullptr;
  const char* value2 = nullptr;
};

const OptionRow* RowOf(std::string_view switchText) {
  for (const OptionRow& row : kOptionRows)
    if (switchText == row.switchText) return &row;
  return nullptr;
}

void Apply(OptionSet& o, const std::vector<Switch>& switches) {
  for (const Switch& sw : switches) {
    const OptionRow* row = RowOf(sw.text);
    ASSERT_NE(nullptr, row) << sw.text;
    o.*row->flag = true;
    if (row->implies != nullptr) o.*row->implies = true;
    if (sw.value == nullptr) continue;
    ASSERT_TRUE(row->param.has_value()) << sw.text;
    const Param p = *row->param;
    if (KindOf(p) == ParamKind::kText)
      o.SetParameterValue(p, std::string_view(sw.value));
    else
      o.SetParameterValue(p, static_cast<int32_t>(std::stoi(sw.value)));
    if (sw.value2 != nullptr)
      o.SetParameterValue(Param::kCode2, static_cast<int32_t>(std::stoi(sw.value2)));
  }
}

std::string Name(const std::vector<Switch>& switches) {
  std::string name;
  for (const Switch& sw : switches) name += std::string(sw.text) + (sw.value ? sw.value : "") + " ";
  return name.empty() ? "(none)" : name;
}

// Lines of the kinds the bench input has, and repeats, empty and blank lines,
// over more than one text-file block.
std::string BlockCrossingInput() {
  const char* kinds[] = {"alpha beta some words;",
                         "",
                         "   \t  ",
                         "12\t200\t7\tgamma",
                         "eta=THETA definition",
                         "\"iota kappa\"\t\"x\"\tiota  ",
                         "\tcontinued",
                         "1.5   lambda mu",
                         "\xDA\xC4\xBF box",
                         "- separator"};
  std::string text;
  for (int i = 0; text.size() < 300 * 1024; ++i) {
    text += kinds[(i * 7 + i / 3) % 10];
    text += i % 50 == 0 ? "\r\n" + std::string(kinds[0]) + "\r\n" : "\r\n";
  }
  return text;
}

// The preview's path (RunSample on memory) and a real run (DoWork on files)
// over the same input give the same output, second output and counts.
TEST(SampleRun, SameAsTheFileRunForEveryExample) {
  const std::vector<std::vector<Switch>> combinations = {
      {},
      {{"/D"}},
      {{"/DI"}},
      {{"/E"}, {"/RS"}},
      {{"/D"}, {"/E"}, {"/RS"}, {"/RC"}, {"/A:c", ";"}},
      {{"/CE"}, {"/CI"}, {"/CT"}},
      {{"/CI"}, {"/D"}},
      {{"/DF:s", "-"}},
      {{"/DF:s", "b"}, {"/RC"}},
      {{"/T"}},
      {{"/T"}, {"/DF:s", "0"}},
      {{"/CA"}, {"/CCc1:c2", "205", "61"}},
      {{"/RA"}, {"/RC"}, {"/R:c", " "}},
      {{"/RW:c", "fruit"}, {"/RT:c", "\""}, {"/RLn", "3"}},
      {{"/N"}, {"/L"}, {"/I"}, {"/RFn", "1"}, {"/RP:c", "a"}},
      // Every option with an operation.
      {{"/N"},        {"/L"},
       {"/I"},        {"/A:c", "!"},
       {"/R:c", "t"}, {"/E"},
       {"/DI"},       {"/T"},
       {"/RFn", "2"}, {"/DF:s", "C"},
       {"/RS"},       {"/RW:c", "red"},
       {"/RLn", "1"}, {"/RT:c", "#"},
       {"/RA"},       {"/RP:c", "x"},
       {"/RC"},       {"/CA"},
       {"/CE"},       {"/CI"},
       {"/CT"},       {"/CCc1:c2", "9", "32"}},
  };
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(QUILL_SOURCE_DIR "/examples"))
    if (entry.path().extension() == ".txt")
      inputs.emplace_back(entry.path().filename().string(), ReadFile(entry.path().string()));
  ASSERT_GE(inputs.size(), 5u);
  inputs.emplace_back("block-crossing", BlockCrossingInput());
  inputs.emplace_back("unix", "b\n\nb\n-x\n  \na=b\n=c\n");

  for (const auto& [inputName, text] : inputs) {
    for (const auto& switches : combinations) {
      SCOPED_TRACE(inputName + ": " + Name(switches));
      RunFixture f;
      Apply(f.s.lines.options, switches);
      const std::string fileOutput = f.Run(text);
      auto sample = std::make_unique<LineState>();
      Apply(sample->options, switches);
      TextReader input;
      input.OpenMemory(text);
      SampleResult result;
      RunSample(*sample, input, f.s.OutputFile.Name, &result);
      // What the run refuses ("/CA" on Unicode text), the preview refuses.
      if (!result.refusal.empty()) {
        const std::vector<std::string> errors = f.toolkit.Texts(MessageKind::kError);
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(result.refusal.substr(0, result.refusal.find(';')),
                  errors[0].substr(0, errors[0].find(';')));
        EXPECT_FALSE(std::filesystem::exists(f.s.OutputFile.Name));
        continue;
      }
      ASSERT_TRUE(f.toolkit.Texts(MessageKind::kError).empty());
      const std::string fileSecond =
          f.s.lines.options.DivideFile ? AsSample(f.SecondOutput(), result.encoding) : "";

      // A "/T" page is UTF-8 whatever the input's Unicode encoding.
      EXPECT_EQ(f.s.lines.options.TableToHtml ? fileOutput : AsSample(fileOutput, result.encoding),
                result.output);
      EXPECT_EQ(fileSecond, result.second);
      EXPECT_EQ(CounterReport(f.s.lines.counters, f.s.lines.options),
                CounterReport(sample->counters, sample->options));
      EXPECT_EQ(f.s.lines.counters.InputLineCount, static_cast<int64_t>(result.lineCount));
    }
  }
}

struct LineFate {
  std::string output;
  std::string second;
  const char* takenBy;  // switch, or null
};

std::vector<LineFate> Fates(const std::string& text, const std::vector<Switch>& switches) {
  auto s = std::make_unique<LineState>();
  Apply(s->options, switches);
  TextReader input;
  input.OpenMemory(text);
  SampleResult result;
  RunSample(*s, input, "", &result);
  std::vector<LineFate> fates;
  for (size_t i = 0; i < result.lineCount; ++i) {
    const SampleLine& line = result.lines[i];
    fates.push_back({line.output, line.second, line.takenBy ? line.takenBy->switchText : nullptr});
  }
  return fates;
}

// Each line knows what it gave to each output and which option took it.
TEST(SampleRun, EachLineKnowsWhereItWent) {
  const auto fates = Fates("a\r\na\r\n\r\n  \r\nb x\r\n-cut\r\nc\r\n",
                           {{"/D"}, {"/E"}, {"/RS"}, {"/A:c", ";"}, {"/DF:s", "-"}});
  ASSERT_EQ(7u, fates.size());
  const std::vector<LineFate> expected = {
      {"a;\r\n", "", nullptr},
      {"", "", "/D"},
      // "/RS" takes the empty line before "/E" sees it.
      {"", "", "/RS"},
      {"", "", "/RS"},
      {"b x;\r\n", "", nullptr},
      {"", "-cut;\r\n", "/DF:s"},
      {"", "c;\r\n", "/DF:s"},
  };
  for (size_t i = 0; i < fates.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].output, fates[i].output);
    EXPECT_EQ(expected[i].second, fates[i].second);
    if (expected[i].takenBy == nullptr)
      EXPECT_EQ(nullptr, fates[i].takenBy);
    else
      EXPECT_STREQ(expected[i].takenBy, fates[i].takenBy);
  }
}

// "/T" rows belong to their line; the page's start and end to none.
TEST(SampleRun, TableRowsBelongToTheirLine) {
  const auto fates = Fates("x\ny\tz\n", {{"/T"}});
  ASSERT_EQ(2u, fates.size());
  EXPECT_EQ(
      "<tr>\n<td width=\"20\">x</td>\n<td width=\"20\">?</td>\n<td width=\"20\">?</td>\n</tr>\n",
      fates[0].output);
  EXPECT_STREQ("/T", fates[1].takenBy);
}

// A Unicode sample: its lines in UTF-8, whatever the encoding, without the
// byte order mark; "/CA" refused as a run refuses it, with no line run.
TEST(SampleRun, UnicodeSamplesAreUtf8AndRefuseDosConversion) {
  const std::string utf16(
      "\xFF\xFE"
      "c\0a\0f\0\xE9\0\r\0\n\0"
      "x\0\r\0\n\0",
      20);
  const struct {
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {utf16, {Encoding::kUtf16Le, true}},
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9\r\nx\r\n",
       {Encoding::kUtf8, true}},
      {"caf\xC3\xA9\r\nx\r\n", {Encoding::kUtf8, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EncodingName(c.encoding));
    auto s = std::make_unique<LineState>();
    Apply(s->options, {{"/A:c", ";"}});
    TextReader input;
    input.OpenMemory(c.bytes);
    SampleResult result;
    RunSample(*s, input, "", &result);
    EXPECT_EQ(c.encoding, result.encoding);
    EXPECT_TRUE(s->unicode);
    EXPECT_TRUE(result.refusal.empty());
    ASSERT_EQ(2u, result.lineCount);
    EXPECT_EQ("caf\xC3\xA9", result.lines[0].input);
    EXPECT_EQ("caf\xC3\xA9;\r\nx;\r\n", result.output);

    Apply(s->options, {{"/CA"}});
    input.OpenMemory(c.bytes);
    RunSample(*s, input, "", &result);
    EXPECT_EQ("/CA converts 8-bit DOS text; the input is " +
                  EncodingName({c.encoding.encoding, false}) + " text",
              result.refusal);
    EXPECT_EQ(0u, result.lineCount);
    EXPECT_EQ("", result.output);
  }
  // 8-bit text: no refusal.
  auto s = std::make_unique<LineState>();
  Apply(s->options, {{"/CA"}});
  TextReader input;
  input.OpenMemory("caf\x82\r\n");
  SampleResult result;
  RunSample(*s, input, "", &result);
  EXPECT_FALSE(s->unicode);
  EXPECT_TRUE(result.refusal.empty());
  EXPECT_EQ(1u, result.lineCount);
}

// A second run on the same state starts afresh: counts, "/D" and "/CI" memory.
TEST(SampleRun, EveryRunStartsAfresh) {
  auto s = std::make_unique<LineState>();
  Apply(s->options, {{"/D"}, {"/CI"}});
  SampleResult result;
  for (int round = 0; round < 2; ++round) {
    TextReader input;
    input.OpenMemory("a\tone\r\n\ttwo\r\n");
    RunSample(*s, input, "", &result);
    EXPECT_EQ("a\tone\r\na\ttwo\r\n", result.output) << round;
    EXPECT_EQ(2, s->counters.InputLineCount);
    EXPECT_EQ(1, s->counters.InsertLastItemCount);
  }
}

}  // namespace
}  // namespace quill
