// The notice on a real X server: where it comes up, above a normal window, its rounded shape
// without a compositor, and a click on accept with xdotool, as a user's click arrives.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/hx_incoming_notice_window_controller.h"
#include "kit/buttons/hx_hover_button.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "support/click_counter.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using halvex::platform::PlatformWindow;
using halvex::test::ClickCounter;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;
using halvex::test::X11Probe;

namespace {

xcb_window_t id(QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

JsonValue incomingCall(std::int64_t index) {
  return {{kActionTarget, 6},
          {kActionType, 13},
          {kActionKey, 237},
          {kActionValue, {{"call_index", index}, {"call_desc", "Ada Lovelace"}}}};
}

bool xdotoolClick(QPoint global) {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty()) return false;
  QProcess process;
  process.start(xdotool,
                {QStringLiteral("mousemove"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
  return process.waitForFinished(5000) && process.exitCode() == 0;
}

void expectNoticeAnswersAClick(X11Probe& probe, bool managed) {
  // A normal window of another kind, active, where the notice will come up.
  QWidget normal;
  normal.setWindowTitle(QStringLiteral("normal"));
  normal.setGeometry(900, 10, 500, 400);
  if (managed)
    ASSERT_TRUE(halvex::test::showManaged(probe, normal));
  else
    normal.show();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(&normal)); }));

  std::vector<JsonValue> sent;
  HXIncomingNoticeWindowController controller(
      [&](const JsonValue& message) { sent.push_back(message); });
  controller.recieveMessage(incomingCall(1));
  HXIncomingNoticeWindow* notice = controller.incomingNoticeWindow();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(notice)); }));

  // Top right of the main screen, 30 in from its corner, above the normal window.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint expected(screen.right() + 1 - 340 - 30, screen.top() + 30);
  EXPECT_TRUE(waitUntil([&] { return notice->geometry().topLeft() == expected; }))
      << notice->geometry().x() << "," << notice->geometry().y();
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(id(notice), id(&normal)); }));
  EXPECT_EQ(probe.cardinal(id(notice), "_NET_WM_DESKTOP").value_or(0), 0xFFFFFFFFu);
  // Our application is active (its normal window has the focus): the notice comes up as the
  // active window, so a key press reaches it at once.
  if (managed) {
    EXPECT_TRUE(waitUntil([&] { return probe.inputFocus() == id(notice); }));
  }

  // Without a compositor the corners are cut by the window's shape.
  if (!halvex::platform::Compositing::instance().isActive()) {
    EXPECT_FALSE(probe.boundingShape(id(notice)).empty());
  }

  // Re-stacking the normal window does not bury the notice.
  normal.raise();
  normal.activateWindow();
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(id(notice), id(&normal)); }));

  HXHoverButton* accept = notice->noticeView()->acceptButton();
  const QPoint target = accept->mapToGlobal(accept->rect().center());
  ASSERT_TRUE(xdotoolClick(target)) << "xdotool missing or failed";
  ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }));
  pumpEventsFor(std::chrono::milliseconds(200));  // nothing more comes
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][kActionKey], 235);
  EXPECT_EQ(sent[0][kActionValue]["call_handle"], 1);
  EXPECT_EQ(sent[0][kActionValue]["call_index"], 1);
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(id(notice)); }));
}

}  // namespace

TEST(IncomingNoticeXTest, ComesUpTopRightAboveNormalWindowsAndTakesAClickOnAccept) {
  HX_REQUIRE_X();
  HX_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");
  X11Probe probe;
  ASSERT_TRUE(probe.connected());
  expectNoticeAnswersAClick(probe, false);
}

TEST(IncomingNoticeXTest, ComesUpTopRightAboveNormalWindowsUnderAWindowManager) {
  HX_REQUIRE_X();
  HX_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");
  X11Probe probe;
  ASSERT_TRUE(probe.connected());
  halvex::test::WindowManagerProcess manager;
  const std::string why = manager.start(probe);
  HX_REQUIRE(why.empty(), "window manager (" << why << ")");
  expectNoticeAnswersAClick(probe, true);
  manager.stop(probe);
}

