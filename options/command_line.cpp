// The command-line scan. Options are joined into one text with a leading
// space and two trailing spaces, then every "/" in it starts a switch of its
// own, also one inside an argument: the scan never skips an argument.
#include "options/command_line.h"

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
void FindCode2(ProgramState& s, const std::string& text, int i) {
  for (int p = i + 4; p <= i + 6; ++p) {
    if (At(text, p) == ':' && IsDigit(At(text, p + 1))) {
      s.options.SetParameterValue(Param::kCode2, ReadDecimalAt(text, p + 1));
      return;
    }
  }
}

// The switch whose "/" is at position i. The rows are tested in this order
// and the first that matches acts; a switch that matches none is a syntax
// error.
void ApplySwitch(ProgramState& s, const std::string& text, int i) {
  OptionSet& o = s.options;
  const char first = UpperAscii(At(text, i + 1));
  const char second = UpperAscii(At(text, i + 2));
  const char third = UpperAscii(At(text, i + 3));

  if (first == 'A' && second == ':') {
    o.AddChars = true;
    o.SetParameterValue(Param::kAddText, DecodeOptionText(text, i + 3));
  } else if (first == 'C' && second == 'A') {
    o.DosToAnsi = true;
  } else if (first == 'C' && second == 'C' && IsDigit(third)) {
    o.ConvertCode = true;
    o.SetParameterValue(Param::kCode1, ReadDecimalAt(text, i + 3));
    FindCode2(s, text, i);
  } else if (first == 'C' && second == 'E') {
    o.EqualsToTab = true;
  } else if (first == 'C' && second == 'I') {
    o.InsertLastItem = true;
  } else if (first == 'C' && second == 'T') {
    o.TermFirst = true;
  } else if (first == 'L') {
    o.LetterMode = true;
  } else if (first == 'D' && second == 'F' && third == ':') {
    o.DivideFile = true;
    o.SetParameterValue(Param::kSeparatorText, DecodeOptionText(text, i + 4));
  } else if (first == 'D') {
    o.RemoveDouble = true;
    if (second == 'I') o.IgnoreSpaces = true;
  } else if (first == 'E') {
    o.RemoveEmpty = true;
  } else if (first == 'I') {
    o.InsertTab = true;
  } else if (first == 'N') {
    o.NumbersTab = true;
  } else if (first == 'Q') {
    o.QuitAtEnd = true;
  } else if (first == 'R' && second == ':') {
    o.RemoveChars = true;
    o.SetParameterValue(Param::kRemoveText, DecodeOptionText(text, i + 3));
  } else if (first == 'R' && second == 'A') {
    o.RemoveQuotes = true;
  } else if (first == 'R' && second == 'C') {
    o.TrimColumns = true;
  } else if (first == 'R' && second == 'P' && third == ':') {
    o.RemovePartial = true;
    o.SetParameterValue(Param::kPartialText, DecodeOptionText(text, i + 4));
  } else if (first == 'R' && second == 'T' && third == ':') {
    o.RemoveTextStart = true;
    o.SetParameterValue(Param::kStartText, DecodeOptionText(text, i + 4));
  } else if (first == 'R' && second == 'W' && third == ':') {
    o.RemoveWord = true;
    o.SetParameterValue(Param::kRemoveWords, DecodeOptionText(text, i + 4));
  } else if (first == 'R' && second == 'F') {
    o.FirstSpaceToTab = true;
    o.SetParameterValue(Param::kTabNumber, ReadDecimalAt(text, i + 3));
  } else if (first == 'R' && second == 'L') {
    o.RemoveShortFirst = true;
    o.SetParameterValue(Param::kFirstWordLimit, ReadDecimalAt(text, i + 3));
  } else if (first == 'R' && second == 'S') {
    o.RemoveBlank = true;
  } else if (first == 'S') {
    o.StopMessage = true;
  } else if (first == 'T') {
    o.TableToHtml = true;
  } else {
    ShowHelpText(s, true);
  }
}

}  // namespace

const std::vector<std::string>& HelpLines() {
  static const std::vector<std::string> kLines = {
      "Work on text files (.TXT)",
      "QUILLSED input_file output_file [/option]",
      "   /A:c  Add chars c at the end of every line",
      "   /CA   convert text from Ascii DOS to Ansi",
      "   /CE   convert Eq (=) to <tab> (MERIDOC)",
      "   /CI   convert: Insert last non empty item: L1: item<tab>definition1; L2: "
      "<tab>definition2 (MERIDOC)",
      "   /CT   convert: put Term always to first place: TERM<tab>definition (MERIDOC)",
      "   /CCc1:c2 convert code1 to code2 (MERIDOC)",
      "   /D    delete Double lines",
      "   /DF:s Divide a File in 2 parts: s = separator text",
      "   /DI   delete Double lines; Ignore double spaces, spaces before tab, spaces at the end of "
      "line",
      "   /E    delete Empty lines",
      "   /I    skip numbers and Insert tab: <space><space><nb>text => <space><tab><nb>text",
      "   /L    LetterMode: <letter><tab><nb><space><nb>text => <letter><space><nb><space><nb> "
      "(text deleted)",
      "   /N    separate Numbers by tab: 1.2<spaces>text or 1:3<spaces>text => 1.2<tab>text",
      "   /Q    Quit program",
      "   /R:c  Remove chars c at the end of every line",
      "   /RA   Remove \" if one element (between tabs): \"text 1\"<tab>\"text 2\"<tab>text3 => "
      "text 1<tab>text 2<tab>text3",
      "   /RC   Remove in each Column spaces at the end of a column (columns are separated by "
      "tabs)",
      "   /RFn  replace first <space> (if any) to <tab> before <tab> n",
      "   /RLn  Remove line when length of first word till tab is <= n",
      "   /RP:c Remove Partial text c in line which starts from position 1 in line",
      "   /RS   Remove lines with only spaces and/or tabs",
      "   /RT:c remove line when text c starts from position 1 in line",
      "   /RW:c remove line when word c is in line",
      "   /S    Stop at the end: show message",
      "   /T    convert Table to html",
  };
  return kLines;
}

void ParseCommandLine(ProgramState& s) {
  if (s.args.size() < 4) return;

  std::string optionsText;
  for (size_t k = 3; k < s.args.size(); ++k) {
    optionsText += ' ';
    optionsText += s.args[k];
  }
  s.display->SetLabelText(4, s.args[0] + " " + s.args[1] + " " + s.args[2] + " " + optionsText);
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
