#include "platform/window/platform_window.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/geometry/y_up_geometry.h"
#include "platform/window/compositing.h"
#include "support/test_env.h"

using namespace halvex::platform;

// On the offscreen platform nothing reaches an X server; the Qt side must still behave.

TEST(PlatformWindowOffscreen, AttachMakesAFramelessTopLevelOnceAndFindsItAgain) {
  QWidget widget;
  WindowOptions options;
  options.level = levelValue(WindowLevel::Toolbar);
  options.overrideRedirect = true;
  options.takesFocus = false;
  PlatformWindow* window = PlatformWindow::attach(&widget, options);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(PlatformWindow::of(&widget), window);
  EXPECT_EQ(PlatformWindow::attach(&widget, WindowOptions{}), window);
  EXPECT_EQ(window->level(), 502);
  const Qt::WindowFlags flags = widget.windowHandle()->flags();
  EXPECT_TRUE(flags & Qt::FramelessWindowHint);
  EXPECT_TRUE(flags & Qt::X11BypassWindowManagerHint);
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(PlatformWindow::attach(nullptr, options), nullptr);
  EXPECT_EQ(PlatformWindow::of(nullptr), nullptr);
}

TEST(PlatformWindowOffscreen, GoesAwayWithItsWidget) {
  auto widget = std::make_unique<QWidget>();
  PlatformWindow* window = PlatformWindow::attach(widget.get(), {});
  auto live = PlatformWindow::all();
  EXPECT_NE(std::find(live.begin(), live.end(), window), live.end());
  widget.reset();
  live = PlatformWindow::all();
  EXPECT_EQ(std::find(live.begin(), live.end(), window), live.end());
}

TEST(PlatformWindowOffscreen, DegradesWithoutAnXServer) {
  QWidget widget;
  WindowOptions options;
  options.transparent = true;
  options.spaces = Spaces::AllSpaces;
  PlatformWindow* window = PlatformWindow::attach(&widget, options);
  EXPECT_EQ(window->windowNumber(), 0u);
  EXPECT_FALSE(Compositing::instance().isActive());
  EXPECT_TRUE(window->needsVisibleShape());
  window->setVisibleShape(QRegion(0, 0, 10, 10));
  window->clearVisibleShape();
  window->setSpaces(Spaces::ActiveSpace);
  window->setLevel(WindowLevel::Warning);
  window->orderFront();
  EXPECT_TRUE(window->isVisible());
  window->makeKeyAndOrderFront();
  window->orderOut();
  EXPECT_FALSE(window->isVisible());
}

TEST(PlatformWindowOffscreen, MousePassThroughSwitchesOnTheLiveWindowAndKeepsItShown) {
  QWidget widget;
  PlatformWindow* window = PlatformWindow::attach(&widget, {});
  widget.resize(100, 100);
  window->orderFront();
  QWindow* handle = widget.windowHandle();
  window->setIgnoresMouseEvents(true);
  EXPECT_TRUE(window->ignoresMouseEvents());
  EXPECT_TRUE(widget.isVisible());
  EXPECT_EQ(widget.windowHandle(), handle);  // not recreated
  EXPECT_TRUE(handle->flags() & Qt::WindowTransparentForInput);
  EXPECT_TRUE(widget.windowFlags() & Qt::WindowTransparentForInput);
  window->setIgnoresMouseEvents(false);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_FALSE(handle->flags() & Qt::WindowTransparentForInput);
}

TEST(PlatformWindowOffscreen, LevelSwitchesAboveNormalWindowsOnTheLiveWindow) {
  QWidget widget;
  PlatformWindow* window = PlatformWindow::attach(&widget, {});
  window->orderFront();
  EXPECT_FALSE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  window->setLevel(WindowLevel::Floating);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_TRUE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  window->setLevel(-5);
  EXPECT_EQ(window->level(), -5);
  EXPECT_FALSE(widget.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

TEST(PlatformWindowOffscreen, FrameIsInYUpCoordinates) {
  QWidget widget;
  PlatformWindow* window = PlatformWindow::attach(&widget, {});
  QSignalSpy moved(window, &PlatformWindow::moved);
  window->setFrame(QRectF(100, 200, 300, 40));
  window->orderFront();
  EXPECT_EQ(QRectF(widget.geometry()), toQtRect(QRectF(100, 200, 300, 40)));
  EXPECT_EQ(window->frame(), QRectF(100, 200, 300, 40));
  window->setFrameOrigin(QPointF(10, 20));
  EXPECT_EQ(window->frame(), QRectF(10, 20, 300, 40));
  EXPECT_TRUE(halvex::test::waitUntil([&] { return !moved.isEmpty(); }));
}

TEST(PlatformWindowOffscreen, DragOnTheBackgroundMovesTheWindowButNotOnAControl) {
  QWidget widget;
  widget.resize(200, 100);
  auto* button = new QPushButton("b", &widget);
  button->setGeometry(150, 0, 50, 50);
  WindowOptions options;
  options.movableByBackground = true;
  PlatformWindow* window = PlatformWindow::attach(&widget, options);
  widget.move(100, 100);
  window->orderFront();
  ASSERT_TRUE(window->isMovableByBackground());

  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&widget, QPoint(40, 30));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(widget.pos(), QPoint(130, 120));

  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(button, QPoint(30, 30));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(widget.pos(), QPoint(130, 120));

  window->setMovableByBackground(false);
  QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&widget, QPoint(40, 30));
  QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(40, 30));
  EXPECT_EQ(widget.pos(), QPoint(130, 120));
}
