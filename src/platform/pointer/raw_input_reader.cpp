#include "platform/pointer/raw_input_reader.h"

#include <fmt/format.h>
#include <xcb/xinput.h>

#include <cstdlib>

#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

std::unique_ptr<RawInputReader> RawInputReader::open(const char* purpose, std::uint32_t mask,
                                                     Batch batch) {
  if (!std::getenv("DISPLAY")) return nullptr;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  auto fail = [connection, purpose](const char* why) -> std::unique_ptr<RawInputReader> {
    systemLog(fmt::format("{}: {}", purpose, why));
    xcb_disconnect(connection);
    return nullptr;
  };
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (!extension || !extension->present) return fail("the X server has no XInput extension");
  // 2.1 and later deliver raw events also while another client holds a grab.
  auto version = x11::fetch<xcb_input_xi_query_version_reply_t>(
      connection, xcb_input_xi_query_version(connection, 2, 2), xcb_input_xi_query_version_reply);
  if (!version || version->major_version < 2) return fail("the X server has no XInput 2");

  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return fail("no screen");
  const xcb_window_t root = it.data->root;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
  auto error = x11::adoptReply(xcb_request_check(
      connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head)));
  if (error) return fail("the raw event selection was refused");
  xcb_flush(connection);
  return std::unique_ptr<RawInputReader>(
      new RawInputReader(connection, root, extension->major_opcode, std::move(batch)));
}

RawInputReader::RawInputReader(xcb_connection_t* connection, xcb_window_t root, std::uint8_t opcode,
                               Batch batch)
    : connection_(connection), root_(root), opcode_(opcode), batch_(std::move(batch)) {
  // Every mode: what the pointer does counts while a modal loop runs as well.
  source_ = std::make_unique<SocketSource>(xcb_get_file_descriptor(connection_), kCommonModes,
                                           [this] { drain(); });
}

RawInputReader::~RawInputReader() {
  source_.reset();
  xcb_disconnect(connection_);
}

void RawInputReader::drain() {
  std::vector<RawInputEvent> events;
  while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
    x11::XcbReply<xcb_generic_event_t> event(raw);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
    const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
    if (ge->extension != opcode_) continue;
    // Every raw device event has the same head; the detail is the button for button events.
    const auto* head = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event.get());
    events.push_back(RawInputEvent{ge->event_type, head->detail});
  }
  if (xcb_connection_has_error(connection_)) {
    // The server went away: stop watching rather than spin on a dead descriptor.
    source_.reset();
    return;
  }
  // The batch may run a send (and so a nested loop): nothing here is held across it.
  if (!events.empty() && batch_) batch_(events);
}

}  // namespace halvex::platform
