// 64 bytes at a time: the byte scans of the hot path (line ends, "/RW:c",
// "/RC", "/CA") are written once on Bytes64, which loads 64 bytes and turns
// a comparison of all of them into a uint64_t with bit i for byte i. With
// SSE2 it is four 16-byte vectors; ScalarBytes64 gives the same masks in
// plain C++ and stands in when SSE2 is missing or QUILL_NO_SIMD is defined.
// Avx2Bytes64 is two 32-byte vectors; only the files built for AVX2 (the
// *_avx2.cpp files, QUILL_AVX2_BYTES) use it, and the scans that have such a
// twin pick it once per call by ByteStepInUse(), never per 64 bytes.
// These files and the ASCII runs of platform/transcode.cpp are the only ones
// that use SIMD intrinsics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(QUILL_NO_SIMD)
#include <emmintrin.h>
#define QUILL_SSE2_BYTES 1
#endif
// QUILL_AVX2_TWINS (set by the build): the *_avx2.cpp files are built with
// -mavx2, and the scans pick them at run time.
#if defined(QUILL_AVX2_TWINS) && defined(__AVX2__)
#include <immintrin.h>
#define QUILL_AVX2_BYTES 1
#endif

namespace quill {

// How many bytes past the end of its data a scanned buffer must keep
// readable: a 64-byte load may start right at the end (the line-end scan
// starts one at the stop byte after the block's data). Every buffer a scan
// walks holds this many bytes more than its data and says so with a
// static_assert where it is declared.
inline constexpr size_t kScanSlack = 64;

// Which form of the 64-byte step the scans take: chosen once at start, the
// widest the processor has, or SSE2 when QUILLSED_SIMD=sse2 (for comparing
// the two); always kPlain in a build without SIMD.
enum class ByteStep : unsigned char { kPlain, kSse2, kAvx2 };

// The choice for an environment value (null when unset) and a processor
// with or without AVX2, in a build that has the AVX2 twins.
ByteStep ChooseByteStep(const char* forced, bool hasAvx2);
// Whether this build on this processor can take `step`.
bool CanUseByteStep(ByteStep step);
// Name of a step, as QUILLSED_SIMD spells it.
const char* ByteStepName(ByteStep step);

namespace detail {
extern ByteStep byteStepInUse;
}  // namespace detail

[[gnu::always_inline]] inline ByteStep ByteStepInUse() { return detail::byteStepInUse; }
// For tests: takes another step the machine has (see CanUseByteStep).
void UseByteStep(ByteStep step);

// Bits 0 to n-1 set; n may be 64 or more (all bits).
[[gnu::always_inline]] inline uint64_t LowBits(size_t n) {
  return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// Walks data of n bytes 64 bytes a step: step(i, valid) gets the offset of
// each step and a mask of its bytes that are data, and returns false to stop
// the walk. Only the last step holds less than 64 bytes of data, so data
// shorter than 64 bytes takes one step and no branch on its length. That
// step may start at n itself, so the loads read up to kScanSlack bytes past
// the data. False when a step stopped the walk.
template <typename Step>
[[gnu::always_inline]] inline bool ForEachStep(size_t n, Step step) {
  // The common short line on its own, where the offset is known to be 0.
  if (n < 64) [[likely]] {
    return step(size_t{0}, (uint64_t{1} << n) - 1);
  }
  size_t i = 0;
  for (; n - i >= 64; i += 64) {
    if (!step(i, ~uint64_t{0})) return false;
  }
  return step(i, (uint64_t{1} << (n - i)) - 1);
}

// Position of the lowest set bit of a mask that is not 0.
[[gnu::always_inline]] inline size_t FirstBit(uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask));
}

// 64 bytes in plain C++. A comparison gives 0xFF in each byte where it
// holds and 0 elsewhere; comparisons combine with | and & before
// ToBitmask, as the SSE2 form wants.
class ScalarBytes64 {
 public:
  static ScalarBytes64 Load(const char* p) {
    ScalarBytes64 b;
    std::memcpy(b.b_, p, 64);
    return b;
  }
  void Store(char* p) const { std::memcpy(p, b_, 64); }

