#include "app/main_window_controller.h"

#include <gtest/gtest.h>

#include "platform/window/platform_window.h"

using namespace halvex::platform;

TEST(MainWindowController, WindowIsATransparentFloatingWindowOnEveryDesktopKeptOut) {
  MainWindowController controller;
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(controller.window(), window) << "built once";
  PlatformWindow* platform = PlatformWindow::of(window);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->level(), 501);
  EXPECT_EQ(platform->spaces(), Spaces::AllSpaces);
  EXPECT_TRUE(platform->options().transparent);
  EXPECT_TRUE(platform->isMovableByBackground());
  EXPECT_FALSE(platform->isVisible());
  EXPECT_EQ(window->palette().color(QPalette::Window).alpha(), 0);
}
