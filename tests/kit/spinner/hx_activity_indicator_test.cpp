#include "kit/spinner/hx_activity_indicator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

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
