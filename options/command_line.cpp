// The command-line scan. Options are joined into one text with a leading
// space and two trailing spaces, then every "/" in it starts a switch of its
// own, also one inside an argument: the scan never skips an argument. The
// scan also notes which characters it read as a switch or an argument, so
// that a parameter it passed over (a file name among the options) is not
// taken silently.
#include "options/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "options/run_state.h"
#include "options/state_display.h"
#include "platform/paths.h"
#include "platform/program_args.h"
#include "platform/toolkit.h"

namespace quill {

namespace {

constexpr const char* kSyntaxMessage =
    "Help: please verify the correct syntax on the command line!";

// The character at 1-based position p; a zero byte outside the text, so the
// look-ahead behind a switch at the very end reads nothing that matches.
char At(const std::string& text, int p) {
  if (p < 1 || p > static_cast<int>(text.size())) return '\0';
  return text[p - 1];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsUpperHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Positions (1-based) the scan read as a switch or its argument.
class ReadMarks {
 public:
  explicit ReadMarks(size_t length) : read_(length + 2, false) {}
  void Mark(int from, int to) {  // [from, to)
    for (int p = std::max(from, 1); p < to && p < int(read_.size()); ++p) read_[p] = true;
  }
  bool Read(int p) const { return p >= 1 && p < int(read_.size()) && read_[p]; }

 private:
  std::vector<bool> read_;
};

// The end of the digit run at p.
int DigitsEnd(const std::string& text, int p) {
  while (IsDigit(At(text, p))) ++p;
  return p;
}

// What the scan found wrong at a "/": a switch that matches none, a quote
// left open, or a code that would write a zero byte.
enum class Fault { kUnknown, kOpenQuote, kZeroCode };

// "/CCc1:c2": the ":" of code 2 may stand behind one, two or three characters.
// A code 2 of 0 would put a zero byte into lines, which ends them there.
bool FindCode2(OptionSet& o, const std::string& text, int i, ReadMarks& marks) {
  for (int p = i + 4; p <= i + 6; ++p) {
    if (At(text, p) == ':' && IsDigit(At(text, p + 1))) {
      const int32_t code = ReadDecimalAt(text, p + 1);
      if (code != 0) o.SetParameterValue(Param::kCode2, code);
      marks.Mark(i, DigitsEnd(text, p + 1));
      return code != 0;
    }
  }
  return true;
}

// DecodeOptionText, and where the text ended: the position of the character
// that ended it (a blank or the closing quote, which count as read) or L + 1;
// `open` tells a quote that nothing closed.
std::string DecodeText(const std::string& optionsText, int p, int* end, bool* open = nullptr) {
  const int length = static_cast<int>(optionsText.size());
  std::string result;
  bool quoted = false;
  if (p >= 1 && p <= length && At(optionsText, p) == '\'') {
    quoted = true;
    ++p;
  }
  while (p <= length) {
    const char c = At(optionsText, p);
    if (c == '%') {
      const char c1 = At(optionsText, p + 1);
      const char c2 = At(optionsText, p + 2);
      if (c1 == '%') {
        result += '%';
        p += 2;
      } else if (IsUpperHexDigit(c1) && IsUpperHexDigit(c2)) {
        result += static_cast<char>(HexDigitValue(c1) * 16 + HexDigitValue(c2));
        p += 3;
      } else {
        result += '%';
        ++p;
      }
      continue;
    }
    if (quoted ? c == '\'' : (c == ' ' || c == '\t')) break;
    result += c;
    ++p;
  }
  *end = p;
  if (open != nullptr) *open = quoted && p > length;
  return result;
}

// What the command line matches of a switch: its letters and ":" up to the
// first lower-case placeholder ("RW:" of "/RW:c", "CC" of "/CCc1:c2").
std::string_view SwitchLetters(const OptionSwitch& row) {
  std::string_view text = row.text + 1;
  size_t n = 0;
  while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || text[n] == ':')) ++n;
  return text.substr(0, n);
}

// Whether the switch at `i` starts with `letters`, in any case. A code
// switch needs a digit right behind its letters.
bool Matches(const std::string& text, int i, const OptionSwitch& row) {
  const std::string_view letters = SwitchLetters(row);
  for (size_t k = 0; k < letters.size(); ++k) {
    if (UpperAscii(At(text, i + 1 + int(k))) != letters[k]) return false;
  }
  if (row.param && KindOf(*row.param) == ParamKind::kCode)
    return IsDigit(At(text, i + 1 + int(letters.size())));
  return true;
}

// The switch whose "/" is at position i. The option whose letters match the
// longest start of the switch acts ("/DF:s" rather than "/D"). Says what
// was wrong with it, if anything. Marks what it read: the "/", the letters
// that decided ("/DI" two, "/LIST" one) and the argument with what ended it.
std::optional<Fault> ApplySwitch(Switches switches, OptionSet& o, const std::string& text, int i,
                                 ReadMarks& marks) {
  const OptionSwitch* best = nullptr;
  for (const OptionSwitch& row : switches) {
    if (Matches(text, i, row) &&
        (best == nullptr || SwitchLetters(row).size() > SwitchLetters(*best).size()))
      best = &row;
  }
  if (best == nullptr) return Fault::kUnknown;
  o.*best->flag = true;
  if (best->implies != nullptr) o.*best->implies = true;
  marks.Mark(i, i + 1 + int(SwitchLetters(*best).size()));
  if (!best->param) return std::nullopt;
  const int value = i + 1 + int(SwitchLetters(*best).size());
  int end = value;
  switch (KindOf(*best->param)) {
    case ParamKind::kText: {
      bool open = false;
      std::string decoded = DecodeText(text, value, &end, &open);
      // The two blanks behind the options are look-ahead room, nothing typed.
      if (open && decoded.size() >= 2) decoded.resize(decoded.size() - 2);
      o.SetParameterValue(*best->param, decoded);
      if (CommandLineIsUnicode()) o.paramsAreUnicode = true;
      marks.Mark(value, end + 1);
      if (open) return Fault::kOpenQuote;
      break;
    }
    case ParamKind::kNumber:
      o.SetParameterValue(*best->param, ReadDecimalAt(text, value));
      marks.Mark(value, DigitsEnd(text, value));
      break;
    case ParamKind::kCode:
      o.SetParameterValue(*best->param, ReadDecimalAt(text, value));
      marks.Mark(value, DigitsEnd(text, value));
      if (!FindCode2(o, text, i, marks)) return Fault::kZeroCode;
      break;
  }
  return std::nullopt;
}

// Scans `optionsText` (already ending in its two spaces) into `o`; calls
// `fault` with the position of each switch that was not understood.
template <typename OnFault>
ReadMarks Scan(Switches switches, OptionSet& o, const std::string& optionsText, OnFault fault) {
  ReadMarks marks(optionsText.size());
  const int length = static_cast<int>(optionsText.size());
  for (int i = 1; i <= length - 1; ++i) {
    if (At(optionsText, i) != '/') continue;
    if (const std::optional<Fault> f = ApplySwitch(switches, o, optionsText, i, marks))
      fault(i, *f);
  }
  return marks;
}

// The switch at `i` as typed: up to the next blank, or for a switch that
// matched nothing, up to the next "/" as well (the scan reads that one anew).
std::string SwitchAsTyped(const std::string& text, int i, bool toSlash) {
  int end = i + 1;
  for (char c = At(text, end); c != '\0' && c != ' ' && c != '\t' && !(toSlash && c == '/');
       c = At(text, ++end)) {
  }
  return text.substr(size_t(i - 1), size_t(end - i));
}

std::string Describe(const std::string& text, int i, Fault fault) {
  switch (fault) {
    case Fault::kUnknown:
      return "\"" + SwitchAsTyped(text, i, true) + "\" is not a switch.";
    case Fault::kOpenQuote:
      return "\"" + SwitchAsTyped(text, i, false) + "\": the quote is not closed.";
    case Fault::kZeroCode:
      return "\"" + SwitchAsTyped(text, i, false) +
             "\": a code 0 would write a zero byte, which ends the line there; "
             "for the character \"0\" write 48.";
  }
  return {};
}

// "\"a\"", "\"a\" and \"b\"", "\"a\", \"b\" and \"c\"".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) list += k + 1 == names.size() ? " and " : ", ";
    list += "\"" + names[k] + "\"";
  }
  return list;
}

