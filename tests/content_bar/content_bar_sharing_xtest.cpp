// A presenter's whole path with the bar: another client's full-screen application is shared and
// keeps the focus while the bar shows above it, on the monitor it belongs on; a click on one of the
// bar's buttons reaches the main client and makes the bar ours (hold-space-to-talk), and a click
// back in the application gives the application the keyboard again. On every realistic desktop,
// and on two monitors with the application on the first or on the second.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <optional>
#include <vector>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_desktop_fixture.h"
#include "content_bar/content_bar_sender.h"
#include "content_bar/content_bar_view.h"
#include "platform/geometry/screens.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using halvex::test::kBarControlRow;
using halvex::test::nearColour;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

class ContentBarSharingXTest : public halvex::test::ContentBarOnDesktopXTest {
 protected:
  // The bar's window covers `monitor` on the root, its whole control row is drawn above what is
  // there, and nothing of the row shows at the same place on the other monitor.
  void expectWhollyOn(const QRect& monitor) {
    const auto window = [&] { return QRect(onRoot(view(), QPoint(0, 0)), bar->window()->size()); };
    EXPECT_TRUE(waitUntil([&] { return window() == monitor; }))
        << "the bar's window covers " << window().x() << "," << window().y() << " "
        << window().width() << "x" << window().height();
    const QRect row = onRoot(view()->topView);
    EXPECT_TRUE(monitor.contains(row))
        << "the control row at " << row.x() << "," << row.y() << " is not wholly on its monitor";
    // Both ends of the row, inside its rounded corners: neither is cut off or hidden.
    for (const QPoint end : {row.topLeft() + QPoint(4, 6), row.topRight() + QPoint(-4, 6)}) {
      EXPECT_TRUE(waitUntil([&] { return nearColour(desktop.rootPixel(end), kBarControlRow); }))
          << "at " << end.x() << "," << end.y() << ": "
          << desktop.rootPixel(end).name().toStdString();
    }
    if (desktop.options().monitors < 2) return;
    const QRect other = desktop.monitor(monitor.x() == 0 ? 1 : 0);
    const QPoint there = rowPoint_ - monitor.topLeft() + other.topLeft();
    EXPECT_FALSE(nearColour(desktop.rootPixel(there), kBarControlRow))
        << "the bar shows on both monitors";
  }

  // The application still holds the focus and is the active window a moment after `what`: a
  // window manager may act on a map or a restack some time after it.
  void expectApplicationKeepsTheFocus(const char* what) {
    pumpEventsFor(300ms);
    EXPECT_TRUE(desktop.applicationActive()) << "the application lost the focus " << what;
  }

  // The main client's frame for the bar (its message 17) when the shared monitor is not the
  // primary one, on which the bar shows unless told otherwise.
  void moveToTheSharedMonitor() {
    std::optional<QRectF> frame;
    for (const auto& screen : halvex::platform::ScreenList::instance().screens())
      if (screen.qtGeometry.toRect() == sharedMonitor()) frame = screen.frame;
    ASSERT_TRUE(frame.has_value()) << "Qt lists no screen for the shared monitor";
    bar->setWindowFrame(*frame);
  }

  std::size_t countSent(std::uint32_t type) const {
    std::size_t count = 0;
    for (const JsonValue& message : sent) count += message[kActionType] == type ? 1 : 0;
    return count;
  }
};

INSTANTIATE_TEST_SUITE_P(X, ContentBarSharingXTest,
                         ::testing::ValuesIn(halvex::test::realisticDesktopsAndTwoMonitors()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

TEST_P(ContentBarSharingXTest, AboveTheSharedApplicationWhichKeepsTheFocusUntilTheBarIsClicked) {
  // Shown on the primary monitor (the first), above the application where that is its monitor,
  // without taking the focus from it.
  const QRect primary = desktop.monitor(0);
  expectWhollyOn(primary);
  expectApplicationKeepsTheFocus("when the bar showed");

  // The application is shared on the second monitor: the main client hands the bar its frame.
  if (sharedMonitor() != primary) {
    moveToTheSharedMonitor();
    noteWhereTheBarIs();
    ASSERT_TRUE(waitUntil([&] { return barShows(); }));
    expectWhollyOn(sharedMonitor());
    expectApplicationKeepsTheFocus("when the bar moved to its monitor");
  }
  ASSERT_TRUE(nearColour(desktop.rootPixel(restingPoint()), desktop.applicationColour()));

  // Up after 4 s, its strip at the shared monitor's top edge, and back with the pointer there.
  clock.advance(4s);
  EXPECT_TRUE(waitUntil([&] { return onlyTheStripShows(); })) << "not up after 4 s";
  pointerToTheTopEdge();
  EXPECT_TRUE(waitUntil([&] { return barShows(); })) << "not back at the top edge";
  expectWhollyOn(sharedMonitor());
  expectApplicationKeepsTheFocus("when the bar came down");

  // A click on the share button, through the X server as a user's: one message to the main
  // client, nothing to the application, and the keyboard is the bar's (hold-space-to-talk).
  QWidget* share = view()->shareBtn;
  const std::size_t before = sent.size();
  const int applicationClicks = desktop.applicationClicks();
  probe.click(onRoot(share, share->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return countSent(HXActionTypeShareScreen) == 1; }))
      << "the click on the share button sent nothing";
  pumpEventsFor(200ms);  // nothing more comes
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back(), ContentBarSender::action(HXActionTypeShareScreen));
  EXPECT_EQ(desktop.applicationClicks(), applicationClicks);
  EXPECT_TRUE(waitUntil([&] { return probe.inputFocus() == barWindow(); }))
      << "the click did not make the bar ours";
  // The application is still full screen beneath, and the bar above it.
  EXPECT_TRUE(nearColour(desktop.rootPixel(restingPoint()), desktop.applicationColour()));
  EXPECT_TRUE(barShows());

  // A click back in the application: it has the keyboard again, and the bar stays above it.
  probe.click(restingPoint());
  EXPECT_TRUE(waitUntil([&] { return desktop.applicationClicks() == applicationClicks + 1; }));
  EXPECT_TRUE(waitUntil([&] { return desktop.applicationActive(); }))
      << "the application did not get the focus back";
  pumpEventsFor(300ms);
  expectWhollyOn(sharedMonitor());

  // Sharing stops and starts again: the bar comes back where it was, the focus stays.
  bar->hideContentBar();
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(barWindow()); }));
  bar->showContentBar();
  EXPECT_TRUE(waitUntil([&] { return barShows(); })) << "not back after a new share";
  expectWhollyOn(sharedMonitor());
  expectApplicationKeepsTheFocus("when the bar showed again");
}

}  // namespace
