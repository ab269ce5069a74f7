#include <chrono>
#include <thread>

#include "platform/keys/key_state_source.h"
#include "support/synthetic_keyboard.h"
#include "support/test_env.h"

using namespace halvex::platform;
using halvex::test::SyntheticKeyboard;
using namespace std::chrono_literals;

namespace {

struct SourceKind {
  const char* name;
  std::unique_ptr<KeyStateSource> (*make)();
};

class KeyStateXTest : public ::testing::TestWithParam<SourceKind> {};

TEST_P(KeyStateXTest, SpaceBarFollowsTheKeyboard) {
  HX_REQUIRE_X();
  SyntheticKeyboard keyboard;
  ASSERT_TRUE(keyboard.usable()) << "no XTEST extension on this X server";
  const xcb_keycode_t space = keyboard.keycodeOf(XK_space);
  const xcb_keycode_t letter = keyboard.keycodeOf(XK_a);
  ASSERT_NE(space, 0);
  ASSERT_NE(letter, 0);

  auto source = GetParam().make();
  ASSERT_TRUE(source) << "no XInput2 on this X server";
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));

  keyboard.press(space);
  // An event source learns of it from an event that follows the server's own round trip.
  source->waitForChange(1s);
  EXPECT_TRUE(source->isKeyDown(kOriginalKeyCodeSpace));
  // Codes without a mapping read up, whatever is held.
  EXPECT_FALSE(source->isKeyDown(0));
  EXPECT_FALSE(source->isKeyDown(0xFFFF));
  keyboard.release(space);
  source->waitForChange(1s);
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));

  // Another key held is not the space bar.
  keyboard.press(letter);
  source->waitForChange(100ms);
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));
  keyboard.release(letter);
}

// A key already held when the source starts reads down at once.
TEST_P(KeyStateXTest, KeyHeldBeforeTheSourceStartsReadsDown) {
  HX_REQUIRE_X();
  SyntheticKeyboard keyboard;
  ASSERT_TRUE(keyboard.usable());
  const xcb_keycode_t space = keyboard.keycodeOf(XK_space);
  keyboard.press(space);
  auto source = GetParam().make();
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isKeyDown(kOriginalKeyCodeSpace));
  keyboard.release(space);
}

INSTANTIATE_TEST_SUITE_P(Sources, KeyStateXTest,
                         ::testing::Values(SourceKind{"RawKeyEvents", makeXRawKeyEventSource},
                                           SourceKind{"KeymapPolling", makeXKeymapPollingSource}),
                         [](const auto& info) { return std::string(info.param.name); });

// The event source sleeps while nothing happens, and wakes for interrupt() from another thread.
TEST(KeyEventSourceXTest, WaitSleepsUntilAKeyMovesOrItIsInterrupted) {
  HX_REQUIRE_X();
  SyntheticKeyboard keyboard;
  ASSERT_TRUE(keyboard.usable());
  auto source = makeXRawKeyEventSource();
  ASSERT_TRUE(source) << "no XInput2 on this X server";
  EXPECT_TRUE(source->followsEvents());
  EXPECT_FALSE(makeXKeymapPollingSource()->followsEvents());

  auto start = std::chrono::steady_clock::now();
  source->waitForChange(150ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);

  std::thread interrupter([&] {
    std::this_thread::sleep_for(50ms);
    source->interrupt();
  });
  start = std::chrono::steady_clock::now();
  source->waitForChange(std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  interrupter.join();

  std::thread typist([&] {
    std::this_thread::sleep_for(50ms);
    keyboard.press(keyboard.keycodeOf(XK_space));
  });
  source->waitForChange(std::nullopt);
  typist.join();
  EXPECT_TRUE(source->isKeyDown(kOriginalKeyCodeSpace));
  keyboard.release(keyboard.keycodeOf(XK_space));
}

}  // namespace
