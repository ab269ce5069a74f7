#pragma once

#include <cstdint>
#include <memory>

namespace halvex::platform {

// The original platform's virtual key code of the space bar, the one key the hold monitors watch.
inline constexpr std::uint16_t kOriginalKeyCodeSpace = 49;

// Whether a key is down on the keyboard right now, whichever application is active. Key codes are
// the original platform's virtual key codes (the main client and the callers speak those).
class KeyStateSource {
 public:
  virtual ~KeyStateSource() = default;
  // False for a key that is up, and for a key code this source cannot map.
  virtual bool isKeyDown(std::uint16_t originalKeyCode) = 0;
};

// The X server's key state (keymap query) on a connection of its own. An xcb connection may be
// used from any thread, but this one belongs to whichever thread created the source: create,
// use and destroy it on the polling thread. Without an X server every key reads up.
// Only the space bar (49) is mapped; every other code reads up.
std::unique_ptr<KeyStateSource> makeXKeyStateSource();

}  // namespace halvex::platform