  ScalarBytes64 operator==(char c) const {
    ScalarBytes64 r;
    for (int i = 0; i < 64; ++i) r.b_[i] = b_[i] == static_cast<unsigned char>(c) ? 0xFF : 0;
    return r;
  }
  ScalarBytes64 operator|(const ScalarBytes64& o) const {
    ScalarBytes64 r;
    for (int i = 0; i < 64; ++i) r.b_[i] = b_[i] | o.b_[i];
    return r;
  }
  ScalarBytes64 operator&(const ScalarBytes64& o) const {
    ScalarBytes64 r;
    for (int i = 0; i < 64; ++i) r.b_[i] = b_[i] & o.b_[i];
    return r;
  }
  // Bit i is the top bit of byte i: for a comparison, whether it held; for
  // bytes as loaded, whether the byte is above 127.
  uint64_t ToBitmask() const {
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>(b_[i] >> 7) << i;
    return m;
  }
  // Bytes equal to c.
  uint64_t Eq(char c) const { return (*this == c).ToBitmask(); }

 private:
  unsigned char b_[64];
};

#ifdef QUILL_SSE2_BYTES
// The same with four SSE2 vectors: one compare and one movemask per 16 bytes.
class Sse2Bytes64 {
 public:
  [[gnu::always_inline]] static Sse2Bytes64 Load(const char* p) {
    Sse2Bytes64 b;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      b.v_[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    }
    return b;
  }
  [[gnu::always_inline]] void Store(char* p) const {
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * k), v_[k]);
  }

  [[gnu::always_inline]] Sse2Bytes64 operator==(char c) const {
    // The byte times 0x01010101, spread by one shuffle: three instructions
    // where _mm_set1_epi8 takes five for a byte known only at run time.
    const __m128i cc = _mm_shuffle_epi32(
        _mm_cvtsi32_si128(static_cast<int>(static_cast<unsigned char>(c) * 0x01010101u)), 0);
    return Map([cc](__m128i v) { return _mm_cmpeq_epi8(v, cc); });
  }
  [[gnu::always_inline]] Sse2Bytes64 operator|(const Sse2Bytes64& o) const {
    Sse2Bytes64 r;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) r.v_[k] = _mm_or_si128(v_[k], o.v_[k]);
    return r;
  }
  [[gnu::always_inline]] Sse2Bytes64 operator&(const Sse2Bytes64& o) const {
    Sse2Bytes64 r;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) r.v_[k] = _mm_and_si128(v_[k], o.v_[k]);
    return r;
  }
  [[gnu::always_inline]] uint64_t ToBitmask() const {
    uint64_t m = 0;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      m |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v_[k]))) << (16 * k);
    }
    return m;
  }
  [[gnu::always_inline]] uint64_t Eq(char c) const { return (*this == c).ToBitmask(); }

 private:
  template <typename F>
  [[gnu::always_inline]] Sse2Bytes64 Map(F f) const {
    Sse2Bytes64 r;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) r.v_[k] = f(v_[k]);
    return r;
  }

  __m128i v_[4];
};

using Bytes64 = Sse2Bytes64;
#else
using Bytes64 = ScalarBytes64;
#endif

#ifdef QUILL_AVX2_BYTES
// The same with two AVX2 vectors.
class Avx2Bytes64 {
 public:
  [[gnu::always_inline]] static Avx2Bytes64 Load(const char* p) {
    Avx2Bytes64 b;
    b.lo_ = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    b.hi_ = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return b;
  }
  [[gnu::always_inline]] void Store(char* p) const {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), lo_);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), hi_);
  }
  [[gnu::always_inline]] Avx2Bytes64 operator==(char c) const {
    const __m256i cc = _mm256_set1_epi8(c);
    return {_mm256_cmpeq_epi8(lo_, cc), _mm256_cmpeq_epi8(hi_, cc)};
  }
  [[gnu::always_inline]] Avx2Bytes64 operator|(const Avx2Bytes64& o) const {
    return {_mm256_or_si256(lo_, o.lo_), _mm256_or_si256(hi_, o.hi_)};
  }
  [[gnu::always_inline]] Avx2Bytes64 operator&(const Avx2Bytes64& o) const {
    return {_mm256_and_si256(lo_, o.lo_), _mm256_and_si256(hi_, o.hi_)};
  }
  [[gnu::always_inline]] uint64_t ToBitmask() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(lo_))) |
           static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hi_))) << 32;
  }
  [[gnu::always_inline]] uint64_t Eq(char c) const { return (*this == c).ToBitmask(); }

  __m256i lo_, hi_;
};
#endif

}  // namespace quill
