// The hold monitor on a real X server, typed at through XTEST: with the source that follows
// XInput2 raw key events, and with the keymap-polling fallback.

#include <QApplication>
#include <chrono>
#include <vector>

#include "platform/keys/key_state_source.h"
#include "platform/runloop/clock.h"
#include "shell/keys/hx_keyboard_monitor.h"
#include "support/synthetic_keyboard.h"
#include "support/test_env.h"

using halvex::platform::kOriginalKeyCodeSpace;
using namespace std::chrono_literals;

namespace {

struct SourceKind {
  const char* name;
  std::unique_ptr<halvex::platform::KeyStateSource> (*make)();
};

class KeyboardMonitorXTest : public ::testing::TestWithParam<SourceKind> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(keyboard.usable()) << "no XTEST extension on this X server";
    space = keyboard.keycodeOf(XK_space);
    ASSERT_NE(space, 0);
    auto probe = GetParam().make();
    ASSERT_TRUE(probe) << "no XInput2 on this X server";
  }

  std::unique_ptr<HXKeyboardMonitor> start(double holdSeconds) {
    HXKeyboardMonitorEnvironment environment{GetParam().make,
                                             std::make_shared<halvex::platform::SystemClock>(),
                                             [this] { return active; }};
    auto monitor = std::make_unique<HXKeyboardMonitor>(std::move(environment));
    monitor->setLongPressFireTime(holdSeconds);
    monitor->monitorKey(kOriginalKeyCodeSpace, [this](bool held) {
      reports.push_back(held);
      reportTimes.push_back(std::chrono::steady_clock::now());
    });
    // The loop's source connects on its own thread; give it a moment before typing.
    halvex::test::pumpEventsFor(100ms);
    return monitor;
  }

  bool reportsBecome(const std::vector<bool>& expected) {
    return halvex::test::waitUntil([&] { return reports == expected; }, 3s);
  }

  halvex::test::SyntheticKeyboard keyboard;
  xcb_keycode_t space = 0;
  bool active = true;
  std::vector<bool> reports;
  std::vector<std::chrono::steady_clock::time_point> reportTimes;
};

TEST_P(KeyboardMonitorXTest, HoldReportsAfterTheHoldTimeAndReleaseEndsIt) {
  auto monitor = start(0.2);
  const auto pressed = std::chrono::steady_clock::now();
  keyboard.press(space);
  ASSERT_TRUE(reportsBecome({true}));
  EXPECT_GT(reportTimes[0] - pressed, 200ms);
  halvex::test::pumpEventsFor(300ms);  // held on: nothing more
  EXPECT_EQ(reports, std::vector<bool>{true});
  keyboard.release(space);
  EXPECT_TRUE(reportsBecome({true, false}));
}

TEST_P(KeyboardMonitorXTest, TapShorterThanTheHoldTimeReportsNothing) {
  auto monitor = start(0.4);
  keyboard.tap(space, 50ms);
  halvex::test::pumpEventsFor(600ms);
  EXPECT_TRUE(reports.empty());
}

TEST_P(KeyboardMonitorXTest, ReportsWhileInactiveAreDroppedButStatesAdvance) {
  auto monitor = start(0.1);
  active = false;
  keyboard.press(space);
  halvex::test::pumpEventsFor(400ms);
  EXPECT_TRUE(reports.empty());
  active = true;
  keyboard.release(space);
  EXPECT_TRUE(reportsBecome({false}));
}

TEST_P(KeyboardMonitorXTest, StopMonitorEndsTheLoopAtOnce) {
  auto monitor = start(0.1);
  const auto before = std::chrono::steady_clock::now();
  monitor->stopMonitor();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
  keyboard.press(space);
  halvex::test::pumpEventsFor(300ms);
  keyboard.release(space);
  EXPECT_TRUE(reports.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, KeyboardMonitorXTest,
                         ::testing::Values(SourceKind{"RawKeyEvents",
                                                      halvex::platform::makeXRawKeyEventSource},
                                           SourceKind{"KeymapPollingFallback",
                                                      halvex::platform::makeXKeymapPollingSource}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
