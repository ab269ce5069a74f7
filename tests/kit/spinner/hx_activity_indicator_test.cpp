#include "kit/spinner/hx_activity_indicator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

#include "platform/runloop/clock.h"
#include "platform/runloop/run_loop.h"
#include "support/test_env.h"

TEST(ActivityIndicatorTest, StartThenStopInOneTurnLeavesItStopped) {
  HXActivityIndicator spinner;
  spinner.startAnimating();
  spinner.stopAnimating();
  QCoreApplication::processEvents();
  EXPECT_FALSE(spinner.isAnimating());
  EXPECT_TRUE(spinner.isHidden());
}

TEST(ActivityIndicatorTest, StartShowsAndTurnsUntilStopped) {
  HXActivityIndicator spinner;
  spinner.hide();
  spinner.startAnimating();
  EXPECT_TRUE(spinner.isAnimating());
  EXPECT_FALSE(spinner.isHidden());
  // A second start while turning changes nothing.
  spinner.startAnimating();
  EXPECT_TRUE(spinner.isAnimating());
  // It keeps turning past many turns; only a stop ends it.
  QCoreApplication::processEvents();
  EXPECT_TRUE(spinner.isAnimating());
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isAnimating());
  EXPECT_TRUE(spinner.isHidden());
}

TEST(ActivityIndicatorTest, CallsFromAnotherThreadRunOnTheMainThreadInOrder) {
  HXActivityIndicator spinner;
  std::thread worker([&] {
    spinner.startAnimating();
    spinner.stopAnimating();
    spinner.startAnimating();
  });
  worker.join();
  EXPECT_FALSE(spinner.isAnimating());  // nothing happened on the worker
  EXPECT_TRUE(halvex::test::waitUntil([&] { return spinner.isAnimating(); }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(spinner.isAnimating());  // the last call was a start
  EXPECT_FALSE(spinner.isHidden());
}

TEST(ActivityIndicatorTest, TurnsOnceASecondOnTheRunLoopsClock) {
  halvex::platform::VirtualClock clock;
  halvex::platform::RunLoop::main().setClock(&clock);
  HXActivityIndicator spinner;
  spinner.startAnimating();
  EXPECT_EQ(spinner.rotationAngle(), 0.0);
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_NEAR(spinner.rotationAngle(), 90.0, 6.0);  // within a frame
  clock.advance(std::chrono::milliseconds(1000));   // a whole turn more
  EXPECT_NEAR(spinner.rotationAngle(), 90.0, 6.0);
  spinner.stopAnimating();
  EXPECT_EQ(spinner.rotationAngle(), 0.0);
  clock.advance(std::chrono::milliseconds(300));
  EXPECT_EQ(spinner.rotationAngle(), 0.0);
}
