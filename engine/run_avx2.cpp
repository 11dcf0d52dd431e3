// The file run's lines with stages, their line scan on the AVX2 step. Built
// with -mavx2 and run only where the processor has it, so this file defines
// nothing that another file also defines (an inline function emitted here
// could be the copy the linker keeps for everyone): what the loop calls is
// inlined, or is a stage or a slow path of the text file, out of line.
#include "engine/line_loop.h"

namespace quill {

#ifdef QUILL_AVX2_BYTES
namespace {

// The AVX2 step, but for its copy of the line into the line buffer: four
// 16-byte stores, not two of 32 bytes. Most stages and the writer read the
// line by 16 bytes or less, and a load that takes part of a wider store
// waits for it to reach the cache: with 32-byte stores the loop took more
// CPU than on SSE2 (bench/RESULTS.md).
struct Avx2Bytes64Store16 {
  Avx2Bytes64 b;
  [[gnu::always_inline]] static Avx2Bytes64Store16 Load(const char* p) {
    return {Avx2Bytes64::Load(p)};
  }
  [[gnu::always_inline]] void Store(char* p) const {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(b.lo_));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(b.lo_, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), _mm256_castsi256_si128(b.hi_));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48), _mm256_extracti128_si256(b.hi_, 1));
  }
  [[gnu::always_inline]] Avx2Bytes64Store16 operator==(char c) const { return {b == c}; }
  [[gnu::always_inline]] Avx2Bytes64Store16 operator|(const Avx2Bytes64Store16& o) const {
    return {b | o.b};
  }
  [[gnu::always_inline]] uint64_t ToBitmask() const { return b.ToBitmask(); }
};

}  // namespace

bool StepQuietLinesAvx2(LineState& s, TextReader& input, TextWriter& output,
                        const TextWriter* second, const StagePlan& plan,
                        const volatile std::sig_atomic_t& wake) {
  return StepQuietLinesIn<Avx2Bytes64Store16>(s, input, output, second, plan, wake);
}
#endif

}  // namespace quill
