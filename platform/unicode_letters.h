// Unicode text as the line operations see it: UTF-8 sequences, read one at a
// time, and which code points are letters. A byte that starts no valid
// sequence is a character of its own, and no letter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quill {

// What a byte sequence that is not UTF-8 decodes to: no code point.
inline constexpr char32_t kNotACodePoint = 0xFFFFFFFF;

// The length of the UTF-8 sequence at `p` (1 to 4; 1 for a byte that starts
// no valid sequence) and its code point in `code` (kNotACodePoint for such a
// byte). Reads no byte at or past `end`; `p` is below `end`. A surrogate
// (ED A0..BF xx) is one character: it is how a UTF-16 file's unpaired
// surrogates reach the operations.
int DecodeUtf8(const char* p, const char* end, char32_t& code);

// The UTF-8 bytes of `code` (below 0x110000) in `out`, which holds 4; their
// number.
int EncodeUtf8(char32_t code, char* out);

// Where a text cut after its first `cut` bytes must be cut instead so that
// no UTF-8 sequence is split: `cut`, or the start of the sequence that the
// byte `next` (the first byte cut off) would have continued. Looks at most
// three bytes back.
size_t Utf8CutPoint(const char* text, size_t cut, unsigned char next);

// A letter: general category Lu, Ll, Lt, Lm or Lo of the Unicode Character
// Database the build was made from.
bool IsUnicodeLetter(char32_t code);

}  // namespace quill
