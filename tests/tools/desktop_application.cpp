// The other application of a test desktop (support/desktop.h): an ordinary managed window of
// another client, as a presentation or a video player would show. It asks for the input focus
// (the input hint), paints one solid colour, can start full screen (_NET_WM_STATE) and counts the
// button presses it receives in the CARDINAL property _HALVEX_TEST_BUTTON_PRESSES on its window.
// Its window id goes to standard output once the window is mapped.
//
//   halvex_desktop_application X Y WIDTH HEIGHT RRGGBB fullscreen|normal
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return value;
}

bool parseInt(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  long x = 0, y = 0, width = 0, height = 0;
  if (argc != 7 || !parseInt(argv[1], -32768, 32767, x) || !parseInt(argv[2], -32768, 32767, y) ||
      !parseInt(argv[3], 1, 32767, width) || !parseInt(argv[4], 1, 32767, height)) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT RRGGBB fullscreen|normal\n", argv[0]);
    return 2;
  }
  char* colourEnd = nullptr;
  const unsigned long colour = std::strtoul(argv[5], &colourEnd, 16);
  const bool fullScreen = std::strcmp(argv[6], "fullscreen") == 0;
  if (*colourEnd != '\0' || colour > 0xffffff) {
    std::fprintf(stderr, "%s: colour %s is not RRGGBB\n", argv[0], argv[5]);
    return 2;
  }

  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "%s: no X server\n", argv[0]);
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen->root_depth != 24) {
    std::fprintf(stderr, "%s: the screen is %d bits deep, not 24\n", argv[0], screen->root_depth);
    return 1;
  }
  const xcb_window_t window = xcb_generate_id(connection);
  // A true-colour visual of depth 24 takes the colour itself as the pixel.
  const std::uint32_t values[] = {
      static_cast<std::uint32_t>(colour),
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

  const char name[] = "Test application";
  xcb_icccm_set_wm_name(connection, window, XCB_ATOM_STRING, 8, sizeof name - 1, name);
  const char windowClass[] = "halvex-test-application\0HalvexTestApplication";
  xcb_icccm_set_wm_class(connection, window, sizeof windowClass, windowClass);
  xcb_icccm_wm_hints_t hints{};
  xcb_icccm_wm_hints_set_input(&hints, 1);
  xcb_icccm_wm_hints_set_normal(&hints);
  xcb_icccm_set_wm_hints(connection, window, &hints);
  // Where the test asked for it (the monitor it is on), not where a manager would place it.
  xcb_size_hints_t size{};
  xcb_icccm_size_hints_set_position(&size, 1, static_cast<std::int32_t>(x),
                                    static_cast<std::int32_t>(y));
  xcb_icccm_size_hints_set_size(&size, 1, static_cast<std::int32_t>(width),
                                static_cast<std::int32_t>(height));
  xcb_icccm_set_wm_normal_hints(connection, window, &size);
  const xcb_atom_t normalType = atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &normalType);
  if (fullScreen) {
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE_FULLSCREEN");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1, &state);
  }
  const xcb_atom_t pressesAtom = atom(connection, "_HALVEX_TEST_BUTTON_PRESSES");
  std::uint32_t presses = 0;
  auto publishPresses = [&] {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pressesAtom, XCB_ATOM_CARDINAL,
                        32, 1, &presses);
  };
  publishPresses();
  xcb_map_window(connection, window);
  xcb_flush(connection);
  std::printf("%u\n", window);
  std::fflush(stdout);

  // Until the server goes (or the test stops it).
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS) {
      ++presses;
      publishPresses();
      xcb_flush(connection);
    }
    std::free(event);
  }
  xcb_disconnect(connection);
  return 0;
}
