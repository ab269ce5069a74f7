#include "platform/window/stacking_order.h"

#include <gtest/gtest.h>

#include "platform/window/window_level.h"

using namespace halvex::platform;
using Kind = StackStep::Kind;

namespace {
constexpr int kCover = levelValue(WindowLevel::Cover);
constexpr int kBar = levelValue(WindowLevel::ContentBar);
constexpr int kToolbar = levelValue(WindowLevel::Toolbar);
constexpr int kOverlay = levelValue(WindowLevel::HoldSpaceOverlay);
}  // namespace

TEST(StackingOrder, SortsByLevelThenByLastRaised) {
  const std::vector<StackEntry> entries = {
      {kToolbar, 1}, {kOverlay, 2}, {kCover, 9}, {kBar, 4}, {levelValue(WindowLevel::Picker), 3}};
  // Bar and picker share 501: the one raised last (bar, serial 4) is on top of the picker.
  EXPECT_EQ(stackingOrder(entries), (std::vector<std::size_t>{2, 4, 3, 0, 1}));
  EXPECT_TRUE(stackingOrder({}).empty());
}

TEST(StackingOrder, PlanRaisesManagedWindowsThenPlacesOursTopDown) {
  // A managed toolbar and bar; a cover and an overlay we stack ourselves.
  const std::vector<StackEntry> entries = {
      {kToolbar, 1, false}, {kCover, 2, true}, {kOverlay, 3, true}, {kBar, 4, false}};
  // The manager's windows below ours, whatever their levels: a manager may keep a focused
  // full-screen window above its own, and the cover must not be dragged under it.
  EXPECT_EQ(stackingOrder(entries), (std::vector<std::size_t>{3, 0, 1, 2}));
  const auto plan = stackingPlan(entries);
  ASSERT_EQ(plan.size(), 4u);
  EXPECT_EQ(plan[0].kind, Kind::RaiseThroughManager);
  EXPECT_EQ(plan[0].window, 3u);  // bar first, so the toolbar ends above it
  EXPECT_EQ(plan[1].kind, Kind::RaiseThroughManager);
  EXPECT_EQ(plan[1].window, 0u);
  EXPECT_EQ(plan[2].kind, Kind::RaiseToTop);
  EXPECT_EQ(plan[2].window, 2u);
  EXPECT_EQ(plan[3].kind, Kind::PlaceBelow);
  EXPECT_EQ(plan[3].window, 1u);
  EXPECT_EQ(plan[3].sibling, 2u);  // directly below the overlay, never below a managed window
}

TEST(StackingOrder, WithoutAManagerEveryWindowIsPlacedBelowTheNext) {
  const std::vector<StackEntry> entries = {{kBar, 1, true}, {kCover, 2, true}, {kToolbar, 3, true}};
  const auto plan = stackingPlan(entries);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].kind, Kind::RaiseToTop);
  EXPECT_EQ(plan[0].window, 2u);
  EXPECT_EQ(plan[1].kind, Kind::PlaceBelow);
  EXPECT_EQ(plan[1].window, 0u);
  EXPECT_EQ(plan[1].sibling, 2u);
  EXPECT_EQ(plan[2].kind, Kind::PlaceBelow);
  EXPECT_EQ(plan[2].window, 1u);
  EXPECT_EQ(plan[2].sibling, 0u);
}

TEST(StackingOrder, CheckIgnoresUnknownPositionsAndOtherWindowsBetween) {
  const std::vector<StackEntry> entries = {{kToolbar, 1}, {kCover, 2}, {kBar, 3}};
  EXPECT_TRUE(isInStackingOrder(entries, {9, 2, 5}));  // others may sit between ours
  EXPECT_FALSE(isInStackingOrder(entries, {4, 2, 5}));
  EXPECT_TRUE(isInStackingOrder(entries, {9, -1, 5}));  // a window not found is skipped
  EXPECT_FALSE(isInStackingOrder(entries, {5, 2, 5}));  // one frame cannot hold two levels
}
