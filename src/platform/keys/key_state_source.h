#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace halvex::platform {

// The original platform's virtual key code of the space bar, the one key the hold monitors watch.
inline constexpr std::uint16_t kOriginalKeyCodeSpace = 49;

// Whether a key is down on the keyboard right now, whichever application is active. Key codes are
// the original platform's virtual key codes (the main client and the callers speak those).
//
// A source either answers by asking (the caller then asks again every few milliseconds) or
// follows the keyboard's events: then the caller sleeps in waitForChange() until something
// happens, and the idle program costs nothing.
class KeyStateSource {
 public:
  virtual ~KeyStateSource() = default;
  // False for a key that is up, and for a key code this source cannot map.
  virtual bool isKeyDown(std::uint16_t originalKeyCode) = 0;

  // True when the source learns of presses and releases as they happen.
  virtual bool followsEvents() const { return false; }
  // Event sources: blocks until a watched key may have changed, `timeout` has passed (none: no
  // limit) or interrupt() was called. Returns at once for a source that does not follow events.
  virtual void waitForChange(std::optional<std::chrono::nanoseconds> timeout) { (void)timeout; }
  // Any thread: ends the current waitForChange() at once, and the next one too if none is running.
  virtual void interrupt() {}
};

// The X server's key state on a connection of its own. An xcb connection may be used from any
// thread, but this one belongs to whichever thread created the source: create, use and destroy
// it on the monitor's thread (interrupt() alone may come from another). Without an X server every
// key reads up. Only the space bar (49) is mapped; every other code reads up.
//
// Follows XInput2 raw key events on the root window, which report every press and release of the
// keyboard whichever application has the focus; where the server lacks XInput2, it falls back to
// asking the server for the keymap at each isKeyDown().
std::unique_ptr<KeyStateSource> makeXKeyStateSource();
// The two kinds on their own: the event source is nullptr without XInput2 2.0 or later.
std::unique_ptr<KeyStateSource> makeXRawKeyEventSource();
std::unique_ptr<KeyStateSource> makeXKeymapPollingSource();

}  // namespace halvex::platform
