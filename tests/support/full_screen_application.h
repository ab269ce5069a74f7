#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace halvex::test {

// Another client's window, on a connection of its own: it paints one colour, asks to be full
// screen, and counts the button presses it receives.
class FullScreenApplication {
 public:
  FullScreenApplication() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~FullScreenApplication() { xcb_disconnect(connection_); }

  static constexpr std::uint32_t kColour = 0xC81E1E;

  FullScreenApplication(const FullScreenApplication&) = delete;
  FullScreenApplication& operator=(const FullScreenApplication&) = delete;

  // Creates and maps the window, asking for full screen; a window manager takes it from there.
  void start() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(connection_);
    const std::uint32_t values[] = {kColour, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 800, 600, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t fullScreen = atom("_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 1, &fullScreen);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }
  xcb_window_t window() const { return window_; }

  // As a pager asks for it (source 2): the manager focuses and raises it.
  void activate() { send(atom("_NET_ACTIVE_WINDOW"), 2, 0, 0); }
  // Leaves and enters full screen, as a presenter's key would (EWMH toggle).
  void toggleFullScreen() { send(atom("_NET_WM_STATE"), 2, atom("_NET_WM_STATE_FULLSCREEN"), 0); }

  int clicks() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) ++clicks_;
      std::free(event);
    }
    return clicks_;
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
  }
  void send(xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window_;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    event.data.data32[3] = 2;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = 0;
  xcb_window_t window_ = 0;
  int clicks_ = 0;
};

}  // namespace halvex::test
