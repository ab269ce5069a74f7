#include "support/randr_monitors.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/x11/xcb_reply.h"

namespace halvex::test {

namespace {

// xcb replies are malloc-allocated; the platform layer's deleter frees them.
using Free = platform::x11::FreeDeleter;

xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
  std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string monitorName(int index) { return "HALVEX-TEST-" + std::to_string(index); }

using MonitorsReply = std::unique_ptr<xcb_randr_get_monitors_reply_t, Free>;

MonitorsReply currentMonitors(xcb_connection_t* connection, xcb_window_t root) {
  xcb_generic_error_t* error = nullptr;
  MonitorsReply reply(xcb_randr_get_monitors_reply(
      connection, xcb_randr_get_monitors(connection, root, 0), &error));
  std::free(error);
  return reply;
}

bool hasMonitor(xcb_randr_get_monitors_reply_t* monitors, xcb_atom_t name) {
  if (!monitors) return false;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    if (it.data->name == name) return true;
  }
  return false;
}

}  // namespace

QRect monitorRect(int index) { return {index * kMonitorWidth, 0, kMonitorWidth, kMonitorHeight}; }

void setMonitor(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t name, const QRect& rect,
                bool primary, xcb_randr_output_t output) {
  static const xcb_protocol_request_t request = {4, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
  xcb_randr_set_monitor_request_t header{};
  header.window = root;
  xcb_randr_monitor_info_t info{};
  info.name = name;
  info.primary = primary ? 1 : 0;
  info.x = static_cast<std::int16_t>(rect.x());
  info.y = static_cast<std::int16_t>(rect.y());
  info.width = static_cast<std::uint16_t>(rect.width());
  info.height = static_cast<std::uint16_t>(rect.height());
  // About 96 dots per inch, as a desktop monitor.
  info.width_in_millimeters = static_cast<std::uint32_t>(rect.width() * 254 / 960);
  info.height_in_millimeters = static_cast<std::uint32_t>(rect.height() * 254 / 960);
  info.nOutput = output ? 1 : 0;
  iovec parts[6] = {};
  parts[2] = {&header, sizeof header};
  parts[3] = {nullptr, (-sizeof header) & 3};
  parts[4] = {&info, sizeof info};
  parts[5] = {output ? &output : nullptr, output ? sizeof output : 0};
  xcb_send_request(connection, 0, parts + 2, &request);
}

std::string layOutMonitors(xcb_connection_t* connection, xcb_window_t root, int count) {
  if (count < 1 || count > kMaxMonitors) return "1 or 2 monitors, not " + std::to_string(count);
  std::unique_ptr<xcb_randr_query_version_reply_t, Free> version(xcb_randr_query_version_reply(
      connection, xcb_randr_query_version(connection, 1, 5), nullptr));
  if (!version || (version->major_version == 1 && version->minor_version < 5)) {
    return "the X server has no RandR 1.5 monitors";
  }
  std::unique_ptr<xcb_randr_get_screen_resources_current_reply_t, Free> resources(
      xcb_randr_get_screen_resources_current_reply(
          connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
  if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1) {
    return "the X server has no RandR output";
  }
  const xcb_randr_output_t output =
      xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
  const MonitorsReply before = currentMonitors(connection, root);
  for (int index = 0; index < kMaxMonitors; ++index) {
    const xcb_atom_t name = internAtom(connection, monitorName(index));
    if (index < count) {
      setMonitor(connection, root, name, monitorRect(index), index == 0, index == 0 ? output : 0);
    } else if (hasMonitor(before.get(), name)) {
      xcb_randr_delete_monitor(connection, root, name);
    }
  }
  // A round trip: the requests above have been handled when it comes back.
  const MonitorsReply monitors = currentMonitors(connection, root);
  if (xcb_connection_has_error(connection)) return "the X server closed the connection";
  if (!monitors) return "the X server lists no monitors";
  if (monitors->nMonitors != static_cast<std::uint32_t>(count)) {
    return "the X server lists " + std::to_string(monitors->nMonitors) + " monitors, not " +
           std::to_string(count);
  }
  return {};
}

}  // namespace halvex::test
