#include "engine/sample_run.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/html_export.h"
#include "engine/line_loop.h"
#include "engine/removal_rules.h"
#include "engine/run.h"

namespace quill {

namespace {

// Notes what each line was and, once it has gone through, what it gave to
// each output: both outputs are flushed after every line, which the file run
// never does.
class SampleWatch {
 public:
  SampleWatch(LineState& s, SampleResult& result) : s_(s), result_(result) { Mark(); }

  void LineRead(const LineState& s) {
    if (result_.lineCount == result_.lines.size()) result_.lines.emplace_back();
    line_ = &result_.lines[result_.lineCount++];
    line_->input.assign(s.line.text, static_cast<size_t>(s.line.length));
    line_->takenBy = nullptr;
    line_->steps.clear();
  }
  void AfterStage(LineState& s, LineOp stage) {
    if (!s.KeepLine && line_->takenBy == nullptr) line_->takenBy = OptionOfStage(stage);
    const std::string_view now(s.line.text, static_cast<size_t>(s.line.length));
    const std::string& before = line_->steps.empty() ? line_->input : line_->steps.back().text;
    if (now != before) line_->steps.push_back({OptionOfStage(stage), std::string(now)});
  }
  void LineDone() {
    result_.outputFile.Flush();
    result_.secondFile.Flush();
    line_->output.assign(result_.output, outputMark_);
    line_->second.assign(result_.second, secondMark_);
    line_->cut = s_.line.cut;
    Mark();
  }
  // Output written before the first line or after the last (the page's
  // start and end) belongs to no line.
  void Mark() {
    result_.outputFile.Flush();
    outputMark_ = result_.output.size();
    secondMark_ = result_.second.size();
  }

 private:
  LineState& s_;
  SampleResult& result_;
  SampleLine* line_ = nullptr;
  size_t outputMark_ = 0;
  size_t secondMark_ = 0;
};

}  // namespace

void RunSample(LineState& s, TextReader& input, const std::string& outputName,
               SampleResult* result) {
  result->output.clear();
  result->second.clear();
  result->lineCount = 0;
  result->style = input.style();
  result->encoding = input.encoding();
  s.unicode = input.encoding().unicode();
  result->refusal = EncodingRefusal(s.options, input.encoding(), "the input");
  TextWriter& output = result->outputFile;
  output.CreateMemory(&result->output);
  output.SetLineEnd(input.style());
  // "/DF:s" finds its output open, as in a run that created the file.
  result->secondFile.CreateMemory(&result->second);
  result->secondFile.SetLineEnd(input.style());

  if (!result->refusal.empty()) {
    result->linesBegin = result->linesEnd = 0;
    output.Close();
    result->secondFile.Close();
    return;
  }

  auto repeat = std::make_unique<RepeatTest>();
  StartLines(s, *repeat);
  s.sink = {&output, &result->secondFile};

  if (s.options.TableToHtml) WriteHtmlPageStart(s, outputName);
  StagePlan plan;
  BuildPlan(s.options, plan);
  SampleWatch watch(s, *result);
  result->linesBegin = result->output.size();
  while (!input.AtEnd()) {
    if (!StepLine(s, input, output, plan, watch)) break;
    watch.LineDone();
  }
  result->linesEnd = result->output.size();
  if (s.options.TableToHtml) WriteHtmlPageEnd(s);

  output.Close();
  result->secondFile.Close();
  s.repeat = nullptr;
  s.sink = {};
}

}  // namespace quill
