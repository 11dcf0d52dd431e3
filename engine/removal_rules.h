// Rules that take a line out of the main output: a repeated line ("/D",
// "/DI"), an empty line ("/E"), blank lines ("/RS"), a word in the line
// ("/RW:c"), a text at the line start ("/RT:c"), a short first field
// ("/RLn"), and the division of the file at a separator line ("/DF:s").
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "options/line_state.h"

namespace quill {

using LetterTable = std::array<unsigned char, 256>;

// The letter folding used for the word end of "/RW:c" on 8-bit text:
// letters to their upper-case base letter, other bytes above 127 to "_".
extern const LetterTable kLetterFoldTable;
bool IsFoldedLetter(unsigned char c);
bool IsAllLetters(std::string_view s);
// On Unicode text a letter is a Unicode letter, taken as a UTF-8 sequence; a
// byte that starts no sequence is none.
bool IsAllUnicodeLetters(std::string_view s);

// What "/D" compares a line with: the last line that was not a repeat, as
// read, and the scratch of the "/DI" comparison. The run makes one per run.
class RepeatTest {
 public:
  // True when `line` repeats the previous line (with "/DI", once both are
  // normalised); otherwise `line` becomes the previous line.
  // Inlined into ApplyRemoveDouble, its one caller on the hot path.
  [[gnu::always_inline]] inline bool Repeats(const LineBuffer& line, bool ignoreSpaces);

 private:
  char previous_[kMaxLine + 1] = {};
  int32_t previousLength_ = 0;
  char compareA_[kMaxLine + 1] = {};
  char compareB_[kMaxLine + 1] = {};
};

// Writes the normalised form of `src` (a zero-terminated text of at most
// kMaxLine bytes) into `dst`, which holds kMaxLine + 1 bytes: a run of spaces
// before a tab or at the end goes, any other run becomes one space.
void NormaliseForCompare(const char* src, char* dst);

// Inserts `insert` before the extension of the file name in `name`, or
// appends it when the file name has none: "OUT.TXT" becomes "OUT2.TXT",
// "./part" "./part2", "a.d/out.txt" "a.d/out2.txt". Names the second output
// of "/DF:s".
void MakeSecondOutputName(std::string& name, std::string_view insert);

// Each reads s.line and its parameter; when it fires it clears s.KeepLine and
// adds one to its counter. ApplyRemoveDouble asks s.repeat; ApplyDivideFile
// also writes the line to s.sink.second.
void ApplyRemoveDouble(LineState& s);
void ApplyRemoveEmpty(LineState& s);
void ApplyRemoveBlank(LineState& s);
void ApplyRemoveWord(LineState& s);
// The same with the AVX2 step (option_table.h: Avx2Twin).
void ApplyRemoveWordAvx2(LineState& s);
void ApplyRemoveTextStart(LineState& s);
void ApplyRemoveShortFirst(LineState& s);
void ApplyDivideFile(LineState& s);

}  // namespace quill
