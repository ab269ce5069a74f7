#include "platform/window/x_window_ops.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>

#include "platform/x11/x_connection.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform::x11 {

namespace {

// Waits for a checked request and drops its error, if any.
void swallow(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  adoptReply(xcb_request_check(connection, cookie));
}

// Drops the error a checked request may bring, without waiting for it: restacking right after a
// show would otherwise wait for the window manager, which holds the server while it takes the
// new window (unchecked, the error would reach Qt's event queue and be logged as a fault).
void drop(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  xcb_discard_reply(connection, cookie.sequence);
}

// One 32-bit window id from a property; 0 when it is absent or malformed (another client wrote it).
xcb_get_property_cookie_t askWindowProperty(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t property) {
  return xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
}

xcb_window_t windowPropertyAnswer(xcb_connection_t* connection, xcb_get_property_cookie_t asked) {
  auto reply = fetch<xcb_get_property_reply_t>(connection, asked, xcb_get_property_reply);
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4) {
    return 0;
  }
  xcb_window_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window,
                            xcb_atom_t property) {
  return windowPropertyAnswer(connection, askWindowProperty(connection, window, property));
}

void sendToRoot(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                std::uint32_t d0, std::uint32_t d1, std::uint32_t d2) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  event.data.data32[0] = d0;
  event.data.data32[1] = d1;
  event.data.data32[2] = d2;
  xcb_send_event(connection, 0, rootWindow(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

// The attributes of every window, asked in one pipelined round of requests; none for a window
// that went away.
std::vector<XcbReply<xcb_get_window_attributes_reply_t>> attributesOf(
    xcb_connection_t* connection, const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  cookies.reserve(windows.size());
  for (const xcb_window_t window : windows) {
    cookies.push_back(xcb_get_window_attributes(connection, window));
  }
  std::vector<XcbReply<xcb_get_window_attributes_reply_t>> replies;
  replies.reserve(windows.size());
  for (const auto cookie : cookies) {
    replies.push_back(fetch<xcb_get_window_attributes_reply_t>(connection, cookie,
                                                               xcb_get_window_attributes_reply));
  }
  return replies;
}

constexpr std::uint32_t kSourcePager = 2;  // EWMH source indication: pager / direct user action

// A window manager nests a client a few levels deep at most; the bound guards against a loop.
constexpr int kMaxDepth = 16;

// A window on its way up to the child of the root that holds it: the window holders[index]
// is for, and the one whose parent is asked next, `depth` levels above it.
struct Climb {
  std::size_t index;
  xcb_window_t window;
  int depth;
};

// Takes one level of a climb from the answer about climb.window: settles holders[climb.index],
// or returns the climb from the parent on. A parent among `rootChildren` holds the window without
// being asked about itself.
std::optional<Climb> stepUp(const Climb& climb, const xcb_query_tree_reply_t* reply,
                            xcb_window_t root, const std::unordered_set<xcb_window_t>& rootChildren,
                            std::vector<xcb_window_t>& holders) {
  xcb_window_t& holder = holders[climb.index];
  if (!reply) {
    holder = 0;  // gone
  } else if (reply->parent == root || reply->parent == 0) {
    holder = climb.window;
  } else if (climb.depth + 1 >= kMaxDepth) {
    holder = 0;
  } else if (rootChildren.count(reply->parent)) {
    holder = reply->parent;
  } else {
    return Climb{climb.index, reply->parent, climb.depth + 1};
  }
  return std::nullopt;
}

// Takes every climb up to the root, one pipelined round of requests per level.
void climbAll(xcb_connection_t* connection, std::vector<Climb> climbs,
              const std::unordered_set<xcb_window_t>& rootChildren,
              std::vector<xcb_window_t>& holders) {
  const xcb_window_t root = rootWindow(connection);
  while (!climbs.empty()) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(climbs.size());
    for (const Climb& climb : climbs) cookies.push_back(xcb_query_tree(connection, climb.window));
    std::vector<Climb> next;
    for (std::size_t i = 0; i < climbs.size(); ++i) {
      auto reply = fetch<xcb_query_tree_reply_t>(connection, cookies[i], xcb_query_tree_reply);
      if (auto up = stepUp(climbs[i], reply.get(), root, rootChildren, holders)) {
        next.push_back(*up);
      }
    }
    climbs = std::move(next);
  }
}

std::vector<xcb_window_t> treeChildren(const xcb_query_tree_reply_t* reply) {
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply);
  return {children, children + xcb_query_tree_children_length(reply)};
}

}  // namespace

