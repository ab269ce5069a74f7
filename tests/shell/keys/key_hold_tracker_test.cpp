#include "shell/keys/key_hold_tracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using halvex::shell::KeyHoldTracker;
using namespace std::chrono_literals;

namespace {

struct Step {
  int atMs;
  bool down;
  std::optional<bool> report;
};

struct Sequence {
  std::string name;
  double holdSeconds;
  std::vector<Step> steps;
};

}  // namespace

TEST(KeyHoldTrackerTest, Sequences) {
  const std::vector<Sequence> sequences = {
      {"hold longer than the hold time, then release",
       0.25,
       {{0, true, {}},
        {100, true, {}},
        {250, true, {}},
        {260, true, true},
        {600, true, {}},
        {1000, false, false},
        {1010, false, {}}}},
      {"tap shorter than the hold time", 0.25, {{0, true, {}}, {100, true, {}}, {110, false, {}}}},
      {"press start is taken again after each release",
       0.25,
       {{0, true, {}},
        {200, true, {}},
        {210, false, {}},
        {220, true, {}},
        {460, true, {}},
        {480, true, true}}},
      {"a hold time of 0 still needs time to pass",
       0.0,
       {{0, true, {}}, {10, true, true}, {20, false, false}}},
      {"a release long after the hold ends it at once",
       0.25,
       {{0, true, {}}, {300, true, true}, {3600000, false, false}}},
  };
  for (const Sequence& sequence : sequences) {
    KeyHoldTracker tracker;
    const auto start = halvex::platform::Clock::TimePoint(1h);
    for (const Step& step : sequence.steps) {
      EXPECT_EQ(tracker.step(step.down, start + std::chrono::milliseconds(step.atMs),
                             KeyHoldTracker::Seconds(sequence.holdSeconds)),
                step.report)
          << sequence.name << " at " << step.atMs << " ms";
    }
  }
}

TEST(KeyHoldTrackerTest, StateAdvancesWhetherOrNotTheReportIsDelivered) {
  // The caller may hold a report back; the tracker has moved on regardless, so the opposite
  // change is what comes next.
  KeyHoldTracker tracker;
  const auto t0 = halvex::platform::Clock::TimePoint(1h);
  const KeyHoldTracker::Seconds hold(0.25);
  tracker.step(true, t0, hold);
  EXPECT_EQ(tracker.step(true, t0 + 300ms, hold), true);
  EXPECT_TRUE(tracker.lastReported());
  EXPECT_EQ(tracker.step(true, t0 + 900ms, hold), std::nullopt);
  EXPECT_EQ(tracker.step(false, t0 + 910ms, hold), false);
  EXPECT_FALSE(tracker.lastReported());
}
