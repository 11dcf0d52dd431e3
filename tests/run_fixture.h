// Runs the whole processing run on an input text in a scratch directory, with
// the window replaced by in-memory fakes.
#pragma once

#include <memory>
#include <string>

#include "engine/run.h"
#include "tests/fakes.h"
#include "tests/temp_dir.h"

namespace quill::testing {

class RunFixture {
 public:
  RunFixture() : state(std::make_unique<ProgramState>()), s(*state) {
    s.toolkit = &toolkit;
    s.display = &display;
    s.InputFile.Name = dir.Path("IN.TXT");
    s.OutputFile.Name = dir.Path("OUT.TXT");
  }

  // Writes `input`, runs DoWork and returns the main output's bytes.
  std::string Run(const std::string& input) {
    WriteFile(s.InputFile.Name, input);
    DoWork(s);
    return ReadFile(s.OutputFile.Name);
  }
  std::string SecondOutput() const { return ReadFile(dir.Path("OUT2.TXT")); }

  TempDir dir;
  FakeToolkit toolkit;
  FakeDisplay display;
  std::unique_ptr<ProgramState> state;
  ProgramState& s;
};

}  // namespace quill::testing
