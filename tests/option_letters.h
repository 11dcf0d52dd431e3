// An option's name in the files that list options by hand (the docs' run
// order, the fuzz seeds): the switch's letters without placeholders or ":".
#pragma once

#include <string>
#include <string_view>

namespace quill::testing {

// "RW" of "/RW:c", "CC" of "/CCc1:c2".
inline std::string OptionLetters(std::string_view switchText) {
  std::string letters;
  for (char c : switchText.substr(1)) {
    if (c >= 'a' && c <= 'z') break;
    if (c != ':') letters += c;
  }
  return letters;
}

}  // namespace quill::testing
