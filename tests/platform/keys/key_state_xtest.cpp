#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include "platform/keys/key_state_source.h"
#include "platform/x11/xcb_reply.h"
#include "support/test_env.h"

using namespace halvex::platform;

namespace {

// A connection of the test's own that types through the XTEST extension, as a keyboard would.
class SyntheticKeyboard {
 public:
  SyntheticKeyboard() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~SyntheticKeyboard() {
    if (pressed_) send(XCB_KEY_RELEASE, pressed_);  // never leave a key stuck for later tests
    xcb_disconnect(connection_);
  }

  bool usable() const {
    if (xcb_connection_has_error(connection_)) return false;
    const auto* extension = xcb_get_extension_data(connection_, &xcb_test_id);
    return extension && extension->present;
  }

  xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    xcb_keycode_t found = 0;
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_)) {
      x11::XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
      if (codes) found = codes.get()[0];
      xcb_key_symbols_free(symbols);
    }
    return found;
  }

  void press(xcb_keycode_t code) {
    send(XCB_KEY_PRESS, code);
    pressed_ = code;
  }
  void release(xcb_keycode_t code) {
    send(XCB_KEY_RELEASE, code);
    pressed_ = 0;
  }

 private:
  // The round trip afterwards means the server has applied the key before anyone asks for it.
  void send(std::uint8_t type, xcb_keycode_t code) {
    xcb_test_fake_input(connection_, type, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    x11::adoptReply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_;
  xcb_keycode_t pressed_ = 0;
};

}  // namespace

TEST(KeyStateXTest, SpaceBarFollowsTheKeyboard) {
  HX_REQUIRE_X();
  SyntheticKeyboard keyboard;
  ASSERT_TRUE(keyboard.usable()) << "no XTEST extension on this X server";
  const xcb_keycode_t space = keyboard.keycodeOf(XK_space);
  const xcb_keycode_t letter = keyboard.keycodeOf(XK_a);
  ASSERT_NE(space, 0);
  ASSERT_NE(letter, 0);

  auto source = makeXKeyStateSource();
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));

  keyboard.press(space);
  EXPECT_TRUE(source->isKeyDown(kOriginalKeyCodeSpace));
  // Codes without a mapping read up, whatever is held.
  EXPECT_FALSE(source->isKeyDown(0));
  EXPECT_FALSE(source->isKeyDown(0xFFFF));
  keyboard.release(space);
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));

  // Another key held is not the space bar.
  keyboard.press(letter);
  EXPECT_FALSE(source->isKeyDown(kOriginalKeyCodeSpace));
  keyboard.release(letter);
}
