#include "content_bar/content_bar_placement.h"

#include <gtest/gtest.h>

#include "platform/runloop/clock.h"

using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;
using namespace std::chrono_literals;

namespace {

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().setClock(&clock); }
  VirtualClock clock;
  bool warningUp = false;
  bool notch = false;
  int menuHidden = 0;
  int recordingHidden = 0;
  int resets = 0;
  ContentBarPlacement placement{{
      .warningIsUp = [this] { return warningUp; },
      .onNotchScreen = [this] { return notch; },
      .hideMoreMenu = [this] { ++menuHidden; },
      .forceHideRecordingMenu = [this] { ++recordingHidden; },
      .resetFrameToNormal = [this] { ++resets; },
      .updateTrackingArea = {},
      .positionChanged = {},
  }};
};

TEST_F(PlacementTest, CountdownPushesTheBarUpAfterFourSeconds) {
  placement.reStartcontentBarTimer();
  clock.advance(3999ms);
  EXPECT_EQ(placement.topDistance(), 10);
  clock.advance(1ms);
  EXPECT_EQ(placement.topDistance(), -84);
  EXPECT_EQ(menuHidden, 1);
  EXPECT_EQ(recordingHidden, 1);
  EXPECT_FALSE(placement.isCountdownPending());
}

TEST_F(PlacementTest, HoverRules) {
  placement.reStartcontentBarTimer();
  // Moving over the stop or pause button keeps the countdown; over the bar cancels it.
  placement.mouseMoved(true);
  EXPECT_TRUE(placement.isCountdownPending());
  placement.mouseMoved(false);
  EXPECT_FALSE(placement.isCountdownPending());
  clock.advance(10s);
  EXPECT_EQ(placement.topDistance(), 10);
  // Leaving restarts it.
  placement.mouseExited();
  clock.advance(4s);
  EXPECT_EQ(placement.topDistance(), -84);
  // Entering while up brings the bar down with a fresh countdown.
  placement.mouseEntered();
  EXPECT_EQ(placement.topDistance(), 10);
  EXPECT_TRUE(placement.isCountdownPending());
}

TEST_F(PlacementTest, DismissByHand) {
  placement.dismissClicked();
  EXPECT_EQ(placement.topDistance(), -84);
  EXPECT_TRUE(placement.hideBarByManual());
  placement.reStartcontentBarTimer();
  EXPECT_FALSE(placement.isCountdownPending());
  placement.showBarDown();
  EXPECT_EQ(placement.topDistance(), 10);
  EXPECT_FALSE(placement.hideBarByManual());
  EXPECT_TRUE(placement.isCountdownPending());
}

TEST_F(PlacementTest, APendingCountdownAtADismissBringsTheBarBack) {
  placement.reStartcontentBarTimer();
  clock.advance(1s);
  placement.dismissClicked();
  clock.advance(3s);
  EXPECT_EQ(placement.topDistance(), 10);
  EXPECT_FALSE(placement.hideBarByManual());
}

TEST_F(PlacementTest, UpOnlyAndTheWarning) {
  placement.contentBarMovement(true);
  EXPECT_EQ(placement.topDistance(), -84);
  EXPECT_FALSE(placement.isCountdownPending());
  placement.contentBarMovement(true);  // an up bar stays up
  EXPECT_EQ(placement.topDistance(), -84);
  warningUp = true;
  placement.contentBarMovement(false);  // while the warning is up movements only go up
  EXPECT_EQ(placement.topDistance(), -84);
  // A top distance of exactly 0 counts as up for the toggle and is left by an up-only move.
  warningUp = false;
  placement.setTopDistanceForTest(0);
  placement.contentBarMovement(true);
  EXPECT_EQ(placement.topDistance(), 0);
  placement.contentBarMovement(false);
  EXPECT_EQ(placement.topDistance(), 10);
}

TEST_F(PlacementTest, NotchDistance) {
  placement.contentBarMovement(true);
  notch = true;
  placement.contentBarMovement(false);
  EXPECT_EQ(placement.topDistance(), 44);
}

TEST_F(PlacementTest, MovesAwayFromTheOriginHoldTheBar) {
  placement.reStartcontentBarTimer();
  placement.windowDidMove({100, 0});
  EXPECT_TRUE(placement.forceToShowBar());
  EXPECT_FALSE(placement.isCountdownPending());
  placement.reStartcontentBarTimer();
  EXPECT_FALSE(placement.isCountdownPending());
  struct {
    QPointF offset;
    bool near;
  } rows[] = {{{0, 0}, true},   {{49, 9}, true},   {{-49, -21}, true}, {{50, 0}, false},
              {{0, 10}, false}, {{0, -22}, false}, {{-50, 0}, false}};
  for (auto r : rows) {
    placement.windowDidMove(r.offset);
    EXPECT_EQ(placement.forceToShowBar(), !r.near) << r.offset.x() << "," << r.offset.y();
  }
}

TEST_F(PlacementTest, TheCountdownIsHeldDuringAModalRunAndFiresOnceAfter) {
  placement.reStartcontentBarTimer();
  {
    RunLoop::ModeScope modal(halvex::platform::RunLoopMode::Modal);
    clock.advance(10s);
    EXPECT_EQ(placement.topDistance(), 10);
  }
  RunLoop::main().processTimers();
  EXPECT_EQ(placement.topDistance(), -84);
}

}  // namespace
