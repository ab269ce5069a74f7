#include "platform/sources/x_window_reader.h"

#include <unistd.h>
#include <xcb/randr.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/process/proc_scan.h"
#include "platform/process/x_app_activation.h"
#include "platform/sources/untrusted_text.h"
#include "platform/sources/window_properties.h"
#include "platform/sources/x_property_values.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform::x11 {

namespace {

enum AtomIndex {
  kClientListStacking,
  kNetWmName,
  kUtf8String,
  kFrameExtents,
  kWindowType,
  kWmState,
  kNetWmState,
  kStateHidden,
  kOpacity,
  kGtkFrameExtents,
  kAtomCount,
};
constexpr std::array<const char*, kAtomCount> kAtomNames = {
    "_NET_CLIENT_LIST_STACKING", "_NET_WM_NAME",      "UTF8_STRING",   "_NET_FRAME_EXTENTS",
    "_NET_WM_WINDOW_TYPE",       "WM_STATE",          "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_WINDOW_OPACITY",    "_GTK_FRAME_EXTENTS"};
constexpr std::string_view kWindowTypePrefix = "_NET_WM_WINDOW_TYPE_";

// Longest property value read from another client, in 32-bit units: titles beyond the cap are
// cut anyway, and a long list is not a real client list.
constexpr std::uint32_t kTitleLongs = 1024;
constexpr std::uint32_t kMaxListLongs = 1u << 16;
constexpr std::uint32_t kMaxAtomsLongs = 32;

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

std::string_view bytesOf(const PropertyReply& reply) {
  if (!reply || reply->format != 8) return {};
  const int length = xcb_get_property_value_length(reply.get());
  if (length <= 0) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply.get())),
          static_cast<std::size_t>(length)};
}

std::vector<std::uint32_t> longsOf(const PropertyReply& reply) {
  if (!reply || reply->format != 32) return {};
  const int length = xcb_get_property_value_length(reply.get());
  if (length < 4) return {};
  return propertyLongs({static_cast<const char*>(xcb_get_property_value(reply.get())),
                        static_cast<std::size_t>(length)});
}

xcb_get_property_cookie_t property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name,
                                   xcb_atom_t type, std::uint32_t longs) {
  return xcb_get_property(c, 0, w, name, type, 0, longs);
}

std::string executableOf(ProcessId pid) {
  if (pid <= 0) return {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  if (length <= 0) return {};
  const auto name = procfs::executableName(std::string_view(target.data(), length));
  return name ? repairedText(*name, 128) : std::string();
}

}  // namespace

XWindowReader::XWindowReader(xcb_connection_t* connection) : connection_(connection) {
  if (connection_) root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

bool XWindowReader::internAtoms() {
  if (atoms_.size() == kAtomCount) return true;
  // Our own names, then the EWMH window types, all in one round trip.
  std::vector<std::string> names(kAtomNames.begin(), kAtomNames.end());
  for (const std::string_view type : ewmhWindowTypeNames()) {
    names.push_back(std::string(kWindowTypePrefix) + std::string(type));
  }
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const std::string& name : names) {
    cookies.push_back(
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()));
  }
  std::vector<xcb_atom_t> atoms;
  for (const xcb_intern_atom_cookie_t cookie : cookies) {
    auto reply = fetch<xcb_intern_atom_reply_t>(connection_, cookie, xcb_intern_atom_reply);
    atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
  }
  if (std::count(atoms.begin(), atoms.end(), XCB_ATOM_NONE) > 0) return false;
  windowTypes_.clear();
  for (std::size_t i = 0; i < ewmhWindowTypeNames().size(); ++i) {
    windowTypes_.push_back({atoms[kAtomCount + i], ewmhWindowTypeNames()[i]});
  }
  atoms.resize(kAtomCount);
  atoms_ = std::move(atoms);
  return true;
}

