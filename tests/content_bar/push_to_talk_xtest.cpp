// Hold-space-to-talk on a real X server, with the real key monitor, above a focused full-screen
// application under openbox: nothing before the user clicks the bar, two 43s after, nothing
// once the user has clicked back in the application.
#include <xcb/xtest.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "platform/keys/space_keycodes.h"
#include "platform/pointer/outside_click_monitor.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace std::chrono_literals;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;
using halvex::test::WindowManagerKind;

namespace {

class PushToTalkXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(
        desktop, {.manager = WindowManagerKind::Openbox, .fullScreenApplication = true}));

    ContentBarController::Services services;
    services.send = [this](const JsonValue& m) { sent.push_back(m); };
    services.sendLog = [](const std::string&) {};
    services.makeOutsideClickMonitor = [](std::function<void()> onClick) {
      return halvex::platform::startOutsideClickMonitor(std::move(onClick));
    };
    bar = std::make_unique<ContentBarController>(std::move(services));
    bar->showContentBar();
    ASSERT_TRUE(waitUntil([&] { return probe.isViewable(windowId()); }));
    // Muted, and the main client allows holding space to talk.
    bar->recieveMessage({{kActionTarget, 2},
                         {kActionType, 13},
                         {kActionKey, 209},
                         {kActionValue, {false, false, true, true}}});
  }
  void TearDown() override { bar.reset(); }

  xcb_window_t windowId() const { return static_cast<xcb_window_t>(bar->window()->winId()); }

  // The space bar held for 0.6 s (more than the 0.25 s hold time), as a keyboard sends it.
  void holdSpace() {
    const auto codes = halvex::platform::keys::spaceKeycodes(probe.connection());
    ASSERT_FALSE(codes.empty());
    xcb_test_fake_input(probe.connection(), XCB_KEY_PRESS, codes.front(), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_flush(probe.connection());
    pumpEventsFor(600ms);
    xcb_test_fake_input(probe.connection(), XCB_KEY_RELEASE, codes.front(), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_flush(probe.connection());
    pumpEventsFor(400ms);
  }

  int micActions() const {
    int count = 0;
    for (const JsonValue& message : sent) count += message[kActionType] == 43 ? 1 : 0;
    return count;
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  std::unique_ptr<ContentBarController> bar;
  std::vector<JsonValue> sent;
};

}  // namespace

TEST_F(PushToTalkXTest, LiveFromAClickOnTheBarUntilAClickInAnotherApplication) {
  // Shown and refreshed, the bar has not taken the keyboard: holding space does nothing.
  holdSpace();
  EXPECT_EQ(micActions(), 0);
  EXPECT_EQ(probe.inputFocus(), desktop.applicationWindow());

  // A click on the bar (on its network icon, which has no action) makes it ours.
  QWidget* icon = bar->view()->networkLevelIcon;
  probe.click(icon->mapToGlobal(icon->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return probe.inputFocus() == windowId(); }));
  holdSpace();
  EXPECT_EQ(micActions(), 2);

  // A click back in the application ends it.
  const int before = desktop.applicationClicks();
  probe.click({100, 800});
  ASSERT_TRUE(waitUntil([&] { return desktop.applicationClicks() == before + 1; }));
  ASSERT_TRUE(waitUntil([&] { return probe.inputFocus() == desktop.applicationWindow(); }));
  pumpEventsFor(600ms);  // the toolkit takes the focus loss a moment later
  holdSpace();
  EXPECT_EQ(micActions(), 2);
}
