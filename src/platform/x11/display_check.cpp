#include "platform/x11/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace halvex::platform::x11 {

bool canOpenDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool open = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return open;
}

}  // namespace halvex::platform::x11