xcb_connection_t* windowConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  return mainThreadConnection();
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

int defaultScreenNumber() {
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  return screen;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  // Atoms are the server's: one cache serves every connection to the display. Main thread only.
  static std::map<std::string, xcb_atom_t> cache;
  if (const auto found = cache.find(name); found != cache.end()) return found->second;
  auto reply = fetch<xcb_intern_atom_reply_t>(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      xcb_intern_atom_reply);
  if (!reply) return XCB_ATOM_NONE;
  cache.emplace(name, reply->atom);
  return reply->atom;
}

bool hasWindowManager(xcb_connection_t* connection) {
  const xcb_window_t support = supportingWindow(connection);
  return support != 0 && namesItselfSupporting(connection, support);
}

xcb_window_t supportingWindow(xcb_connection_t* connection) {
  return windowProperty(connection, rootWindow(connection),
                        internAtom(connection, "_NET_SUPPORTING_WM_CHECK"));
}

bool namesItselfSupporting(xcb_connection_t* connection, xcb_window_t support) {
  return windowProperty(connection, support, internAtom(connection, "_NET_SUPPORTING_WM_CHECK")) ==
         support;
}

std::vector<xcb_window_t> rootChildren(xcb_connection_t* connection) {
  auto reply = fetch<xcb_query_tree_reply_t>(
      connection, xcb_query_tree(connection, rootWindow(connection)), xcb_query_tree_reply);
  return treeChildren(reply.get());
}

xcb_window_t rootChildOf(xcb_connection_t* connection, xcb_window_t window) {
  return rootChildrenOf(connection, {window}, {}).front();
}

std::vector<xcb_window_t> rootChildrenOf(xcb_connection_t* connection,
                                         const std::vector<xcb_window_t>& windows,
                                         const std::vector<xcb_window_t>& rootChildren) {
  const std::unordered_set<xcb_window_t> present(rootChildren.begin(), rootChildren.end());
  std::vector<xcb_window_t> holders(windows.size(), 0);
  std::vector<Climb> climbs;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (present.count(windows[i])) {
      holders[i] = windows[i];
    } else if (windows[i] != 0) {
      climbs.push_back({i, windows[i], 0});
    }
  }
  climbAll(connection, std::move(climbs), present, holders);
  return holders;
}

StackingSnapshot stackingSnapshot(xcb_connection_t* connection,
                                  const std::vector<xcb_window_t>& viewableAsked,
                                  const std::vector<xcb_window_t>& holderAsked) {
  // Everything of the first round is sent before any answer is awaited.
  std::vector<xcb_get_window_attributes_cookie_t> attributesAsked;
  attributesAsked.reserve(viewableAsked.size());
  for (const xcb_window_t window : viewableAsked) {
    attributesAsked.push_back(xcb_get_window_attributes(connection, window));
  }
  const xcb_window_t root = rootWindow(connection);
  const auto rootAsked = xcb_query_tree(connection, root);
  std::vector<xcb_query_tree_cookie_t> parentsAsked;
  parentsAsked.reserve(holderAsked.size());
  for (const xcb_window_t window : holderAsked) {
    parentsAsked.push_back(xcb_query_tree(connection, window));
  }

  StackingSnapshot snapshot;
  snapshot.viewable.reserve(viewableAsked.size());
  for (const auto cookie : attributesAsked) {
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(connection, cookie,
                                                               xcb_get_window_attributes_reply);
    snapshot.viewable.push_back(attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE);
  }
  snapshot.rootChildren = treeChildren(
      fetch<xcb_query_tree_reply_t>(connection, rootAsked, xcb_query_tree_reply).get());
  const std::unordered_set<xcb_window_t> present(snapshot.rootChildren.begin(),
                                                 snapshot.rootChildren.end());
  snapshot.holders.assign(holderAsked.size(), 0);
  std::vector<Climb> climbs;
  for (std::size_t i = 0; i < holderAsked.size(); ++i) {
    auto reply = fetch<xcb_query_tree_reply_t>(connection, parentsAsked[i], xcb_query_tree_reply);
    if (holderAsked[i] == 0) continue;  // rootChildOf asks nothing about no window
    if (auto up = stepUp({i, holderAsked[i], 0}, reply.get(), root, present, snapshot.holders)) {
      climbs.push_back(*up);
    }
  }
  climbAll(connection, std::move(climbs), present, snapshot.holders);
  return snapshot;
}

