#include "options/option_set.h"

#include "platform/str_to_int.h"

namespace quill {

ParamKind KindOf(Param p) {
  switch (p) {
    case Param::kTabNumber:
    case Param::kFirstWordLimit:
      return ParamKind::kNumber;
    case Param::kCode1:
    case Param::kCode2:
      return ParamKind::kCode;
    default:
      return ParamKind::kText;
  }
}

OptionSet::OptionSet() {
  // The boxes' design texts: the first text-form set at start-up differs from
  // these, so every rule runs once.
  static const char* const kDesignText[kParamCount] = {";", ";", "1",     "-",  ";",
                                                       "2", ";", "Edit8", "206", "206"};
  for (int i = 0; i < kParamCount; ++i) params[i].textForm = kDesignText[i];
  ResetToStart();
}

void OptionSet::ResetToStart() {
  NumbersTab = LetterMode = InsertTab = AddChars = RemoveChars = false;
  RemoveEmpty = RemoveDouble = IgnoreSpaces = TableToHtml = false;
  FirstSpaceToTab = DivideFile = RemoveBlank = RemoveWord = false;
  RemoveShortFirst = RemoveTextStart = RemoveQuotes = RemovePartial = false;
  TrimColumns = DosToAnsi = EqualsToTab = InsertLastItem = TermFirst = false;
  ConvertCode = StopMessage = QuitAtEnd = false;
  for (auto& p : params) {
    p.text.clear();
    p.number = 0;
  }
  params[int(Param::kTabNumber)].number = 1;
  params[int(Param::kFirstWordLimit)].number = 2;
  LastItem.clear();
}

void OptionSet::SetParameterText(Param p, std::string_view text) {
  std::string_view clean = text.substr(0, text.find('\0'));
  Parameter& param = params[int(p)];
  if (param.textForm == clean) return;
  param.textForm.assign(clean);
  RunRule(p);
  if (textFormChanged) textFormChanged(p);
}

void OptionSet::RunRule(Param p) {
  Parameter& param = params[int(p)];
  switch (KindOf(p)) {
    case ParamKind::kText:
      param.text = param.textForm;
      return;
    case ParamKind::kNumber: {
      std::optional<int32_t> v;
      if (!param.textForm.empty()) v = StrToInt(param.textForm);
      if (!v || *v < 1) {
        SetParameterText(p, "1");  // runs this rule again on "1"
        v = 1;
      }
      param.number = *v;
      return;
    }
    case ParamKind::kCode: {
      if (param.textForm.size() == 1) {
        param.number = static_cast<unsigned char>(param.textForm[0]);
        return;
      }
      std::optional<int32_t> v;
      if (!param.textForm.empty()) v = StrToInt(param.textForm);
      if (!v || *v < 0 || *v > 255) {
        SetParameterText(p, "206");
        v = 206;
      }
      param.number = *v;
      return;
    }
  }
}

void OptionSet::SetParameterValue(Param p, std::string_view value) {
  std::string_view clean = value.substr(0, value.find('\0'));
  params[int(p)].text.assign(clean);
  SetParameterText(p, clean);
}

void OptionSet::SetParameterValue(Param p, int32_t value) {
  params[int(p)].number = value;
  SetParameterText(p, std::to_string(value));
}

namespace {
template <bool OptionSet::*F>
bool On(const OptionSet& o) {
  return o.*F;
}
bool DoubleOn(const OptionSet& o) { return o.RemoveDouble || o.IgnoreSpaces; }
}  // namespace

const std::array<CounterInfo, 21>& CounterTable() {
  using R = RunCounters;
  using O = OptionSet;
  static const std::array<CounterInfo, 21> kTable = {{
      {"/N", &R::NumbersTabCount, 6, On<&O::NumbersTab>},
      {"/L", &R::LetterModeCount, 11, On<&O::LetterMode>},
      {"/I", &R::InsertTabCount, 14, On<&O::InsertTab>},
      {"/A:c", &R::AddCharsCount, 12, On<&O::AddChars>},
      {"/R:c", &R::RemoveCharsCount, 13, On<&O::RemoveChars>},
      {"/E", &R::RemoveEmptyCount, 15, On<&O::RemoveEmpty>},
      {"/D", &R::RemoveDoubleCount, 16, DoubleOn},
      {"/RFn", &R::FirstSpaceToTabCount, 10, On<&O::FirstSpaceToTab>},
      {"/DF:s", &R::DivideFileCount, 18, On<&O::DivideFile>},
      {"/RS", &R::RemoveBlankCount, 20, On<&O::RemoveBlank>},
      {"/RW:c", &R::RemoveWordCount, 21, On<&O::RemoveWord>},
      {"/RLn", &R::RemoveShortFirstCount, 23, On<&O::RemoveShortFirst>},
      {"/RT:c", &R::RemoveTextStartCount, 24, On<&O::RemoveTextStart>},
      {"/RA", &R::RemoveQuotesCount, 25, On<&O::RemoveQuotes>},
      {"/RP:c", &R::RemovePartialCount, 26, On<&O::RemovePartial>},
      {"/RC", &R::TrimColumnsCount, 27, On<&O::TrimColumns>},
      {"/CA", &R::DosToAnsiCount, 28, On<&O::DosToAnsi>},
      {"/CE", &R::EqualsToTabCount, 29, On<&O::EqualsToTab>},
      {"/CI", &R::InsertLastItemCount, 30, On<&O::InsertLastItem>},
      {"/CT", &R::TermFirstCount, 31, On<&O::TermFirst>},
      {"/CCc1:c2", &R::ConvertCodeCount, 32, On<&O::ConvertCode>},
  }};
  return kTable;
}

}  // namespace quill
