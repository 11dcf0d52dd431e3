// TODO: not built yet (placeholder so the tree links).
#include "engine/removal_rules.h"

namespace quill {

void BuildLetterFoldTable(unsigned char table[256]) { (void)table; }
bool IsFoldedLetter(const unsigned char table[256], unsigned char c) { (void)table; (void)c; return false; }
bool IsAllLetters(const unsigned char table[256], std::string_view s) { (void)table; (void)s; return false; }
void ApplyRemoveBlank(ProgramState& s) { (void)s; }
void ApplyRemoveWord(ProgramState& s) { (void)s; }
void ApplyRemoveTextStart(ProgramState& s) { (void)s; }
void ApplyRemoveShortFirst(ProgramState& s) { (void)s; }
void ApplyDivideFile(ProgramState& s) { (void)s; }

}  // namespace quill
