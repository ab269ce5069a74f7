#include "kit/webfail/web_load_state_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using halvex::kit::WebLoadStateMachine;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

namespace {

// Records what the view would show.
class WebLoadStatesTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().setClock(&clock); }
  void TearDown() override { RunLoop::main().setClock(nullptr); }

  VirtualClock clock;
  bool viewShown = true;  // a new view shows as a plain white area
  bool failureShown = false;
  bool spinning = false;
  std::vector<std::string> spinnerCalls;
  WebLoadStateMachine states{{
      [this](bool shown) { viewShown = shown; },
      [this](bool shown) { failureShown = shown; },
      [this] {
        spinning = true;
        spinnerCalls.push_back("start");
      },
      [this] {
        spinning = false;
        spinnerCalls.push_back("stop");
      },
  }};
};

}  // namespace

TEST_F(WebLoadStatesTest, FailureShowsAHundredMillisecondsAfterTheStop) {
  states.startLoading();
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  EXPECT_TRUE(viewShown);
  EXPECT_FALSE(failureShown);
  EXPECT_TRUE(spinning);

  states.stopLoading(true);
  clock.advance(99ms);
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  EXPECT_TRUE(spinning);
  clock.advance(1ms);
  EXPECT_EQ(states.state(), HXWebLoadStateFailed);
  EXPECT_FALSE(spinning);
  EXPECT_TRUE(failureShown);
  EXPECT_TRUE(viewShown);

  // Failed to loading again (a refresh press).
  states.startLoading();
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  EXPECT_FALSE(failureShown);
  EXPECT_TRUE(spinning);
}

TEST_F(WebLoadStatesTest, SuccessHidesTheWholeViewAndShowKeepsItHidden) {
  states.startLoading();
  states.stopLoading(false);
  clock.advance(100ms);
  EXPECT_EQ(states.state(), HXWebLoadStateIdle);
  EXPECT_FALSE(viewShown);
  EXPECT_FALSE(failureShown);
  states.showView();
  EXPECT_FALSE(viewShown);
}

TEST_F(WebLoadStatesTest, StopWithoutAStartChangesNothing) {
  states.stopLoading(true);
  clock.advance(1s);
  EXPECT_EQ(states.state(), HXWebLoadStateIdle);
  EXPECT_FALSE(failureShown);
  EXPECT_TRUE(spinnerCalls.empty());
}

TEST_F(WebLoadStatesTest, LatestCallWins) {
  // A start soon after a stop: the page is loading again, the old failure must not appear.
  states.startLoading();
  states.stopLoading(true);
  clock.advance(50ms);
  states.startLoading();
  clock.advance(1s);
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  EXPECT_FALSE(failureShown);
  EXPECT_TRUE(spinning);

  // Two stops: the second decides, 100 ms after it.
  states.stopLoading(true);
  clock.advance(60ms);
  states.stopLoading(false);
  clock.advance(60ms);
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  clock.advance(40ms);
  EXPECT_EQ(states.state(), HXWebLoadStateIdle);
  EXPECT_FALSE(failureShown);

  // A hide after a failing stop keeps the view hidden when the failure lands.
  states.startLoading();
  states.stopLoading(true);
  states.hideView();
  clock.advance(100ms);
  EXPECT_EQ(states.state(), HXWebLoadStateFailed);
  EXPECT_FALSE(viewShown);
  states.showView();
  EXPECT_TRUE(viewShown);
  EXPECT_TRUE(failureShown);
}

TEST_F(WebLoadStatesTest, HideAndShowAndAnimationRestart) {
  states.updateAnimation();  // idle: nothing
  EXPECT_TRUE(spinnerCalls.empty());
  states.startLoading();
  states.startLoading();  // already loading: nothing
  EXPECT_EQ(spinnerCalls, (std::vector<std::string>{"start"}));
  states.updateAnimation();
  EXPECT_EQ(spinnerCalls, (std::vector<std::string>{"start", "stop", "start"}));
  states.hideView();
  EXPECT_FALSE(viewShown);
  EXPECT_EQ(states.state(), HXWebLoadStateLoading);
  states.showView();
  EXPECT_TRUE(viewShown);
}
