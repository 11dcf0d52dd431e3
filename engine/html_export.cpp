// "/T": writes the input as an HTML 4.01 page with one table row per line.
// Each row is written straight to the output as it is built; the line itself
// is not written by the run.
#include "engine/html_export.h"

#include <cstring>
#include <limits>
#include <string>

#include "engine/line_edits.h"
#include "platform/ansi_charset.h"
#include "platform/text_file.h"

namespace quill {

namespace {

constexpr std::string_view kRowStart = "<tr>";
constexpr std::string_view kCellStart = "<td width=\"";
constexpr std::string_view kColourAttribute = "\" bgcolor=\"#";
constexpr std::string_view kTagEnd = "\">";
constexpr std::string_view kWhiteFontOn = "<font color=\"#FFFFFF\">";
constexpr std::string_view kWhiteFontOff = "</font>";
constexpr std::string_view kCellEnd = "</td>";
constexpr std::string_view kRowEnd = "</tr>";
constexpr std::string_view kMissingText = "?";

constexpr int32_t kDefaultColour = 254;
// Colours whose components add up to less than this get white text.
constexpr int64_t kDarkSum = 240;

// One output line, built in a fixed buffer. The longest line is a text cell
// holding a whole input line: kMaxLine plus its fixed pieces and a width.
class HtmlLine {
 public:
  void Clear() { length_ = 0; }
  void Append(std::string_view piece) {
    std::memcpy(buf_ + length_, piece.data(), piece.size());
    length_ += piece.size();
  }
  // `value` in base 10 or 16 (upper-case digits), at least `minDigits` long.
  void AppendNumber(uint32_t value, uint32_t base, int minDigits = 1) {
    char digits[32];
    int count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[value % base];
      value /= base;
    } while (value != 0);
    while (count < minDigits) digits[count++] = '0';
    while (count > 0) buf_[length_++] = digits[--count];
  }
  void WriteTo(LineState& s) const {
    s.sink.output->WriteLineFrom(buf_, length_);
    ++s.counters.OutputLineCount;
  }

 private:
  char buf_[kMaxLine + 128];
  size_t length_ = 0;
};

// Inlined, so that each fixed piece's length is known where it is copied.
[[gnu::always_inline]] inline void WriteFixedLine(LineState& s, std::string_view text) {
  s.sink.output->WriteLine(text.data(), text.size());
  ++s.counters.OutputLineCount;
}

void WriteColourCell(LineState& s, HtmlLine& out, int k, const int32_t (&rgb)[3], bool white,
                     int32_t value) {
  out.Clear();
  out.Append(kCellStart);
  out.AppendNumber(ColumnWidth(k), 10);
  out.Append(kColourAttribute);
  for (int32_t c : rgb) out.AppendNumber(uint32_t(c), 16, 2);
  out.Append(kTagEnd);
  if (white) out.Append(kWhiteFontOn);
  out.AppendNumber(uint32_t(value), 10);
  if (white) out.Append(kWhiteFontOff);
  out.Append(kCellEnd);
  out.WriteTo(s);
}

void WriteTextCell(LineState& s, HtmlLine& out, int k, std::string_view text) {
  out.Clear();
  out.Append(kCellStart);
  out.AppendNumber(ColumnWidth(k), 10);
  out.Append(kTagEnd);
  out.Append(text);
  out.Append(kCellEnd);
  out.WriteTo(s);
}

}  // namespace

int ColumnWidth(int k) {
  if (k == 4) return 200;
  if (k == 8) return 400;
  return 20;
}

bool ReadNumber(const LineBuffer& line, int32_t& p, int32_t& number) {
  auto isDigit = [&line](int32_t i) {
    return i < line.length && line.text[i] >= '0' && line.text[i] <= '9';
  };
  if (!isDigit(p)) return false;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  while (isDigit(p)) {
    value = value * 10 + (line.text[p] - '0');
    if (value > kMax) value = kMax;
    ++p;
  }
  number = int32_t(value);
  return true;
}

std::string_view ReadTextToTab(const LineBuffer& line, int32_t& p) {
  const int32_t start = p;
  if (start >= line.length) return std::string_view(line.text + line.length, 0);
  const void* tab = std::memchr(line.text + start, '\t', line.length - start);
  p = tab == nullptr ? line.length : int32_t(static_cast<const char*>(tab) - line.text);
  return std::string_view(line.text + start, p - start);
}

void WriteHtmlPageStart(LineState& s, const std::string& name) {
  WriteFixedLine(s, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"");
  WriteFixedLine(s, "       \"http://www.w3.org/TR/html4/loose.dtd\">");
  WriteFixedLine(s, "<html>");
  WriteFixedLine(s, "<head>");
  // First in the head, before the title's text: a browser reads the page in
  // the input's character set. The page's HTML 4.01 takes it as http-equiv.
  WriteFixedLine(s, std::string(R"(<meta http-equiv="Content-Type" content="text/html; charset=)") +
                        (s.unicode ? "UTF-8" : AnsiCharsetName()) + "\">");
  WriteFixedLine(s, "<title>" + name + "</title>");
  WriteFixedLine(s, "</head>");
  WriteFixedLine(s, "<body>");
  WriteFixedLine(s, "<h3>" + name + "</h3>");
  WriteFixedLine(s, "<table>");
}

void ApplyTableToHtml(LineState& s) {
  s.KeepLine = false;
  const LineBuffer& line = s.line;
  HtmlLine out;
  WriteFixedLine(s, kRowStart);

  int32_t p = 0;
  int32_t rgb[3] = {kDefaultColour, kDefaultColour, kDefaultColour};
  if (ReadNumber(line, p, rgb[0])) {
    if (!AcceptTab(line, p)) rgb[0] = kDefaultColour;
    if (ReadNumber(line, p, rgb[1])) {
      if (!AcceptTab(line, p)) rgb[1] = kDefaultColour;
      ReadNumber(line, p, rgb[2]);
    }
    const bool white = int64_t(rgb[0]) + rgb[1] + rgb[2] < kDarkSum;
    for (int k = 1; k <= 3; ++k) WriteColourCell(s, out, k, rgb, white, rgb[k - 1]);
  } else {
    std::string_view texts[3] = {ReadTextToTab(line, p), kMissingText, kMissingText};
    for (int i = 1; i < 3 && AcceptTab(line, p); ++i) texts[i] = ReadTextToTab(line, p);
    for (int k = 1; k <= 3; ++k) WriteTextCell(s, out, k, texts[k - 1]);
  }

  for (int k = 4; p < line.length; ++k) {
    AcceptTab(line, p);
    WriteTextCell(s, out, k, ReadTextToTab(line, p));
  }
  WriteFixedLine(s, kRowEnd);
}

void WriteHtmlPageEnd(LineState& s) {
  WriteFixedLine(s, "</table>");
  WriteFixedLine(s, "</body>");
  WriteFixedLine(s, "</html>");
}

}  // namespace quill
