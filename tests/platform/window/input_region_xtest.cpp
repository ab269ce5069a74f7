#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <tuple>

#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "support/click_counter.h"
#include "support/compositor_process.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::ClickCounter;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

// Runs once per combination of {no manager, openbox} x {no compositor, xcompmgr}.
class InputRegionXTest : public ::testing::TestWithParam<std::tuple<bool, bool>> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    HX_SET_UP_WINDOW_MANAGER(probe, manager, withManager());
    if (withCompositor()) {
      const std::string problem = compositor.start(probe);
      HX_REQUIRE(problem.empty(), "a compositing manager (" + problem + ")");
      ASSERT_TRUE(waitUntil([] { return Compositing::instance().isActive(); }));
    }
  }
  void TearDown() override {
    upper.reset();
    lower.reset();
    compositor.stop(probe);
    manager.stop(probe);
  }
  bool withManager() const { return std::get<0>(GetParam()); }
  bool withCompositor() const { return std::get<1>(GetParam()); }

  bool shown(QWidget& widget) {
    const auto id = static_cast<xcb_window_t>(widget.winId());
    return probe.isViewable(id) && (!withManager() || probe.topLevelOf(id) != id);
  }

  // Another window below, and above it a transparent window of ours covering it whose only
  // visible and clickable part is a 60 x 40 button at (20, 30).
  void showWindows() {
    lower = std::make_unique<ClickCounter>();
    lower->setGeometry(100, 100, 300, 200);
    WindowOptions lowerOptions;
    PlatformWindow::attach(lower.get(), lowerOptions)->orderFront();
    ASSERT_TRUE(waitUntil([&] { return shown(*lower); }));

    upper = std::make_unique<ClickCounter>();
    upper->setGeometry(100, 100, 300, 200);
    WindowOptions options;
    options.kind = WindowKind::ContentBar;
    options.level = levelValue(WindowLevel::ContentBar);
    options.transparent = true;
    options.takesFocus = false;
    window = PlatformWindow::attach(upper.get(), options);
    window->setVisibleShape(kButton);
    window->setInputRegion(kButton);
    window->orderFront();
    ASSERT_TRUE(waitUntil([&] { return shown(*upper); }));
    ASSERT_TRUE(waitUntil([&] {
      return probe.isAbove(static_cast<xcb_window_t>(upper->winId()),
                           static_cast<xcb_window_t>(lower->winId()));
    }));
  }

  // Clicks at a point of the upper window; true when exactly the expected window got it.
  bool clickReaches(QPoint inUpper, ClickCounter& target) {
    // A window manager copies a changed input shape to its frame a moment later.
    pumpEventsFor(150ms);
    const int upperBefore = upper->presses;
    const int lowerBefore = lower->presses;
    probe.click(upper->mapToGlobal(inUpper));
    ClickCounter& other = &target == upper.get() ? *lower : *upper;
    const int otherBefore = &target == upper.get() ? lowerBefore : upperBefore;
    const int targetBefore = &target == upper.get() ? upperBefore : lowerBefore;
    const bool arrived = waitUntil([&] { return target.presses == targetBefore + 1; });
    return arrived && other.presses == otherBefore;
  }

  const QRegion kButton{20, 30, 60, 40};
  halvex::test::X11Probe probe;
  halvex::test::WindowManagerProcess manager;
  halvex::test::CompositorProcess compositor;
  std::unique_ptr<ClickCounter> lower;
  std::unique_ptr<ClickCounter> upper;
  PlatformWindow* window = nullptr;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
  return std::string(std::get<0>(info.param) ? "UnderOpenbox" : "WithoutManager") +
         (std::get<1>(info.param) ? "WithXcompmgr" : "WithoutCompositor");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, InputRegionXTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()), caseName);

TEST_P(InputRegionXTest, ClicksPassThroughTheTransparentPartsOnly) {
  showWindows();
  if (HasFatalFailure()) return;
  // The bounding shape is there only without a compositor; the input shape always is.
  EXPECT_EQ(probe.boundingShape(static_cast<xcb_window_t>(upper->winId())).empty(),
            withCompositor());

  EXPECT_TRUE(clickReaches({200, 150}, *lower));  // a transparent part
  EXPECT_TRUE(clickReaches({30, 40}, *upper));    // the button

  // The region follows what the window shows.
  window->setInputRegion(QRegion(150, 100, 60, 40));
  EXPECT_TRUE(clickReaches({30, 40}, *lower));
  if (!withCompositor()) window->setVisibleShape(QRegion(150, 100, 60, 40));
  EXPECT_TRUE(clickReaches({160, 110}, *upper));

  // Ignoring the mouse for a while drops every click; the region comes back after.
  window->setIgnoresMouseEvents(true);
  EXPECT_TRUE(clickReaches({160, 110}, *lower));
  window->setIgnoresMouseEvents(false);
  EXPECT_TRUE(clickReaches({160, 110}, *upper));
  EXPECT_TRUE(clickReaches({30, 40}, *lower));

  // Without a region the whole window (within its visible shape) takes clicks again.
  window->clearInputRegion();
  window->clearVisibleShape();
  EXPECT_TRUE(clickReaches({200, 20}, *upper));
}

TEST_P(InputRegionXTest, ARegionSetOnAHiddenWindowHoldsWhenItIsShown) {
  lower = std::make_unique<ClickCounter>();
  lower->setGeometry(100, 100, 300, 200);
  PlatformWindow::attach(lower.get(), WindowOptions{})->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(*lower); }));
  upper = std::make_unique<ClickCounter>();
  upper->setGeometry(100, 100, 300, 200);
  WindowOptions options;
  options.level = levelValue(WindowLevel::ContentBar);
  options.transparent = true;
  window = PlatformWindow::attach(upper.get(), options);
  window->setInputRegion(kButton);
  // Each step waits for the server (and the window manager) to have taken the last one.
  window->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(*upper); }));
  window->orderOut();
  ASSERT_TRUE(
      waitUntil([&] { return !probe.isViewable(static_cast<xcb_window_t>(upper->winId())); }));
  window->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(*upper); }));
  ASSERT_TRUE(waitUntil([&] {
    return probe.isAbove(static_cast<xcb_window_t>(upper->winId()),
                         static_cast<xcb_window_t>(lower->winId()));
  }));
  EXPECT_TRUE(clickReaches({200, 150}, *lower));
  EXPECT_TRUE(clickReaches({30, 40}, *upper));
}
