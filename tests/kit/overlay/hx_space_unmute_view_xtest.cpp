#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "kit/overlay/hx_space_unmute_view.h"
#include "platform/window/platform_window.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

std::unique_ptr<QWidget> ourWindow(WindowLevel level, bool takesFocus) {
  auto window = std::make_unique<QWidget>();
  window->resize(300, 200);
  WindowOptions options;
  options.level = levelValue(level);
  options.takesFocus = takesFocus;
  PlatformWindow::attach(window.get(), options);
  return window;
}

xcb_window_t id(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

void expectOverlayOnTopWithoutFocus(halvex::test::X11Probe& probe) {
  // The content bar has the focus (the user holds space in it), the sharing warning is up.
  auto bar = ourWindow(WindowLevel::ContentBar, true);
  auto warning = ourWindow(WindowLevel::Warning, false);
  PlatformWindow::of(bar.get())->makeKeyAndOrderFront();
  PlatformWindow::of(warning.get())->orderFront();
  ASSERT_TRUE(waitUntil(
      [&] { return probe.isViewable(id(bar.get())) && probe.isViewable(id(warning.get())); }));
  // The server's focus on the bar itself: a manager may hold it on a frame of its own for a
  // moment before it hands it on.
  ASSERT_TRUE(waitUntil([&] {
    return QGuiApplication::focusWindow() == bar->windowHandle() &&
           probe.inputFocus() == id(bar.get());
  }));
  const xcb_window_t focusBefore = probe.inputFocus();
  QWindow* const focusWindowBefore = QGuiApplication::focusWindow();

  HXSpaceUnmuteView overlay;
  overlay.show();
  QWidget* window = overlay.existingWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(window)); }));
  EXPECT_TRUE(waitUntil([&] {
    return probe.inStackingOrder({id(bar.get()), id(warning.get()), id(window)});
  }));

  // Raising another of our windows keeps the overlay on top.
  PlatformWindow::of(warning.get())->orderFront();
  PlatformWindow::of(bar.get())->makeKeyAndOrderFront();
  QCoreApplication::processEvents();
  EXPECT_TRUE(waitUntil([&] {
    return probe.isAbove(id(window), id(warning.get())) && probe.isAbove(id(window), id(bar.get()));
  }));

  // The focus never moved to the overlay.
  pumpEventsFor(std::chrono::milliseconds(200));
  EXPECT_NE(probe.inputFocus(), id(window));
  EXPECT_NE(QGuiApplication::focusWindow(), window->windowHandle());
  if (focusWindowBefore) {
    EXPECT_EQ(QGuiApplication::focusWindow(), focusWindowBefore);
  }
  if (focusBefore != XCB_NONE) {
    EXPECT_EQ(probe.inputFocus(), focusBefore);
  }
  EXPECT_TRUE(window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));

  overlay.dismiss();
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(id(window)); }));
}

}  // namespace

TEST(SpaceUnmuteViewXTest, NeverTakesFocusAndStaysAboveOurOtherWindows) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  expectOverlayOnTopWithoutFocus(probe);
}

TEST(SpaceUnmuteViewXTest, NeverTakesFocusAndStaysAboveOurOtherWindowsUnderAWindowManager) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  halvex::test::Desktop desktop;
  ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(true)));
  expectOverlayOnTopWithoutFocus(probe);
}

TEST(SpaceUnmuteViewXTest, StaysAboveAFocusedFullScreenWindowOfAnotherApplication) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  halvex::test::Desktop desktop;
  ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(true)));

  // What the user shares: a focused full-screen window, which the manager keeps above every
  // managed window, "above" ones included.
  QWidget fullScreen;
  fullScreen.showFullScreen();
  fullScreen.activateWindow();
  ASSERT_TRUE(waitUntil([&] {
    return probe.hasAtom(id(&fullScreen), "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN") &&
           probe.activeWindow() == id(&fullScreen);
  }));

  HXSpaceUnmuteView overlay;
  overlay.show();
  QWidget* window = overlay.existingWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(window)); }));
  EXPECT_TRUE(probe.isOverrideRedirect(id(window)));
  EXPECT_EQ(probe.instanceName(id(window)), "space-unmute");
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(id(window), id(&fullScreen)); }));

  // The full-screen window is raised and focused again (a click in it): the overlay stays above.
  fullScreen.raise();
  fullScreen.activateWindow();
  pumpEventsFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(id(window), id(&fullScreen)); }));
  EXPECT_EQ(probe.activeWindow(), id(&fullScreen));
  overlay.dismiss();
  fullScreen.hide();
}
