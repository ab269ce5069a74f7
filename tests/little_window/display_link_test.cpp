#include "platform/display/display_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

using namespace std::chrono_literals;

TEST(DisplayLinkTest, TicksFromStartToStopAndStopWaitsForATickInProgress) {
  std::atomic<int> ticks{0};
  std::atomic<bool> inTick{false};
  halvex::platform::DisplayLink link([&] {
    inTick = true;
    std::this_thread::sleep_for(2ms);
    ++ticks;
    inTick = false;
  });
  link.setRefreshRate(500);
  EXPECT_FALSE(link.isRunning());
  link.start();
  link.start();  // running: no second thread
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ticks < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  link.stop();
  EXPECT_FALSE(inTick.load());  // stop returned after the tick in progress
  const int atStop = ticks;
  EXPECT_GE(atStop, 5);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(ticks.load(), atStop);
  link.stop();  // stopped: nothing to do
}

TEST(DisplayLinkTest, RatesOutsideOneToAThousandMeanSixty) {
  halvex::platform::DisplayLink link([] {});
  for (double rate : {0.0, -5.0, 5000.0, std::numeric_limits<double>::quiet_NaN()}) {
    link.setRefreshRate(rate);
    EXPECT_EQ(link.refreshRate(), 60.0) << rate;
  }
  link.setRefreshRate(144);
  EXPECT_EQ(link.refreshRate(), 144.0);
}
