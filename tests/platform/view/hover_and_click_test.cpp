#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/runloop/run_loop.h"
#include "platform/view/deferred_action.h"
#include "platform/view/hover_region.h"
#include "support/test_env.h"

using namespace halvex::platform;

namespace {

// Pointer motion as the window system reports it, over a top-level window.
void pointerTo(QWidget& window, QPoint local) {
  QCursor::setPos(window.mapToGlobal(local));
  QWindowSystemInterface::handleMouseEvent(window.windowHandle(), QPointF(local),
                                           QPointF(window.mapToGlobal(local)), Qt::NoButton,
                                           Qt::NoButton, QEvent::MouseMove);
  QWindowSystemInterface::flushWindowSystemEvents();
  QApplication::processEvents();
}

struct Recorder {
  std::vector<std::string> log;
  HoverRegion::Handlers handlers() {
    return {[this] { log.push_back("enter"); }, [this] { log.push_back("exit"); },
            [this](QPointF p) { log.push_back("move " + std::to_string(int(p.x()))); }};
  }
};

class HoverRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.setGeometry(100, 100, 200, 100);
    target.setGeometry(50, 20, 40, 40);
    pointerTo(window, {5, 5});
  }
  void show() {
    window.show();
    ASSERT_TRUE(
        halvex::test::waitUntil([&] { return window.windowHandle() && window.isVisible(); }));
  }
  QWidget window;
  QWidget target{&window};
  Recorder rec;
};

}  // namespace

TEST_F(HoverRegionTest, ReportsCrossingsWhileTheApplicationIsInactive) {
  HoverRegion region(&target, rec.handlers(), true);
  show();
  QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
  QWindowSystemInterface::flushWindowSystemEvents();
  ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationInactive);

  pointerTo(window, {60, 30});
  pointerTo(window, {70, 30});
  pointerTo(window, {150, 30});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"enter", "move 10", "move 20", "exit"}));

  QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationActive);
  QWindowSystemInterface::flushWindowSystemEvents();
}

TEST_F(HoverRegionTest, FollowsTheViewsCurrentBounds) {
  HoverRegion region(&target, rec.handlers());
  show();
  target.setGeometry(120, 20, 40, 40);  // moved after the region was made
  pointerTo(window, {60, 30});
  EXPECT_TRUE(rec.log.empty());
  pointerTo(window, {130, 30});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"enter"}));
}

TEST_F(HoverRegionTest, ShowingUnderARestingPointerCountsAsInside) {
  target.hide();
  HoverRegion region(&target, rec.handlers());
  show();
  pointerTo(window, {60, 30});  // over the hidden view: nothing
  EXPECT_TRUE(rec.log.empty());
  target.show();
  EXPECT_TRUE(region.isInside());
  EXPECT_EQ(rec.log, (std::vector<std::string>{"enter"}));

  // Hidden while hovered, shown again after the pointer went elsewhere: not hovered any more.
  target.hide();
  QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
  target.show();
  EXPECT_FALSE(region.isInside());
  EXPECT_EQ(rec.log.back(), "exit");
}

TEST(DeferredActionTest, RunsLaterInTheDefaultModeOnly) {
  QObject context;
  int runs = 0;
  performAfterDelay(&context, [&] { ++runs; });
  EXPECT_EQ(runs, 0);  // never inside the caller's own handling

  // A modal run holds it; it runs once the modal loop has ended.
  ModalRun modal;
  int runsInsideModal = -1;
  RunLoop::post([&] {
    QApplication::processEvents();
    RunLoop::post([&] {
      runsInsideModal = runs;
      modal.stop();
    });
  });
  modal.exec();
  EXPECT_EQ(runsInsideModal, 0);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return runs == 1; }));
}

TEST(DeferredActionTest, DroppedWhenItsContextDies) {
  int runs = 0;
  {
    QObject context;
    performAfterDelay(&context, [&] { ++runs; });
  }
  QObject later;
  bool laterRan = false;
  performAfterDelay(&later, [&] { laterRan = true; });
  ASSERT_TRUE(halvex::test::waitUntil([&] { return laterRan; }));
  EXPECT_EQ(runs, 0);
}

TEST_F(HoverRegionTest, MovesOverChildrenCountAsMovesOverTheView) {
  // A button inside the view, as the bar's buttons are inside the bar: one with mouse tracking
  // of its own (it takes the moves), one without (Qt delivers its moves nowhere).
  QWidget tracking(&target);
  tracking.setGeometry(0, 0, 20, 40);
  tracking.setMouseTracking(true);
  QWidget plain(&target);
  plain.setGeometry(20, 0, 20, 40);
  HoverRegion region(&target, rec.handlers(), true);
  show();
  pointerTo(window, {55, 30});  // over `tracking`
  pointerTo(window, {58, 30});
  pointerTo(window, {75, 30});  // over `plain`
  pointerTo(window, {150, 30});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"enter", "move 5", "move 8", "move 25", "exit"}));
}
