#include "platform/pointer/outside_click_monitor.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QWidget>

#include "platform/pointer/raw_input_reader.h"
#include "platform/window/platform_window.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

using x11::fetch;

constexpr std::uint32_t kLeftButton = 1;
constexpr std::uint32_t kRightButton = 3;

class XInputClickMonitor final : public OutsideClickMonitor {
 public:
  explicit XInputClickMonitor(std::function<void()> onClick) : onClick_(std::move(onClick)) {}
  bool start() {
    reader_ =
        RawInputReader::open("outside clicks", XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS,
                             [this](const std::vector<RawInputEvent>& events) { report(events); });
    return reader_ != nullptr;
  }

 private:
  void report(const std::vector<RawInputEvent>& events) {
    int clicks = 0;
    for (const RawInputEvent& event : events) {
      if (event.type == XCB_INPUT_RAW_BUTTON_PRESS &&
          (event.detail == kLeftButton || event.detail == kRightButton))
        ++clicks;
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
    xcb_connection_t* connection = reader_->connection();
    auto pointer = fetch<xcb_query_pointer_reply_t>(
        connection, xcb_query_pointer(connection, reader_->root()), xcb_query_pointer_reply);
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
    xcb_connection_t* connection = reader_->connection();
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
      auto tree = fetch<xcb_query_tree_reply_t>(connection, xcb_query_tree(connection, window),
                                                xcb_query_tree_reply);
      if (!tree) return XCB_WINDOW_NONE;
      if (tree->parent == reader_->root() || tree->parent == XCB_WINDOW_NONE) return window;
      window = tree->parent;
    }
    return XCB_WINDOW_NONE;
  }

  std::function<void()> onClick_;
  std::unique_ptr<RawInputReader> reader_;
};

}  // namespace

std::unique_ptr<OutsideClickMonitor> startOutsideClickMonitor(std::function<void()> onClick) {
  auto monitor = std::make_unique<XInputClickMonitor>(std::move(onClick));
  if (!monitor->start()) return nullptr;
  return monitor;
}

}  // namespace halvex::platform
