/*
 * Turns the start of an input file into rows a window can show, by running the engine over a
 * sample held in memory. Load and SetSample cut the bytes to whole lines, Update runs them and
 * rebuilds the rows, and Summary, Report, PageStart and SecondOutputText read what the last Update
 * left. SetSample drops the old rows, so an Update must come after it; Follow does both in that
 * order. The free functions at the end pick titles, pages, colours and the window's place from
 * their arguments alone.
 */
#include "ui/preview.h"

#include <algorithm>
#include <cstring>

#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "options/param_text.h"
#include "platform/ansi_text.h"
#include "platform/files.h"

namespace quill {

namespace {

// The lines of `text`, each ended by the style's line end, in visible form,
// with `between` between two of them.
void AppendVisibleLines(std::string& out, std::string_view text, LineEnd style,
                        TextEncoding encoding, std::string_view between = {}) {
  // Only the style's own line end splits the text, so under kWindows a lone "\n" stays inside its
  // line and shows as a control picture.
  const std::string_view end = style == LineEnd::kWindows ? "\r\n" : "\n";
  for (bool first = true; !text.empty(); first = false) {
    size_t stop = text.find(end);
    if (stop == std::string_view::npos) stop = text.size();
    if (!first) out += between;
    out += VisibleLine(text.substr(0, stop), encoding);
    // The last line may lack its line end, and remove_prefix must not go past the text: for "ab"
    // with "\r\n", stop + 2 is 4, which is held to 2.
    text.remove_prefix(std::min(text.size(), stop + end.size()));
  }
}

// The character at the start of `bytes` and its length in bytes: UTF-8 for
// a Unicode line (a byte of no well-formed sequence is one "�"), else a
// Windows-1252 byte.
size_t NextCharacter(std::string_view bytes, bool unicode, char32_t* c) {
  // `bytes` must not be empty, which both callers ensure. Plain char may be signed, so without the
  // cast a byte such as 0xE9 could be passed on as a negative number.
  const unsigned char b = static_cast<unsigned char>(bytes[0]);
  if (!unicode) {
    *c = FromWindows1252(b);
    return 1;
  }
  if (const size_t n = NextUtf8(bytes, c); n != 0) return n;
  *c = kReplacementCharacter;
  // Taking one byte even when nothing decodes lets the callers' loops move on and end.
  return 1;
}

}  // namespace

std::string VisibleLine(std::string_view bytes, TextEncoding encoding) {
  // The byte index where the trailing spaces begin: for "a b  " it is 3, so the space at 1 stays a
  // space and those at 3 and 4 become dots. A tab at the end stops the run.
  size_t trailing = bytes.size();
  while (trailing > 0 && bytes[trailing - 1] == ' ') --trailing;
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size();) {
    char32_t c;
    const size_t n = NextCharacter(bytes.substr(i), encoding.unicode(), &c);
    if (c == '\t') {
      AppendUtf8(out, U'\u21E5');
    } else if (c == ' ' && i >= trailing) {
      AppendUtf8(out, U'\u00B7');
    } else if (c < 0x20) {
      // The control pictures lie in code order from U+2400, so 0x0D becomes U+240D. The tab has
      // been dealt with above.
      AppendUtf8(out, 0x2400 + c);
    } else if (c == 0x7F) {
      AppendUtf8(out, U'\u2421');
    } else {
      AppendUtf8(out, c);
    }
    i += n;
  }
  AppendUtf8(out, U'\u00B6');
  return out;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char32_t c;
    i += NextCharacter(bytes.substr(i), encoding.unicode(), &c);
    AppendUtf8(out, c);
  }
  return out;
}

int CutSample(std::string* data, bool more, int maxLines, EncodingRequest request) {
  TextReader file;
  file.SetEncodingRequest(request);
  file.OpenMemory(*data);
  auto line = std::make_unique<LineBuffer>();
  size_t kept = 0;
  int lines = 0;
  while (lines < maxLines && !file.AtEnd()) {
    size_t length;
    bool longer;
    if (!file.ReadLine(line->text, kMaxLine, &length, &longer)) break;
    // A position at the end of `data` means the file could continue this line, so it is dropped
    // even if its line end was read. With "one\ntwo" and `more`, the first line ends at 4 and the
    // second at 7, the size; the sample is cut to 4 bytes and 1 is returned.
    if (more && lines > 0 && file.position() >= data->size()) break;
    kept = file.position();
    ++lines;
  }
  // Cut only after the loop, because the test above needs the full size.
  data->resize(kept);
  return lines;
}

