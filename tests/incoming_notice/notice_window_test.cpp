// What the notice's window is to the window services, and its close button's looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QScreen>

#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/notice_close_button.h"
#include "platform/window/platform_window.h"
#include "support/test_env.h"

using namespace halvex::platform;

TEST(NoticeWindowTest, FloatsOnEveryDesktopAsTheIncomingNotice) {
  HXIncomingNoticeWindow window;
  const PlatformWindow* platform = PlatformWindow::of(&window);
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(platform->options().kind, WindowKind::IncomingNotice);
  EXPECT_EQ(platform->level(), levelValue(WindowLevel::IncomingNotice));
  EXPECT_GT(platform->level(), levelValue(WindowLevel::FloatingVideo));
  EXPECT_EQ(platform->spaces(), Spaces::AllSpaces);
  EXPECT_TRUE(platform->options().transparent);
  EXPECT_TRUE(platform->options().takesFocus);
  EXPECT_TRUE(platform->options().overrideRedirect);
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

namespace {

// What the window shows where the close button is (the backing store's pixels).
QImage closeButtonOnScreen(HXIncomingNoticeWindow& window) {
  const QRect area = window.closeButton()->geometry();
  return window.screen()
      ->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height())
      .toImage()
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The look changes on screen when the notice's window becomes or stops being the active one,
// not only in what the button would paint next time.
TEST(NoticeWindowTest, TheCloseButtonIsRepaintedWhenItsWindowIsActivatedOrNot) {
  HXIncomingNoticeWindow window;
  window.move(600, 400);  // away from the pointer, so the button shows no hover
  window.show();
  QApplication::setActiveWindow(&window);
  halvex::test::pumpEventsFor(std::chrono::milliseconds(50));
  ASSERT_EQ(window.closeButton()->look(), HXNoticeCloseButton::Look::Normal);
  const QImage active = closeButtonOnScreen(window);

  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  halvex::test::pumpEventsFor(std::chrono::milliseconds(50));
  ASSERT_EQ(window.closeButton()->look(), HXNoticeCloseButton::Look::Inactive);
  const QImage inactive = closeButtonOnScreen(window);
  EXPECT_NE(inactive, active);

  QApplication::setActiveWindow(&window);
  halvex::test::pumpEventsFor(std::chrono::milliseconds(50));
  EXPECT_EQ(closeButtonOnScreen(window), active);
}
