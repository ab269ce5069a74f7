#include <xcb/shape.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <memory>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "kit/buttons/hx_high_light_button.h"
#include "platform/pointer/outside_click_monitor.h"
#include "platform/runloop/clock.h"
#include "platform/window/platform_window.h"
#include "platform/x11/xcb_reply.h"
#include "shell/message/json_value.h"
#include "support/click_counter.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::ClickCounter;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

xcb_window_t idOf(QWidget* widget) { return static_cast<xcb_window_t>(widget->winId()); }

// The window's input shape as rectangles; one rectangle over the whole window when unshaped.
std::vector<QRect> inputShape(xcb_connection_t* c, xcb_window_t window) {
  std::vector<QRect> rects;
  auto reply = halvex::platform::x11::fetch<xcb_shape_get_rectangles_reply_t>(
      c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_INPUT), xcb_shape_get_rectangles_reply);
  if (!reply) return rects;
  const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
    rects.emplace_back(r[i].x, r[i].y, r[i].width, r[i].height);
  return rects;
}

// Runs each test once without a window manager and once under openbox.
class ContentBarXTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(GetParam())));
    ContentBarController::Services services;
    services.send = [this](const JsonValue& m) { sent.push_back(m); };
    services.sendLog = [](const std::string&) {};
    services.makeOutsideClickMonitor = [](std::function<void()> onClick) {
      return startOutsideClickMonitor(std::move(onClick));
    };
    bar = std::make_unique<ContentBarController>(std::move(services));

    // An ordinary window of another kind, beneath where the bar does not draw, holding focus.
    normal = std::make_unique<ClickCounter>();
    normal->setGeometry(200, 300, 400, 300);
    normal->show();
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(idOf(normal.get())); }));
    normal->activateWindow();
    pumpEventsFor(200ms);
  }
  void TearDown() override {
    bar.reset();
    normal.reset();
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  std::unique_ptr<ContentBarController> bar;
  std::unique_ptr<ClickCounter> normal;
  std::vector<JsonValue> sent;
};

using halvex::test::openboxCaseName;

INSTANTIATE_TEST_SUITE_P(X, ContentBarXTest, ::testing::Bool(), openboxCaseName);

TEST_P(ContentBarXTest, ShownWithoutFocusAboveANormalWindowAndClickableOnlyWhereItDraws) {
  const xcb_window_t focusBefore = probe.inputFocus();
  bar->showContentBar();
  QWidget* window = bar->window();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(idOf(window)); }));
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(idOf(window), idOf(normal.get())); }));
  pumpEventsFor(300ms);
  EXPECT_NE(probe.inputFocus(), idOf(window));
  EXPECT_EQ(probe.inputFocus(), focusBefore);

  // A press on the bar's share button reaches the bar.
  QWidget* share = bar->view()->shareBtn;
  const QPoint shareAt = share->mapToGlobal(share->rect().center());
  sent.clear();
  probe.click(shareAt);
  EXPECT_TRUE(waitUntil([&] { return !sent.empty(); }));

  // Input reaches the window only where both its bounding and its input shape hold: without a
  // compositor the bounding shape alone already lets the rest through.
  const QRect whole(QPoint(0, 0), window->size());
  const auto input = inputShape(probe.connection(), idOf(window));
  const auto bounding = probe.boundingShape(idOf(window));
  const bool inputWhole = input.size() == 1 && input[0] == whole;
  const bool boundingWhole = bounding.empty() || (bounding.size() == 1 && bounding[0] == whole);
  ASSERT_FALSE(inputWhole && boundingWhole) << "the bar takes input where it draws nothing";
  // A press where the bar draws nothing reaches the window beneath.
  probe.click(normal->geometry().center());
  EXPECT_TRUE(waitUntil([&] { return normal->presses == 1; }));
}

TEST_P(ContentBarXTest, APressInAnotherWindowClosesTheMoreMenuAndOneOnTheBarDoesNot) {
  bar->showContentBar();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(idOf(bar->window())); }));
  pumpEventsFor(300ms);
  bar->more();
  ASSERT_FALSE(bar->view()->moreViews->isHidden());
  // A press on the bar itself (its share button) is ours: the menu stays open.
  QWidget* share = bar->view()->shareBtn;
  probe.click(share->mapToGlobal(share->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }));
  pumpEventsFor(200ms);
  EXPECT_FALSE(bar->view()->moreViews->isHidden());
  // A press on the desktop, outside every window of ours.
  probe.click(QPoint(1400, 880));
  EXPECT_TRUE(waitUntil([&] { return bar->view()->moreViews->isHidden(); }));
  // The more button opens it again.
  bar->more();
  EXPECT_FALSE(bar->view()->moreViews->isHidden());
}

TEST_P(ContentBarXTest, WithACompositorTheWindowIsUnshapedAndTheInputRegionLetsClicksThrough) {
  probe.claimCompositor();
  bar->showContentBar();
  QWidget* window = bar->window();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(idOf(window)); }));
  EXPECT_TRUE(waitUntil([&] { return probe.boundingShape(idOf(window)).empty(); }));
  const auto input = inputShape(probe.connection(), idOf(window));
  const bool applied = !(input.size() == 1 && input[0] == QRect(QPoint(0, 0), window->size()));
  EXPECT_TRUE(applied) << "the bar's input region covers the whole window";
  probe.click(normal->geometry().center());
  EXPECT_TRUE(waitUntil([&] { return normal->presses == 1; }));
  probe.releaseCompositor();
}

TEST_P(ContentBarXTest, WarningAboveTheBarEndsItsModalRunAtOk) {
  VirtualClock clock;
  RunLoop::main().setClock(&clock);
  bar->showContentBar();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(idOf(bar->window())); }));
  bool sawAbove = false;
  bool okClicked = false;
  bool okEnded = false;
  RunLoop::post([&] {
    HXSensitiveWordsPromptWC* wc = bar->promptWC();
    QWidget* warning = wc->window();
    waitUntil([&] { return probe.isViewable(idOf(warning)); });
    // The request pushed the bar up (only its strip at the top edge shows); raised again here,
    // the level order still keeps the warning above it, even though the bar was raised last.
    PlatformWindow::of(bar->window())->orderFront();
    waitUntil([&] { return probe.isViewable(idOf(bar->window())); });
    sawAbove = waitUntil([&] {
      return probe.isAbove(idOf(warning), idOf(bar->window())) &&
             probe.isAbove(idOf(warning), idOf(normal.get()));
    });
    // During the count-down a press on OK does nothing.
    const QPoint ok = wc->okBtn()->mapToGlobal(wc->okBtn()->rect().center());
    probe.click(ok);
    pumpEventsFor(200ms);
    okClicked = !wc->prompt();
    for (int i = 0; i < 5; ++i) clock.advance(1s);
    // On a loaded machine a press can reach the server before the window manager has settled
    // the warning: press again until the run ends, and end it here (failing) if it never does,
    // so that a lost press fails the test instead of hanging it.
    okEnded = waitUntil([&] {
      if (wc->prompt()) probe.click(ok);
      return !wc->prompt();
    });
    if (!okEnded) wc->closePrompt();
  });
  // Returns, and with it the answer to the request, only once the warning closed.
  bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
  EXPECT_TRUE(sawAbove);
  EXPECT_FALSE(okClicked);
  EXPECT_TRUE(okEnded);
  EXPECT_FALSE(bar->promptWC()->prompt());
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(idOf(bar->promptWC()->window())); }));
  RunLoop::main().setClock(nullptr);
}

}  // namespace
