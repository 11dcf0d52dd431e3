#include "platform/pump_ticker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quill {
namespace {

// Whether `flag` is raised within two seconds: far more than any interval
// here, so a slow machine does not fail it, while a ticker that stopped for
// good never raises it.
bool RaisedSoon(const volatile std::sig_atomic_t* flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (*flag == 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(PumpTickerTest, RaisesTheFlagAgainAfterEachLowering) {
  PumpTicker ticker(std::chrono::milliseconds(5));
  // Raised from the start: a run's first line pumps.
  EXPECT_EQ(1, *ticker.flag());
  for (int round = 0; round < 3; ++round) {
    ticker.Lower();
    EXPECT_TRUE(RaisedSoon(ticker.flag())) << "round " << round;
  }
  // Left raised long enough for the thread to stop waking, it comes back with
  // the next lowering.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(1, *ticker.flag());
  ticker.Lower();
  EXPECT_TRUE(RaisedSoon(ticker.flag()));
}

}  // namespace
}  // namespace quill
