// The keyboard's presses and releases from XInput2 raw events selected on the root window: the
// server sends them whichever application has the focus, so the hold monitor can sleep until a
// key moves instead of asking for the keymap a hundred times a second.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/keys/key_state_source.h"
#include "platform/keys/space_keycodes.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

class XRawKeyEventSource final : public KeyStateSource {
 public:
  XRawKeyEventSource() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~XRawKeyEventSource() override {
    if (wakeFd_ >= 0) ::close(wakeFd_);
    xcb_disconnect(connection_);
  }
  XRawKeyEventSource(const XRawKeyEventSource&) = delete;
  XRawKeyEventSource& operator=(const XRawKeyEventSource&) = delete;

  // False when the server has no XInput2 2.0 (or no X server is there).
  bool open() {
    if (xcb_connection_has_error(connection_)) return false;
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_input_id);
    if (!extension || !extension->present) return false;
    xinputOpcode_ = extension->major_opcode;
    auto version = x11::fetch<xcb_input_xi_query_version_reply_t>(
        connection_, xcb_input_xi_query_version(connection_, 2, 0),
        xcb_input_xi_query_version_reply);
    if (!version || version->major_version < 2) return false;

    spaceKeycodes_ = keys::spaceKeycodes(connection_);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return false;

    struct {
      xcb_input_event_mask_t header;
      std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    auto selected = xcb_request_check(
        connection_, xcb_input_xi_select_events_checked(connection_, root, 1, &mask.header));
    if (selected) {
      std::free(selected);
      return false;
    }
    // Selected first, then read: a press between the two is in the queue and read next, and a
    // key held already when the monitor starts is seen down at once.
    down_ = keys::anyDownInKeymap(connection_, spaceKeycodes_);
    return true;
  }

  bool followsEvents() const override { return true; }

  bool isKeyDown(std::uint16_t originalKeyCode) override {
    if (originalKeyCode != kOriginalKeyCodeSpace) return false;
    readQueuedEvents();
    return down_;
  }

  void waitForChange(std::optional<std::chrono::nanoseconds> timeout) override {
    if (readQueuedEvents()) return;
    if (xcb_connection_has_error(connection_)) {
      // The server is gone: nothing will ever change. Sleep out the wait rather than spin.
      sleepUntilWoken(timeout);
      return;
    }
    pollfd watched[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    ::poll(watched, 2, toPollMs(timeout));
    drainWake();
    readQueuedEvents();
  }

  void interrupt() override {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
  }

 private:
  static int toPollMs(std::optional<std::chrono::nanoseconds> timeout) {
    if (!timeout) return -1;
    if (*timeout <= std::chrono::nanoseconds::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    return static_cast<int>(std::min<long long>(ms, 1 << 30));
  }

  void sleepUntilWoken(std::optional<std::chrono::nanoseconds> timeout) {
    pollfd watched{wakeFd_, POLLIN, 0};
    ::poll(&watched, 1, toPollMs(timeout));
    drainWake();
  }

  void drainWake() {
    std::uint64_t count = 0;
    (void)!::read(wakeFd_, &count, sizeof count);
  }

  // Applies every event already received; true when the watched key changed.
  bool readQueuedEvents() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      x11::XcbReply<xcb_generic_event_t> owned(event);
      if ((event->response_type & 0x7F) != XCB_GE_GENERIC) continue;
      const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
      if (raw->extension != xinputOpcode_) continue;
      const bool press = raw->event_type == XCB_INPUT_RAW_KEY_PRESS;
      if (!press && raw->event_type != XCB_INPUT_RAW_KEY_RELEASE) continue;
      if (std::find(spaceKeycodes_.begin(), spaceKeycodes_.end(), raw->detail) ==
          spaceKeycodes_.end())
        continue;
      if (down_ != press) changed = true;
      down_ = press;
    }
    return changed;
  }

  xcb_connection_t* connection_;
  std::uint8_t xinputOpcode_ = 0;
  std::vector<xcb_keycode_t> spaceKeycodes_;
  int wakeFd_ = -1;
  bool down_ = false;  // the space bar, as the events tell it
};

}  // namespace

std::unique_ptr<KeyStateSource> makeXRawKeyEventSource() {
  auto source = std::make_unique<XRawKeyEventSource>();
  if (!source->open()) return nullptr;
  return source;
}

}  // namespace halvex::platform
