// The byte-mask tests' questions to the AVX2 form (byte_mask_test.h), built
// with -mavx2 like the scans that use it.
#include "platform/byte_mask_test.h"

namespace quill::mask_test {

#ifdef QUILL_AVX2_BYTES
Masks MasksOfAvx2(const unsigned char* b, unsigned char c) { return MasksOf<Avx2Bytes64>(b, c); }

void LoadAndStoreAvx2(const char* in, char* out) { LoadAndStore<Avx2Bytes64>(in, out); }

Walk WalkOfAvx2(const char* buf, size_t n, char c, size_t stopAt) {
  return WalkOf<Avx2Bytes64>(buf, n, c, stopAt);
}
#endif

}  // namespace quill::mask_test
