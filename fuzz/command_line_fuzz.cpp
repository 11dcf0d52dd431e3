// Random parameter lists through start-up's command-line scan, then random
// texts typed into the parameter boxes. The input is split at zero bytes into
// parameters (a real command line holds none). Start-up runs for real; its
// input file does not exist and the dialog is cancelled, so it ends right
// after the scan without touching a file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/option_table.h"
#include "options/command_line.h"
#include "platform/str_to_int.h"
#include "tests/fakes.h"

namespace {

using quill::Param;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

// Value and text form in step, whichever way they were set.
void CheckParameters(const quill::OptionSet& o) {
  for (int i = 0; i < quill::kParamCount; ++i) {
    const Param p = static_cast<Param>(i);
    const quill::Parameter& param = o.params[i];
    const std::string name = "parameter " + std::to_string(i);
    switch (quill::KindOf(p)) {
      case quill::ParamKind::kText:
        if (param.text != param.textForm) Fail(name + ": value differs from its text form");
        if (param.text.find('\0') != std::string::npos) Fail(name + ": holds a zero byte");
        break;
      case quill::ParamKind::kNumber: {
        if (param.number < 1) Fail(name + ": below 1");
        const auto v = quill::StrToInt(param.textForm);
        if (!v || *v != param.number)
          Fail(name + ": text form '" + param.textForm + "' is not its value");
        break;
      }
      case quill::ParamKind::kCode: {
        if (param.number < 0 || param.number > 255) Fail(name + ": outside 0 to 255");
        if (param.textForm.size() == 1) break;  // a character or, set twice, a digit's value
        const auto v = quill::StrToInt(param.textForm);
        if (!v || *v != param.number)
          Fail(name + ": text form '" + param.textForm + "' is not its value");
        break;
      }
    }
  }
}

bool AnyFlagOn(const quill::OptionSet& o) {
  for (const quill::OptionRow& row : quill::kOptionRows)
    if (o.*row.flag) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += static_cast<char>(data[i]);
    }
  }
  pieces.push_back(piece);

  quill::testing::FakeToolkit toolkit;
  quill::testing::FakeDisplay display;
  auto state = std::make_unique<quill::ProgramState>();
  quill::ProgramState& s = *state;
  s.toolkit = &toolkit;
  s.display = &display;
  s.args = {"/fuzz/quillsed", "/nonexistent-quill-fuzz/in", "out"};
  s.args.insert(s.args.end(), pieces.begin(), pieces.end());

  quill::FormCreate(s);
  if (!toolkit.terminated()) Fail("start-up went on without an input file");
  if (s.InputFile.IsOpen || s.OutputFile.IsOpen || s.SecondOutputFile.IsOpen)
    Fail("a file is open after start-up gave up");
  CheckParameters(s.lines.options);

  // Every "/" starts at most one switch, and a parameter adds at most one
  // message of its own (a file, or nothing of it read).
  size_t slashes = 0;
  for (const std::string& p : pieces) slashes += std::count(p.begin(), p.end(), '/');
  const size_t syntax = toolkit.Texts(quill::MessageKind::kSyntax).size();
  if (syntax > slashes + pieces.size()) Fail("more syntax messages than switches and parameters");
  // A command line not understood starts no run.
  if (syntax > 0 && !display.runStates.empty()) Fail("a run after a syntax message");
  if (syntax > 0 && display.memoVisible) Fail("the help stays shown after the syntax message");
  if (slashes == 0 && AnyFlagOn(s.lines.options)) Fail("a flag was set without a switch");

  // The same pieces typed into the boxes, one after another.
  for (size_t k = 0; k < pieces.size(); ++k) {
    s.lines.options.SetParameterText(static_cast<Param>(k % quill::kParamCount), pieces[k]);
  }
  CheckParameters(s.lines.options);

  // The decoders read a zero byte beyond the end, wherever they start.
  const std::string text = pieces.front();
  for (int p = 1; p <= static_cast<int>(text.size()) + 3; ++p) {
    const std::string decoded = quill::DecodeOptionText(text, p);
    if (decoded.size() > text.size()) Fail("decoded text longer than its source");
    if (quill::ReadDecimalAt(text, p) < 0) Fail("a decimal number below 0");
  }
  return 0;
}
