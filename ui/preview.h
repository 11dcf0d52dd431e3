// The preview of the ticked options, without Qt: the start of the input file
// held in memory, run through the engine (RunSample) with a state of its own,
// and what each line became, in a form made for showing: Windows-1252 bytes
// as UTF-8, tabs, trailing spaces and line ends made visible. The windows in
// preview_qt and preview_win only show it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sample_run.h"
#include "options/option_set.h"
#include "options/run_state.h"
#include "platform/text_file.h"

namespace quill {

// The sample: the first kSampleLines lines or kSampleBytes bytes of the
// input, whichever is less.
inline constexpr int kSampleLines = 1000;
inline constexpr size_t kSampleBytes = 256 * 1024;

// The bytes as UTF-8 read as Windows-1252, with a tab shown as "⇥", each
// space of a trailing run as "·", other control bytes as their pictures
// ("␀"), bytes that code page leaves undefined as "�", and "¶" at the end.
std::string VisibleLine(std::string_view bytes);
// The bytes as UTF-8 read as Windows-1252, nothing marked (the HTML page).
std::string DecodeWindows1252(std::string_view bytes);

// Cuts `data`, the first bytes of a file, to its first `maxLines` lines by
// the program's line rules. When `more` (the file goes on after `data`), a
// last line that reaches the end of `data` may be incomplete and is left
// out, unless it is the only one. Returns the number of lines kept.
int CutSample(std::string* data, bool more, int maxLines = kSampleLines);

enum class RowKind {
  kKept,     // goes to the output as read
  kChanged,  // goes to the output changed
  kRemoved,  // a removal took it out (takenBy names it)
  kSecond,   // "/DF:s" sent it to the second output
  kHtml,     // "/T" made table rows of it
};

struct PreviewRow {
  RowKind kind = RowKind::kKept;
  std::string input;   // visible form
  std::string output;  // visible form of the lines it gave to the output, one after the other
  std::string note;    // the option that took it, "cut" for a cut line
  // Its story: "/RC → " and the line in visible form after each operation
  // that changed it, in run order.
  std::vector<std::string> story;
};

class Preview {
 public:
  Preview();
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Reads the sample of `path` (only kSampleBytes of it, whatever its size).
  // 0, or the system's error code with the sample emptied.
  int Load(const std::string& path);
  // A sample given as it is (tests, benchmarks); `whole` says it is the
  // whole input.
  void SetSample(std::string sample, bool whole);
  const std::string& path() const { return path_; }
  int sampleLines() const { return sampleLines_; }
  bool wholeFile() const { return whole_; }

  // Runs a copy of `options` over the sample and rebuilds the rows; the HTML
  // page of "/T" is titled `outputName`, as in a real run. Reads `options`
  // only.
  void Update(const OptionSet& options, const std::string& outputName);
  // What a preview window does when the form changes: reads the sample of
  // `inputName` when it is not the one read last (an empty sample for no
  // name), then Update.
  void Follow(const std::string& inputName, const OptionSet& options,
              const std::string& outputName);
  // The input Follow read last; empty for none.
  const std::string& inputName() const { return followedName_; }
  // What a heading says after the input's name: "all 4 lines, Unix line
  // ends. Nothing is written."
  std::string Summary() const;

  const std::vector<PreviewRow>& rows() const { return rows_; }
  // The counts as the console reports them after a run over the sample.
  std::string Report() const;
  const RunCounters& counters() const { return state_->counters; }
  const SampleResult& result() const { return result_; }
  // The second output's lines in visible form, one a line.
  std::string SecondOutputText() const;
  // The main output as UTF-8 with only the rows of the first `maxLines`
  // input lines between the page's start and end: what the rich-text view
  // can lay out quickly ("/T").
  std::string PageStart(size_t maxLines) const;

 private:
  std::unique_ptr<LineState> state_;
  SampleResult result_;
  std::vector<PreviewRow> rows_;
  std::string sample_;
  TextReader input_;  // reads sample_; kept, so an update allocates no block
  std::string path_;
  int sampleLines_ = 0;
  bool whole_ = true;
  bool followed_ = false;
  std::string followedName_;
};

}  // namespace quill
