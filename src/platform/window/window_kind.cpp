#include "platform/window/window_kind.h"

#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window/x_window_ops.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

WindowKindTraits traitsOf(WindowKind kind) {
  // Utility: floating tool panels beside the main client's window. Dialog: a window that asks
  // something. Notification: a transient notice. Window managers float all three, never tile
  // them, and keep them where they are put.
  switch (kind) {
    case WindowKind::ContentBar:
      return {"content-bar", "_NET_WM_WINDOW_TYPE_UTILITY", "Meeting controls"};
    case WindowKind::ShareSelect:
      return {"share-select", "_NET_WM_WINDOW_TYPE_DIALOG", "Share"};
    case WindowKind::AnnotationToolbar:
      return {"annotation-toolbar", "_NET_WM_WINDOW_TYPE_UTILITY", "Annotation tools"};
    case WindowKind::AnnotationCover:
      return {"annotation-cover", "_NET_WM_WINDOW_TYPE_UTILITY", "Annotation"};
    case WindowKind::LittleWindow:
      return {"little-window", "_NET_WM_WINDOW_TYPE_UTILITY", "Meeting video"};
    case WindowKind::IncomingNotice:
      return {"incoming-notice", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "Incoming call"};
    case WindowKind::SharingWarning:
      return {"sharing-warning", "_NET_WM_WINDOW_TYPE_DIALOG", "Sharing"};
    case WindowKind::SpaceUnmute:
      return {"space-unmute", "_NET_WM_WINDOW_TYPE_NOTIFICATION", "Unmuted"};
    case WindowKind::Unspecified:
      break;
  }
  return {"subapp", nullptr, nullptr};
}

namespace x11 {

void setKindProperties(xcb_connection_t* connection, xcb_window_t window, WindowKind kind) {
  const WindowKindTraits traits = traitsOf(kind);
  // WM_CLASS: instance and class, each ending in a NUL (ICCCM 4.1.2.5).
  std::string wmClass = traits.instance;
  wmClass.push_back('\0');
  wmClass += kWindowClass;
  wmClass.push_back('\0');
  xcb_icccm_set_wm_class(connection, window, static_cast<std::uint32_t>(wmClass.size()),
                         wmClass.data());
  if (traits.windowType) {
    // In order of preference (EWMH): our type, the "no decoration" override Qt gives frameless
    // windows, normal for managers that know none of the others. Qt rewrites the property in
    // this same order when it changes flags, keeping the type it finds here.
    const xcb_atom_t types[] = {internAtom(connection, traits.windowType),
                                internAtom(connection, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"),
                                internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        internAtom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 3, types);
  }
}

void addSkipStates(xcb_connection_t* connection, xcb_window_t window, bool managerRuns) {
  const xcb_atom_t stateAtom = internAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t skipPager = internAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
  // Whether the window is mapped and its states are asked together, in one round trip: this runs
  // at every show.
  const auto statesAsked =
      xcb_get_property(connection, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 1024);
  if (managerRuns) {
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(
        connection, xcb_get_window_attributes(connection, window), xcb_get_window_attributes_reply);
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
      xcb_discard_reply(connection, statesAsked.sequence);
      addStatesThroughManager(connection, window, "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_SKIP_PAGER");
      return;
    }
  }
  std::vector<xcb_atom_t> states;
  auto reply = fetch<xcb_get_property_reply_t>(connection, statesAsked, xcb_get_property_reply);
  if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    states.assign(atoms, atoms + std::max(count, 0));
  }
  for (const xcb_atom_t wanted : {skipTaskbar, skipPager}) {
    if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
}

void addStatesThroughManager(xcb_connection_t* connection, xcb_window_t window, const char* first,
                             const char* second) {
  constexpr std::uint32_t kAdd = 1;
  constexpr std::uint32_t kSourceApplication = 1;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = internAtom(connection, "_NET_WM_STATE");
  event.data.data32[0] = kAdd;
  event.data.data32[1] = internAtom(connection, first);
  event.data.data32[2] = second ? internAtom(connection, second) : xcb_atom_t{XCB_ATOM_NONE};
  event.data.data32[3] = kSourceApplication;
  xcb_send_event(connection, 0, rootWindow(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

void setInputShape(xcb_connection_t* connection, xcb_window_t window, const QRegion* region) {
  if (!region) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_NONE);
    return;
  }
  std::vector<xcb_rectangle_t> rectangles;
  for (const QRect& rect : *region) {
    // X rectangles hold 16-bit values: a region beyond them is clamped, never wrapped.
    const auto clampPosition = [](int v) {
      return static_cast<std::int16_t>(std::clamp(v, SHRT_MIN, SHRT_MAX));
    };
    const auto clampSize = [](int v) {
      return static_cast<std::uint16_t>(std::clamp(v, 0, static_cast<int>(USHRT_MAX)));
    };
    rectangles.push_back({clampPosition(rect.x()), clampPosition(rect.y()), clampSize(rect.width()),
                          clampSize(rect.height())});
  }
  // An empty list is an empty input shape: every click passes through.
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                       window, 0, 0, static_cast<std::uint32_t>(rectangles.size()),
                       rectangles.data());
}

}  // namespace x11

}  // namespace halvex::platform
