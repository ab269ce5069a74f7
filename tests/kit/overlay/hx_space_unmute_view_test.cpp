#include "kit/overlay/hx_space_unmute_view.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <memory>

#include "platform/geometry/screens.h"
#include "platform/view/system_font.h"
#include "platform/window/platform_window.h"
#include "support/fake_screens.h"

using namespace halvex::platform;

namespace {

using halvex::test::FakeScreens;
using halvex::test::screenLayout;

class SpaceUnmuteViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A primary 1440 x 900 with a 25 high panel at the top, and a second display to its right
    // that reaches 200 lower.
    fake->layouts = {
        screenLayout(1, QRect(0, 0, 1440, 900), true, QRect(0, 25, 1440, 875)),
        screenLayout(2, QRect(1440, 0, 1280, 1100), false, QRect(1440, 0, 1280, 1100))};
    ScreenList::instance().setSource(fake);
  }
  void TearDown() override { ScreenList::instance().setSource(nullptr); }
  std::shared_ptr<FakeScreens> fake = std::make_shared<FakeScreens>();
};

}  // namespace

TEST_F(SpaceUnmuteViewTest, StandsInTheLowerMiddleOfItsOwnScreen) {
  const auto screens = ScreenList::instance().screens();
  ASSERT_EQ(screens.size(), 2u);
  // The primary display: 140 above its bottom, centred on its work area.
  EXPECT_EQ(HXSpaceUnmuteView::originOnScreen(screens[0]), QPointF(720 - 54, 140));
  // The second display's bottom edge lies 200 below the primary's: the overlay follows it.
  EXPECT_EQ(HXSpaceUnmuteView::originOnScreen(screens[1]), QPointF(1440 + 640 - 54, -200 + 140));
}

TEST_F(SpaceUnmuteViewTest, BuildsATopmostWindowThatNeverTakesFocus) {
  HXSpaceUnmuteView overlay;
  QWidget* window = overlay.existingWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  const PlatformWindow* platform = PlatformWindow::of(window);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->level(), levelValue(WindowLevel::HoldSpaceOverlay));
  EXPECT_FALSE(platform->options().takesFocus);
  EXPECT_EQ(window->size(), QSize(108, 108));
  EXPECT_GT(overlay.scaleFactor(), 0);

  overlay.show();
  overlay.show();
  EXPECT_TRUE(overlay.isShowing());
  EXPECT_EQ(overlay.existingWindow(), window);  // the same window, shown once
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(platform->frame().topLeft(), QPointF(666, 140));

  fake->active = 2;  // the active window is on the second display now
  overlay.show();
  EXPECT_EQ(platform->frame().topLeft(), QPointF(2026, -60));

  overlay.dismiss();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SpaceUnmuteViewTest, DismissAllDropsTheWindowAndALaterShowBuildsAnother) {
  HXSpaceUnmuteView overlay;
  overlay.show();
  overlay.dismissall();
  EXPECT_FALSE(overlay.isShowing());
  EXPECT_EQ(overlay.existingWindow(), nullptr);
  overlay.show();
  ASSERT_NE(overlay.existingWindow(), nullptr);
  EXPECT_TRUE(overlay.existingWindow()->isVisible());
}

TEST_F(SpaceUnmuteViewTest, LevelFill) {
  HXSpaceUnmuteView overlay;
  overlay.updateVolumeViewValue(0, 45);  // equals the start value: nothing
  EXPECT_EQ(overlay.fillHeight(), 0);
  overlay.updateVolumeViewValue(9, 45);
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 7);
  overlay.updateVolumeViewValue(45, 45);
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 35);
  overlay.updateVolumeViewValue(90, 45);
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 35);
  overlay.updateVolumeViewValue(5, 0);  // no usable maximum: nothing drawn, nothing divided
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 0);
  overlay.updateVolumeViewValue(1, 1);
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 35);
  overlay.updateVolumeViewValue(1, 45);  // the same value again is applied once
  EXPECT_DOUBLE_EQ(overlay.fillHeight(), 35);
}

TEST_F(SpaceUnmuteViewTest, ChineseInterfaceUsesTheLargerText) {
  const QByteArray saved = qgetenv("LANGUAGE");
  qputenv("LANGUAGE", "zh_CN");
  HXSpaceUnmuteView chinese;
  EXPECT_EQ(chinese.textPixelSize(), 14);
  qputenv("LANGUAGE", "en_US");
  EXPECT_EQ(chinese.textPixelSize(), 10);
  // The desktop's font, as the program's other texts, never a family asked for by name.
  EXPECT_EQ(chinese.textFont().family(), halvex::platform::systemFont(10).family());
  EXPECT_TRUE(chinese.textFont().bold());
  if (saved.isNull())
    qunsetenv("LANGUAGE");
  else
    qputenv("LANGUAGE", saved);
}

// Whatever the desktop's bold font, the text fits in the square, never cut at its edges: at the
// designed size where it fits, smaller (down to 8) where it would not.
TEST_F(SpaceUnmuteViewTest, TextFitsTheSquareInEitherLanguage) {
  const QByteArray saved = qgetenv("LANGUAGE");
  for (const char* language : {"en_US", "zh_CN"}) {
    qputenv("LANGUAGE", language);
    HXSpaceUnmuteView overlay;
    const QFont font = overlay.textFont();
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(overlay.text()),
              HXSpaceUnmuteView::textWidthLimit())
        << language << " at " << font.pixelSize() << " px";
    EXPECT_LE(HXSpaceUnmuteView::textWidthLimit(), HXSpaceUnmuteView::kSizeHeight);
    EXPECT_LE(font.pixelSize(), overlay.textPixelSize()) << language;
    EXPECT_GE(font.pixelSize(), 8) << language;
    EXPECT_TRUE(font.bold()) << language;
  }
  if (saved.isNull())
    qunsetenv("LANGUAGE");
  else
    qputenv("LANGUAGE", saved);
}
