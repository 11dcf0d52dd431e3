// The operations' scans with the AVX2 step, and the stages that are little
// more than a scan. Built with -mavx2 and called only where the processor has
// it, so this file defines nothing that another file also defines (an inline
// function emitted here could be the copy the linker keeps for everyone): it
// takes plain pointers and sizes and the line state's plain members, no
// library types.
#include "engine/character_conversions.h"
#include "engine/field_edits.h"
#include "engine/line_scans.h"

namespace quill {

#ifdef QUILL_AVX2_BYTES

namespace {

// The table's upper half as eight rows of 16 bytes, each in both lanes: row
// h - 8 holds the bytes 0xh0 to 0xhF.
struct HighRows {
  __m256i row[8];
};

[[gnu::always_inline]] inline HighRows RowsOf(const unsigned char* table) {
  HighRows r;
  for (int h = 0; h < 8; ++h) {
    r.row[h] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 128 + 16 * h)));
  }
  return r;
}

// 32 bytes through the table: the low nibble picks a byte of each row by a
// shuffle, the high nibble the row; bytes below 128 stay. Only the first
// `count` bytes (up to 64, may be less than 1) are changed.
[[gnu::always_inline]] inline __m256i Translate32(__m256i x, const HighRows& rows, int count) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i lo = _mm256_and_si256(x, nibble);
  const __m256i hi = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
  __m256i r = x;
  for (int h = 0; h < 8; ++h) {
    const __m256i in = _mm256_cmpeq_epi8(hi, _mm256_set1_epi8(static_cast<char>(8 + h)));
    r = _mm256_blendv_epi8(r, _mm256_shuffle_epi8(rows.row[h], lo), in);
  }
  // No vector constant outside a function: its initializer would run at
  // start on any processor.
  const __m256i iota = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                        17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i data = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(count)), iota);
  return _mm256_blendv_epi8(x, r, data);
}

// Below this many high bytes in a step, a look-up each costs less than the
// sixteen shuffles of the step.
constexpr int kShuffleFrom = 12;

// The first `count` of the 64 bytes at `at` through the table by shuffles.
// Out of line: its eight rows would make every line's call save registers
// and align the stack.
[[gnu::noinline]] void TranslateStep(char* at, const unsigned char* table, int count) {
  const HighRows rows = RowsOf(table);
  for (int half = 0; half < 2; ++half) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * half));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32 * half),
                        Translate32(x, rows, count - 32 * half));
  }
}

// The n bytes at `text` through `table`, which keeps bytes below 128.
[[gnu::always_inline]] inline void TranslateHighShuffling(char* text, size_t n,
                                                          const unsigned char* table) {
  ForEachStep(n, [text, table](size_t i, uint64_t valid) {
    uint64_t high = Avx2Bytes64::Load(text + i).ToBitmask() & valid;
    if (__builtin_popcountll(high) >= kShuffleFrom) [[unlikely]] {
      TranslateStep(text + i, table, __builtin_popcountll(valid));
      return true;
    }
    for (; high != 0; high &= high - 1) {
      const size_t j = i + FirstBit(high);
      text[j] = static_cast<char>(table[static_cast<unsigned char>(text[j])]);
    }
    return true;
  });
}

}  // namespace

size_t TrimmedEndAvx2(const char* b, size_t n) { return TrimmedEndIn<Avx2Bytes64>(b, n); }

uint64_t NextCandidatesAvx2(const char* text, const char* word, size_t m, size_t starts,
                            size_t& i) {
  return NextCandidatesIn<Avx2Bytes64>(text, word, m, starts, i);
}

void TranslateHighAvx2(char* text, size_t n, const unsigned char* table) {
  TranslateHighShuffling(text, n, table);
}

void ApplyTrimColumnsAvx2(LineState& s) { TrimColumnsWith<Avx2Bytes64>(s); }

void ApplyDosToAnsiAvx2(LineState& s) {
  TranslateHighShuffling(s.line.text, static_cast<size_t>(s.line.length), kDosToAnsiBytes);
  ++s.counters.DosToAnsiCount;
}

#else

// Without the AVX2 step (the scalar build, other processors) it is never
// chosen; the twins stand for the stages so that the table still links.
void ApplyTrimColumnsAvx2(LineState& s) { ApplyTrimColumns(s); }
void ApplyDosToAnsiAvx2(LineState& s) { ApplyDosToAnsi(s); }

#endif

}  // namespace quill
