#include "platform/keys/space_keycodes.h"

#include <X11/keysym.h>
#include <xcb/xcb_keysyms.h>

#include "platform/x11/xcb_reply.h"

namespace halvex::platform::keys {

std::vector<xcb_keycode_t> spaceKeycodes(xcb_connection_t* connection) {
  std::vector<xcb_keycode_t> found;
  if (xcb_connection_has_error(connection)) return found;
  if (xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection)) {
    x11::XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, XK_space));
    for (const xcb_keycode_t* code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
      found.push_back(*code);
    }
    xcb_key_symbols_free(symbols);
  }
  return found;
}

bool anyDownInKeymap(xcb_connection_t* connection, const std::vector<xcb_keycode_t>& codes) {
  if (codes.empty() || xcb_connection_has_error(connection)) return false;
  auto keymap = x11::fetch<xcb_query_keymap_reply_t>(connection, xcb_query_keymap(connection),
                                                     xcb_query_keymap_reply);
  if (!keymap) return false;
  for (xcb_keycode_t code : codes) {
    if (keymap->keys[code / 8] & (1u << (code % 8))) return true;
  }
  return false;
}

}  // namespace halvex::platform::keys
