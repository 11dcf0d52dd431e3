// The processing run on random input. The first bytes choose the options,
// each named by its switch's letters ("DF" for "/DF:s"), so that a seed keeps
// its meaning when options are added; unknown names are passed over:
//
//   the switches on, separated by blanks, up to a line end ("/Q" aside,
//               which would only end the program)
//   a byte      toggle period: when not 0, every this many event pumps (one
//               per line) the switches of the next line are flipped, as a
//               user clicking check boxes during the run would
//   the switches toggled, as above
//   the parameter texts, typed into their boxes (the others left empty):
//               each its switch's letters (the second of "/CCc1:c2" is
//               "CC2"), "=", a length byte (255: the next two bytes give the
//               length) and the text; a line end where a name would begin
//               ends them
//   the rest    the input file
//
// Checked: the line after every stage (LineLength is the position of the
// first zero byte and at most kMaxLine), counters that only grow, the output
// files' lines and counts, and how the run ended.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/option_table.h"
#include "engine/run.h"
#include "tests/fakes.h"
#include "tests/option_letters.h"
#include "tests/temp_dir.h"

namespace {

using quill::kMaxLine;
using quill::OptionSet;
using quill::ProgramState;
using quill::RunCounters;
using quill::testing::OptionLetters;

struct NamedFlag {
  std::string name;
  bool OptionSet::*flag;
};

// Every option the input may switch.
const std::vector<NamedFlag>& Flags() {
  static const std::vector<NamedFlag> kFlags = [] {
    std::vector<NamedFlag> flags;
    for (const quill::OptionRow& row : quill::kOptionRows)
      if (row.flag != &OptionSet::QuitAtEnd)
        flags.push_back({OptionLetters(row.switchText), row.flag});
    return flags;
  }();
  return kFlags;
}

struct NamedParam {
  std::string name;
  quill::Param param;
};

// Every parameter box, named by its option and, after the first, its place.
const std::vector<NamedParam>& Params() {
  static const std::vector<NamedParam> kParams = [] {
    std::vector<NamedParam> params;
    for (const quill::OptionRow& row : quill::kOptionRows)
      for (size_t k = 0; k < std::size(row.paramBoxes); ++k)
        if (row.paramBoxes[k].control)
          params.push_back({OptionLetters(row.switchText) + (k == 0 ? "" : std::to_string(k + 1)),
                            row.paramBoxes[k].param});
    return params;
  }();
  return kParams;
}

// An HTML cell line is a field of the line between fixed pieces: cell start,
// a width of up to three digits, tag end and cell end.
constexpr size_t kHtmlCellExtra = 11 + 3 + 2 + 5;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  bool Next(char c) const { return pos_ < size_ && data_[pos_] == uint8_t(c); }
  bool Done() const { return pos_ == size_; }
  // The bytes before the next `end`, which is passed over too.
  std::string_view Until(char end) {
    const std::string_view rest = Rest();
    const size_t at = rest.find(end);
    if (at == std::string_view::npos) return rest;
    pos_ -= rest.size() - at - 1;
    return rest.substr(0, at);
  }
  std::string_view Text(size_t n) {
    n = std::min(n, size_ - pos_);
    std::string_view t(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return t;
  }
  std::string_view Rest() { return Text(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Every counter of the run, to check that none ever shrinks.
struct CounterWatch {
  std::vector<int64_t RunCounters::*> counters = [] {
    std::vector<int64_t RunCounters::*> all = {
        &RunCounters::InputLineCount, &RunCounters::OutputLineCount, &RunCounters::LinesCutCount};
    for (const quill::OptionRow& row : quill::kOptionRows)
      if (quill::OwnsCounter(row)) all.push_back(row.counter);
    return all;
  }();
  std::vector<int64_t> last = std::vector<int64_t>(counters.size(), 0);

  void Check(const RunCounters& c, const char* where) {
    for (size_t i = 0; i < counters.size(); ++i) {
      const int64_t now = c.*counters[i];
      if (now < last[i]) Fail(std::string("counter ") + std::to_string(i) + " shrank at " + where);
      last[i] = now;
    }
  }
};

CounterWatch* watch = nullptr;

void CheckLine(const quill::LineState& s, const char* where) {
  const int32_t n = s.line.length;
  if (n < 0 || n > kMaxLine) Fail(std::string("LineLength ") + std::to_string(n) + " at " + where);
  if (s.line.text[n] != 0) Fail(std::string("no zero byte at LineLength after ") + where);
  if (std::memchr(s.line.text, 0, static_cast<size_t>(n)) != nullptr)
    Fail(std::string("a zero byte before LineLength after ") + where);
}

const char* StageName(quill::LineOp stage) {
  const quill::OptionRow* row = quill::OptionOfStage(stage);
  if (row == nullptr) Fail("a stage that is no option's operation");
  return row->switchText;
}

void AfterStage(const quill::LineState& s, quill::LineOp stage) {
  CheckLine(s, StageName(stage));
  watch->Check(s.counters, StageName(stage));
}

// What the input holds, worked out independently of the program's reader.
struct InputFacts {
  bool unix = false;
  int64_t lines = 0;
  int64_t longLines = 0;                  // more than kMaxLine bytes before the line end
  int64_t zeroLines = 0;                  // a zero byte among the first kMaxLine bytes
  size_t ctrlZ = std::string_view::npos;  // a Ctrl-Z with bytes after it
};

InputFacts Examine(std::string_view in) {
  InputFacts f;
  if (const size_t z = in.find('\x1a'); z != std::string_view::npos && z + 1 < in.size())
    f.ctrlZ = z;
  in = in.substr(0, in.find('\x1a'));
  const size_t firstEnd = in.find_first_of("\r\n");
  f.unix = firstEnd != std::string_view::npos && in[firstEnd] == '\n';
  size_t start = 0;
  size_t i = 0;
  auto endLine = [&](size_t end) {
    ++f.lines;
    if (end - start > size_t(kMaxLine)) ++f.longLines;
    if (in.substr(start, std::min(end - start, size_t(kMaxLine))).find('\0') !=
        std::string_view::npos)
      ++f.zeroLines;
  };
  while (i < in.size()) {
    const char c = in[i];
    if (c == '\r' || (f.unix && c == '\n')) {
      endLine(i);
      ++i;
      if (c == '\r' && i < in.size() && in[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < in.size()) endLine(in.size());
  return f;
}

// Splits a written file at its line ends; checks the file ends with one and
// returns the number of lines and the longest.
void Lines(const std::string& bytes, bool unix, int64_t* count, size_t* longest) {
  const std::string_view end = unix ? "\n" : "\r\n";
  *count = 0;
  *longest = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t at = bytes.find(end, start);
    if (at == std::string::npos) Fail("written file does not end with a line end");
    *longest = std::max(*longest, at - start);
    ++*count;
    start = at + end.size();
  }
}

// One scratch folder for the whole fuzzing session, in memory when it can be;
// removed when the fuzzer exits.
const quill::testing::TempDir& Dir() {
  static const quill::testing::TempDir dir = [] {
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 0);
    return quill::testing::TempDir();
  }();
  return dir;
}

// Which of Flags() the blank-separated names of `names` switch.
std::vector<bool> NamedFlags(std::string_view names) {
  const auto& flags = Flags();
  std::vector<bool> on(flags.size());
  while (!names.empty()) {
    const size_t blank = names.find(' ');
    const std::string_view name = names.substr(0, blank);
    for (size_t i = 0; i < flags.size(); ++i) on[i] = on[i] || flags[i].name == name;
    names.remove_prefix(blank == std::string_view::npos ? names.size() : blank + 1);
  }
  return on;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const std::vector<bool> flags = NamedFlags(in.Until('\n'));
  const uint8_t period = in.Byte();
  const std::vector<bool> toggles = NamedFlags(in.Until('\n'));

  quill::testing::FakeToolkit toolkit;
  quill::testing::FakeDisplay display;
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  s.toolkit = &toolkit;
  s.display = &display;
  // The facts checked below are those of 8-bit text: read it as such, as a
  // byte order mark or a UTF-8 sequence at the start would otherwise not be.
  s.encodingRequest = quill::EncodingRequest::kAnsi;
  OptionSet& o = s.lines.options;
  const auto& flagList = Flags();
  const size_t flagCount = flagList.size();
  for (size_t i = 0; i < flagCount; ++i) o.*flagList[i].flag = flags[i];
  // A box not named is typed empty.
  for (int p = 0; p < quill::kParamCount; ++p) o.SetParameterText(static_cast<quill::Param>(p), {});
  while (!in.Done() && !in.Next('\n')) {
    const std::string_view name = in.Until('=');
    size_t n = in.Byte();
    if (n == 255) n = size_t(in.Byte()) << 8 | in.Byte();
    const std::string_view text = in.Text(n);
    for (const NamedParam& p : Params())
      if (p.name == name) o.SetParameterText(p.param, text);
  }
  in.Byte();  // the line end after the parameters
  const std::string_view input = in.Rest();

  const quill::testing::TempDir& dir = Dir();
  s.InputFile.Name = dir.Path("IN.TXT");
  s.OutputFile.Name = dir.Path("OUT.TXT");
  const std::string second = dir.Path("OUT2.TXT");
  std::remove(second.c_str());
  quill::testing::WriteFile(s.InputFile.Name, std::string(input));

  // Which options were on at any time of the run.
  std::vector<bool> everOn = flags;
  int pumps = 0;
  CounterWatch counters;
  watch = &counters;
  toolkit.onPump = [&] {
    CheckLine(s.lines, "event pump");
    counters.Check(s.lines.counters, "event pump");
    ++pumps;
    if (period != 0 && pumps % period == 0) {
      for (size_t i = 0; i < flagCount; ++i) {
        if (toggles[i]) {
          o.*flagList[i].flag = !(o.*flagList[i].flag);
          everOn[i] = true;
        }
      }
    }
  };
  quill::StageCheck = AfterStage;
  quill::DoWork(s);
  quill::StageCheck = nullptr;
  watch = nullptr;
  auto wasOn = [&](bool OptionSet::*flag) {
    for (size_t i = 0; i < flagCount; ++i) {
      if (flagList[i].flag == flag) return bool(everOn[i]);
    }
    return false;
  };

  // How the run ended.
  if (s.Running) Fail("still running after DoWork");
  if (s.InputFile.IsOpen || s.OutputFile.IsOpen || s.SecondOutputFile.IsOpen)
    Fail("a file is open after the run");
  if (display.runStates.empty() || display.runStates.back()) Fail("the run did not end");
  const RunCounters& c = s.lines.counters;
  // What was read.
  const InputFacts facts = Examine(input);
  // Every loss is reported, and nothing else.
  std::vector<std::string> expectedErrors;
  if (c.LinesCutCount > 0)
    expectedErrors.push_back("Lines cut to 10240 characters: " + std::to_string(c.LinesCutCount));
  if (facts.zeroLines > 0)
    expectedErrors.push_back("Lines cut at a zero byte: " + std::to_string(facts.zeroLines));
  if (facts.ctrlZ != std::string_view::npos)
    expectedErrors.push_back(
        "Input ended at a Ctrl-Z (byte 26) before the end of the file, at offset " +
        std::to_string(facts.ctrlZ));
  if (toolkit.Texts(quill::MessageKind::kError) != expectedErrors)
    Fail("errors shown other than the losses of the input");
  if (c.ZeroByteCutCount != facts.zeroLines) Fail("lines cut at a zero byte miscounted");

  if (c.InputLineCount != facts.lines)
    Fail("read " + std::to_string(c.InputLineCount) + " lines of " + std::to_string(facts.lines));
  const bool lengthens = wasOn(&OptionSet::AddChars) || wasOn(&OptionSet::FirstSpaceToTab) ||
                         wasOn(&OptionSet::InsertLastItem);
  if (c.LinesCutCount < facts.longLines || (!lengthens && c.LinesCutCount != facts.longLines))
    Fail("lines cut " + std::to_string(c.LinesCutCount) + ", long lines read " +
         std::to_string(facts.longLines));

  // What was written. Line ends inside a line can come only from the texts
  // of "/A:c" or from "/CCc1:c2"; without them the count is exact.
  const std::string& add = o.AddText();
  const int code2 = o.Code2() & 0xFF;
  const bool exact =
      add.find_first_of("\r\n") == std::string::npos && code2 != '\r' && code2 != '\n';
  int64_t lines = 0;
  size_t longest = 0;
  Lines(quill::testing::ReadFile(s.OutputFile.Name), facts.unix, &lines, &longest);
  const size_t limit = kMaxLine + (wasOn(&OptionSet::TableToHtml) ? kHtmlCellExtra : 0);
  if (longest > limit) Fail("an output line of " + std::to_string(longest) + " characters");
  if (exact && lines != c.OutputLineCount)
    Fail("wrote " + std::to_string(lines) + " lines, counted " + std::to_string(c.OutputLineCount));
  struct stat st;
  if (stat(second.c_str(), &st) == 0) {
    Lines(quill::testing::ReadFile(second), facts.unix, &lines, &longest);
    if (longest > size_t(kMaxLine)) Fail("a second output line of " + std::to_string(longest));
    if (exact && lines != c.DivideFileCount)
      Fail("second output has " + std::to_string(lines) + " lines, counted " +
           std::to_string(c.DivideFileCount));
  } else if (c.DivideFileCount > 0) {
    Fail("lines divided off but no second output");
  }
  return 0;
}