Preview::Preview() : state_(std::make_unique<LineState>()) {}
Preview::~Preview() = default;

Error Preview::Load(const std::string& path) {
  path_ = path;
  // Opened as the run opens its input, so that any name the run reads
  // (UTF-8, wide on Windows) is read here too.
  std::unique_ptr<BlockSource> source;
  Error error = OpenFileSource(path, {}, &source);
  std::string data;
  if (error.ok()) {
    // One byte more than the sample tells whether the file goes on.
    std::string block(kSampleBytes + 1, '\0');
    // A read may give less than was asked for, so reading goes on until one fails, gives nothing,
    // or the extra byte is in. Each request shrinks by what is already held, so `data` cannot
    // outgrow kSampleBytes + 1.
    while (data.size() <= kSampleBytes) {
      const BlockRead got = source->Read(block.data(), kSampleBytes + 1 - data.size());
      if (!got.error.ok()) error = got.error;
      if (!got.error.ok() || got.length == 0) break;
      data.append(block.data(), got.length);
    }
    const Error closed = source->Close();
    // An error in reading comes first; one in closing counts only when the reading went well.
    if (error.ok()) error = closed;
  }
  if (!error.ok()) {
    SetSample({}, true);
    return error;
  }
  const bool more = data.size() > kSampleBytes;
  // The extra byte has served its purpose. A file of exactly kSampleBytes bytes is not `more` and
  // can still count as whole.
  if (more) data.resize(kSampleBytes);
  SetSample(std::move(data), !more);
  return {};
}

void Preview::SetSample(std::string sample, bool whole) {
  sample_ = std::move(sample);
  const size_t size = sample_.size();
  sampleLines_ = CutSample(&sample_, !whole, kSampleLines, request_);
  // A complete input is no longer whole once the cut shortens it, as with 1500 lines cut to 1000.
  whole_ = whole && sample_.size() == size;
  rows_.clear();
  result_.lineCount = 0;
}

void Preview::Follow(const std::string& inputName, const OptionSet& options,
                     const std::string& outputName, EncodingRequest request) {
  // Only the name and the request are compared, not the file's contents, so a change of options
  // reuses the sample in memory. followed_ makes the first call read even when both equal the
  // fields' defaults.
  if (!followed_ || followedName_ != inputName || followedRequest_ != request) {
    followed_ = true;
    followedName_ = inputName;
    followedRequest_ = request;
    // Must be set before Load or SetSample, since the sample is cut by request_.
    request_ = request;
    if (!inputName.empty())
      Load(inputName);
    else
      SetSample({}, true);
  }
  Update(options, outputName);
}

// The line count comes from SetSample, but the encoding, line ends and notice from the last
// Update, so the text fits the sample only after an Update.
std::string Preview::Summary() const {
  const std::string n = std::to_string(sampleLines_);
  std::string text = sampleLines_ == 0   ? "no lines"
                     : sampleLines_ == 1 ? (whole_ ? "1 line" : "the first line")
                     : whole_            ? "all " + n + " lines"
                                         : "the first " + n + " lines";
  if (encoding_.unicode()) text += ", " + EncodingName(encoding_);
  text += result_.style == LineEnd::kUnix ? ", Unix line ends" : ", Windows line ends";
  text += ". Nothing is written.";
  if (!notice_.empty()) text += " " + notice_;
  return text;
}

