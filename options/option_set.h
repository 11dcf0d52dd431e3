// Which line operations are on and with which parameters. Each parameter keeps
// a text form (what its box shows) in line with its value by its kind's rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

enum class Param {
  kAddText,         // "/A:c", text
  kRemoveText,      // "/R:c", text
  kTabNumber,       // "/RFn", number
  kSeparatorText,   // "/DF:s", text
  kRemoveWords,     // "/RW:c", text
  kFirstWordLimit,  // "/RLn", number
  kStartText,       // "/RT:c", text
  kPartialText,     // "/RP:c", text
  kCode1,           // "/CCc1:c2", code
  kCode2,           // "/CCc1:c2", code
};
inline constexpr int kParamCount = 10;

enum class ParamKind { kText, kNumber, kCode };
ParamKind KindOf(Param p);

// One parameter: its value and its text form (what its box shows). Text
// parameters keep their value in `text`; numbers and codes in `number`.
struct Parameter {
  std::string textForm;
  std::string text;
  int32_t number = 0;
};

// The parameter's text form as its box is designed, before start-up sets it.
const char* DesignText(Param p);

// One flag an option: whether it is on.
struct OptionFlags {
  bool NumbersTab = false;        // /N
  bool LetterMode = false;        // /L
  bool InsertTab = false;         // /I
  bool AddChars = false;          // /A:c
  bool RemoveChars = false;       // /R:c
  bool RemoveEmpty = false;       // /E
  bool RemoveDouble = false;      // /D
  bool IgnoreSpaces = false;      // /DI
  bool TableToHtml = false;       // /T
  bool FirstSpaceToTab = false;   // /RFn
  bool DivideFile = false;        // /DF:s
  bool RemoveBlank = false;       // /RS
  bool RemoveWord = false;        // /RW:c
  bool RemoveShortFirst = false;  // /RLn
  bool RemoveTextStart = false;   // /RT:c
  bool RemoveQuotes = false;      // /RA
  bool RemovePartial = false;     // /RP:c
  bool TrimColumns = false;       // /RC
  bool DosToAnsi = false;         // /CA
  bool EqualsToTab = false;       // /CE
  bool InsertLastItem = false;    // /CI
  bool TermFirst = false;         // /CT
  bool ConvertCode = false;       // /CCc1:c2
  bool StopMessage = false;       // /S
  bool QuitAtEnd = false;         // /Q

  bool operator==(const OptionFlags&) const = default;
};

struct OptionSet : OptionFlags {
  std::array<Parameter, kParamCount> params;
  // The text parameters are Unicode text in UTF-8 (typed in a window, or a
  // wide command line): an 8-bit input takes them only once they are made
  // 8-bit text (options/param_text.h). Clear: they are the input's bytes.
  bool paramsAreUnicode = false;

  OptionSet();

  // Value accessors, read afresh by the operations at every call.
  const std::string& AddText() const { return params[int(Param::kAddText)].text; }
  const std::string& RemoveText() const { return params[int(Param::kRemoveText)].text; }
  int32_t TabNumber() const { return params[int(Param::kTabNumber)].number; }
  const std::string& SeparatorText() const { return params[int(Param::kSeparatorText)].text; }
  const std::string& RemoveWords() const { return params[int(Param::kRemoveWords)].text; }
  int32_t FirstWordLimit() const { return params[int(Param::kFirstWordLimit)].number; }
  const std::string& StartText() const { return params[int(Param::kStartText)].text; }
  const std::string& PartialText() const { return params[int(Param::kPartialText)].text; }
  int32_t Code1() const { return params[int(Param::kCode1)].number; }
  int32_t Code2() const { return params[int(Param::kCode2)].number; }

  const std::string& ParameterText(Param p) const { return params[int(p)].textForm; }

  // Sets the text form; when it changed, the parameter's rule runs and may
  // replace the text form ("1" for numbers, "206" for codes). True when the
  // text form changed, so that a box showing it must show it again.
  bool SetParameterText(Param p, std::string_view text);
  // Stores the value, then sets the text form to the value's text (which runs
  // the rule only if the text form changed). Text values are cut at a zero byte.
  void SetParameterValue(Param p, std::string_view value);
  void SetParameterValue(Param p, int32_t value);

  // Start values: flags off, texts empty, numbers 1 and 2.
  // Text forms keep what they show, so the later text-form sets run the rules.
  void ResetToStart();

 private:
  void RunRule(Param p);
};

}  // namespace quill
