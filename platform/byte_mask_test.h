// What the byte-mask tests ask of each form of the step, in plain types, so
// that the AVX2 form's answers can come from a file built for AVX2
// (byte_mask_test_avx2.cpp) without it defining anything the other files do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_mask.h"

namespace quill::mask_test {

// The masks one form gives for a block and a byte.
struct Masks {
  uint64_t eq, high, eitherOf, bothOf;
  bool operator==(const Masks&) const = default;
};

// The positions of `c` in data of n bytes at `buf` (followed by kScanSlack
// readable bytes), found by ForEachStep as the scans walk a line, up to and
// including the first one at or after `stopAt` (the step that finds it
// stops the walk).
struct Walk {
  uint16_t found[256] = {};
  size_t count = 0;
  bool stopped = false;
  bool offsetsRight = true;  // the steps went 64 bytes at a time from 0
};

template <typename Form>
Masks MasksOf(const unsigned char* b, unsigned char c) {
  const char* p = reinterpret_cast<const char*>(b);
  const char cc = static_cast<char>(c);
  const Form bytes = Form::Load(p);
  return {bytes.Eq(cc), bytes.ToBitmask(), ((bytes == cc) | (bytes == '\r')).ToBitmask(),
          ((bytes == cc) & (Form::Load(p + 1) == cc)).ToBitmask()};
}

template <typename Form>
void LoadAndStore(const char* in, char* out) {
  Form::Load(in).Store(out);
}

template <typename Form>
Walk WalkOf(const char* buf, size_t n, char c, size_t stopAt) {
  Walk walk;
  size_t expectedOffset = 0;
  walk.stopped = !ForEachStep(n, [&](size_t i, uint64_t valid) {
    if (i != expectedOffset) walk.offsetsRight = false;
    expectedOffset += 64;
    for (uint64_t m = Form::Load(buf + i).Eq(c) & valid; m != 0; m &= m - 1) {
      const size_t at = i + FirstBit(m);
      if (walk.count < 256) walk.found[walk.count++] = static_cast<uint16_t>(at);
      if (at >= stopAt) return false;
    }
    return true;
  });
  return walk;
}

// The AVX2 form's answers; call only where CanUseByteStep(ByteStep::kAvx2).
Masks MasksOfAvx2(const unsigned char* b, unsigned char c);
void LoadAndStoreAvx2(const char* in, char* out);
Walk WalkOfAvx2(const char* buf, size_t n, char c, size_t stopAt);

}  // namespace quill::mask_test
