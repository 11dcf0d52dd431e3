// Rules that take a line out of the main output: blank lines ("/RS"), a word
// in the line ("/RW:c"), a text at the line start ("/RT:c"), a short first
// field ("/RLn"), and the division of the file at a separator line ("/DF:s").
#pragma once

#include <string_view>

#include "options/option_set.h"

namespace quill {

// Fills `table` with the letter folding used for the word end of "/RW:c".
void BuildLetterFoldTable(unsigned char table[256]);
bool IsFoldedLetter(const unsigned char table[256], unsigned char c);
bool IsAllLetters(const unsigned char table[256], std::string_view s);

// Each reads s.line and its parameter; when it fires it clears s.KeepLine and
// adds one to its counter. ApplyDivideFile also writes the line to
// s.SecondOutputFile.
void ApplyRemoveBlank(ProgramState& s);
void ApplyRemoveWord(ProgramState& s);
void ApplyRemoveTextStart(ProgramState& s);
void ApplyRemoveShortFirst(ProgramState& s);
void ApplyDivideFile(ProgramState& s);

}  // namespace quill
