#include "ui/preview.h"

#include <algorithm>
#include <cstring>

#include "engine/counter_report.h"
#include "engine/option_table.h"
#include "platform/files.h"

namespace quill {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 where the code page defines none.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t Windows1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) {
    const char16_t c = kHighControls[b - 0x80];
    return c != 0 ? c : kReplacement;
  }
  return b;
}

// The lines of `text`, each ended by the style's line end, in visible form,
// with `between` between two of them.
void AppendVisibleLines(std::string& out, std::string_view text, LineEnd style,
                        std::string_view between = {}) {
  const std::string_view end = style == LineEnd::kWindows ? "\r\n" : "\n";
  for (bool first = true; !text.empty(); first = false) {
    size_t stop = text.find(end);
    if (stop == std::string_view::npos) stop = text.size();
    if (!first) out += between;
    out += VisibleLine(text.substr(0, stop));
    text.remove_prefix(std::min(text.size(), stop + end.size()));
  }
}

}  // namespace

std::string VisibleLine(std::string_view bytes) {
  size_t trailing = bytes.size();
  while (trailing > 0 && bytes[trailing - 1] == ' ') --trailing;
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\t') {
      AppendUtf8(out, U'\u21E5');
    } else if (b == ' ' && i >= trailing) {
      AppendUtf8(out, U'\u00B7');
    } else if (b < 0x20) {
      AppendUtf8(out, 0x2400 + b);
    } else if (b == 0x7F) {
      AppendUtf8(out, U'\u2421');
    } else {
      AppendUtf8(out, Windows1252(b));
    }
  }
  AppendUtf8(out, U'\u00B6');
  return out;
}

std::string DecodeWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Windows1252(static_cast<unsigned char>(c)));
  return out;
}

int CutSample(std::string* data, bool more, int maxLines) {
  TextReader file;
  file.OpenMemory(*data);
  auto line = std::make_unique<LineBuffer>();
  size_t kept = 0;
  int lines = 0;
  while (lines < maxLines && !file.AtEnd()) {
    size_t length;
    bool longer;
    if (!file.ReadLine(line->text, kMaxLine, &length, &longer)) break;
    if (more && lines > 0 && file.position() >= data->size()) break;
    kept = file.position();
    ++lines;
  }
  data->resize(kept);
  return lines;
}

Preview::Preview() : state_(std::make_unique<LineState>()) {}
Preview::~Preview() = default;

int Preview::Load(const std::string& path) {
  path_ = path;
  // Opened as the run opens its input, so that any name the run reads
  // (UTF-8, wide on Windows) is read here too.
  std::unique_ptr<BlockSource> source;
  int code = OpenFileSource(path, {}, &source);
  std::string data;
  if (code == 0) {
    // One byte more than the sample tells whether the file goes on.
    std::string block(kSampleBytes + 1, '\0');
    while (data.size() <= kSampleBytes) {
      const BlockRead got = source->Read(block.data(), kSampleBytes + 1 - data.size());
      if (got.error != 0) code = got.error;
      if (got.error != 0 || got.length == 0) break;
      data.append(block.data(), got.length);
    }
    const int closed = source->Close();
    if (code == 0) code = closed;
  }
  if (code != 0) {
    SetSample({}, true);
    return code;
  }
  const bool more = data.size() > kSampleBytes;
  if (more) data.resize(kSampleBytes);
  SetSample(std::move(data), !more);
  return 0;
}

void Preview::SetSample(std::string sample, bool whole) {
  sample_ = std::move(sample);
  const size_t size = sample_.size();
  sampleLines_ = CutSample(&sample_, !whole);
  whole_ = whole && sample_.size() == size;
  rows_.clear();
  result_.lineCount = 0;
}

void Preview::Follow(const std::string& inputName, const OptionSet& options,
                     const std::string& outputName) {
  if (!followed_ || followedName_ != inputName) {
    followed_ = true;
    followedName_ = inputName;
    if (!inputName.empty())
      Load(inputName);
    else
      SetSample({}, true);
  }
  Update(options, outputName);
}

std::string Preview::Summary() const {
  const std::string n = std::to_string(sampleLines_);
  std::string text = sampleLines_ == 0   ? "no lines"
                     : sampleLines_ == 1 ? (whole_ ? "1 line" : "the first line")
                     : whole_            ? "all " + n + " lines"
                                         : "the first " + n + " lines";
  text += result_.style == LineEnd::kUnix ? ", Unix line ends" : ", Windows line ends";
  return text + ". Nothing is written.";
}

void Preview::Update(const OptionSet& options, const std::string& outputName) {
  LineState& s = *state_;
  s.options = options;
  input_.OpenMemory(sample_);
  RunSample(s, input_, outputName, &result_);
  input_.Close();

  const size_t lineEnd = result_.style == LineEnd::kWindows ? 2 : 1;
  rows_.resize(result_.lineCount);
  for (size_t i = 0; i < result_.lineCount; ++i) {
    const SampleLine& line = result_.lines[i];
    PreviewRow& row = rows_[i];
    row.input = VisibleLine(line.input);
    row.story.clear();
    for (const SampleStep& step : line.steps)
      row.story.push_back(std::string(step.option->switchText) + " \u2192 " +
                          VisibleLine(step.text));
    row.output.clear();
    AppendVisibleLines(row.output, line.output, result_.style);
    row.note.clear();
    if (line.takenBy == nullptr) {
      const bool same = line.output.size() == line.input.size() + lineEnd &&
                        line.output.compare(0, line.input.size(), line.input) == 0;
      row.kind = same ? RowKind::kKept : RowKind::kChanged;
    } else {
      row.note = line.takenBy->switchText;
      if (line.takenBy->flag == &OptionSet::DivideFile) {
        row.kind = RowKind::kSecond;
        row.note += " \u2192 second output";
        if (line.output.empty()) AppendVisibleLines(row.output, line.second, result_.style);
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
  page += output.substr(std::min(output.size(), result_.linesEnd));
  return DecodeWindows1252(page);
}

std::string Preview::SecondOutputText() const {
  std::string out;
  AppendVisibleLines(out, result_.second, result_.style, "\n");
  return out;
}

}  // namespace quill
