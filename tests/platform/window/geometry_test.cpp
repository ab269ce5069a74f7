#include <gtest/gtest.h>

#include <memory>

#include "platform/geometry/screens.h"
#include "platform/geometry/y_up_geometry.h"
#include "support/fake_screens.h"

using namespace halvex::platform;

namespace {

using halvex::test::FakeScreens;
using halvex::test::screenLayout;

// Installs a fake screen source for one test and restores Qt's screens afterwards.
class ScreenListTest : public ::testing::Test {
 protected:
  void SetUp() override { ScreenList::instance().setSource(fake); }
  void TearDown() override { ScreenList::instance().setSource(nullptr); }
  std::shared_ptr<FakeScreens> fake = std::make_shared<FakeScreens>();
};

}  // namespace

struct ConversionRow {
  const char* name;
  QRectF primaryQt;
  QRectF yUp;
  QRectF qt;
};

TEST(YUpSpace, ConvertsRectanglesBothWays) {
  const ConversionRow rows[] = {
      {"whole primary", {0, 0, 1440, 900}, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
      {"bar at the top", {0, 0, 1440, 900}, {100, 850, 400, 50}, {100, 0, 400, 50}},
      {"bottom-left corner", {0, 0, 1440, 900}, {0, 0, 10, 10}, {0, 890, 10, 10}},
      {"fractions kept", {0, 0, 1440, 900}, {10.5, 20, 100, 50}, {10.5, 830, 100, 50}},
      {"above the primary", {0, 0, 1440, 900}, {0, 900, 1920, 1080}, {0, -1080, 1920, 1080}},
      {"primary not at Qt's origin",
       {1920, 180, 1440, 900},
       {0, 0, 1440, 900},
       {1920, 180, 1440, 900}},
      {"left of an offset primary",
       {1920, 180, 1440, 900},
       {-1920, 0, 1920, 1080},
       {0, 0, 1920, 1080}},
      {"empty", {0, 0, 1440, 900}, {5, 5, 0, 0}, {5, 895, 0, 0}},
  };
  for (const auto& row : rows) {
    const YUpSpace space(row.primaryQt);
    EXPECT_EQ(space.toQt(row.yUp), row.qt) << row.name;
    EXPECT_EQ(space.fromQt(row.qt), row.yUp) << row.name;
  }
}

TEST(YUpSpace, ConvertsPointsAboutThePrimaryBottomEdge) {
  const YUpSpace space(QRectF(100, 50, 800, 600));
  EXPECT_EQ(space.toQt(QPointF(0, 0)), QPointF(100, 650));
  EXPECT_EQ(space.toQt(QPointF(0, 600)), QPointF(100, 50));
  EXPECT_EQ(space.fromQt(QPointF(500, 350)), QPointF(400, 300));
  EXPECT_EQ(space.fromQt(space.toQt(QPointF(-20.25, 1000.5))), QPointF(-20.25, 1000.5));
}

TEST(YUpSpace, RoundedRectRoundsPositionAndSizeEachOnTheirOwn) {
  EXPECT_EQ(roundedRect(QRectF(10.4, 20.6, 100.5, 49.4)), QRect(10, 21, 101, 49));
  // Rounding the far edge instead would make this 101 wide.
  EXPECT_EQ(roundedRect(QRectF(0.5, 0, 100.4, 10)).width(), 100);
  EXPECT_EQ(roundedRect(QRectF(-0.6, -10.5, 1, 1)).topLeft(), QPoint(-1, -11));
}

TEST_F(ScreenListTest, SideBySideScreensOfDifferentHeightsShareTheBottomReference) {
  // Primary 1440x900 at Qt's origin; a taller screen to its right, aligned at the top.
  fake->layouts = {screenLayout(7, {0, 0, 1440, 900}, true, {0, 25, 1440, 875}),
                   screenLayout(9, {1440, 0, 1920, 1200}, false)};
  const auto screens = ScreenList::instance().screens();
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].frame, QRectF(0, 0, 1440, 900));
  EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 0, 1440, 875));  // a top panel of 25
  EXPECT_TRUE(screens[0].isPrimary);
  EXPECT_EQ(screens[1].frame, QRectF(1440, -300, 1920, 1200));
  EXPECT_FALSE(screens[1].isPrimary);
  EXPECT_EQ(ScreenList::instance().primary().displayId, 7u);
}