// The box is modal: the help shows while it is open.
void ShowSyntaxMessage(ProgramState& s, Switches switches, const std::string& message) {
  s.display->ShowMemo(HelpLines(switches));
  s.toolkit->ShowMessage(MessageKind::kSyntax, message);
  s.display->HideMemo();
}

}  // namespace

std::vector<std::string> HelpLines(Switches switches) {
  std::vector<std::string> lines = {"Work on text files (.TXT)",
                                    "QUILLSED input_file output_file [/option]"};
  for (const OptionSwitch& row : switches) lines.push_back(row.help);
  lines.push_back("   -     as input_file: standard input; as output_file: standard output");
  return lines;
}

bool ParseCommandLine(ProgramState& s, Switches switches) {
  if (s.args.size() < 4) return true;

  std::string optionsText;
  std::vector<int> starts;  // where each option parameter begins
  for (size_t k = 3; k < s.args.size(); ++k) {
    optionsText += ' ';
    starts.push_back(int(optionsText.size()) + 1);
    optionsText += s.args[k];
  }
  s.display->ShowCommandLine(s.args[0] + " " + s.args[1] + " " + s.args[2] + " " + optionsText);
  optionsText += "  ";

  std::vector<std::pair<int, Fault>> faults;
  const ReadMarks marks = Scan(switches, s.lines.options, optionsText,
                               [&](int i, Fault f) { faults.emplace_back(i, f); });
  // Everything not understood is named in one message, with the help shown
  // once: a parameter that is a file (a path among the options, a glob that
  // matched names too many), or of which not one character was read, is no
  // option, and taking it silently would write what nobody asked for. A
  // parameter whose switch was named has said enough.
  std::vector<std::string> details;
  std::vector<std::string> files;
  size_t filesAt = 0;  // where in `details` the files are named
  for (size_t k = 0; k < starts.size(); ++k) {
    const std::string& parameter = s.args[3 + k];
    const int end = starts[k] + int(parameter.size());
    bool named = false;
    for (const auto& [i, fault] : faults) {
      if (i < starts[k] || i >= end) continue;
      details.push_back(Describe(optionsText, i, fault));
      named = true;
    }
    if (named) continue;
    bool anyRead = false;
    for (size_t c = 0; c < parameter.size() && !anyRead; ++c)
      anyRead = marks.Read(starts[k] + int(c));
    if (PathExists(parameter)) {
      if (files.empty()) filesAt = details.size();
      files.push_back(parameter);
    } else if (!anyRead) {
      details.push_back("\"" + parameter + "\" is not an option.");
    }
  }
  if (!files.empty()) {
    std::string sentence = NameList(files) + (files.size() == 1 ? " is a file" : " are files") +
                           ", not " + (files.size() == 1 ? "an option." : "options.");
    // Existing files one after another, from the output's place on: a
    // shell's glob, most likely, meant as a list of files to edit.
    if (files.size() > 1 || PathExists(s.args[2]))
      sentence += " To edit many files: quillsed --in-place [/option]... -- file...";
    details.insert(details.begin() + std::ptrdiff_t(filesAt), sentence);
  }
  if (details.empty()) return true;
  std::string message = kSyntaxMessage;
  for (const std::string& d : details) message += " " + d;
  ShowSyntaxMessage(s, switches, message);
  return false;
}

