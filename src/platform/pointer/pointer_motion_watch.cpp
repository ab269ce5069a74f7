#include "platform/pointer/pointer_motion_watch.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

using x11::fetch;
using x11::XcbReply;

class XInputMotionWatch final : public PointerMotionWatch {
 public:
  XInputMotionWatch(xcb_connection_t* connection, std::uint8_t opcode, std::function<void()> moved)
      : connection_(connection), opcode_(opcode), moved_(std::move(moved)) {
    // Every mode: the pointer comes back while a modal loop runs as well.
    source_ = std::make_unique<SocketSource>(xcb_get_file_descriptor(connection_), kCommonModes,
                                             [this] { drain(); });
  }
  ~XInputMotionWatch() override {
    source_.reset();
    xcb_disconnect(connection_);
  }

 private:
  void drain() {
    bool moved = false;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
      XcbReply<xcb_generic_event_t> event(raw);
      if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
      auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event.get());
      if (ge->extension != opcode_) continue;
      if (ge->event_type == XCB_INPUT_RAW_MOTION || ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE)
        moved = true;
    }
    if (xcb_connection_has_error(connection_)) {
      // The server went away: stop watching rather than spin on a dead descriptor.
      source_.reset();
      return;
    }
    // Only where the pointer is now counts: one report for everything read.
    if (moved && moved_) moved_();
  }

  xcb_connection_t* connection_;
  std::uint8_t opcode_;
  std::function<void()> moved_;
  std::unique_ptr<SocketSource> source_;
};

}  // namespace

std::unique_ptr<PointerMotionWatch> startPointerMotionWatch(std::function<void()> moved) {
  if (!std::getenv("DISPLAY")) return nullptr;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  auto fail = [connection](const char* why) -> std::unique_ptr<PointerMotionWatch> {
    systemLog(why);
    xcb_disconnect(connection);
    return nullptr;
  };
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (!extension || !extension->present)
    return fail("pointer motion: the X server has no XInput extension");
  // 2.1 and later deliver raw events also while another client holds a grab.
  auto version = fetch<xcb_input_xi_query_version_reply_t>(
      connection, xcb_input_xi_query_version(connection, 2, 2), xcb_input_xi_query_version_reply);
  if (!version || version->major_version < 2)
    return fail("pointer motion: the X server has no XInput 2");

  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return fail("pointer motion: no screen");
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
  auto error = x11::adoptReply(xcb_request_check(
      connection,
      xcb_input_xi_select_events_checked(connection, it.data->root, 1, &selection.head)));
  if (error) return fail("pointer motion: the raw motion selection was refused");
  xcb_flush(connection);
  return std::make_unique<XInputMotionWatch>(connection, extension->major_opcode, std::move(moved));
}

}  // namespace halvex::platform