std::vector<DisplaySource> XWindowReader::displays() {
  std::vector<DisplaySource> displays;
  if (!connection_) return displays;
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
  if (randr && randr->present) {
    auto version = fetch<xcb_randr_query_version_reply_t>(
        connection_, xcb_randr_query_version(connection_, 1, 5), xcb_randr_query_version_reply);
    if (version && (version->major_version > 1 || version->minor_version >= 5)) {
      auto monitors = fetch<xcb_randr_get_monitors_reply_t>(
          connection_, xcb_randr_get_monitors(connection_, root_, 1), xcb_randr_get_monitors_reply);
      if (monitors) {
        std::vector<xcb_get_atom_name_cookie_t> names;
        std::vector<xcb_randr_monitor_info_t*> infos;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
          infos.push_back(it.data);
          names.push_back(xcb_get_atom_name(connection_, it.data->name));
        }
        for (std::size_t i = 0; i < infos.size(); ++i) {
          const xcb_randr_monitor_info_t* info = infos[i];
          auto name =
              fetch<xcb_get_atom_name_reply_t>(connection_, names[i], xcb_get_atom_name_reply);
          if (info->width == 0 || info->height == 0) continue;
          DisplaySource display;
          display.frame = QRect(info->x, info->y, info->width, info->height);
          display.primary = info->primary != 0;
          const int outputs = xcb_randr_monitor_info_outputs_length(info);
          if (outputs > 0) {
            display.id = displayIdForOutput(xcb_randr_monitor_info_outputs(info)[0]);
          } else {
            const QString text =
                name ? QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                           xcb_get_atom_name_name_length(name.get()))
                     : QString::number(i);
            display.id = displayIdForName(text);
          }
          displays.push_back(display);
        }
        if (!displays.empty()) return displays;
      }
    }
  }
  // Without RandR monitors the root is the one display.
  auto geometry = fetch<xcb_get_geometry_reply_t>(connection_, xcb_get_geometry(connection_, root_),
                                                  xcb_get_geometry_reply);
  if (geometry) {
    displays.push_back({displayIdForName(QStringLiteral("root")),
                        QRect(0, 0, geometry->width, geometry->height), true});
  }
  return displays;
}

std::optional<std::vector<xcb_window_t>> XWindowReader::clientStacking() {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_,
      property(connection_, root_, atoms_[kClientListStacking], XCB_ATOM_WINDOW, kMaxListLongs),
      xcb_get_property_reply);
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32) return std::nullopt;
  std::vector<xcb_window_t> windows;
  for (std::uint32_t id : longsOf(reply)) {
    if (id != XCB_WINDOW_NONE) windows.push_back(id);
  }
  return windows;
}

std::vector<xcb_window_t> XWindowReader::viewableRootChildren() {
  std::vector<xcb_window_t> windows;
  auto tree = fetch<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, root_),
                                            xcb_query_tree_reply);
  if (!tree) return windows;
  const int count = xcb_query_tree_children_length(tree.get());
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (int i = 0; i < count; ++i) {
    cookies.push_back(xcb_get_window_attributes(connection_, children[i]));
  }
  for (int i = 0; i < count; ++i) {
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(connection_, cookies[i],
                                                               xcb_get_window_attributes_reply);
    // Without a window manager the application windows are the mapped, ordinary root children;
    // override-redirect ones are menus, tooltips and other transient pieces.
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
        !attributes->override_redirect && attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      windows.push_back(children[i]);
    }
  }
  return windows;
}