void Preview::Update(const OptionSet& options, const std::string& outputName) {
  LineState& s = *state_;
  // The checks and the run below work on this copy, which leaves the form's options as they are.
  s.options = options;
  input_.SetEncodingRequest(request_);
  input_.OpenMemory(sample_);
  encoding_ = input_.encoding();
  s.unicode = encoding_.unicode();
  // What the run refuses before writing, the preview says; it still shows
  // the lines, with the texts as typed.
  notice_.clear();
  // Unicode input is checked only for the DOS conversion, 8-bit input only for its typed texts, so
  // there is at most one notice. In the second case notice_ already holds the reason, and the
  // opening sentence is put before it.
  if (s.unicode && options.DosToAnsi)
    notice_ =
        "A run stops before writing anything: \"/CA\" converts 8-bit DOS text, not Unicode text.";
  else if (!s.unicode && !ParamsFor8BitText(s.options, &notice_))
    notice_ = "A run stops before writing anything. " + notice_;
  RunSample(s, input_, outputName, &result_);
  input_.Close();
  const TextEncoding shown = encoding_;

  const size_t lineEnd = result_.style == LineEnd::kWindows ? 2 : 1;
  // Rows of the last update are reused, so every field must be set or cleared below; one left out
  // would show an earlier line's value.
  rows_.resize(result_.lineCount);
  for (size_t i = 0; i < result_.lineCount; ++i) {
    const SampleLine& line = result_.lines[i];
    PreviewRow& row = rows_[i];
    row.input = VisibleLine(line.input, shown);
    row.story.clear();
    for (const SampleStep& step : line.steps)
      row.story.push_back(std::string(step.option->switchText) + " \u2192 " +
                          VisibleLine(step.text, shown));
    row.output.clear();
    AppendVisibleLines(row.output, line.output, result_.style, shown);
    row.note.clear();
    if (line.takenBy == nullptr) {
      // Kept means the input plus one line end and nothing more: "abc" with Windows line ends must
      // give 5 bytes that start with "abc". A line that gave two lines, or none, counts as
      // changed.
      const bool same = line.output.size() == line.input.size() + lineEnd &&
                        line.output.compare(0, line.input.size(), line.input) == 0;
      row.kind = same ? RowKind::kKept : RowKind::kChanged;
    } else {
      row.note = line.takenBy->switchText;
      // The option is recognised by the OptionSet member it sets, not by its switch text.
      if (line.takenBy->flag == &OptionSet::DivideFile) {
        row.kind = RowKind::kSecond;
        row.note += " \u2192 second output";
        // The second output's text is shown only if the line gave nothing to the main output.
        if (line.output.empty()) AppendVisibleLines(row.output, line.second, result_.style, shown);
      } else if (line.takenBy->flag == &OptionSet::TableToHtml) {
        row.kind = RowKind::kHtml;
      } else {
        row.kind = RowKind::kRemoved;
      }
    }
    if (line.cut) row.note += row.note.empty() ? "cut" : ", cut";
  }
}

std::string Preview::Report() const { return CounterReport(state_->counters, state_->options); }

std::string Preview::PageStart(size_t maxLines) const {
  const std::string_view output = result_.output;
  std::string page(output.substr(0, result_.linesBegin));
  const size_t lines = std::min(maxLines, result_.lineCount);
  for (size_t i = 0; i < lines; ++i) page += result_.lines[i].output;
  // Joins what precedes the rows, the chosen rows and what follows them. With linesBegin 200,
  // linesEnd 900 and 950 bytes, that is bytes 0 to 199, the rows, then 900 to 949. The min matters
  // because substr throws when its start lies past the end.
  page += output.substr(std::min(output.size(), result_.linesEnd));
  return DecodeText(page, encoding_);
}

std::string Preview::SecondOutputText() const {
  std::string out;
  AppendVisibleLines(out, result_.second, result_.style, encoding_, "\n");
  return out;
}

bool Preview::FollowProgram(const ProgramState& s) {
  if (s.Running) return false;
  Follow(s.InputFile.Name, s.lines.options, s.OutputFile.Name, s.encodingRequest);
  return true;
}

Preview::Heading Preview::heading() const {
  if (followedName_.empty()) return {"", "No input file chosen."};
  return {followedName_, ": " + Summary()};
}

const char* PreviewColumnTitle(int column) {
  switch (column) {
    case kInputColumn:
      return "Input";
    case kOutputColumn:
      return "Output";
    default:
      return "Taken by";
  }
}

// A page's index is not its enum value: with only TableToHtml on, kHtmlPage is at index 1.
std::vector<PreviewPage> PreviewPages(const OptionSet& options) {
  std::vector<PreviewPage> pages{PreviewPage::kLines};
  if (options.DivideFile) pages.push_back(PreviewPage::kSecondOutput);
  if (options.TableToHtml) pages.push_back(PreviewPage::kHtmlPage);
  return pages;
}

const char* PreviewPageTitle(PreviewPage page, bool sourceOnly) {
  switch (page) {
    case PreviewPage::kLines:
      return "Lines";
    case PreviewPage::kSecondOutput:
      return "Second output (/DF:s)";
    case PreviewPage::kHtmlPage:
      return sourceOnly ? "HTML page source (/T)" : "HTML page (/T)";
  }
  return "";
}

