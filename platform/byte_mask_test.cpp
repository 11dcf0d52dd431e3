#include "platform/byte_mask.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"

namespace quill {
namespace {

// The masks one form gives for a block and a byte, and what they must be.
struct Masks {
  uint64_t eq, high, eitherOf, bothOf;
  bool operator==(const Masks&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Masks& m) {
  return os << std::hex << "{eq " << m.eq << " high " << m.high << " either " << m.eitherOf
            << " both " << m.bothOf << "}";
}

Masks Expected(const unsigned char* b, unsigned char c) {
  Masks m = {};
  for (int i = 0; i < 64; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (b[i] == c) m.eq |= bit;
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
  return {bytes.Eq(cc), bytes.ToBitmask(), ((bytes == cc) | (bytes == '\r')).ToBitmask(),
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

// The positions of `c` in data of n bytes, found by ForEachStep as the scans
// walk a line, up to and including the first one at or after `stopAt` (the
// step that finds it stops the walk). The buffer holds just kScanSlack bytes
// more, all of them `c`, so that a mask left too wide or a load beyond the
// slack (under AddressSanitizer) shows.
struct Walk {
  std::string found;
  bool stopped = false;
  bool operator==(const Walk&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Walk& w) {
  return os << "{" << w.found << (w.stopped ? "stopped}" : "to the end}");
}

template <typename Form>
Walk WalkFor(const std::string& data, char c, size_t stopAt) {
  const size_t n = data.size();
  std::unique_ptr<char[]> buf(new char[n + kScanSlack]);
  std::memcpy(buf.get(), data.data(), n);
  std::memset(buf.get() + n, c, kScanSlack);
  Walk walk;
  size_t expectedOffset = 0;
  walk.stopped = !ForEachStep(n, [&](size_t i, uint64_t valid) {
    EXPECT_EQ(expectedOffset, i) << "steps go 64 bytes at a time from 0";
    expectedOffset += 64;
    for (uint64_t m = Form::Load(buf.get() + i).Eq(c) & valid; m != 0; m &= m - 1) {
      const size_t at = i + FirstBit(m);
      walk.found += std::to_string(at) + " ";
      if (at >= stopAt) return false;
    }
    return true;
  });
  return walk;
}

// What the walk must give: every position in order, up to the first at or
// after stopAt, where it stops.
Walk ExpectedWalk(const std::string& data, char c, size_t stopAt) {
  Walk walk;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != c) continue;
    walk.found += std::to_string(i) + " ";
    if (i >= stopAt) {
      walk.stopped = true;
      break;
    }
  }
  return walk;
}

TEST(ByteMaskTest, ScansOverEveryLength) {
  for (size_t n = 0; n <= 200; ++n) {
    std::string data(n, 'x');
    for (size_t i = 0; i < n; i += 1 + i % 7) data[i] = '\t';
    // Walked to the end, and stopped in the first, a middle and the last step.
    for (const size_t stopAt : {std::string::npos, size_t{0}, n / 2, n - std::min(n, size_t{3})}) {
      const Walk want = ExpectedWalk(data, '\t', stopAt);
      EXPECT_EQ(want, WalkFor<ScalarBytes64>(data, '\t', stopAt)) << n << " stop " << stopAt;
#ifdef QUILL_SSE2_BYTES
      EXPECT_EQ(want, WalkFor<Sse2Bytes64>(data, '\t', stopAt)) << n << " stop " << stopAt;
#endif
    }
  }
}

// A load may start right at the end of the data, the last step of data
// whose length is a multiple of 64 holding none of it.
TEST(ByteMaskTest, LastStepOfAWholeBlockHoldsNoData) {
  for (const size_t n : {size_t{64}, size_t{128}}) {
    std::vector<std::pair<size_t, uint64_t>> steps;
    EXPECT_TRUE(ForEachStep(n, [&](size_t i, uint64_t valid) {
      steps.emplace_back(i, valid);
      return true;
    }));
    ASSERT_EQ(n / 64 + 1, steps.size()) << n;
    EXPECT_EQ(std::make_pair(n, uint64_t{0}), steps.back()) << n;
  }
}

}  // namespace
}  // namespace quill
