/*
 * Derives parameter values from their text forms. SetParameterText stores a changed text and runs
 * the rule of the parameter's kind, which sets the value and may replace a bad text by a default.
 * The value setters store the value first and the text second, so a rule that runs has the last
 * word.
 */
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

const char* DesignText(Param p) {
  static const char* const kDesignText[kParamCount] = {";", ";", "1",     "-",   ";",
                                                       "2", ";", "Edit8", "206", "206"};
  return kDesignText[int(p)];
}

OptionSet::OptionSet() {
  // The first text-form set at start-up differs from the design texts, so
  // every rule runs once.
  for (int i = 0; i < kParamCount; ++i) params[i].textForm = DesignText(Param(i));
  ResetToStart();
}

void OptionSet::ResetToStart() {
  // The cast limits the assignment to the flags; the text forms in params survive.
  static_cast<OptionFlags&>(*this) = OptionFlags{};
  paramsAreUnicode = false;
  for (auto& p : params) {
    p.text.clear();
    p.number = 0;
  }
  params[int(Param::kTabNumber)].number = 1;
  params[int(Param::kFirstWordLimit)].number = 2;
}

bool OptionSet::SetParameterText(Param p, std::string_view text) {
  std::string_view clean = text.substr(0, text.find('\0'));
  Parameter& param = params[int(p)];
  if (param.textForm == clean) return false;
  // Stored before the rule runs, because RunRule reads the text form from here.
  param.textForm.assign(clean);
  RunRule(p);
  return true;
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
        // The nested call ends at once: "1" parses and passes the test above. From "0", both text
        // form and number end as 1.
        SetParameterText(p, "1");  // runs this rule again on "1"
        v = 1;
      }
      param.number = *v;
      return;
    }
    case ParamKind::kCode: {
      // One character stands for itself, digits included: "7" gives 55, while " 7" is parsed and
      // gives 7.
      if (param.textForm.size() == 1) {
        param.number = static_cast<unsigned char>(param.textForm[0]);
        return;
      }
      std::optional<int32_t> v;
      if (!param.textForm.empty()) v = StrToInt(param.textForm);
      // Code 2 is written into lines, and a zero byte would end each line
      // there: "00" is refused as "300" is. Code 1 of 0 matches nothing.
      const bool zeroByte = p == Param::kCode2 && v == 0;
      if (!v || *v < 0 || *v > 255 || zeroByte) {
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
  // This value lasts only if the text form already reads the same: code 1 set to 5 over "0" ends
  // as 53, but 0 over "0" stays 0.
  params[int(p)].number = value;
  SetParameterText(p, std::to_string(value));
}

}  // namespace quill