TEST_F(ScreenListTest, PrimaryNeedNotComeFirstNorSitAtQtsOrigin) {
  fake->layouts = {screenLayout(3, {0, 0, 1920, 1080}, false),
                   screenLayout(4, {1920, 180, 1440, 900}, true)};
  auto& list = ScreenList::instance();
  EXPECT_EQ(list.primary().displayId, 4u);
  EXPECT_EQ(list.primary().frame, QRectF(0, 0, 1440, 900));
  EXPECT_EQ(list.screenWithId(3)->frame, QRectF(-1920, 0, 1920, 1080));  // bottoms aligned
  EXPECT_EQ(toQtRect(QRectF(0, 0, 1440, 900)), QRectF(1920, 180, 1440, 900));
  EXPECT_EQ(fromQtPoint(QPointF(1920, 1080)), QPointF(0, 0));
}

TEST_F(ScreenListTest, ScreenContainingTakesLeftAndBottomEdgesOnly) {
  fake->layouts = {screenLayout(1, {0, 0, 1000, 800}, true),
                   screenLayout(2, {1000, 0, 1000, 800}, false)};
  auto& list = ScreenList::instance();
  EXPECT_EQ(list.screenContaining({0, 0})->displayId, 1u);
  EXPECT_EQ(list.screenContaining({999.5, 799.5})->displayId, 1u);
  EXPECT_EQ(list.screenContaining({1000, 0})->displayId, 2u);
  EXPECT_FALSE(list.screenContaining({500, 800}).has_value());
  EXPECT_FALSE(list.screenContaining({-1, 10}).has_value());
  EXPECT_FALSE(list.screenContaining({2000, 10}).has_value());
}

TEST_F(ScreenListTest, MainScreenIsTheActiveWindowsElseThePrimary) {
  fake->layouts = {screenLayout(1, {0, 0, 1000, 800}, true),
                   screenLayout(2, {1000, 0, 1000, 800}, false)};
  auto& list = ScreenList::instance();
  EXPECT_EQ(list.mainScreen().displayId, 1u);
  fake->active = 2;
  EXPECT_EQ(list.mainScreen().displayId, 2u);
  fake->active = 99;  // a display that went away
  EXPECT_EQ(list.mainScreen().displayId, 1u);
}

// The active window counts for the display that holds most of it; the areas are in device
// pixels, Qt keeping a display's corner and dividing its size by the display's ratio.
TEST(DisplayHoldingMost, PicksTheDisplayWithTheLargestShareOfTheWindow) {
  auto hiDpi = screenLayout(2, {1440, 0, 720, 450}, false);
  hiDpi.devicePixelRatio = 2;  // 1440x900 device pixels from x 1440
  const std::vector<ScreenLayout> layouts = {screenLayout(1, {0, 0, 1440, 900}, true), hiDpi};
  struct Row {
    const char* name;
    QRect window;
    std::optional<DisplayId> expected;
  };
  const Row rows[] = {
      {"inside the first", {100, 100, 300, 200}, 1u},
      {"full screen on the second", {1440, 0, 1440, 900}, 2u},
      {"in the second's device pixels beyond its logical size", {2200, 500, 300, 300}, 2u},
      {"straddling, mostly on the first", {1200, 0, 400, 300}, 1u},
      {"straddling, mostly on the second", {1400, 0, 400, 300}, 2u},
      {"off every display", {5000, 5000, 10, 10}, std::nullopt},
      {"empty", {100, 100, 0, 0}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(displayHoldingMost(layouts, row.window), row.expected);
  }
}

TEST_F(ScreenListTest, NoScreensGiveAnEmptyPrimaryAndNoCrash) {
  auto& list = ScreenList::instance();
  EXPECT_TRUE(list.screens().empty());
  EXPECT_EQ(list.primary().displayId, 0u);
  EXPECT_EQ(list.mainScreen().displayId, 0u);
  EXPECT_FALSE(list.screenContaining({0, 0}).has_value());
  EXPECT_EQ(list.qtScreen(1), nullptr);
  EXPECT_EQ(toQtRect(QRectF(0, 0, 10, 10)), QRectF(0, -10, 10, 10));
}

TEST_F(ScreenListTest, WithoutAMarkedPrimaryTheFirstScreenIsPrimary) {
  fake->layouts = {screenLayout(5, {0, 0, 800, 600}, false),
                   screenLayout(6, {800, 0, 800, 600}, false)};
  const auto screens = ScreenList::instance().screens();
  EXPECT_TRUE(screens[0].isPrimary);
  EXPECT_FALSE(screens[1].isPrimary);
}

TEST(ScreenListQt, OffscreenScreenHasAStableNonZeroId) {
  auto& list = ScreenList::instance();
  const auto screens = list.screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].displayId, 0u);
  EXPECT_EQ(list.screens()[0].displayId, screens[0].displayId);
  EXPECT_EQ(list.primary().frame.topLeft(), QPointF(0, 0));
  EXPECT_NE(list.qtScreen(screens[0].displayId), nullptr);
}
