#include <xcb/xcb.h>

#include <vector>

#include "platform/keys/key_state_source.h"
#include "platform/keys/space_keycodes.h"

namespace halvex::platform {

namespace {

// Asks the server for the whole keymap at each call: the fallback without XInput2.
class XKeyStateSource final : public KeyStateSource {
 public:
  XKeyStateSource()
      : connection_(xcb_connect(nullptr, nullptr)),
        spaceKeycodes_(keys::spaceKeycodes(connection_)) {}

  ~XKeyStateSource() override { xcb_disconnect(connection_); }

  XKeyStateSource(const XKeyStateSource&) = delete;
  XKeyStateSource& operator=(const XKeyStateSource&) = delete;

  bool isKeyDown(std::uint16_t originalKeyCode) override {
    if (originalKeyCode != kOriginalKeyCodeSpace) return false;
    return keys::anyDownInKeymap(connection_, spaceKeycodes_);
  }

 private:
  xcb_connection_t* connection_;
  std::vector<xcb_keycode_t> spaceKeycodes_;
};

}  // namespace

std::unique_ptr<KeyStateSource> makeXKeymapPollingSource() {
  return std::make_unique<XKeyStateSource>();
}

std::unique_ptr<KeyStateSource> makeXKeyStateSource() {
  if (auto events = makeXRawKeyEventSource()) return events;
  return makeXKeymapPollingSource();
}

}  // namespace halvex::platform