std::string PreviewDetail(const PreviewRow& row, size_t index) {
  std::string text = "Line " + std::to_string(index + 1);
  if (!row.note.empty()) text += ", taken by " + row.note;
  text += "\nInput:  " + row.input;
  for (const std::string& step : row.story) text += "\n  " + step;
  text += "\nOutput: " + row.output;
  return text;
}

CellColors PreviewCellColors(RowKind kind, int column) {
  // A removed line: a tint marks it, and its text stays readable (about
  // 5.7:1) with every mark of its spaces and tabs in sight.
  constexpr Rgb kRemovedText{0x5a, 0x5a, 0x5a}, kRemovedTint{0xfb, 0xe3, 0xe3};
  constexpr Rgb kChangedTint{255, 243, 176}, kSecondTint{226, 236, 255}, kHtmlTint{232, 245, 232};
  constexpr Rgb kSecondText{0, 70, 170}, kHtmlText{0, 110, 0}, kDarkText{0, 0, 0};
  // The kind also decides which columns are tinted: all for removed and second-output lines, all
  // but the note for changed ones, only the output for HTML rows.
  switch (kind) {
    case RowKind::kRemoved:
      return {kRemovedText, kRemovedTint};
    case RowKind::kChanged:
      if (column != kNoteColumn) return {kDarkText, kChangedTint};
      return {};
    case RowKind::kSecond:
      return {column == kOutputColumn ? kSecondText : kDarkText, kSecondTint};
    case RowKind::kHtml:
      if (column == kOutputColumn) return {kHtmlText, kHtmlTint};
      return {};
    case RowKind::kKept:
      return {};
  }
  return {};
}

CellColors PreviewCellColors(RowKind kind, int column,
                             const std::optional<SystemColors>& highContrast) {
  const CellColors tinted = PreviewCellColors(kind, column);
  if (!highContrast) return tinted;
  // The background alone tells a marked cell, so a new tint above needs one to be marked here too.
  if (tinted.background) return {highContrast->highlightText, highContrast->highlight};
  return {highContrast->windowText, highContrast->window};
}

PreviewPlace PlacePreview(const PreviewPlaceRequest& r) {
  const Rect& area = r.area;
  // Without a main window, an empty rectangle in the area's corner stands in, and the preview
  // opens there.
  const Rect main = r.mainFrame.value_or(Rect{area.left, area.top, 0, 0});
  const PreviewSizes& size = r.sizes;
  const int areaRight = area.left + area.width, areaBottom = area.top + area.height;
  const int mainRight = main.left + main.width;
  // At least minHeight, but the area has the last word: a mainHeight of 300 with minHeight 400, in
  // an area 360 high with a title of 30, gives 330.
  const int height = std::min(std::max(r.mainHeight, size.minHeight), area.height - r.title);
  // The room there would be if the main window stood at one edge of the area.
  const int besideRoom = area.width - main.width - size.gap - r.border;
  PreviewPlace place;
  place.mainLeft = main.left;
  int width, left;
  if (r.mainFrame && besideRoom >= size.minWidth) {
    width = std::min(size.width, besideRoom);
    const int roomRight = areaRight - mainRight - size.gap - r.border;
    const int roomLeft = main.left - area.left - size.gap - r.border;
    const bool right = roomRight + r.rightBias >= roomLeft;
    // The main window moves aside only as far as the preview needs.
    const int shortBy = std::max(0, width - (right ? roomRight : roomLeft));
    // With an area from 0 to 1920, a main window at 500 that is 1000 wide, a gap of 8, no border
    // and no bias, there is room for 412 on the right and 492 on the left. The left is taken, 228
    // short of 720, so the main window moves to 728 and the preview opens at 0. The clamp's bounds
    // are in order because besideRoom has shown that both windows fit.
    place.mainLeft = std::clamp(right ? main.left - shortBy : main.left + shortBy, area.left,
                                areaRight - main.width);
    left = right ? place.mainLeft + main.width + size.gap
                 : place.mainLeft - size.gap - r.border - width;
  } else {
    // No room beside it: over the main window.
    width = std::min(size.width, area.width - r.border);
    left = std::clamp(main.left, area.left, areaRight - width - r.border);
  }
  // The height was limited to the area less the title, so the upper bound cannot fall below
  // area.top, which clamp requires.
  const int top = std::clamp(main.top, area.top, areaBottom - height - r.title);
  place.preview = {left, top, width, height};
  return place;
}

}  // namespace quill
