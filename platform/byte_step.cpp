#include <cstdlib>
#include <cstring>

#include "platform/byte_mask.h"

namespace quill {

namespace {

bool ProcessorHasAvx2() {
#ifdef QUILL_AVX2_TWINS
  // The choice is made while static objects are built, maybe before the
  // run-time library has looked at the processor.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

const bool kHasAvx2 = ProcessorHasAvx2();

}  // namespace

ByteStep ChooseByteStep(const char* forced, bool hasAvx2) {
#ifdef QUILL_SSE2_BYTES
  if (forced != nullptr && std::strcmp(forced, "sse2") == 0) return ByteStep::kSse2;
  return hasAvx2 ? ByteStep::kAvx2 : ByteStep::kSse2;
#else
  (void)forced;
  (void)hasAvx2;
  return ByteStep::kPlain;
#endif
}

bool CanUseByteStep(ByteStep step) {
  switch (step) {
    // The plain twin is the step of a build without SIMD only: the scans of
    // an SSE2 build have no branch for it.
    case ByteStep::kPlain:
#ifdef QUILL_SSE2_BYTES
      return false;
#else
      return true;
#endif
    case ByteStep::kSse2:
#ifdef QUILL_SSE2_BYTES
      return true;
#else
      return false;
#endif
    case ByteStep::kAvx2:
      return kHasAvx2;
  }
  return false;
}

const char* ByteStepName(ByteStep step) {
  switch (step) {
    case ByteStep::kPlain:
      return "plain";
    case ByteStep::kSse2:
      return "sse2";
    case ByteStep::kAvx2:
      return "avx2";
  }
  return "?";
}

namespace detail {
ByteStep byteStepInUse = ChooseByteStep(std::getenv("QUILLSED_SIMD"), kHasAvx2);
}  // namespace detail

void UseByteStep(ByteStep step) {
  if (CanUseByteStep(step)) detail::byteStepInUse = step;
}

}  // namespace quill
