// The operations' 64-byte scans, written once for each form of the step
// (platform/byte_mask.h): the plain forms for the files of the engine, the
// AVX2 ones in line_scans_avx2.cpp, which is built for AVX2 and reached only
// when ByteStepInUse() says so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_mask.h"

namespace quill {

// "/RC": where the n bytes at b end without the spaces at their end, when no
// space stands right before a tab, so that trimming only shortens them: most
// lines. kSpaceBeforeTab otherwise. A bit for each space and each tab, 64
// bytes a step, so that a short line is tested with no branch per byte (a
// mispredicted one costs more than this whole test).
inline constexpr size_t kSpaceBeforeTab = SIZE_MAX;

template <typename Form>
[[gnu::always_inline]] inline size_t TrimmedEndIn(const char* b, size_t n) {
  uint64_t spaceBefore = 0;  // the last byte of the step before was a space
  size_t end = 0;            // past the last byte that is not a space
  const bool plain = ForEachStep(n, [b, &spaceBefore, &end](size_t i, uint64_t valid) {
    const Form bytes = Form::Load(b + i);
    const uint64_t spaces = bytes.Eq(' ');
    if ((bytes.Eq('\t') & ((spaces << 1) | spaceBefore) & valid) != 0) return false;
    spaceBefore = spaces >> 63;
    if (const uint64_t others = ~spaces & valid; others != 0) {
      end = i + 64 - static_cast<size_t>(__builtin_clzll(others));
    }
    return true;
  });
  return plain ? end : kSpaceBeforeTab;
}

// "/RC" on the n bytes at b, followed by a zero byte: the spaces before each
// tab and at the end go (a space run is taken back as far as it reaches);
// returns the length left, with a zero byte after it. Only spaces go, so n
// less that is their count. A line left as it was is not stored to: the
// writer's wide loads of it would wait for the store.
template <typename Form>
[[gnu::always_inline]] inline size_t TrimColumnsIn(char* b, size_t n) {
  size_t w = TrimmedEndIn<Form>(b, n);
  if (w == n) return n;
  if (w == kSpaceBeforeTab) [[unlikely]] {
    w = 0;
    for (size_t r = 0; r < n; ++r) {
      const char c = b[r];
      if (c == '\t') {
        while (w > 0 && b[w - 1] == ' ') --w;
      }
      b[w++] = c;
    }
    if (n > 0 && b[w - 1] != '\t') {
      while (w > 0 && b[w - 1] == ' ') --w;
    }
  }
  b[w] = 0;
  return w;
}

// Whether byte c stands among the n bytes at b: for a short line, one step
// costs less than a call to memchr.
template <typename Form>
[[gnu::always_inline]] inline bool HasByteIn(const char* b, size_t n, char c) {
  return !ForEachStep(
      n, [b, c](size_t i, uint64_t valid) { return (Form::Load(b + i).Eq(c) & valid) == 0; });
}

// "/RW:c": the starts at + j (bit j) where the first, the second and the
// last byte of a word of m bytes stand (for m of 2 or less the first byte
// again stands in for the second): few enough candidates that the branch on
// them mostly goes the same way, which pays for the third comparison. The
// loads read up to m + 62 bytes from `at`.
template <typename Form>
[[gnu::always_inline]] inline uint64_t CandidatesAt(const char* at, const char* word, size_t m) {
  const size_t second = m > 2 ? 1 : 0;
  return ((Form::Load(at) == word[0]) & (Form::Load(at + second) == word[second]) &
          (Form::Load(at + m - 1) == word[m - 1]))
      .ToBitmask();
}

// The scan of "/RW:c": 64 start positions a step, so that a common line
// takes one step and no branch on its length. Sets `i` (a step's offset below
// `starts`) to the first step from `i` on that has a candidate and returns its
// candidates (bit k for start i + k), or returns 0 when no step has one.
// `starts` is the number of starts that leave room for the word; only the
// last step is cut to them, and the loads stay within the line buffer's slack.
template <typename Form>
[[gnu::always_inline]] inline uint64_t NextCandidatesIn(const char* text, const char* word,
                                                        size_t m, size_t starts, size_t& i) {
  for (; starts - i > 64; i += 64) {
    if (const uint64_t candidates = CandidatesAt<Form>(text + i, word, m); candidates != 0) {
      return candidates;
    }
  }
  return CandidatesAt<Form>(text + i, word, m) & LowBits(starts - i);
}

// "/CA": the n bytes at `text` through a table that keeps bytes below 128,
// so only those above are looked up, found 64 bytes a step.
template <typename Form>
[[gnu::always_inline]] inline void TranslateHighIn(char* text, size_t n,
                                                   const unsigned char* table) {
  ForEachStep(n, [text, table](size_t i, uint64_t valid) {
    for (uint64_t high = Form::Load(text + i).ToBitmask() & valid; high != 0; high &= high - 1) {
      const size_t j = i + FirstBit(high);
      text[j] = static_cast<char>(table[static_cast<unsigned char>(text[j])]);
    }
    return true;
  });
}

// The same with AVX2 (line_scans_avx2.cpp); TranslateHighAvx2 looks up 32
// bytes at a time by nibble shuffles where a step holds many high bytes.
size_t TrimmedEndAvx2(const char* b, size_t n);
uint64_t NextCandidatesAvx2(const char* text, const char* word, size_t m, size_t starts, size_t& i);
void TranslateHighAvx2(char* text, size_t n, const unsigned char* table);

// The scans of one step: kAvx2 calls the AVX2 ones out of line (where the
// build has them), else the plain step is inlined. The stages come in both
// forms (see Avx2Twin in option_table.h), so the choice costs a line nothing;
// the AVX2 twins of "/RC" and "/CA" are built in line_scans_avx2.cpp, with
// their scans inlined.
template <bool kAvx2>
[[gnu::always_inline]] inline uint64_t NextCandidatesOf(const char* text, const char* word,
                                                        size_t m, size_t starts, size_t& i) {
#ifdef QUILL_AVX2_TWINS
  if constexpr (kAvx2) return NextCandidatesAvx2(text, word, m, starts, i);
#endif
  return NextCandidatesIn<Bytes64>(text, word, m, starts, i);
}

template <bool kAvx2>
[[gnu::always_inline]] inline void TranslateHighOf(char* text, size_t n,
                                                   const unsigned char* table) {
#ifdef QUILL_AVX2_TWINS
  if constexpr (kAvx2) return TranslateHighAvx2(text, n, table);
#endif
  TranslateHighIn<Bytes64>(text, n, table);
}

// The same with the step in use, for what is not per line.
inline size_t TrimmedEnd(const char* b, size_t n) {
#ifdef QUILL_AVX2_TWINS
  if (ByteStepInUse() == ByteStep::kAvx2) return TrimmedEndAvx2(b, n);
#endif
  return TrimmedEndIn<Bytes64>(b, n);
}

inline uint64_t NextCandidates(const char* text, const char* word, size_t m, size_t starts,
                               size_t& i) {
  return ByteStepInUse() == ByteStep::kAvx2 ? NextCandidatesOf<true>(text, word, m, starts, i)
                                            : NextCandidatesOf<false>(text, word, m, starts, i);
}

inline void TranslateHigh(char* text, size_t n, const unsigned char* table) {
  if (ByteStepInUse() == ByteStep::kAvx2) {
    TranslateHighOf<true>(text, n, table);
  } else {
    TranslateHighOf<false>(text, n, table);
  }
}

}  // namespace quill