bool isRootChild(xcb_connection_t* connection, xcb_window_t window) {
  if (window == 0) return false;
  auto reply = fetch<xcb_query_tree_reply_t>(connection, xcb_query_tree(connection, window),
                                             xcb_query_tree_reply);
  return reply && (reply->parent == rootWindow(connection) || reply->parent == 0);
}

bool isViewable(xcb_connection_t* connection, xcb_window_t window) {
  auto reply = fetch<xcb_get_window_attributes_reply_t>(
      connection, xcb_get_window_attributes(connection, window), xcb_get_window_attributes_reply);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::vector<bool> areViewableManaged(xcb_connection_t* connection,
                                     const std::vector<xcb_window_t>& windows) {
  std::vector<bool> result;
  for (const auto& attributes : attributesOf(connection, windows)) {
    result.push_back(attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                     !attributes->override_redirect);
  }
  return result;
}

std::optional<QRect> activeWindowRect(xcb_connection_t* connection) {
  // The window's state asked in one round of requests sent together rather than three round
  // trips one after the other: this runs as a window shows, when the server is busy with the
  // window manager.
  const xcb_window_t root = rootWindow(connection);
  const xcb_window_t active =
      windowProperty(connection, root, internAtom(connection, "_NET_ACTIVE_WINDOW"));
  if (active == 0 || active == root) return std::nullopt;

  const auto attributesAsked = xcb_get_window_attributes(connection, active);
  const auto geometryAsked = xcb_get_geometry(connection, active);
  const auto originAsked = xcb_translate_coordinates(connection, active, root, 0, 0);
  auto attributes = fetch<xcb_get_window_attributes_reply_t>(connection, attributesAsked,
                                                             xcb_get_window_attributes_reply);
  auto geometry =
      fetch<xcb_get_geometry_reply_t>(connection, geometryAsked, xcb_get_geometry_reply);
  auto origin = fetch<xcb_translate_coordinates_reply_t>(connection, originAsked,
                                                         xcb_translate_coordinates_reply);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    return std::nullopt;
  }
  if (!geometry || !origin || !origin->same_screen) return std::nullopt;
  return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

void focusOnUserAction(xcb_connection_t* connection, xcb_window_t window, bool managed,
                       std::uint32_t time) {
  if (managed) {
    sendToRoot(connection, window, internAtom(connection, "_NET_ACTIVE_WINDOW"), kSourcePager, time,
               XCB_NONE);
  } else {
    // Reverts to the root when the window goes: a window manager then picks the next one.
    swallow(connection,
            xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, window, time));
  }
  xcb_flush(connection);
}

void raiseThroughManager(xcb_connection_t* connection, xcb_window_t window) {
  sendToRoot(connection, window, internAtom(connection, "_NET_RESTACK_WINDOW"), kSourcePager,
             XCB_NONE, XCB_STACK_MODE_ABOVE);
}

void raiseToTop(xcb_connection_t* connection, xcb_window_t window) {
  const std::uint32_t values[] = {XCB_STACK_MODE_ABOVE};
  drop(connection,
       xcb_configure_window_checked(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, values));
}

void placeBelow(xcb_connection_t* connection, xcb_window_t window, xcb_window_t sibling) {
  const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  drop(connection,
       xcb_configure_window_checked(
           connection, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values));
}

void setDesktop(xcb_connection_t* connection, xcb_window_t window, bool managedAndMapped,
                const std::uint32_t* desktop) {
  const xcb_atom_t atom = internAtom(connection, "_NET_WM_DESKTOP");
  if (managedAndMapped) {
    if (desktop) sendToRoot(connection, window, atom, *desktop, kSourcePager, 0);
    return;
  }
  if (desktop) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, 1,
                        desktop);
  } else {
    xcb_delete_property(connection, window, atom);
  }
}

std::uint32_t currentDesktop(xcb_connection_t* connection) {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection,
      xcb_get_property(connection, 0, rootWindow(connection),
                       internAtom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
      xcb_get_property_reply);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
  std::uint32_t desktop = 0;
  std::memcpy(&desktop, xcb_get_property_value(reply.get()), sizeof desktop);
  return desktop;
}

xcb_window_t compositorOwner(xcb_connection_t* connection, int screenNumber) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
  const xcb_atom_t selection = internAtom(connection, name.c_str());
  if (selection == XCB_ATOM_NONE) return 0;
  auto reply = fetch<xcb_get_selection_owner_reply_t>(
      connection, xcb_get_selection_owner(connection, selection), xcb_get_selection_owner_reply);
  return reply ? reply->owner : 0;
}

}  // namespace halvex::platform::x11
