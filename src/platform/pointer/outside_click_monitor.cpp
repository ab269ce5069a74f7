#include "platform/pointer/outside_click_monitor.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QWidget>
#include <cstdlib>

#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "platform/window/platform_window.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

using x11::fetch;
using x11::XcbReply;

constexpr std::uint32_t kLeftButton = 1;
constexpr std::uint32_t kRightButton = 3;

class XInputClickMonitor final : public OutsideClickMonitor {
 public:
  XInputClickMonitor(xcb_connection_t* connection, xcb_window_t root, std::uint8_t opcode,
                     std::function<void()> onClick)
      : connection_(connection), root_(root), opcode_(opcode), onClick_(std::move(onClick)) {
    // Every mode: a click in another application also closes the menu while a modal runs.
    source_ = std::make_unique<SocketSource>(xcb_get_file_descriptor(connection_), kCommonModes,
                                             [this] { drain(); });
  }
  ~XInputClickMonitor() override {
    source_.reset();
    xcb_disconnect(connection_);
  }

 private:
  void drain() {
    int clicks = 0;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
      XcbReply<xcb_generic_event_t> event(raw);
      if ((event->response_type & 0x7f) != XCB_GE_GENERIC) continue;
      auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event.get());
      if (ge->extension != opcode_ || ge->event_type != XCB_INPUT_RAW_BUTTON_PRESS) continue;
      auto* press = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
      if (press->detail == kLeftButton || press->detail == kRightButton) ++clicks;
    }
    if (xcb_connection_has_error(connection_)) {
      // The server went away: stop watching rather than spin on a dead descriptor.
      source_.reset();
      return;
    }
    for (int i = 0; i < clicks; ++i) {
      if (pointerOverOwnWindow()) continue;
      // The report may run a send (and so a nested loop); nothing here is held across it.
      if (onClick_) onClick_();
    }
  }

  // The top-level window under the pointer now (honouring input shapes: a press that passed
  // through our window's transparent part is over the window beneath), compared with ours and
  // with the frames a window manager put ours in.
  bool pointerOverOwnWindow() {
    auto pointer = fetch<xcb_query_pointer_reply_t>(
        connection_, xcb_query_pointer(connection_, root_), xcb_query_pointer_reply);
    if (!pointer || pointer->child == XCB_WINDOW_NONE) return false;
    const xcb_window_t child = pointer->child;
    for (PlatformWindow* window : PlatformWindow::all()) {
      if (!window->widget() || !window->widget()->isVisible()) continue;
      const xcb_window_t own = window->windowNumber();
      if (own == 0) continue;
      if (own == child || topLevelOf(own) == child) return true;
    }
    return false;
  }

  xcb_window_t topLevelOf(xcb_window_t window) {
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
      auto tree = fetch<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, window),
                                                xcb_query_tree_reply);
      if (!tree) return XCB_WINDOW_NONE;
      if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return window;
      window = tree->parent;
    }
    return XCB_WINDOW_NONE;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::uint8_t opcode_;
  std::function<void()> onClick_;
  std::unique_ptr<SocketSource> source_;
};

}  // namespace

std::unique_ptr<OutsideClickMonitor> startOutsideClickMonitor(std::function<void()> onClick) {
  if (!std::getenv("DISPLAY")) return nullptr;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return nullptr;
  }
  auto fail = [connection](const char* why) -> std::unique_ptr<OutsideClickMonitor> {
    systemLog(why);
    xcb_disconnect(connection);
    return nullptr;
  };
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (!extension || !extension->present)
    return fail("outside clicks: the X server has no XInput extension");
  // 2.1 and later deliver raw events also while another client holds a grab.
  auto version = fetch<xcb_input_xi_query_version_reply_t>(
      connection, xcb_input_xi_query_version(connection, 2, 2), xcb_input_xi_query_version_reply);
  if (!version || version->major_version < 2)
    return fail("outside clicks: the X server has no XInput 2");

  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return fail("outside clicks: no screen");
  const xcb_window_t root = it.data->root;

  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
  auto error = x11::adoptReply(xcb_request_check(
      connection, xcb_input_xi_select_events_checked(connection, root, 1, &selection.head)));
  if (error) return fail("outside clicks: the raw button selection was refused");
  xcb_flush(connection);
  return std::make_unique<XInputClickMonitor>(connection, root, extension->major_opcode,
                                              std::move(onClick));
}

}  // namespace halvex::platform