std::vector<WindowSource> XWindowReader::windows(ProcessId ownPid) {
  std::vector<WindowSource> result;
  if (!connection_ || !internAtoms()) return result;
  std::vector<xcb_window_t> ids;
  if (auto stacking = clientStacking())
    ids = std::move(*stacking);
  else
    ids = viewableRootChildren();
  std::reverse(ids.begin(), ids.end());  // both lists run bottom to top; ours front to back

  struct Cookies {
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t netName, name, extents, type, wmState, netState, opacity, wmClass,
        margin;
  };
  std::vector<Cookies> cookies;
  cookies.reserve(ids.size());
  for (xcb_window_t id : ids) {
    Cookies c{};
    c.attributes = xcb_get_window_attributes(connection_, id);
    c.geometry = xcb_get_geometry(connection_, id);
    c.origin = xcb_translate_coordinates(connection_, id, root_, 0, 0);
    c.netName = property(connection_, id, atoms_[kNetWmName], atoms_[kUtf8String], kTitleLongs);
    c.name = property(connection_, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleLongs);
    c.extents = property(connection_, id, atoms_[kFrameExtents], XCB_ATOM_CARDINAL, 4);
    c.type = property(connection_, id, atoms_[kWindowType], XCB_ATOM_ATOM, kMaxAtomsLongs);
    c.wmState = property(connection_, id, atoms_[kWmState], atoms_[kWmState], 2);
    c.netState = property(connection_, id, atoms_[kNetWmState], XCB_ATOM_ATOM, kMaxAtomsLongs);
    c.opacity = property(connection_, id, atoms_[kOpacity], XCB_ATOM_CARDINAL, 1);
    c.wmClass = property(connection_, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    c.margin = property(connection_, id, atoms_[kGtkFrameExtents], XCB_ATOM_CARDINAL, 4);
    cookies.push_back(c);
  }
  std::vector<ClientWindow> clients;
  for (xcb_window_t id : ids) clients.push_back({id, root_});
  const std::vector<ProcessId> owners = ownersOf(connection_, clients);

  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Cookies& c = cookies[i];
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(connection_, c.attributes,
                                                               xcb_get_window_attributes_reply);
    auto geometry =
        fetch<xcb_get_geometry_reply_t>(connection_, c.geometry, xcb_get_geometry_reply);
    auto origin = fetch<xcb_translate_coordinates_reply_t>(connection_, c.origin,
                                                           xcb_translate_coordinates_reply);
    PropertyReply properties[9];
    const xcb_get_property_cookie_t propertyCookies[9] = {c.netName, c.name,    c.extents,
                                                          c.type,    c.wmState, c.netState,
                                                          c.opacity, c.wmClass, c.margin};
    for (int k = 0; k < 9; ++k) {
      properties[k] =
          fetch<xcb_get_property_reply_t>(connection_, propertyCookies[k], xcb_get_property_reply);
    }
    // A window destroyed while the list was read answers with errors: it is gone, not a fault.
    if (!attributes || !geometry || !origin) continue;
    const auto& [netName, name, extents, type, wmState, netState, opacity, wmClass, margin] =
        properties;

    WindowSource window;
    window.number = ids[i];
    window.pid = owners[i];
    if (window.pid == ownPid && ownPid != 0) continue;  // our own windows are never offered

    if (!bytesOf(netName).empty()) {
      window.title = repairedText(bytesOf(netName));
    } else if (name && name->type == XCB_ATOM_STRING) {
      window.title = latin1Text(bytesOf(name));  // ICCCM: STRING is ISO 8859-1
    } else {
      window.title = repairedText(bytesOf(name));
    }
    window.ownerName = executableOf(window.pid);
    if (window.ownerName.empty()) window.ownerName = wmClassName(bytesOf(wmClass));

    window.type = std::string(windowTypeOf(longsOf(type), windowTypes_));
    window.frame =
        visibleWindowFrame(QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height),
                           longsOf(extents), longsOf(margin));

    const bool iconic = isIconicState(longsOf(wmState));
    const std::vector<std::uint32_t> netStates = longsOf(netState);
    const bool hidden =
        std::find(netStates.begin(), netStates.end(), atoms_[kStateHidden]) != netStates.end();
    window.minimised = iconic || hidden || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
    window.opacityZero = isOpacityZero(longsOf(opacity));
    result.push_back(std::move(window));
  }
  return result;
}

std::optional<QRect> XWindowReader::windowFrame(xcb_window_t window) {
  if (!connection_ || !internAtoms()) return std::nullopt;
  const auto geometryCookie = xcb_get_geometry(connection_, window);
  const auto originCookie = xcb_translate_coordinates(connection_, window, root_, 0, 0);
  const auto extentsCookie =
      property(connection_, window, atoms_[kFrameExtents], XCB_ATOM_CARDINAL, 4);
  const auto marginCookie =
      property(connection_, window, atoms_[kGtkFrameExtents], XCB_ATOM_CARDINAL, 4);
  auto geometry =
      fetch<xcb_get_geometry_reply_t>(connection_, geometryCookie, xcb_get_geometry_reply);
  auto origin = fetch<xcb_translate_coordinates_reply_t>(connection_, originCookie,
                                                         xcb_translate_coordinates_reply);
  auto extents =
      fetch<xcb_get_property_reply_t>(connection_, extentsCookie, xcb_get_property_reply);
  auto margin = fetch<xcb_get_property_reply_t>(connection_, marginCookie, xcb_get_property_reply);
  if (!geometry || !origin) return std::nullopt;
  return visibleWindowFrame(QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height),
                            longsOf(extents), longsOf(margin));
}

}  // namespace halvex::platform::x11