TEST(IncomingNoticeXTest, KeepsItsCornersRoundWithACompositorAndShapedWithout) {
  HX_REQUIRE_X();
  X11Probe probe;
  ASSERT_TRUE(probe.connected());
  HXIncomingNoticeWindowController controller([](const JsonValue&) {});
  controller.recieveMessage(incomingCall(4));
  HXIncomingNoticeWindow* notice = controller.incomingNoticeWindow();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(notice)); }));
  auto& compositing = halvex::platform::Compositing::instance();
  ASSERT_FALSE(compositing.isActive());
  // Shaped: the corner pixel is outside the shape, the middle inside.
  const auto shapeHolds = [&](QPoint p) {
    for (const QRect& r : probe.boundingShape(id(notice)))
      if (r.contains(p)) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return !probe.boundingShape(id(notice)).empty(); }));
  EXPECT_FALSE(shapeHolds(QPoint(0, 0)));
  EXPECT_TRUE(shapeHolds(QPoint(170, 80)));
  // On screen: white inside, and what lies below (the bare root here) in the cut corner.
  pumpEventsFor(std::chrono::milliseconds(200));  // let the first paint land
  const QPoint origin = notice->geometry().topLeft();
  const QImage grabbed =
      QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), 340, 164).toImage();
  ASSERT_FALSE(grabbed.isNull());
  EXPECT_EQ(QColor(grabbed.pixel(330, 90)), QColor(Qt::white));
  EXPECT_NE(QColor(grabbed.pixel(0, 0)), QColor(Qt::white));
  // Along every rounded corner each pixel is the notice's white inside the shape and untouched
  // outside it: an edge painted half-transparent shows grey on a screen without a compositor.
  PlatformWindow::of(notice)->orderOut();
  ASSERT_TRUE(waitUntil([&] { return !probe.isViewable(id(notice)); }));
  pumpEventsFor(std::chrono::milliseconds(200));
  const QImage below =
      QGuiApplication::primaryScreen()->grabWindow(0, origin.x(), origin.y(), 340, 164).toImage();
  const std::vector<QRect> shape = probe.boundingShape(id(notice));
  const auto inShape = [&](QPoint p) {
    return std::any_of(shape.begin(), shape.end(), [&](const QRect& r) { return r.contains(p); });
  };
  for (const QPoint corner : {QPoint(0, 0), QPoint(330, 0), QPoint(0, 154), QPoint(330, 154)}) {
    for (int y = corner.y(); y < corner.y() + 10; ++y) {
      for (int x = corner.x(); x < corner.x() + 10; ++x) {
        const QPoint p(x, y);
        const QColor want = inShape(p) ? QColor(Qt::white) : QColor(below.pixel(p));
        EXPECT_EQ(QColor(grabbed.pixel(p)), want) << "at " << x << "," << y;
      }
    }
  }
  PlatformWindow::of(notice)->orderFront();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(notice)); }));
  // A compositor draws the translucent corners itself: the shape goes.
  probe.claimCompositor();
  EXPECT_TRUE(waitUntil([&] { return compositing.isActive(); }));
  EXPECT_TRUE(waitUntil([&] { return probe.boundingShape(id(notice)).empty(); }));
  probe.releaseCompositor();
  EXPECT_TRUE(waitUntil([&] { return !compositing.isActive(); }));
  EXPECT_TRUE(waitUntil([&] { return !probe.boundingShape(id(notice)).empty(); }));
}

// The floating video window usually sits in the same corner as the notice, and may come up after
// it: the notice stays above it, so End (and Accept) can be clicked, with and without a window
// manager.
TEST(IncomingNoticeXTest, EndIsClickableWithTheFloatingVideoWindowInTheSameCorner) {
  HX_REQUIRE_X();
  X11Probe probe;
  ASSERT_TRUE(probe.connected());
  for (const bool withManager : {false, true}) {
    SCOPED_TRACE(withManager ? "under openbox" : "without a window manager");
    halvex::test::WindowManagerProcess manager;
    if (withManager) {
      const std::string why = manager.start(probe);
      HX_REQUIRE(why.empty(), "window manager (" << why << ")");
    }
    std::vector<JsonValue> sent;
    HXIncomingNoticeWindowController controller(
        [&](const JsonValue& message) { sent.push_back(message); });
    controller.recieveMessage(incomingCall(7));
    HXIncomingNoticeWindow* notice = controller.incomingNoticeWindow();
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(notice)); }));

    // A window made as the floating video window's controller makes it, over the whole notice,
    // shown after it.
    ClickCounter video;
    video.setGeometry(notice->geometry().adjusted(-20, -20, 20, 20));
    halvex::platform::WindowOptions options;
    options.kind = halvex::platform::WindowKind::LittleWindow;
    options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::FloatingVideo);
    options.overrideRedirect = true;
    options.activatesOnClick = true;
    PlatformWindow::attach(&video, options)->orderFront();
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(&video)); }));
    pumpEventsFor(std::chrono::milliseconds(200));

    HXHoverButton* end = notice->noticeView()->endButton();
    probe.click(end->mapToGlobal(end->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent[0][kActionValue]["call_handle"], 0);
    EXPECT_EQ(video.presses, 0);
    manager.stop(probe);
  }
}
