#pragma once

#include <xcb/xcb.h>

#include <vector>

namespace halvex::platform::keys {

// The key codes that type a space on this server's keyboard map. Resolved once per source: the
// key map of a session rarely changes.
std::vector<xcb_keycode_t> spaceKeycodes(xcb_connection_t* connection);

// Whether any of `codes` is down in the server's keymap right now (one round trip).
bool anyDownInKeymap(xcb_connection_t* connection, const std::vector<xcb_keycode_t>& codes);

}  // namespace halvex::platform::keys
