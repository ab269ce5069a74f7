// The notice on a real X server: where it comes up, above a normal window, its rounded shape
// without a compositor, and a click on accept with xdotool, as a user's click arrives.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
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
#include "shell/message/json_value.h"
#include "support/click_counter.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"
#include "support/xdotool.h"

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
  return halvex::test::xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                                QString::number(global.y()), QStringLiteral("click"),
                                QStringLiteral("1")});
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
  if (managed) {
    // A manager need not focus a window mapped without a user action: the user clicks it.
    ASSERT_TRUE(waitUntil([&] {
      if (probe.inputFocus() != id(&normal)) probe.click(normal.geometry().center());
      return waitUntil(
          [&] {
            return probe.inputFocus() == id(&normal) &&
                   QGuiApplication::applicationState() == Qt::ApplicationActive;
          },
          std::chrono::milliseconds(500));
    })) << "the normal window never took the focus";
  }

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

  // Re-stacking the normal window does not bury the notice. Under a manager the raise has been
  // done once the normal window is active: the order is checked (and clicked) after it, not before
  // the manager has got to it.
  normal.raise();
  normal.activateWindow();
  if (managed) {
    EXPECT_TRUE(waitUntil([&] { return probe.activeWindow() == id(&normal); }));
  }
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(id(notice), id(&normal)); }));

  HXHoverButton* accept = notice->noticeView()->acceptButton();
  // Where the server has the button (Qt's idea of it can lag behind a manager's move).
  const auto target =
      probe.rootPosition(id(notice), accept->mapTo(notice, accept->rect().center()));
  ASSERT_TRUE(target.has_value());
  ASSERT_TRUE(xdotoolClick(*target)) << "xdotool missing or failed";
  ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }))
      << "clicked at " << target->x() << "," << target->y() << "; Qt has the button at "
      << accept->mapToGlobal(accept->rect().center()).x() << ","
      << accept->mapToGlobal(accept->rect().center()).y()
      << "; notice above: " << probe.isAbove(id(notice), id(&normal)) << ", active " << std::hex
      << probe.activeWindow().value_or(0) << " (notice " << id(notice) << ")";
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
  halvex::test::Desktop desktop;
  ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(true)));
  expectNoticeAnswersAClick(probe, true);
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

namespace {

// Without a window manager, and on the realistic desktops (a focused full-screen application
// in front).
std::vector<halvex::test::DesktopOptions> desktopsWithAndWithoutManager() {
  std::vector<halvex::test::DesktopOptions> desktops{halvex::test::DesktopOptions{}};
  for (const auto& desktop : halvex::test::realisticDesktops()) desktops.push_back(desktop);
  return desktops;
}

class IncomingNoticeDesktopXTest : public ::testing::TestWithParam<halvex::test::DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, GetParam()));
  }

  halvex::test::Desktop desktop;
  X11Probe probe;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, IncomingNoticeDesktopXTest,
                         ::testing::ValuesIn(desktopsWithAndWithoutManager()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

// The floating video window usually sits in the same corner as the notice, and may come up after
// it: the notice stays above it, so End (and Accept) can be clicked, with and without a window
// manager.
TEST_P(IncomingNoticeDesktopXTest, EndIsClickableWithTheFloatingVideoWindowInTheSameCorner) {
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
}

namespace {

// Two monitors side by side, the focused full-screen application on the second.
std::vector<halvex::test::DesktopOptions> twoMonitorDesktops() {
  std::vector<halvex::test::DesktopOptions> desktops;
  for (const auto manager :
       {halvex::test::WindowManagerKind::Openbox, halvex::test::WindowManagerKind::Metacity}) {
    halvex::test::DesktopOptions options;
    options.manager = manager;
    options.monitors = 2;
    options.fullScreenApplication = true;
    options.applicationMonitor = 1;
    desktops.push_back(options);
  }
  return desktops;
}

class IncomingNoticeTwoMonitorsXTest : public IncomingNoticeDesktopXTest {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, IncomingNoticeTwoMonitorsXTest,
                         ::testing::ValuesIn(twoMonitorDesktops()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

// The user is on the second monitor (the active window is there): the notice comes up in that
// monitor's top-right corner, on screen there, and nothing of it on the first.
TEST_P(IncomingNoticeTwoMonitorsXTest, ComesUpOnTheMonitorOfTheActiveWindow) {
  HXIncomingNoticeWindowController controller([](const JsonValue&) {});
  controller.recieveMessage(incomingCall(9));
  HXIncomingNoticeWindow* notice = controller.incomingNoticeWindow();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(id(notice)); }));

  const QRect second = desktop.monitor(1);
  const QPoint expected(second.right() + 1 - 340 - 30, second.top() + 30);
  EXPECT_TRUE(waitUntil([&] { return probe.rootPosition(id(notice), {}) == expected; }))
      << "at " << probe.rootPosition(id(notice), {}).value_or(QPoint(-1, -1)).x() << ","
      << probe.rootPosition(id(notice), {}).value_or(QPoint(-1, -1)).y();
  // Its white body on the root there, above the application; the same place on the first
  // monitor shows none of it.
  const QPoint body = expected + QPoint(330, 90);
  EXPECT_TRUE(waitUntil([&] {
    return QColor(desktop.grabRoot(QRect(body, QSize(1, 1))).pixel(0, 0)) == QColor(Qt::white);
  })) << QColor(desktop.grabRoot(QRect(body, QSize(1, 1))).pixel(0, 0)).name().toStdString();
  const QPoint onFirst = body - QPoint(second.x(), 0);
  EXPECT_NE(QColor(desktop.grabRoot(QRect(onFirst, QSize(1, 1))).pixel(0, 0)), QColor(Qt::white));
}
