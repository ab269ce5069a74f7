#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <vector>

#include "platform/keys/key_state_source.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

class XKeyStateSource final : public KeyStateSource {
 public:
  XKeyStateSource() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    // Resolved once: the key map of a session rarely changes, and this connection reads no events
    // that would tell it so.
    if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_)) {
      x11::XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, XK_space));
      for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
        spaceKeycodes_.push_back(*code);
      }
      xcb_key_symbols_free(symbols);
    }
  }

  ~XKeyStateSource() override { xcb_disconnect(connection_); }

  XKeyStateSource(const XKeyStateSource&) = delete;
  XKeyStateSource& operator=(const XKeyStateSource&) = delete;

  bool isKeyDown(std::uint16_t originalKeyCode) override {
    if (originalKeyCode != kOriginalKeyCodeSpace || spaceKeycodes_.empty()) return false;
    if (xcb_connection_has_error(connection_)) return false;
    xcb_generic_error_t* error = nullptr;
    auto keymap =
        x11::adoptReply(xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), &error));
    x11::adoptReply(error);
    if (!keymap) return false;
    for (xcb_keycode_t code : spaceKeycodes_) {
      if (keymap->keys[code / 8] & (1u << (code % 8))) return true;
    }
    return false;
  }

 private:
  xcb_connection_t* connection_;
  std::vector<xcb_keycode_t> spaceKeycodes_;
};

}  // namespace

std::unique_ptr<KeyStateSource> makeXKeyStateSource() {
  return std::make_unique<XKeyStateSource>();
}

}  // namespace halvex::platform
