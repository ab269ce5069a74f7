#pragma once

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>

#include "platform/x11/xcb_reply.h"

namespace halvex::test {

// A connection of the test's own that types through the XTEST extension, as a keyboard would.
class SyntheticKeyboard {
 public:
  SyntheticKeyboard() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~SyntheticKeyboard() {
    if (pressed_) send(XCB_KEY_RELEASE, pressed_);  // never leave a key stuck for later tests
    xcb_disconnect(connection_);
  }
  SyntheticKeyboard(const SyntheticKeyboard&) = delete;
  SyntheticKeyboard& operator=(const SyntheticKeyboard&) = delete;

  bool usable() const {
    if (xcb_connection_has_error(connection_)) return false;
    const auto* extension = xcb_get_extension_data(connection_, &xcb_test_id);
    return extension && extension->present;
  }

  xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    xcb_keycode_t found = 0;
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_)) {
      platform::x11::XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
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
  // A press and its release `length` later by the server's clock (XTEST delays the release):
  // the tap lasts that long however late this process gets to run on a loaded machine.
  void tap(xcb_keycode_t code, std::chrono::milliseconds length) {
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0,
                        0);
    send(XCB_KEY_RELEASE, code, static_cast<std::uint32_t>(length.count()));
  }

 private:
  // The round trip afterwards means the server has applied the key before anyone asks for it.
  void send(std::uint8_t type, xcb_keycode_t code, std::uint32_t delay = XCB_CURRENT_TIME) {
    xcb_test_fake_input(connection_, type, code, delay, XCB_WINDOW_NONE, 0, 0, 0);
    platform::x11::adoptReply(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  xcb_connection_t* connection_;
  xcb_keycode_t pressed_ = 0;
};

}  // namespace halvex::test
