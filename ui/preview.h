// The preview of the ticked options, without Qt: the start of the input file
// held in memory, run through the engine (RunSample) with a state of its own,
// and what each line became, in a form made for showing: UTF-8 read by the
// input's encoding (Windows-1252 for 8-bit text), tabs, trailing spaces and
// line ends made visible. The windows in preview_qt and preview_win only
// show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sample_run.h"
#include "options/option_set.h"
#include "options/run_state.h"
#include "platform/text_file.h"
#include "ui/controls.h"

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

// What both preview windows show, and how.
//
// Within this time of a tick, an untick or an edit the preview is shown
// anew; changes that come quicker are taken together. While a run goes on
// the window looks again every kPreviewRunPollMs whether it has ended.
inline constexpr int kPreviewUpdateDelayMs = 40;
inline constexpr int kPreviewRunPollMs = 100;

// The lines' columns and their titles.
enum PreviewColumn { kInputColumn, kOutputColumn, kNoteColumn, kPreviewColumns };
const char* PreviewColumnTitle(int column);

// The tab pages, in their order; the second output's and the HTML page's
// are there only while their option is on.
enum class PreviewPage { kLines, kSecondOutput, kHtmlPage };
std::vector<PreviewPage> PreviewPages(const OptionSet& options);
// A page's tab title; `sourceOnly` for an HTML page that shows its source
// only.
const char* PreviewPageTitle(PreviewPage page, bool sourceOnly);

// What the line's detail says before a line is chosen.
inline constexpr char kPreviewDetailHint[] =
    "Click a line to see it whole, with what each option did to it.";
// The line `row`, the `index`th from 0, whole: its number, the option that
// took it, its input, its story and its output, a line each.
std::string PreviewDetail(const PreviewRow& row, size_t index);

// A colour, 8 bits a component.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// How a cell of a line of `kind` is drawn; none keeps the view's own. A
// tinted cell brings its own dark text: the view's text may be light (a
// dark theme), and light text on a light tint is unreadable.
struct CellColors {
  std::optional<Rgb> text, background;
};
CellColors PreviewCellColors(RowKind kind, int column);

// The colours a system's high-contrast theme gives windows and marked text.
struct SystemColors {
  Rgb windowText, window, highlightText, highlight;
};
// Under a high-contrast theme (`highContrast` set) no tint of ours: a cell
// the tints mark takes the theme's highlight colours, every other the
// window's, so that every cell reads as the theme means it to; without one,
// PreviewCellColors.
CellColors PreviewCellColors(RowKind kind, int column,
                             const std::optional<SystemColors>& highContrast);

// The sizes of the preview window at 96 DPI, which a view scales.
struct PreviewSizes {
  int width = 720, minWidth = 480, minHeight = 400;
  int gap = 8;  // between the two windows
};

// Where the preview window opens in `area`, a screen's free area, given the
// main window's place `mainFrame` (frame included) and the height of its
// inside. `border` and `title` are what the preview's frame adds to its
// inside across and down (0 where the rectangles are whole windows).
struct PreviewPlaceRequest {
  Rect area;
  std::optional<Rect> mainFrame;  // none: no main window to stand beside
  int mainHeight = 0;
  int border = 0, title = 0;
  PreviewSizes sizes;
  // How much less room on the right than on the left still takes the right
  // (frames may differ).
  int rightBias = 0;
};
struct PreviewPlace {
  // The frame's top left corner, the inside's size (or the whole window's,
  // where `border` and `title` are 0).
  Rect preview;
  // Where the main window's frame moves across to make room; its left as it
  // was where it stays.
  int mainLeft = 0;
};
// Beside the main window where the area has room for both, the main window
// moving aside only as far as needed and staying inside; otherwise over it;
// never outside the area.
PreviewPlace PlacePreview(const PreviewPlaceRequest& request);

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
  // Follow with the program's input, options, output and encoding request,
  // unless a run goes on: its options and files stay as they are until it
  // ends. False then, and the window looks again kPreviewRunPollMs later.
  bool FollowProgram(const ProgramState& s);
  // The input Follow read last; empty for none.
  const std::string& inputName() const { return followedName_; }
  // The window's heading: the input's name (bytes, as the system names
  // files; empty for none) and the UTF-8 text after it, "No input file
  // chosen." or ": " and Summary.
  struct Heading {
    std::string name, text;
  };
  Heading heading() const;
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
