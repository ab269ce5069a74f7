#include "platform/geometry/randr_outputs.h"

#include <xcb/randr.h>

#include <QGuiApplication>
#include <vector>

#include "platform/x11/x_connection.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform::x11 {

std::map<std::string, std::uint32_t> randrOutputIdsByName() {
  std::map<std::string, std::uint32_t> ids;
  // Only a real X display has outputs; the offscreen platform must not open a connection.
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return ids;
  xcb_connection_t* connection = mainThreadConnection();
  if (!connection) return ids;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!extension || !extension->present) return ids;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  auto resources = fetch<xcb_randr_get_screen_resources_current_reply_t>(
      connection, xcb_randr_get_screen_resources_current(connection, root),
      xcb_randr_get_screen_resources_current_reply);
  if (!resources) return ids;
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
  const xcb_randr_output_t* outputs =
      xcb_randr_get_screen_resources_current_outputs(resources.get());
  std::vector<xcb_randr_get_output_info_cookie_t> cookies;
  for (int i = 0; i < count; ++i) {
    cookies.push_back(
        xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp));
  }
  for (int i = 0; i < count; ++i) {
    auto info = fetch<xcb_randr_get_output_info_reply_t>(connection, cookies[i],
                                                         xcb_randr_get_output_info_reply);
    if (!info) continue;
    const int length = xcb_randr_get_output_info_name_length(info.get());
    if (length <= 0) continue;
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
    ids.emplace(std::string(name, static_cast<std::size_t>(length)), outputs[i]);
  }
  return ids;
}

}  // namespace halvex::platform::x11
