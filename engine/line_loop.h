// The step every line takes, shared by the file run (DoWork) and the run over
// a sample in memory (RunSample): read the line, send it through the stage
// plan, write it if kept, count. Performance-critical: the file run watches
// nothing, so its watch compiles to nothing; measure instructions a line with
// callgrind before and after any change here.
#pragma once

#include <csignal>
#include <cstring>

#include "engine/option_table.h"
#include "engine/removal_rules.h"
#include "engine/run.h"
#include "options/run_state.h"
#include "platform/text_file.h"

namespace quill {

// The stages that are on, in the run's order. Options change only while the
// window handles its events, so the run rebuilds the plan only then instead
// of testing every flag on every line.
struct StagePlan {
  LineOp removal[kMaxPhaseStages];  // each only while the line is kept
  int removalCount = 0;
  LineOp edits[kMaxPhaseStages];  // all of them, for a line not empty
  int editCount = 0;
  LineOp emptyLine = nullptr;  // for a kept line that is empty
  bool none = true;            // no stage at all: every line goes out as read
};

// What every run starts its lines with: no counts, no "/CI" memory, and a
// fresh "/D" memory in `repeat`, which the caller keeps for the run.
inline void StartLines(LineState& s, RepeatTest& repeat) {
  s.counters = RunCounters{};
  s.LastItem.clear();
  s.repeat = &repeat;
}

// Fills `plan` from the flags and parameters of `o`.
void BuildPlan(const OptionSet& o, StagePlan& plan);

// What the file run looks at while a line goes through: nothing, except in
// fuzz builds, which check the line and the counters after every stage.
struct NoLineWatch {
  [[gnu::always_inline]] void LineRead(const LineState&) {}
  [[gnu::always_inline]] void AfterStage([[maybe_unused]] LineState& s,
                                         [[maybe_unused]] LineOp stage) {
#ifdef QUILL_STAGE_CHECK
    if (StageCheck) StageCheck(s, stage);
#endif
  }
};

template <class Watch>
[[gnu::always_inline]] inline void RunPlan(LineState& s, const StagePlan& plan, Watch& watch) {
  if (plan.none) return;
  for (int i = 0; i < plan.removalCount && s.KeepLine; ++i) {
    plan.removal[i](s);
    watch.AfterStage(s, plan.removal[i]);
  }
  if (!s.KeepLine) return;
  if (s.line.length == 0) {
    if (plan.emptyLine != nullptr) {
      plan.emptyLine(s);
      watch.AfterStage(s, plan.emptyLine);
    }
    return;
  }
  // The edit series: every stage runs even after one of them has cleared
  // KeepLine or emptied the line.
  for (int i = 0; i < plan.editCount; ++i) {
    plan.edits[i](s);
    watch.AfterStage(s, plan.edits[i]);
  }
}

template <typename Form = Bytes64>
[[gnu::always_inline]] inline bool ReadNextLine(LineState& s, TextReader& input) {
  size_t n;  // ReadLine sets both
  bool longer;
  const bool ok = input.ReadLine<Form>(s.line.text, kMaxLine, &n, &longer);
  s.line.text[n] = 0;
  s.line.length = static_cast<int32_t>(n);
  s.line.cut = longer;
  return ok;
}

// One line from `input` through the plan to `output` (s.sink.output in both
// runs), with its counts. False, with nothing counted, when reading
// failed; the caller asks input.AtEnd() first. `Form`: the line scan's step.
template <class Watch, typename Form = Bytes64>
[[gnu::always_inline]] inline bool StepLine(LineState& s, TextReader& input, TextWriter& output,
                                            const StagePlan& plan, Watch& watch) {
  if (!ReadNextLine<Form>(s, input)) return false;
  watch.LineRead(s);
  s.KeepLine = true;
  ++s.counters.InputLineCount;
  RunPlan(s, plan, watch);
  if (s.KeepLine) {
    output.WriteLineFrom(s.line.text, static_cast<size_t>(s.line.length));
    ++s.counters.OutputLineCount;
  }
  if (s.line.cut) ++s.counters.LinesCutCount;
  return true;
}

// The file run's last line when it went out from where it stood in the
// reader's block, not through the line buffer: valid until the next read, so
// it is put into the line buffer before anything may look at the line (an
// event round, the end of the run). `text` is null while the line buffer
// holds the last line read.
struct ViewedLine {
  const char* text = nullptr;
  size_t length = 0;
  bool cut = false;
};

// Makes the line buffer hold the last line read again, with its zero byte.
inline void TakeViewedLine(LineState& s, ViewedLine& viewed) {
  if (viewed.text == nullptr) return;
  // A rare line the reader copied is in the line buffer already.
  if (viewed.text != s.line.text) std::memcpy(s.line.text, viewed.text, viewed.length);
  s.line.text[viewed.length] = 0;
  s.line.length = static_cast<int32_t>(viewed.length);
  s.line.cut = viewed.cut;
  viewed.text = nullptr;
}

// StepLine of the file run. With no stage on, the line is written from the
// reader's block and `viewed` keeps where it stands; the caller calls
// TakeViewedLine before the plan changes. A stage gets the line buffer.
[[gnu::always_inline]] inline bool StepFileLine(LineState& s, TextReader& input, TextWriter& output,
                                                const StagePlan& plan, ViewedLine& viewed) {
  if (plan.none) {
    const char* text;
    size_t n;  // ViewLine sets all three
    bool longer;
    const bool ok = input.ViewLine(s.line.text, kMaxLine, &text, &n, &longer);
    viewed = {text, n, longer};
    if (!ok) return false;
    ++s.counters.InputLineCount;
    output.WriteLineWithSlack(text, n);
    ++s.counters.OutputLineCount;
    if (longer) ++s.counters.LinesCutCount;
    return true;
  }
  NoLineWatch watch;
  return StepLine(s, input, output, plan, watch);
}

// The file run's lines through a plan with stages while the wake flag stays
// down: no event can be due meanwhile, so nothing else of the run can
// change and only the outputs' errors are looked at after each line
// (`second`: the second output when it is open). Returns when the flag is
// up or the input has ended; false, as soon as it happens, when a line
// could not be read or an output failed. The caller asks input.AtEnd()
// first. `Form`: the line scan's step, so the loop is compiled once for each
// (StepQuietLinesAvx2, in run_avx2.cpp), chosen once per stretch of lines,
// not per line.
template <typename Form>
[[gnu::always_inline]] inline bool StepQuietLinesIn(LineState& s, TextReader& input,
                                                    TextWriter& output, const TextWriter* second,
                                                    const StagePlan& plan,
                                                    const volatile std::sig_atomic_t& wake) {
  NoLineWatch watch;
  do {
    if (!StepLine<NoLineWatch, Form>(s, input, output, plan, watch)) return false;
    if (!output.error().ok() || (second != nullptr && !second->error().ok())) return false;
  } while (wake == 0 && !input.AtEnd());
  return true;
}

#ifdef QUILL_AVX2_TWINS
bool StepQuietLinesAvx2(LineState& s, TextReader& input, TextWriter& output,
                        const TextWriter* second, const StagePlan& plan,
                        const volatile std::sig_atomic_t& wake);
#endif

// StepQuietLinesIn with the step in use.
[[gnu::always_inline]] inline bool StepQuietLines(LineState& s, TextReader& input,
                                                  TextWriter& output, const TextWriter* second,
                                                  const StagePlan& plan,
                                                  const volatile std::sig_atomic_t& wake) {
#ifdef QUILL_AVX2_TWINS
  if (ByteStepInUse() == ByteStep::kAvx2) {
    return StepQuietLinesAvx2(s, input, output, second, plan, wake);
  }
#endif
  return StepQuietLinesIn<Bytes64>(s, input, output, second, plan, wake);
}

}  // namespace quill
