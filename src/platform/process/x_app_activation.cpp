#include "platform/process/x_app_activation.h"

#include <xcb/res.h>

#include <array>
#include <climits>
#include <cstring>
#include <optional>

#include "platform/x11/xcb_reply.h"

namespace halvex::platform::x11 {

namespace {

// _NET_CLIENT_LIST holds one 32-bit id per managed window; more than this is not a real list.
constexpr std::uint32_t kMaxClientListLongs = 1u << 16;

enum AtomIndex { kNetClientList, kNetWmPid, kNetActiveWindow, kAtomCount };
constexpr std::array<const char*, kAtomCount> kAtomNames = {"_NET_CLIENT_LIST", "_NET_WM_PID",
                                                            "_NET_ACTIVE_WINDOW"};

// Interns every atom in one batch: all requests first, then the replies.
std::optional<std::array<xcb_atom_t, kAtomCount>> internAtoms(xcb_connection_t* connection) {
  std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies{};
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    cookies[i] = xcb_intern_atom(
        connection, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
  }
  std::array<xcb_atom_t, kAtomCount> atoms{};
  bool complete = true;
  for (std::size_t i = 0; i < kAtomCount; ++i) {
    auto reply = fetch<xcb_intern_atom_reply_t>(connection, cookies[i], xcb_intern_atom_reply);
    if (!reply || reply->atom == XCB_ATOM_NONE)
      complete = false;
    else
      atoms[i] = reply->atom;
  }
  if (!complete) return std::nullopt;
  return atoms;
}

// Only version 1.2 of the X-Resource extension answers QueryClientIds.
bool hasClientIds(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_res_id);
  if (!extension || !extension->present) return false;
  auto version = fetch<xcb_res_query_version_reply_t>(
      connection, xcb_res_query_version(connection, 1, 2), xcb_res_query_version_reply);
  return version &&
         (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
}

// A 32-bit property of the wanted type; everything else another client may have written is ignored.
bool isLongProperty(const xcb_get_property_reply_t* reply, xcb_atom_t type) {
  return reply && reply->type == type && reply->format == 32;
}

ProcessId pidFromClientIds(xcb_res_query_client_ids_reply_t* reply) {
  if (!reply) return 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
       xcb_res_client_id_value_next(&it)) {
    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
    if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
    const std::uint32_t pid = *xcb_res_client_id_value_value(it.data);
    if (pid > 0 && pid <= static_cast<std::uint32_t>(INT32_MAX)) return static_cast<ProcessId>(pid);
  }
  return 0;
}

ProcessId pidFromProperty(const xcb_get_property_reply_t* reply) {
  if (!isLongProperty(reply, XCB_ATOM_CARDINAL) ||
      xcb_get_property_value_length(const_cast<xcb_get_property_reply_t*>(reply)) < 4) {
    return 0;
  }
  std::uint32_t pid = 0;
  std::memcpy(&pid, xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)), 4);
  return pid > 0 && pid <= static_cast<std::uint32_t>(INT32_MAX) ? static_cast<ProcessId>(pid) : 0;
}

std::vector<ClientWindow> clientList(xcb_connection_t* connection, xcb_atom_t clientListAtom) {
  std::vector<xcb_window_t> roots;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
       xcb_screen_next(&it)) {
    roots.push_back(it.data->root);
  }
  std::vector<xcb_get_property_cookie_t> cookies;
  cookies.reserve(roots.size());
  for (xcb_window_t root : roots) {
    cookies.push_back(xcb_get_property(connection, 0, root, clientListAtom, XCB_ATOM_WINDOW, 0,
                                       kMaxClientListLongs));
  }
  std::vector<ClientWindow> windows;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    auto reply = fetch<xcb_get_property_reply_t>(connection, cookies[i], xcb_get_property_reply);
    if (!isLongProperty(reply.get(), XCB_ATOM_WINDOW)) continue;
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto* ids = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    for (int k = 0; k < count; ++k) {
      xcb_window_t window = XCB_WINDOW_NONE;
      std::memcpy(&window, ids + 4 * k, 4);
      if (window != XCB_WINDOW_NONE) windows.push_back({window, roots[i]});
    }
  }
  return windows;
}

}  // namespace

std::vector<ClientWindow> managedClientWindows(xcb_connection_t* connection) {
  const auto atoms = internAtoms(connection);
  if (!atoms) return {};
  return clientList(connection, (*atoms)[kNetClientList]);
}

namespace {

std::vector<ProcessId> ownersWith(xcb_connection_t* connection, xcb_atom_t wmPidAtom,
                                  const std::vector<ClientWindow>& windows) {
  std::vector<ProcessId> owners(windows.size(), 0);
  const bool useClientIds = hasClientIds(connection);

  std::vector<xcb_res_query_client_ids_cookie_t> idCookies;
  std::vector<xcb_get_property_cookie_t> pidCookies;
  idCookies.reserve(windows.size());
  pidCookies.reserve(windows.size());
  for (const ClientWindow& client : windows) {
    if (useClientIds) {
      const xcb_res_client_id_spec_t spec{client.window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      idCookies.push_back(xcb_res_query_client_ids(connection, 1, &spec));
    }
    pidCookies.push_back(
        xcb_get_property(connection, 0, client.window, wmPidAtom, XCB_ATOM_CARDINAL, 0, 1));
  }
  for (std::size_t i = 0; i < windows.size(); ++i) {
    // A window destroyed since the list was read answers with an error: it has no owner.
    if (useClientIds) {
      auto ids = fetch<xcb_res_query_client_ids_reply_t>(connection, idCookies[i],
                                                         xcb_res_query_client_ids_reply);
      owners[i] = pidFromClientIds(ids.get());
    }
    auto property =
        fetch<xcb_get_property_reply_t>(connection, pidCookies[i], xcb_get_property_reply);
    if (owners[i] == 0) owners[i] = pidFromProperty(property.get());
  }
  return owners;
}

}  // namespace

std::vector<ProcessId> ownersOf(xcb_connection_t* connection,
                                const std::vector<ClientWindow>& windows) {
  const auto atoms = internAtoms(connection);
  if (!atoms) return std::vector<ProcessId>(windows.size(), 0);
  return ownersWith(connection, (*atoms)[kNetWmPid], windows);
}

int activateWindowsOf(xcb_connection_t* connection, ProcessId pid) {
  if (!connection || pid <= 0) return 0;
  const auto atoms = internAtoms(connection);
  if (!atoms) return 0;
  const std::vector<ClientWindow> windows = clientList(connection, (*atoms)[kNetClientList]);
  const std::vector<ProcessId> owners = ownersWith(connection, (*atoms)[kNetWmPid], windows);

  std::vector<xcb_void_cookie_t> sent;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (owners[i] != pid) continue;
    // EWMH _NET_ACTIVE_WINDOW: source indication 2 (a pager), which window managers honour as a
    // direct user request; no timestamp and no currently active window of ours to name.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = windows[i].window;
    message.type = (*atoms)[kNetActiveWindow];
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    sent.push_back(xcb_send_event_checked(
        connection, 0, windows[i].root,
        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
        reinterpret_cast<const char*>(&message)));
  }
  int activated = 0;
  for (xcb_void_cookie_t cookie : sent) {
    if (!adoptReply(xcb_request_check(connection, cookie))) ++activated;
  }
  xcb_flush(connection);
  return activated;
}

}  // namespace halvex::platform::x11
