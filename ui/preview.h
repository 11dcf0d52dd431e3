// The preview of the ticked options, without Qt: the start of the input file
// held in memory, run through the engine (RunSample) with a state of its own,
// and what each line became, in a form made for showing: UTF-8 read by the
// input's encoding (Windows-1252 for 8-bit text), tabs, trailing spaces and
// line ends made visible. The windows in preview_qt and preview_win only
// show it.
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

// The line as UTF-8, with a tab shown as "⇥", each space of a trailing run
// as "·", other control characters as their pictures ("␀") and "¶" at the
// end. An 8-bit line is read as Windows-1252, whose five undefined bytes
// show as "�"; a Unicode line (UTF-8 whatever the file's encoding) shows
// each byte that is not part of a well-formed UTF-8 sequence as "�".
std::string VisibleLine(std::string_view bytes, TextEncoding encoding = {});
// The text as UTF-8 read by `encoding` as VisibleLine reads it, nothing
// marked (the HTML page).
std::string DecodeText(std::string_view bytes, TextEncoding encoding = {});

// Cuts `data`, the first bytes of a file, to its first `maxLines` lines by
// the program's line rules. When `more` (the file goes on after `data`), a
// last line that reaches the end of `data` may be incomplete and is left
// out, unless it is the only one. Returns the number of lines kept.
// `request` says how the lines are read, as for the run.
int CutSample(std::string* data, bool more, int maxLines = kSampleLines,
              EncodingRequest request = EncodingRequest::kAuto);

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

  // How the sample is read from the next Load or SetSample on, as the run
  // reads its input.
  void SetEncodingRequest(EncodingRequest request) { request_ = request; }
  // Reads the sample of `path` (only kSampleBytes of it, whatever its size).
  // On an error the sample is emptied.
  Error Load(const std::string& path);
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
  // `inputName` when it or `request` is not the one read last (an empty
  // sample for no name), then Update.
  void Follow(const std::string& inputName, const OptionSet& options, const std::string& outputName,
              EncodingRequest request = EncodingRequest::kAuto);
  // The input Follow read last; empty for none.
  const std::string& inputName() const { return followedName_; }
  // What a heading says after the input's name: "all 4 lines, Unix line
  // ends. Nothing is written."; the encoding of a Unicode input after the
  // lines ("all 4 lines, UTF-8 with BOM, Unix line ends."), and what a real
  // run would refuse to do at the end (Notice).
  std::string Summary() const;
  // Why a run with the options of the last Update would stop before
  // writing: "/CA" on Unicode text, or a typed text that 8-bit text cannot
  // hold. Empty when it would run.
  const std::string& Notice() const { return notice_; }
  // The encoding of the sample as read by the last Update.
  TextEncoding encoding() const { return encoding_; }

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
  std::string notice_;
  EncodingRequest request_ = EncodingRequest::kAuto;
  EncodingRequest followedRequest_ = EncodingRequest::kAuto;
  TextEncoding encoding_;
  int sampleLines_ = 0;
  bool whole_ = true;
  bool followed_ = false;
  std::string followedName_;
};

}  // namespace quill
