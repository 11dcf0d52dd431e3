// The command-line scan. Options are joined into one text with a leading
// space and two trailing spaces, then every "/" in it starts a switch of its
// own, also one inside an argument: the scan never skips an argument.
#include "options/command_line.h"

#include <string_view>

#include "options/option_table.h"
#include "options/state_display.h"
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

// "/CCc1:c2": the ":" of code 2 may stand behind one, two or three characters.
void FindCode2(OptionSet& o, const std::string& text, int i) {
  for (int p = i + 4; p <= i + 6; ++p) {
    if (At(text, p) == ':' && IsDigit(At(text, p + 1))) {
      o.SetParameterValue(Param::kCode2, ReadDecimalAt(text, p + 1));
      return;
    }
  }
}

// What the command line matches of a switch: its letters and ":" up to the
// first lower-case placeholder ("RW:" of "/RW:c", "CC" of "/CCc1:c2").
std::string_view SwitchLetters(const OptionRow& row) {
  std::string_view text = row.switchText + 1;
  size_t n = 0;
  while (n < text.size() && ((text[n] >= 'A' && text[n] <= 'Z') || text[n] == ':')) ++n;
  return text.substr(0, n);
}

// Whether the switch at `i` starts with `letters`, in any case. A code
// switch needs a digit right behind its letters.
bool Matches(const std::string& text, int i, const OptionRow& row) {
  const std::string_view letters = SwitchLetters(row);
  for (size_t k = 0; k < letters.size(); ++k) {
    if (UpperAscii(At(text, i + 1 + int(k))) != letters[k]) return false;
  }
  if (row.param && KindOf(*row.param) == ParamKind::kCode)
    return IsDigit(At(text, i + 1 + int(letters.size())));
  return true;
}

// The switch whose "/" is at position i. The option whose letters match the
// longest start of the switch acts ("/DF:s" rather than "/D"); a switch that
// matches none is a syntax error.
void ApplySwitch(ProgramState& s, const std::string& text, int i) {
  const OptionRow* best = nullptr;
  for (const OptionRow& row : OptionTable()) {
    if (Matches(text, i, row) &&
        (best == nullptr || SwitchLetters(row).size() > SwitchLetters(*best).size()))
      best = &row;
  }
  if (best == nullptr) {
    ShowHelpText(s, true);
    return;
  }
  OptionSet& o = s.options;
  o.*best->flag = true;
  if (best->implies != nullptr) o.*best->implies = true;
  if (!best->param) return;
  const int value = i + 1 + int(SwitchLetters(*best).size());
  switch (KindOf(*best->param)) {
    case ParamKind::kText:
      o.SetParameterValue(*best->param, DecodeOptionText(text, value));
      break;
    case ParamKind::kNumber:
      o.SetParameterValue(*best->param, ReadDecimalAt(text, value));
      break;
    case ParamKind::kCode:
      o.SetParameterValue(*best->param, ReadDecimalAt(text, value));
      FindCode2(o, text, i);
      break;
  }
}

}  // namespace

const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> kLines = [] {
    std::vector<std::string> lines = {"Work on text files (.TXT)",
                                      "QUILLSED input_file output_file [/option]"};
    const auto table = OptionTable();
    lines.resize(lines.size() + table.size());
    for (const OptionRow& row : table) lines[2 + row.helpPlace] = row.help;
    lines.push_back("   -     as input_file: standard input; as output_file: standard output");
    return lines;
  }();
  return kLines;
}

void ParseCommandLine(ProgramState& s) {
  if (s.args.size() < 4) return;

  std::string optionsText;
  for (size_t k = 3; k < s.args.size(); ++k) {
    optionsText += ' ';
    optionsText += s.args[k];
  }
  s.display->ShowCommandLine(s.args[0] + " " + s.args[1] + " " + s.args[2] + " " + optionsText);
  optionsText += "  ";

  const int length = static_cast<int>(optionsText.size());
  for (int i = 1; i <= length - 1; ++i) {
    if (At(optionsText, i) == '/') ApplySwitch(s, optionsText, i);
  }
}

std::string DecodeOptionText(const std::string& optionsText, int p) {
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
  return result;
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

void ShowHelpText(ProgramState& s, bool syntaxMessage) {
  s.display->ShowMemo(HelpLines());
  if (!syntaxMessage) return;
  s.toolkit->ShowMessage(MessageKind::kSyntax, kSyntaxMessage);
  s.display->HideMemo();
}

}  // namespace quill
