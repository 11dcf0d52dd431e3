#include "platform/byte_mask.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "platform/byte_mask_test.h"

namespace quill {
namespace mask_test {

std::ostream& operator<<(std::ostream& os, const Masks& m) {
  return os << std::hex << "{eq " << m.eq << " high " << m.high << " either " << m.eitherOf
            << " both " << m.bothOf << "}";
}

}  // namespace mask_test

namespace {

using mask_test::Masks;

// Each form of the step this build has and this processor can run: the
// plain C++ twin always, SSE2 and AVX2 where they are.
struct Form {
  const char* name;
  Masks (*masks)(const unsigned char*, unsigned char);
  void (*loadAndStore)(const char*, char*);
  mask_test::Walk (*walk)(const char*, size_t, char, size_t);
};

std::vector<Form> FormsHere() {
  std::vector<Form> forms = {{"plain", mask_test::MasksOf<ScalarBytes64>,
                              mask_test::LoadAndStore<ScalarBytes64>,
                              mask_test::WalkOf<ScalarBytes64>}};
#ifdef QUILL_SSE2_BYTES
  forms.push_back({"sse2", mask_test::MasksOf<Sse2Bytes64>, mask_test::LoadAndStore<Sse2Bytes64>,
                   mask_test::WalkOf<Sse2Bytes64>});
#endif
#ifdef QUILL_AVX2_TWINS
  if (CanUseByteStep(ByteStep::kAvx2)) {
    forms.push_back(
        {"avx2", mask_test::MasksOfAvx2, mask_test::LoadAndStoreAvx2, mask_test::WalkOfAvx2});
  }
#endif
  return forms;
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

// Every byte value at every position of the block (the block is shifted
// through all 256 values), against every byte to compare with.
TEST(ByteMaskTest, EveryByteValueAtEveryPosition) {
  const std::vector<Form> forms = FormsHere();
  std::cout << "[ forms    ]";
  for (const Form& form : forms) std::cout << " " << form.name;
  std::cout << " (in use: " << ByteStepName(ByteStepInUse()) << ")\n";
  unsigned char block[65];
  for (int shift = 0; shift < 256; ++shift) {
    for (int i = 0; i < 65; ++i) block[i] = static_cast<unsigned char>((i * 5 + shift) & 0xFF);
    for (int c = 0; c < 256; ++c) {
      const Masks want = Expected(block, static_cast<unsigned char>(c));
      for (const Form& form : forms) {
        EXPECT_EQ(want, form.masks(block, static_cast<unsigned char>(c)))
            << form.name << " shift " << shift << " c " << c;
      }
    }
  }
}

TEST(ByteMaskTest, StoreGivesBackWhatWasLoaded) {
  char in[64], out[64];
  for (int i = 0; i < 64; ++i) in[i] = static_cast<char>(i * 37 + 11);
  for (const Form& form : FormsHere()) {
    std::memset(out, 0, 64);
    form.loadAndStore(in, out);
    EXPECT_EQ(0, std::memcmp(in, out, 64)) << form.name;
  }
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

// The walk of each form over data of n bytes in a buffer of just kScanSlack
// bytes more, all of them `c`, so that a mask left too wide or a load beyond
// the slack (under AddressSanitizer) shows; positions as text.
struct Walk {
  std::string found;
  bool stopped = false;
  bool operator==(const Walk&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Walk& w) {
  return os << "{" << w.found << (w.stopped ? "stopped}" : "to the end}");
}

Walk WalkFor(const Form& form, const std::string& data, size_t align, char c, size_t stopAt) {
  const size_t n = data.size();
  std::unique_ptr<char[]> buf(new char[align + n + kScanSlack]);
  char* at = buf.get() + align;
  std::memcpy(at, data.data(), n);
  std::memset(at + n, c, kScanSlack);
  const mask_test::Walk raw = form.walk(at, n, c, stopAt);
  EXPECT_TRUE(raw.offsetsRight) << form.name << ": steps go 64 bytes at a time from 0";
  Walk walk;
  for (size_t k = 0; k < raw.count; ++k) walk.found += std::to_string(raw.found[k]) + " ";
  walk.stopped = raw.stopped;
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
  const std::vector<Form> forms = FormsHere();
  for (size_t n = 0; n <= 200; ++n) {
    std::string data(n, 'x');
    for (size_t i = 0; i < n; i += 1 + i % 7) data[i] = '\t';
    // Walked to the end, and stopped in the first, a middle and the last step.
    for (const size_t stopAt : {std::string::npos, size_t{0}, n / 2, n - std::min(n, size_t{3})}) {
      const Walk want = ExpectedWalk(data, '\t', stopAt);
      for (const Form& form : forms) {
        // Every alignment of the data against the vectors' width.
        for (size_t align = 0; align < 64; align += 1 + n % 3) {
          EXPECT_EQ(want, WalkFor(form, data, align, '\t', stopAt))
              << form.name << " " << n << " stop " << stopAt << " align " << align;
        }
      }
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

// The step taken: the widest the processor has unless QUILLSED_SIMD=sse2
// asks for SSE2; never one the processor lacks.
TEST(ByteStepTest, ChoiceByEnvironmentAndProcessor) {
  const struct {
    const char* forced;
    bool hasAvx2;
    ByteStep want;
  } kCases[] = {
#ifdef QUILL_SSE2_BYTES
      {nullptr, true, ByteStep::kAvx2}, {nullptr, false, ByteStep::kSse2},
      {"sse2", true, ByteStep::kSse2},  {"sse2", false, ByteStep::kSse2},
      {"avx2", false, ByteStep::kSse2}, {"avx2", true, ByteStep::kAvx2},
      {"", true, ByteStep::kAvx2},      {"SSE", true, ByteStep::kAvx2},
#else
      {nullptr, true, ByteStep::kPlain},
      {"sse2", true, ByteStep::kPlain},
      {"avx2", true, ByteStep::kPlain},
#endif
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, ChooseByteStep(c.forced, c.hasAvx2))
        << (c.forced ? c.forced : "(unset)") << " " << c.hasAvx2;
  }
}

// The step in use is the one chosen at start from this process's
// environment; ctest runs this once more with QUILLSED_SIMD=sse2.
TEST(ByteStepTest, InUseIsChosenFromTheEnvironment) {
  const char* forced = std::getenv("QUILLSED_SIMD");
  std::cout << "[ step     ] QUILLSED_SIMD=" << (forced ? forced : "(unset)") << ": "
            << ByteStepName(ByteStepInUse()) << "\n";
  EXPECT_EQ(ChooseByteStep(forced, CanUseByteStep(ByteStep::kAvx2)), ByteStepInUse());
  if (forced != nullptr && std::strcmp(forced, "sse2") == 0) {
#ifdef QUILL_SSE2_BYTES
    EXPECT_EQ(ByteStep::kSse2, ByteStepInUse());
#endif
  }
}

TEST(ByteStepTest, TakesOnlyAStepTheMachineHas) {
  const ByteStep was = ByteStepInUse();
  for (const ByteStep step : {ByteStep::kPlain, ByteStep::kSse2, ByteStep::kAvx2}) {
    UseByteStep(step);
    EXPECT_EQ(CanUseByteStep(step) ? step : was, ByteStepInUse()) << ByteStepName(step);
    UseByteStep(was);
  }
#ifdef QUILL_SSE2_BYTES
  EXPECT_FALSE(CanUseByteStep(ByteStep::kPlain));
  EXPECT_TRUE(CanUseByteStep(ByteStep::kSse2));
#else
  EXPECT_TRUE(CanUseByteStep(ByteStep::kPlain));
  EXPECT_FALSE(CanUseByteStep(ByteStep::kSse2));
  EXPECT_FALSE(CanUseByteStep(ByteStep::kAvx2));
#endif
}

}  // namespace
}  // namespace quill
