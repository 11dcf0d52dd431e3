#include "platform/byte_mask.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "gtest/gtest.h"

namespace quill {
namespace {

// The masks one form gives for a block and a byte, and what they must be.
struct Masks {
  uint64_t eq, lt, gt, high, eitherOf, bothOf;
  bool operator==(const Masks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Masks& m) {
  return os << std::hex << "{eq " << m.eq << " lt " << m.lt << " gt " << m.gt << " high " << m.high
            << " either " << m.eitherOf << " both " << m.bothOf << "}";
}

Masks Expected(const unsigned char* b, unsigned char c) {
  Masks m = {};
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (b[i] == c) m.eq |= bit;
    if (b[i] < c) m.lt |= bit;
    if (b[i] > c) m.gt |= bit;
    if (b[i] > 127) m.high |= bit;
    if (b[i] == c || b[i] == '\r') m.eitherOf |= bit;
    if (b[i] == c && b[i + 1] == c) m.bothOf |= bit;
  }
  return m;
}

template <typename Form>
Masks Of(const unsigned char* b, unsigned char c) {
  const char* p = reinterpret_cast<const char*>(b);
  const char cc = static_cast<char>(c);
  const Form bytes = Form::Load(p);
  return {bytes.Eq(cc),
          bytes.Lt(c),
          bytes.Gt(c),
          bytes.ToBitmask(),
          ((bytes == cc) | (bytes == '\r')).ToBitmask(),
          ((bytes == cc) & (Form::Load(p + 1) == cc)).ToBitmask()};
}

// Every byte value at every position of the block (the block is shifted
// through all 256 values), against every byte to compare with.
TEST(ByteMaskTest, EveryByteValueAtEveryPosition) {
  unsigned char block[65];
  for (int shift = 0; shift < 256; ++shift) {
    for (int i = 0; i < 65; ++i) block[i] = static_cast<unsigned char>((i * 5 + shift) & 0xFF);
    for (int c = 0; c < 256; ++c) {
      const Masks want = Expected(block, static_cast<unsigned char>(c));
      EXPECT_EQ(want, Of<ScalarBytes64>(block, static_cast<unsigned char>(c)))
          << "shift " << shift << " c " << c;
#ifdef QUILL_SSE2_BYTES
      EXPECT_EQ(want, Of<Sse2Bytes64>(block, static_cast<unsigned char>(c)))
          << "shift " << shift << " c " << c;
#endif
    }
  }
}

TEST(ByteMaskTest, StoreGivesBackWhatWasLoaded) {
  char in[64], out[64];
  for (int i = 0; i < 64; ++i) in[i] = static_cast<char>(i * 37 + 11);
  ScalarBytes64::Load(in).Store(out);
  EXPECT_EQ(0, std::memcmp(in, out, 64));
#ifdef QUILL_SSE2_BYTES
  std::memset(out, 0, 64);
  Sse2Bytes64::Load(in).Store(out);
  EXPECT_EQ(0, std::memcmp(in, out, 64));
#endif
}

TEST(ByteMaskTest, BitHelpers) {
  const struct {
    size_t n;
    uint64_t low;
  } kLow[] = {
      {0, 0}, {1, 1}, {2, 3}, {63, ~uint64_t{0} >> 1}, {64, ~uint64_t{0}}, {200, ~uint64_t{0}}};
  for (const auto& c : kLow) EXPECT_EQ(c.low, LowBits(c.n)) << c.n;
  EXPECT_EQ(0u, FirstBit(1));
  EXPECT_EQ(5u, FirstBit(0x60));
  EXPECT_EQ(63u, FirstBit(uint64_t{1} << 63));
}

// The positions of `c` in data of n bytes, found the way the scans walk a
// line: 64 bytes a step, the bits past the data masked. The buffer holds
// just kScanSlack bytes more, all of them `c`, so that a mask left too wide
// or a load beyond the slack (under AddressSanitizer) shows.
template <typename Form>
std::string Positions(const std::string& data, char c) {
  const size_t n = data.size();
  std::unique_ptr<char[]> buf(new char[n + kScanSlack]);
  std::memcpy(buf.get(), data.data(), n);
  std::memset(buf.get() + n, c, kScanSlack);
  std::string found;
  size_t i = 0;
  do {
    for (uint64_t m = Form::Load(buf.get() + i).Eq(c) & LowBits(n - i); m != 0; m &= m - 1) {
      found += std::to_string(i + FirstBit(m)) + " ";
    }
    i += 64;
  } while (i < n);
  // A load may start right at the end of the data.
  EXPECT_EQ(~uint64_t{0}, Form::Load(buf.get() + n).Eq(c));
  return found;
}

TEST(ByteMaskTest, ScansOverEveryLength) {
  for (size_t n = 0; n <= 130; ++n) {
    std::string data(n, 'x');
    for (size_t i = 0; i < n; i += 1 + i % 7) data[i] = '\t';
    std::string want;
    for (size_t i = 0; i < n; ++i) {
      if (data[i] == '\t') want += std::to_string(i) + " ";
    }
    EXPECT_EQ(want, Positions<ScalarBytes64>(data, '\t')) << n;
#ifdef QUILL_SSE2_BYTES
    EXPECT_EQ(want, Positions<Sse2Bytes64>(data, '\t')) << n;
#endif
  }
}

}  // namespace
}  // namespace quill
