/*
 * Makes the six text parameters 8-bit for a run and puts them back afterwards; both functions loop
 * over one table, so they cover the same parameters. The conversion fills local arrays first,
 * where it may still fail, and only then moves them into the options. The two share
 * paramsAreUnicode: one clears it, the other sets it again.
 */
#include "options/param_text.h"

#include <array>

#include "platform/ansi_text.h"

namespace quill {

namespace {

struct TextParam {
  Param param;
  const char* switchText;
};
constexpr TextParam kTextParams[] = {
    {Param::kAddText, "/A:c"},      {Param::kRemoveText, "/R:c"}, {Param::kSeparatorText, "/DF:s"},
    {Param::kRemoveWords, "/RW:c"}, {Param::kStartText, "/RT:c"}, {Param::kPartialText, "/RP:c"},
};

}  // namespace

bool ParamsFor8BitText(OptionSet& options, std::string* error) {
  if (!options.paramsAreUnicode) return true;
  // All or nothing: a refused text leaves every parameter as typed.
  std::array<std::string, std::size(kTextParams)> values, forms;
  for (size_t i = 0; i < std::size(kTextParams); ++i) {
    const Parameter& p = options.params[int(kTextParams[i].param)];
    std::string lost;
    if (!SystemTextFromUtf8(p.text, &values[i], &lost) ||
        !SystemTextFromUtf8(p.textForm, &forms[i], &lost)) {
      *error = std::string("The text of \"") + kTextParams[i].switchText + "\" holds \"" + lost +
               "\", which 8-bit text cannot hold. Read the input as Unicode text or change the "
               "text.";
      return false;
    }
  }
  for (size_t i = 0; i < std::size(kTextParams); ++i) {
    Parameter& p = options.params[int(kTextParams[i].param)];
    p.text = std::move(values[i]);
    p.textForm = std::move(forms[i]);
  }
  options.paramsAreUnicode = false;
  return true;
}

void RestoreTypedTexts(OptionSet& options, const OptionSet& typed) {
  // A set flag means the current texts are already Unicode and must not be overwritten; a clear
  // one in `typed` means there is no Unicode form to bring back.
  if (options.paramsAreUnicode || !typed.paramsAreUnicode) return;
  for (const TextParam& t : kTextParams) options.params[int(t.param)] = typed.params[int(t.param)];
  options.paramsAreUnicode = true;
}

}  // namespace quill
