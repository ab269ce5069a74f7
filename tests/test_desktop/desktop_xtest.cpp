// The test desktops themselves: what each offers is there before a test relies on it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "support/desktop.h"
#include "support/test_env.h"

namespace {

using halvex::test::Desktop;
using halvex::test::DesktopOptions;
using halvex::test::waitFor;
using halvex::test::WindowManagerKind;

// True when every pixel of `rect` on the screen is `colour`.
bool shows(Desktop& desktop, const QRect& rect, const QColor& colour) {
  const QImage image = desktop.grabRoot(rect);
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xffffff) != (colour.rgb() & 0xffffff)) return false;
    }
  }
  return true;
}

std::vector<DesktopOptions> desktopsToCheck(bool withBareScreen) {
  auto desktops = halvex::test::realisticDesktops();
  if (withBareScreen) {
    DesktopOptions bare;
    bare.fullScreenApplication = true;
    desktops.push_back(bare);
  }
  for (WindowManagerKind manager : {WindowManagerKind::Openbox, WindowManagerKind::Metacity}) {
    DesktopOptions twoMonitors;
    twoMonitors.manager = manager;
    twoMonitors.monitors = 2;
    twoMonitors.fullScreenApplication = true;
    twoMonitors.applicationMonitor = 1;
    desktops.push_back(twoMonitors);
  }
  return desktops;
}

// GoogleTest prints a desktop by its name, so that ctest's comments of the parameterised tests
// say which desktop each one runs on.
TEST(DesktopOptionsPrinting, ADesktopAndAManagerPrintAsTheirNames) {
  for (const DesktopOptions& options : desktopsToCheck(true))
    EXPECT_EQ(::testing::PrintToString(options), halvex::test::describe(options));
  EXPECT_EQ(::testing::PrintToString(DesktopOptions{}), "nomanager_plain");
  EXPECT_EQ(::testing::PrintToString(WindowManagerKind::Metacity), "metacity");
}

class DesktopXTest : public ::testing::TestWithParam<DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    const std::string problem = desktop.start(GetParam());
    ASSERT_TRUE(problem.empty()) << problem;
  }

  Desktop desktop;
};

TEST_P(DesktopXTest, TheApplicationFillsItsMonitorIsActiveAndCountsClicks) {
  const QRect area = desktop.monitor(GetParam().applicationMonitor);
  EXPECT_TRUE(
      shows(desktop, area.adjusted(0, 0, 0, -area.height() + 4), desktop.applicationColour()))
      << "its top edge: full screen has no title bar";
  EXPECT_TRUE(shows(desktop, QRect(area.center(), QSize(32, 32)), desktop.applicationColour()));
  EXPECT_TRUE(desktop.applicationActive());
  EXPECT_EQ(QGuiApplication::screens().size(), GetParam().monitors);

  desktop.probe().click(area.center());
  EXPECT_TRUE(waitFor([&] { return desktop.applicationClicks() == 1; }));
  desktop.probe().click(area.center() + QPoint(100, 100));
  EXPECT_TRUE(waitFor([&] { return desktop.applicationClicks() == 2; }));
}

// Full screen is a window manager's state.
class ManagedDesktopXTest : public DesktopXTest {};

TEST_P(ManagedDesktopXTest, TheApplicationTogglesFullScreenAndIsActivatedAgain) {
  const xcb_window_t window = desktop.applicationWindow();
  desktop.setApplicationFullScreen(false);
  EXPECT_FALSE(desktop.probe().hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"));
  desktop.setApplicationFullScreen(true);
  EXPECT_TRUE(desktop.probe().hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"));
  desktop.activateApplication();
  EXPECT_TRUE(desktop.applicationActive());
  const QRect area = desktop.monitor(GetParam().applicationMonitor);
  EXPECT_TRUE(waitFor([&] {
    return shows(desktop, QRect(area.topLeft(), QSize(area.width(), 4)),
                 desktop.applicationColour());
  }));
}

std::string nameOf(const ::testing::TestParamInfo<DesktopOptions>& info) {
  return halvex::test::describe(info.param);
}

INSTANTIATE_TEST_SUITE_P(X, DesktopXTest, ::testing::ValuesIn(desktopsToCheck(true)), nameOf);
INSTANTIATE_TEST_SUITE_P(X, ManagedDesktopXTest, ::testing::ValuesIn(desktopsToCheck(false)),
                         nameOf);

// A desktop's manager, compositor, application and second monitor go with it, so that the next
// test of a binary run by hand (all of them on one server) starts from a bare screen.
class DesktopStopXTest : public ::testing::TestWithParam<DesktopOptions> {};

TEST_P(DesktopStopXTest, WhatItStartedStopsWithIt) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  xcb_window_t window = 0;
  {
    Desktop desktop;
    const std::string problem = desktop.start(GetParam());
    ASSERT_TRUE(problem.empty()) << problem;
    window = desktop.applicationWindow();
    EXPECT_TRUE(probe.hasWindowManager());
    EXPECT_TRUE(halvex::test::compositorRuns(probe));
  }
  EXPECT_FALSE(probe.isViewable(window));
  EXPECT_FALSE(probe.hasWindowManager());
  EXPECT_TRUE(waitFor([&] { return !halvex::test::compositorRuns(probe); }));
  EXPECT_TRUE(waitFor([] { return QGuiApplication::screens().size() == 1; }));
}

DesktopOptions everything(WindowManagerKind manager) {
  DesktopOptions options;
  options.manager = manager;
  options.compositor = true;
  options.monitors = 2;
  options.fullScreenApplication = true;
  return options;
}

INSTANTIATE_TEST_SUITE_P(X, DesktopStopXTest,
                         ::testing::Values(everything(WindowManagerKind::Openbox),
                                           everything(WindowManagerKind::Metacity)),
                         nameOf);

}  // namespace
