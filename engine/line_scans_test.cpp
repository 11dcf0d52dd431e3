#include "engine/line_scans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/character_conversions.h"
#include "engine/option_table.h"
#include "tests/line_fixture.h"

namespace quill {
namespace {

// The steps this build and processor can take, each in use in turn.
std::vector<ByteStep> StepsHere() {
  std::vector<ByteStep> steps;
  for (const ByteStep step : {ByteStep::kPlain, ByteStep::kSse2, ByteStep::kAvx2}) {
    if (CanUseByteStep(step)) steps.push_back(step);
  }
  return steps;
}

class InUse {
 public:
  explicit InUse(ByteStep step) : was_(ByteStepInUse()) { UseByteStep(step); }
  ~InUse() { UseByteStep(was_); }

 private:
  ByteStep was_;
};

// `data` at `align` bytes past a 64-byte boundary, followed by kScanSlack
// bytes of `slack`, as a line buffer holds it.
class Placed {
 public:
  Placed(const std::string& data, size_t align, char slack)
      : store_(align + data.size() + kScanSlack + 64, slack) {
    char* base = store_.data();
    at_ = base + (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64 + align;
    std::memcpy(at_, data.data(), data.size());
  }
  char* at() { return at_; }

 private:
  std::string store_;
  char* at_;
};

// Lines of n bytes from `alphabet`, a few for each length up to 200.
std::vector<std::string> Lines(const std::string& alphabet) {
  std::mt19937 random(7);
  std::vector<std::string> lines;
  for (size_t n = 0; n <= 200; ++n) {
    for (int k = 0; k < 3; ++k) {
      std::string line(n, ' ');
      for (char& c : line) c = alphabet[random() % alphabet.size()];
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(LineScansTest, TrimmedEndAtEveryLengthAndAlignment) {
  const std::vector<std::string> lines = Lines(" \ta");
  for (const ByteStep step : StepsHere()) {
    InUse use(step);
    for (const std::string& line : lines) {
      const size_t kept = line.find_last_not_of(' ');
      const size_t want = line.find(" \t") != line.npos ? kSpaceBeforeTab
                          : kept == line.npos           ? 0
                                                        : kept + 1;
      for (size_t align = 0; align < 64; align += 1 + line.size() % 5) {
        // The slack holds what would be trimmed, were it read as data.
        Placed placed(line, align, ' ');
        placed.at()[line.size() + 1] = '\t';
        EXPECT_EQ(want, TrimmedEnd(placed.at(), line.size()))
            << ByteStepName(step) << " '" << line << "' align " << align;
        EXPECT_EQ(want, TrimmedEndIn<ScalarBytes64>(placed.at(), line.size())) << line;
      }
    }
  }
}

TEST(LineScansTest, HasByteAtEveryLengthAndAlignment) {
  for (const std::string& line : Lines("a\"")) {
    const bool want = line.find('"') != line.npos;
    for (size_t align = 0; align < 64; align += 1 + line.size() % 5) {
      // A quote in the slack is no part of the line.
      Placed placed(line, align, '"');
      EXPECT_EQ(want, HasByteIn<Bytes64>(placed.at(), line.size(), '"'))
          << "'" << line << "' align " << align;
      EXPECT_EQ(want, HasByteIn<ScalarBytes64>(placed.at(), line.size(), '"')) << line;
    }
  }
}

// Every start of the word's first, second and last bytes (the candidates),
// as CheckCandidates walks them.
std::string Candidates(const char* text, size_t n, const std::string& word) {
  std::string found;
  const size_t m = word.size();
  if (m == 0 || m > n) return found;
  const size_t starts = n - m + 1;
  size_t i = 0;
  while (uint64_t c = NextCandidates(text, word.data(), m, starts, i)) {
    for (; c != 0; c &= c - 1) found += std::to_string(i + FirstBit(c)) + " ";
    i += 64;
    if (i >= starts) break;
  }
  return found;
}

std::string ExpectedCandidates(const std::string& text, const std::string& word) {
  std::string found;
  const size_t m = word.size();
  const size_t second = m > 2 ? 1 : 0;
  for (size_t p = 0; m > 0 && p + m <= text.size(); ++p) {
    if (text[p] == word[0] && text[p + second] == word[second] && text[p + m - 1] == word[m - 1]) {
      found += std::to_string(p) + " ";
    }
  }
  return found;
}

TEST(LineScansTest, WordCandidatesAtEveryLengthAndAlignment) {
  const std::vector<std::string> lines = Lines("abb");
  for (const ByteStep step : StepsHere()) {
    InUse use(step);
    for (const std::string word : {"a", "ab", "aba", "abba", "bab"}) {
      for (const std::string& line : lines) {
        const std::string want = ExpectedCandidates(line, word);
        for (size_t align = 0; align < 64; align += 3 + line.size() % 7) {
          // Slack of the word's first byte: a step cut too late finds it.
          Placed placed(line, align, 'a');
          EXPECT_EQ(want, Candidates(placed.at(), line.size(), word))
              << ByteStepName(step) << " " << word << " in '" << line << "' align " << align;
        }
      }
    }
  }
}

// "/CA" as one table look-up a byte.
std::string ThroughTable(std::string text) {
  for (char& c : text) c = static_cast<char>(kDosToAnsiTable[static_cast<unsigned char>(c)]);
  return text;
}

// Every byte value at every offset and length: all of them high and low
// in turn (the step's shuffles), and a few high bytes among ASCII (one
// look-up each); the bytes after the data stay as they were.
TEST(LineScansTest, TranslateHighMatchesTheTable) {
  std::vector<std::string> texts;
  for (size_t n = 0; n <= 320; n += 1 + n / 64) {
    std::string all(n, ' '), sparse(n, 'x');
    for (size_t j = 0; j < n; ++j) all[j] = static_cast<char>((j * 7 + n) & 0xFF);
    for (size_t j = n % 5; j < n; j += 9) sparse[j] = static_cast<char>(0x80 + (j * 13 + n) % 128);
    texts.push_back(all);
    texts.push_back(sparse);
  }
  for (const ByteStep step : StepsHere()) {
    InUse use(step);
    for (const std::string& text : texts) {
      const std::string want = ThroughTable(text);
      for (size_t align = 0; align < 64; ++align) {
        Placed placed(text, align, '\xB3');
        TranslateHigh(placed.at(), text.size(), kDosToAnsiTable.data());
        ASSERT_EQ(want, std::string(placed.at(), text.size()))
            << ByteStepName(step) << " length " << text.size() << " align " << align;
        ASSERT_EQ(std::string(kScanSlack, '\xB3'),
                  std::string(placed.at() + text.size(), kScanSlack))
            << ByteStepName(step) << " length " << text.size() << " align " << align;
      }
    }
  }
  // Every byte value at every offset of one line.
  std::string every(256, ' ');
  for (int b = 0; b < 256; ++b) every[b] = static_cast<char>(b);
  for (const ByteStep step : StepsHere()) {
    InUse use(step);
    for (size_t offset = 0; offset < 256; ++offset) {
      const std::string text = every.substr(offset) + every.substr(0, offset);
      Placed placed(text, offset % 64, 0);
      TranslateHigh(placed.at(), text.size(), kDosToAnsiTable.data());
      ASSERT_EQ(ThroughTable(text), std::string(placed.at(), text.size()))
          << ByteStepName(step) << " offset " << offset;
    }
  }
}

// The stages with the AVX2 step do what the stages do, line for line, and
// stand for the same option. Their scans are checked above; this is the
// wiring around them: counters, the dropped line, the word's parameter.
TEST(LineScansTest, StageTwinsDoAsTheStages) {
  std::vector<std::string> lines = {"", " ", "a \t", "word", "a word here", "words", "\x82\xB3"};
  for (const std::string& line : Lines(" \tword\x82\xC9")) lines.push_back(line);
  const struct {
    LineOp stage;
    int64_t RunCounters::*counter;
  } kStages[] = {{ApplyTrimColumns, &RunCounters::TrimColumnsCount},
                 {ApplyRemoveWord, &RunCounters::RemoveWordCount},
                 {ApplyDosToAnsi, &RunCounters::DosToAnsiCount}};
  for (const auto& c : kStages) {
    const LineOp twin = Avx2Twin(c.stage);
    EXPECT_NE(c.stage, twin);
    EXPECT_EQ(OptionOfStage(c.stage), OptionOfStage(twin));
    for (const std::string& line : lines) {
      auto one = testing::StateWithLine(line);
      auto other = testing::StateWithLine(line);
      for (LineState* s : {one.get(), other.get()}) {
        s->options.params[int(Param::kRemoveWords)].text = "word";
      }
      c.stage(*one);
      twin(*other);
      EXPECT_EQ(testing::EditedOf(*one, c.counter), testing::EditedOf(*other, c.counter)) << line;
      EXPECT_EQ(one->KeepLine, other->KeepLine) << line;
    }
  }
  EXPECT_EQ(ApplyEqualsToTab, Avx2Twin(ApplyEqualsToTab));
}

}  // namespace
}  // namespace quill
