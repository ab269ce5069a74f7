// What the notice's window is to the window services, and its close button's looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>

#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/notice_close_button.h"
#include "platform/window/platform_window.h"

using namespace halvex::platform;

TEST(NoticeWindowTest, FloatsOnEveryDesktopAsTheIncomingNotice) {
  HXIncomingNoticeWindow window;
  const PlatformWindow* platform = PlatformWindow::of(&window);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->options().kind, WindowKind::IncomingNotice);
  EXPECT_EQ(platform->level(), levelValue(WindowLevel::Floating));
  EXPECT_EQ(platform->spaces(), Spaces::AllSpaces);
  EXPECT_TRUE(platform->options().transparent);
  EXPECT_TRUE(platform->options().takesFocus);
  EXPECT_FALSE(platform->options().overrideRedirect);
  // The close button in the top-left corner, 10 in, above the content.
  EXPECT_EQ(window.closeButton()->geometry(), QRect(10, 10, 14, 14));
  EXPECT_EQ(window.childAt(QPoint(17, 17)), window.closeButton());
}

TEST(NoticeWindowTest, TheCloseButtonShowsHoverAndInactiveLooks) {
  HXIncomingNoticeWindow window;
  HXNoticeCloseButton* close = window.closeButton();
  EXPECT_EQ(close->look(), HXNoticeCloseButton::Look::Normal);
  QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
  QCoreApplication::sendEvent(close, &enter);
  EXPECT_EQ(close->look(), HXNoticeCloseButton::Look::Hover);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(close, &leave);
  EXPECT_EQ(close->look(), HXNoticeCloseButton::Look::Normal);
  // On show but not the active window (another window took the focus).
  window.show();
  QWidget other;
  other.show();
  other.activateWindow();
  QApplication::setActiveWindow(&other);
  EXPECT_FALSE(window.isActiveWindow());
  EXPECT_EQ(close->look(), HXNoticeCloseButton::Look::Inactive);
  close->setForcedHover(true);
  EXPECT_EQ(close->look(), HXNoticeCloseButton::Look::Hover);
}
