#include "kit/mute/mic_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halvex::kit;

TEST(MicLevelTest, ReportedLevelsAreReadSafely) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double reported;
    std::int64_t level;
  } rows[] = {{std::nan(""), 0}, {inf, 0}, {-inf, 0},  {-3.5, 0},    {0, 0},
              {44.9, 44},        {90, 90}, {100, 100}, {1e300, 100}, {250, 100}};
  for (const auto& row : rows)
    EXPECT_EQ(micLevelFromReport(row.reported), row.level) << row.reported;
}

TEST(MicLevelTest, ButtonBarHeightTable) {
  const struct {
    std::int64_t level, height;
  } rows[] = {{0, 0},
              {5, 0},
              {6, 1},
              {45, 8},
              {85, 15},
              {90, 16},
              {91, 16},
              {-7, 0},
              {std::numeric_limits<std::int64_t>::max(), 16},
              {std::numeric_limits<std::int64_t>::min(), 0}};
  for (const auto& row : rows) EXPECT_EQ(muteButtonBarHeight(row.level), row.height) << row.level;
}

TEST(MicLevelTest, OverlayFillTable) {
  EXPECT_DOUBLE_EQ(overlayFillHeight(0, 45, 35), 0);
  EXPECT_DOUBLE_EQ(overlayFillHeight(9, 45, 35), 7);
  EXPECT_DOUBLE_EQ(overlayFillHeight(45, 45, 35), 35);
  EXPECT_DOUBLE_EQ(overlayFillHeight(80, 45, 35), 35);  // clamped to the capsule
  EXPECT_DOUBLE_EQ(overlayFillHeight(-5, 45, 35), 0);
  EXPECT_DOUBLE_EQ(overlayFillHeight(1, 1, 35), 35);
  // A maximum of 0 or less draws nothing instead of dividing by it.
  EXPECT_DOUBLE_EQ(overlayFillHeight(10, 0, 35), 0);
  EXPECT_DOUBLE_EQ(overlayFillHeight(10, -45, 35), 0);
}