bool ReadsAsOptions(const std::string& parameter, Switches switches) {
  if (parameter.empty() || parameter[0] != '/') return false;
  OptionSet scratch;
  const std::string text = " " + parameter + "  ";
  bool known = true;
  const ReadMarks marks =
      Scan(switches, scratch, text, [&](int, Fault f) { known = known && f != Fault::kUnknown; });
  for (size_t c = 0; c < parameter.size() && known; ++c) known = marks.Read(2 + int(c));
  return known;
}

std::string DecodeOptionText(const std::string& optionsText, int p) {
  int end = 0;
  return DecodeText(optionsText, p, &end);
}

int32_t ReadDecimalAt(const std::string& optionsText, int p) {
  int32_t value = 0;
  for (char c = At(optionsText, p); IsDigit(c); c = At(optionsText, ++p)) {
    const int digit = c - '0';
    // Saturate rather than overflow on a digit run too long for 32 bits.
    if (value > (INT32_MAX - digit) / 10) {
      value = INT32_MAX;
    } else {
      value = value * 10 + digit;
    }
  }
  return value;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void ShowHelpText(ProgramState& s, Switches switches, bool syntaxMessage) {
  if (syntaxMessage) return ShowSyntaxMessage(s, switches, kSyntaxMessage);
  s.display->ShowMemo(HelpLines(switches));
}

}  // namespace quill
