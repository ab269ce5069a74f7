#pragma once

// The bar as a presenter meets it: shown over another client's focused full-screen application
// on a desktop of its own (a window manager, maybe a compositor, one or two monitors). Every check
// reads what the screen shows, the root's pixels, and where clicks land.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "platform/runloop/clock.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace halvex::test {

inline const QColor kBarControlRow(36, 41, 54);

inline bool nearColour(const QColor& a, const QColor& b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs each test on the desktop it is given: the bar is shown over the application and its control
// row is on the screen when the test starts. The bar's messages land in `sent`; its countdown runs
// on a virtual clock. Main thread.
class ContentBarOnDesktopXTest : public ::testing::TestWithParam<DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(startDesktop(desktop, GetParam()));
    platform::RunLoop::main().setClock(&clock);
    ContentBarController::Services services;
    services.send = [this](const JsonValue& message) { sent.push_back(message); };
    services.sendLog = [](const std::string&) {};
    bar = std::make_unique<ContentBarController>(std::move(services));
    bar->showContentBar();
    QCursor::setPos(restingPoint());
    noteWhereTheBarIs();
    ASSERT_TRUE(waitUntil([&] { return barShows(); }))
        << "no control row at " << rowPoint_.x() << "," << rowPoint_.y() << ": "
        << desktop.rootPixel(rowPoint_).name().toStdString();
  }
  void TearDown() override {
    bar.reset();
    platform::RunLoop::main().setClock(nullptr);
  }

  ContentBarView* view() const { return bar->view(); }
  xcb_window_t barWindow() const { return static_cast<xcb_window_t>(bar->window()->winId()); }
  // The monitor the application fills, which the presenter shares.
  QRect sharedMonitor() const { return desktop.monitor(desktop.options().applicationMonitor); }
  // Where the pointer rests while the bar counts down: on the application, far below the bar.
  QPoint restingPoint() const { return sharedMonitor().topLeft() + QPoint(700, 600); }

  // Where a point of the view is on the root, as the X server has the bar's window now.
  QPoint onRoot(const QWidget* part, QPoint local) {
    const QPoint inWindow = part->mapTo(bar->window(), local);
    return probe.rootPosition(barWindow(), inWindow).value_or(QPoint(-1, -1));
  }
  QRect onRoot(const QWidget* part) { return {onRoot(part, QPoint(0, 0)), part->size()}; }

  // Records where the control row shows while the bar is down, and the top edge above it where
  // its strip is while it is up: call while the bar is down, after it has moved.
  void noteWhereTheBarIs() {
    rowPoint_ = onRoot(view()->topView, QPoint(4, 6));
    topEdge_ = QPoint(onRoot(view()->contentBarView, view()->contentBarView->rect().center()).x(),
                      onRoot(view(), QPoint(0, 0)).y());
  }
  bool barShows() { return nearColour(desktop.rootPixel(rowPoint_), kBarControlRow); }
  // Out of sight, a strip in the row's colour at the top edge (and nothing of the bar below it).
  bool onlyTheStripShows() {
    return nearColour(desktop.rootPixel(rowPoint_), desktop.applicationColour()) &&
           nearColour(desktop.rootPixel(topEdge_), kBarControlRow);
  }
  // The pointer comes from the middle of the display up to the top edge, as a user moves it.
  void pointerToTheTopEdge() {
    using namespace std::chrono_literals;
    QCursor::setPos(topEdge_ + QPoint(0, 300));
    pumpEventsFor(100ms);
    for (int y = 200; y >= 0; y -= 50) {
      QCursor::setPos(topEdge_ + QPoint(0, y));
      pumpEventsFor(20ms);
    }
  }

  Desktop desktop;
  X11Probe probe;
  platform::VirtualClock clock;
  std::unique_ptr<ContentBarController> bar;
  std::vector<JsonValue> sent;
  // A point of the control row left of its first button, where only the row's colour shows while
  // the bar is down; the middle of the top edge, where its strip is while it is up.
  QPoint rowPoint_;
  QPoint topEdge_;
};

}  // namespace halvex::test
